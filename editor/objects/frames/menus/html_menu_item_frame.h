#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <utility>

#include "editor/core/module/edit_frame.h"

class QAction;
class QLabel;
class QLineEdit;
class QTabBar;
class QTreeWidget;

namespace lumen {

class TDM;
class TXnTreeWidgetAdapter;

// One entry of an HTML menu: its caption and two text objects, the one the
// entry shows and the one shown instead on the page the entry leads to. The
// entry's link holds both ids as "first_second_" (-1: none).
class TFrHtmlMenuItem final : public QWidget, public TXnEditFrame {
 public:
  TFrHtmlMenuItem(TDM& dm, QWidget* pane);
  ~TFrHtmlMenuItem() override;

  void Init() override;
  void AGetData() override;
  void SetCurrentItem(int index) override { item_index_ = index; }
  int CurrentItem() const override { return item_index_; }
  void SetObjectName(const std::string& caption) override;
  void UrlToTextIndex(const std::string& url) override;
  void ARefreshStrucItem() override;
  void ASaveToBase() override;
  bool ReadFailed() const override { return load_failed_; }
  void SetReadFailed(bool failed) override;
  void AClear();
  void AClearCurr();

  // The two ids of an entry's link: (-1, -1) unless it has exactly two "_";
  // a part that is no number reads as 0.
  static std::pair<int, int> ParseLink(const std::string& url);

  int TextIndex() const { return text_index_; }
  int TextIndexCurr() const { return text_index_curr_; }
  QLineEdit* Caption() const { return name_; }
  QLabel* LinkPanel() const { return link_; }
  QLabel* LinkPanelCurr() const { return link_curr_; }
  QTabBar* Tabs() const { return tabs_; }
  QTreeWidget* Texts() const { return tree_; }

 private:
  void CaptionEdited();
  void TextClicked();
  QString NameOf(int id) const;

  TDM& dm_;
  bool load_failed_ = false;  // a read of the open failed: the frame edits nothing
  int item_index_ = -1;
  int text_index_ = -1;
  int text_index_curr_ = -1;
  QString shown_caption_;
  QLineEdit* name_;
  QLabel* link_;
  QLabel* link_curr_;
  QTabBar* tabs_;
  QTreeWidget* tree_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
  QAction* save_;
};

}  // namespace lumen
