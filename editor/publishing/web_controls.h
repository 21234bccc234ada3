#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

// The lists, buttons and progress bar a publishing component is bound to, as
// narrow interfaces: the synchronizing window adapts its widgets to them, and
// the plain implementations below serve tests and headless runs.

// A list of named entries that each carry an object id: the list boxes, check
// list boxes, list views and (for the selection only) trees of a family.
class TXnWebListControl {
 public:
  virtual ~TXnWebListControl() = default;

  virtual void Clear() = 0;
  virtual void Add(std::string_view name, int64_t id) = 0;
  virtual int Count() const = 0;
  virtual int64_t IdAt(int index) const = 0;
  virtual std::string NameAt(int index) const = 0;
  virtual void SetNameAt(int index, std::string_view name) = 0;
  virtual void RemoveAt(int index) = 0;
  // -1 when nothing is selected.
  virtual int Selected() const = 0;
  // Check marks; lists without them ignore SetChecked and answer false.
  virtual void SetChecked(int index, bool checked) = 0;
  virtual bool Checked(int index) const = 0;
  // The second column of a list view (a language's charset); other lists
  // ignore it.
  virtual void SetDetailAt(int index, std::string_view text) {
    (void)index;
    (void)text;
  }

  // The first entry that holds `id`, or -1.
  int IndexOfId(int64_t id) const;

  bool Enabled = true;
  // Raised by the control when the user clicks an entry or ticks a check
  // box; the component binds them in Init.
  std::function<void()> OnClick;
  std::function<void(int index)> OnClickCheck;
};

// A list kept in memory. Click, CheckClick and Select stand for what the
// user does; they raise the handlers the component binds in Init.
class TXnPlainList : public TXnWebListControl {
 public:
  struct Entry {
    std::string name;
    int64_t id = 0;
    bool checked = false;
  };

  void Clear() override;
  void Add(std::string_view name, int64_t id) override;
  int Count() const override { return static_cast<int>(entries_.size()); }
  int64_t IdAt(int index) const override;
  std::string NameAt(int index) const override;
  void SetNameAt(int index, std::string_view name) override;
  void RemoveAt(int index) override;
  int Selected() const override { return selected_; }
  void SetChecked(int index, bool checked) override;
  bool Checked(int index) const override;

  const std::vector<Entry>& Entries() const { return entries_; }
  // Selects an entry (-1: none) without raising anything.
  void Select(int index);
  // The user selects `index` with the mouse.
  void Click(int index);
  // The user ticks the check box of `index`.
  void CheckClick(int index);

 private:
  bool InRange(int index) const { return index >= 0 && index < Count(); }

  std::vector<Entry> entries_;
  int selected_ = -1;
};

// A button (or an action) that runs its handler only while enabled.
class TXnButtonControl {
 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) {
    enabled_ = value;
    if (OnEnabledChanged) OnEnabledChanged(value);
  }
  // The user presses it: runs OnClick when enabled; a disabled one refuses.
  bool Click();

  std::function<void()> OnClick;
  // A window's button that shows this one follows it.
  std::function<void(bool enabled)> OnEnabledChanged;

 private:
  bool enabled_ = true;
};

// A language combo: entries are the site languages' labels.
class TXnComboControl {
 public:
  std::vector<std::string>& Items() { return items_; }
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  // The chosen entry's text, empty when none.
  std::string Text() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  // The user picks `index`: selects it and raises OnChange.
  void Choose(int index);

  std::function<void()> OnChange;

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
  bool enabled_ = true;
};

// A progress bar: the steps of a run (Max) and how far it is (Position).
// All families of a window share one; the window's bar follows it.
class TXnProgressControl {
 public:
  int Max() const { return max_; }
  int Position() const { return position_; }
  void Set(int max, int position) {
    max_ = max;
    position_ = position;
    if (OnChanged) OnChanged(max, position);
  }

  // A window's bar that shows this one follows it.
  std::function<void(int max, int position)> OnChanged;

 private:
  int max_ = 100;
  int position_ = 0;
};

// One editable text (the charset display, the password edit).
struct TXnTextControl {
  std::string Text;
  bool Enabled = true;
};

}  // namespace lumen
