#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QWidget;

namespace lumen {

class TDM;
class TXnFieldControls;
class TXnListWidgetAdapter;

// The style set a frame's object uses and the class lists it fills: a
// read-only name with a choose button (the style chooser), the table row
// holding the set's id and the rows whose lists offer its classes.
class TXnCssClassLists {
 public:
  // What a class row shows for a stored class the set does not define.
  enum class Unknown { kAsStored, kNoStyle };
  struct ClassRow {
    int Row;
    Unknown IfUnknown;
  };

  // `fields` must outlive this; `id_row` is the row of the set's id.
  TXnCssClassLists(TDM& dm, TXnFieldControls& fields, int id_row, std::vector<ClassRow> rows);
  ~TXnCssClassLists();

  // The name and the choose button, for the frame's form.
  QWidget* Widget() const { return widget_; }
  QLineEdit* Name() const { return name_; }
  QPushButton* Button() const { return button_; }

  // After stored values were shown: the lists are filled from the set first,
  // then each stored class (`stored` gives a row's) shown by its row's rule.
  void ShowStored(const std::function<std::string(int row)>& stored);
  // Opens the chooser for `object`, then reads its `label` link (-1 none).
  // A set applied there (the one shown again too) or another set goes into
  // the id row and refills the lists with "--NoStyle--" chosen. Closed
  // without "Apply" on the set shown, the lists are refilled keeping each
  // class chosen that the set still defines; on none, nothing changes. The
  // rows whose values changed are returned, to be reported.
  std::vector<int> Choose(const std::string& label, int object);

 private:
  void Select(int id);
  // Shows in each class row the class `stored` gives for it, by the row's
  // rule, from the lists as Select left them.
  void ShowClasses(const std::function<std::string(int row)>& stored);

  TDM& dm_;
  TXnFieldControls& fields_;
  int id_row_;
  std::vector<ClassRow> rows_;
  std::vector<std::unique_ptr<TXnListWidgetAdapter>> lists_;
  QWidget* widget_;
  QLineEdit* name_;
  QPushButton* button_;
};

}  // namespace lumen
