#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "editor/core/module/edit_frame.h"

class QAction;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace lumen {

class TDM;
class TXnTreeWidgetAdapter;

// One entry of the site structure being edited: its caption and the page it
// links to. A page stands at most once in a structure: linking one that
// another entry holds asks whether to move it.
class TFrSiteStrucItem final : public QWidget, public TXnEditFrame {
 public:
  TFrSiteStrucItem(TDM& dm, QWidget* pane);
  ~TFrSiteStrucItem() override;

  void Init() override;
  void AGetData() override;
  void SetCurrentItem(int index) override { item_index_ = index; }
  int CurrentItem() const override { return item_index_; }
  void SetObjectName(const std::string& caption) override;
  void SetPageId(int id) override { page_id_ = id; }
  void ARefreshStrucItem() override;
  void ASaveToBase() override;
  bool ReadFailed() const override { return load_failed_; }
  void SetReadFailed(bool failed) override;
  void AClear();

  int PageId() const { return page_id_; }
  QLineEdit* Caption() const { return name_; }
  QLabel* LinkPanel() const { return link_; }
  QTreeWidget* Pages() const { return tree_; }

 private:
  void CaptionEdited();
  void PageClicked();

  TDM& dm_;
  bool load_failed_ = false;  // a read of the open failed: the frame edits nothing
  int item_index_ = -1;
  int page_id_ = -1;
  QString shown_caption_;  // the last caption accepted, put back on a refused edit
  QLineEdit* name_;
  QLabel* link_;
  QTreeWidget* tree_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
  QAction *clear_, *save_;
};

}  // namespace lumen
