#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace lumen {

class TCheckIniFile;
class TDM;
class TXnDialogPosition;
class TXnParamsStore;
class TXnVellum;
class TXnWidgetGeometry;

// The anchor names of page `page_id`, each once, in the order met: those of
// the texts the page shows (its "textpage" links, every language) and,
// through any depth, of the text objects placed in them. A text is read
// once however often it is placed.
std::vector<std::string> XnPageAnchors(TDM& dm, int page_id);
// The anchor names of one stored document, each once, and the ids of the
// text objects placed in it (added to `texts` when not there yet).
void XnCollectAnchors(std::string_view document, std::vector<std::string>& anchors, std::vector<int>& texts);

// Picks an anchor of a page for a link to it. The window keeps its
// position in the settings section "fanchorchoice".
class TFChoiceAnchor : public QDialog {
 public:
  TFChoiceAnchor(TDM& dm, TCheckIniFile* ini, QWidget* parent = nullptr);
  ~TFChoiceAnchor() override;
  int PageId = 0;
  // The chosen anchor; empty when none is selected.
  std::string GetResult() const;
  QListWidget* List() const { return list_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  TDM& dm_;
  QListWidget* list_ = nullptr;
  std::unique_ptr<TXnDialogPosition> position_;
};

// A read-only view of a text object as the style set shows it. Size and
// position are kept in the settings section "snipprev".
class TFTextSnippedPreview : public QDialog {
 public:
  TFTextSnippedPreview(TDM& dm, TCheckIniFile* ini, QWidget* parent = nullptr);
  ~TFTextSnippedPreview() override;
  void SetSnippedParams(int snip_id, int tab_style_id);
  QLabel* NameLabel() const { return name_; }
  TXnVellum* View() const { return view_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  TDM& dm_;
  int FSnipId = 0;
  int FTabStyleId = 0;
  QLabel* name_ = nullptr;
  TXnVellum* view_ = nullptr;
  std::unique_ptr<TXnWidgetGeometry> geometry_;
  std::unique_ptr<TXnParamsStore> store_;
};

// An HTML code object's text, decoded from its stored hex, read-only. Size
// and position are kept in the settings section "htmlcodeprev".
class TFHtmlCodePreview : public QDialog {
 public:
  TFHtmlCodePreview(TDM& dm, TCheckIniFile* ini, QWidget* parent = nullptr);
  ~TFHtmlCodePreview() override;
  void SetHtmlCodeParams(int html_code_id) { FHtmlCodeId = html_code_id; }
  QLabel* NameLabel() const { return name_; }
  QLabel* LanguageLabel() const { return language_; }
  QPlainTextEdit* Memo() const { return memo_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  TDM& dm_;
  int FHtmlCodeId = 0;
  QLabel* name_ = nullptr;
  QLabel* language_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  std::unique_ptr<TXnWidgetGeometry> geometry_;
  std::unique_ptr<TXnParamsStore> store_;
};

}  // namespace lumen
