#pragma once

#include <array>
#include <string>

#include "editor/objects/builder/data_frame.h"

class QLineEdit;
class QListWidget;
class QTabWidget;

namespace lumen {

class TXnObjectPicker;

// The settings of a visitor form that logs in, registers, recovers or
// changes a password or edits a profile: the form's field names, the
// confirmation mail, the pages after failure and success and what a new
// account gets. The table binds the nineteen tags; the code adds the
// enabling rule of "Use For:", the three object pages and the group list.
class TFrRegisterUser final : public TXnDataFrame {
 public:
  TFrRegisterUser(TDM& dm, QWidget* pane);
  ~TFrRegisterUser() override;

  void Init() override;

  // The object pages: failed page, success page, confirmation mail link.
  static constexpr int kPages = 3;
  TXnObjectPicker* Picker(int page) const { return pages_[static_cast<size_t>(page)].tree; }
  QLineEdit* PageName(int page) const { return pages_[static_cast<size_t>(page)].name; }
  QLineEdit* PageId(int page) const { return pages_[static_cast<size_t>(page)].id; }
  QListWidget* Groups() const { return groups_; }
  QTabWidget* Tabs() const { return tabs_; }

 protected:
  void AfterChange(int row) override;
  void AfterShow() override;
  void BeforeCollect() override;

 private:
  struct Page {
    int row;
    const char* none;  // the name shown for a folder picked
    TXnObjectPicker* tree;
    QLineEdit* name;
    QLineEdit* id;
  };
  void ApplyUseFor();
  void RefreshPage(int page);
  void ShowGroups();
  // The checked groups' ids as the stored lines.
  std::string GroupLines() const;

  std::array<Page, kPages> pages_{};
  QListWidget* groups_;
  QTabWidget* tabs_;
  bool showing_groups_ = false;
};

const TXnFrameSpec& RegisterUserSpec();

}  // namespace lumen
