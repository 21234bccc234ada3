#pragma once

#include <QWidget>
#include <string>

class QComboBox;
class QLineEdit;

namespace lumen {

class TDM;

// The "Language:" list of a frame that edits values per site language,
// with the chosen language's charset shown read-only beside it. Entries are
// the labels of the site's language list; a label begins with the
// language's two-letter code.
class TXnLangCombo final : public QWidget {
 public:
  explicit TXnLangCombo(TDM& dm, QWidget* parent = nullptr);

  // AGetLangList: the site's languages, none chosen.
  void Fill();
  // AGetDefaultLang: the first language marked as default, else the first
  // one; none on a site without languages.
  void ChooseDefault();
  // Chooses the entry whose label is `label`; false when there is none.
  bool Choose(const std::string& label);

  // The chosen entry's index in the site's list (-1 none) and label.
  int Index() const;
  std::string Label() const;
  QComboBox* Combo() const { return combo_; }
  QLineEdit* Charset() const { return charset_; }

 private:
  void ShowCharset();

  TDM& dm_;
  QComboBox* combo_;
  QLineEdit* charset_;
};

}  // namespace lumen
