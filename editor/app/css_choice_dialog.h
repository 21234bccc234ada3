#pragma once

#include <memory>
#include <string>

#include <QDialog>

#include "editor/core/module/css_commands.h"

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumen {

class TCheckIniFile;
class TDM;
class TXnDialogPosition;
class TXnPromptService;
class TXnTreeDragging;
class TXnTreeWidgetAdapter;

// The style chooser "CSS Styles": the site's CSS style sets in their
// folders, the selected one previewed as CSS, "Apply" linking it to the
// object of the frame on display and "Edit" opening the style editor for
// users with the right "adm" or "sitecss". The data module, the prompt and
// the ini are not owned and must outlive the dialog, which registers itself
// as the module's chooser while it lives.
class TFCSSChoice : public QDialog, public TXnCssChooser {
 public:
  TFCSSChoice(TDM& dm, TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent = nullptr);
  ~TFCSSChoice() override;

  // TXnCssChooser
  TXnTreeView& Tree() override;
  void SetSelectedStyleId(int id) override { css_id_ = id; }
  void ApplyStyleToPage() override;
  void SaveSettings() override;
  void Close() override { accept(); }

  // Decides the target from the frame on display and shows its style.
  void FormShow();
  void SetApplyStyle();
  void TVCSSClick(QTreeWidgetItem* item);
  // Fills the preview from a style set text.
  void MemoStyleSet(const std::string& text);

  int StyleId() const { return css_id_; }
  const std::string& TargetLabel() const { return label_; }
  int TargetId() const { return target_id_; }
  QString Preview() const;
  QPushButton* ButtonApply() const { return apply_; }
  QPushButton* ButtonEdit() const { return edit_; }
  QTreeWidget* TreeWidget() const { return tree_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EnableButtons(bool edit, bool apply);
  // Users with the right "adm" or "sitecss" edit and make style sets.
  bool MayEdit() const;
  // "New CSS Styles": a new, empty set where the menu was opened at `at`.
  void NewStyleSet(const QPoint& at);
  std::string ReadParts(int id) const;

  TDM& dm_;
  TXnPromptService& prompt_;
  TCheckIniFile* ini_;
  std::unique_ptr<TXnDialogPosition> position_;
  QTreeWidget* tree_;
  std::unique_ptr<TXnTreeWidgetAdapter> adapter_;
  std::unique_ptr<TXnTreeDragging> dragging_;
  QPlainTextEdit* preview_;
  QPushButton* apply_;
  QPushButton* done_;
  QPushButton* edit_;
  std::string label_;   // target link label, empty for none
  int target_id_ = 0;   // target object
  int css_id_ = -1;     // current style set
};

}  // namespace lumen
