#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "editor/core/module/edit_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace lumen {

class TDM;
class TXnPictureView;
class TXnTreeWidgetAdapter;

// One entry of a JavaScript menu, edited in the data module's menu in
// memory: its text, size, kind, two pictures, link and target. The menu
// itself is saved by "Save Menu"; every edit here marks it changed, so
// that leaving asks first.
class TFrMenuItem final : public QWidget, public TXnEditFrame {
 public:
  TFrMenuItem(TDM& dm, QWidget* pane);
  ~TFrMenuItem() override;

  void Init() override;
  void SetCurrentItem(int index) override;
  int CurrentItem() const override { return item_index_; }
  // The entry's caption, renamed elsewhere (in the menu tree).
  void SetObjectName(const std::string& caption) override;
  void ShowMenuItem(const TXnWebJSMenuItem& item) override;
  void SetLinkPanel(const std::string& text) override;
  void ASaveToBase() override;
  bool ReadFailed() const override { return load_failed_; }
  void SetReadFailed(bool failed) override;

  // The place a choice in the tree goes to: 1 first picture, 2 second
  // picture, 3 link (as a click on that place chooses it).
  void ChoosePlace(int place);
  // "Clear" on a place: its picture or link is dropped.
  void AClearParams(int place);
  // Writes the controls into the entry.
  void ARefreshMenuItems();

  int LinkKind() const { return link_kind_; }
  int PageLinkId() const { return page_link_id_; }
  QLineEdit* Caption() const { return name_; }
  QLabel* LinkPanel() const { return link_; }
  QTreeWidget* Choice() const { return choice_; }
  QComboBox* LinkFolders() const { return folders_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CaptionEdited();
  void ChoiceClicked();
  void FolderChosen();
  void ShowPicture(int place, int id);
  void MarkPlace(int place);

  TDM& dm_;
  bool load_failed_ = false;  // a read of the open failed: the frame edits nothing
  int item_index_ = -1;
  int link_kind_ = 0;
  int page_link_id_ = 0;
  int img_id_[2] = {0, 0};
  int cur_item_ = 0;
  std::string choice_type_;
  bool showing_ = false;  // controls being filled: nothing is written
  QString shown_caption_;
  QWidget* params_;
  QLineEdit* name_;
  QCheckBox* hide_text_;
  QSpinBox* width_;
  QSpinBox* height_;
  QRadioButton* kinds_[4];
  TXnPictureView* images_[2];
  QComboBox* target_;
  QLineEdit* window_;
  QCheckBox* named_window_;
  QLabel* link_;
  QComboBox* folders_;
  QTreeWidget* choice_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
};

}  // namespace lumen
