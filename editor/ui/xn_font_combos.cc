/*
 * Fills one combo box with the charsets a font supports and another with the installed font names.
 * The charsets come from asking Qt for the font's writing systems and mapping these through a
 * fixed table. Changing the font name or the default option rebuilds the list, tries to carry the
 * selected charset over and then reports through OnClick.
 */
#include "editor/ui/xn_font_combos.h"

#include <QFontDatabase>

namespace lumen {
namespace {

struct WritingSystemCharsets {
  QFontDatabase::WritingSystem system;
  std::vector<TXnCharsetEntry> charsets;
};

// The scripts a writing system stands for, by the names the charset list
// shows.
const std::vector<WritingSystemCharsets>& Table() {
  static const std::vector<WritingSystemCharsets> kTable = {
      {QFontDatabase::Latin,
       {{"Western", xnfcAnsi}, {"Central European", xnfcEastEurope}, {"Turkish", xnfcTurkish},
        {"Baltic", xnfcBaltic}}},
      {QFontDatabase::Vietnamese, {{"Vietnamese", xnfcVietnamese}}},
      {QFontDatabase::Cyrillic, {{"Cyrillic", xnfcRussian}}},
      {QFontDatabase::Greek, {{"Greek", xnfcGreek}}},
      {QFontDatabase::Hebrew, {{"Hebrew", xnfcHebrew}}},
      {QFontDatabase::Arabic, {{"Arabic", xnfcArabic}}},
      {QFontDatabase::Thai, {{"Thai", xnfcThai}}},
      {QFontDatabase::Japanese, {{"Japanese", xnfcShiftJis}}},
      {QFontDatabase::Korean, {{"Hangul", xnfcHangeul}}},
      {QFontDatabase::SimplifiedChinese, {{"CHINESE_GB2312", xnfcGb2312}}},
      {QFontDatabase::TraditionalChinese, {{"CHINESE_BIG5", xnfcChineseBig5}}},
      {QFontDatabase::Symbol, {{"Symbol", xnfcSymbol}}},
  };
  return kTable;
}

}  // namespace

std::vector<TXnCharsetEntry> XnFontCharsets(const QString& family) {
  std::vector<TXnCharsetEntry> out;
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  // Walking the table, not the font's own list, fixes the order. A font with Greek and Latin gives
  // Western, Central European, Turkish, Baltic, Greek.
  for (const WritingSystemCharsets& row : Table())
    if (systems.contains(row.system)) out.insert(out.end(), row.charsets.begin(), row.charsets.end());
  return out;
}

TXnFontCharsetComboBox::TXnFontCharsetComboBox(QWidget* parent) : QComboBox(parent) {}

void TXnFontCharsetComboBox::SetFontName(const QString& name) {
  // The same name again still rebuilds the list and fires OnClick, unlike an unchanged value in
  // SetAddDefaultCharset.
  font_name_ = name;
  Build();
}

void TXnFontCharsetComboBox::SetAddDefaultCharset(bool value) {
  if (value == add_default_) return;
  add_default_ = value;
  Build();
}

void TXnFontCharsetComboBox::Build() {
  // The charset code is remembered, not the row, because rows shift between fonts. It must be read
  // before clear() drops the items; -1 stands for no selection.
  const int remembered = currentIndex() >= 0 ? GetCharsets(currentIndex()) : -1;
  {
    const QSignalBlocker hold(this);  // the click is held back while selecting
    clear();
    // Without a font name the box stays empty and OnClick is not fired.
    if (font_name_.isEmpty()) return;
    const std::vector<TXnCharsetEntry> offered = XnFontCharsets(font_name_);
    const std::vector<TXnCharsetEntry> list =
        XnBuildCharsetList(offered, add_default_, DefaultCharsetCaption.toStdString());
    for (const TXnCharsetEntry& e : list) addItem(QString::fromStdString(e.Name), e.Charset);
    setCurrentIndex(XnCharsetSelection(list, remembered));
  }
  // The blocker's scope has ended here, so a handler that changes the box gets normal signals.
  if (OnClick) OnClick();
}

TXnFontComboBox::TXnFontComboBox(QWidget* parent) : QComboBox(parent) {
  // The font names are read once, when the box is made.
  addItems(QFontDatabase::families());
}

}  // namespace lumen
