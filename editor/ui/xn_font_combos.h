#pragma once

#include <QComboBox>

#include "editor/core/controls/charset_list.h"

namespace lumen {

// The charset list of the installed font's writing systems, through the
// fixed table of writing systems to the design's charset codes.
std::vector<TXnCharsetEntry> XnFontCharsets(const QString& family);

// `TXnFontCharsetComboBox`: the charsets of FontName, each item carrying its
// charset code; optionally "(Default)" (charset 1) at the end.
class TXnFontCharsetComboBox : public QComboBox {
 public:
  explicit TXnFontCharsetComboBox(QWidget* parent = nullptr);

  QString FontName() const { return font_name_; }
  void SetFontName(const QString& name);
  bool AddDefaultCharset() const { return add_default_; }
  void SetAddDefaultCharset(bool value);
  QString DefaultCharsetCaption = "(Default)";
  int GetCharsets(int index) const { return itemData(index).toInt(); }
  int IndexOfCharset(int charset) const { return findData(charset); }
  // Fired once after a rebuild selected its item.
  std::function<void()> OnClick;

 private:
  void Build();
  QString font_name_;
  bool add_default_ = false;
};

// `TXnFontComboBox`: the names of the installed fonts.
class TXnFontComboBox : public QComboBox {
 public:
  explicit TXnFontComboBox(QWidget* parent = nullptr);
};

}  // namespace lumen
