#pragma once

// The texts every free-text field of the editor is given: each used to
// shift a stored data string, break a line-based store or come back as "?"
// somewhere. A field stores each exactly or refuses it with a warning.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "editor/ui/xn_spin_edit.h"

namespace lumen::testing {

struct HostileText {
  const char* name;
  QString text;
  bool blank;    // refused where a name is required
  bool in_page;  // windows-1251, the site's code page, holds every character
};

// The table. With `elements` (the element names of the data string the
// field is stored in), a row per element holds its opening and closing tag:
// a value read as the start or end of that element, whichever field it is
// typed into, shifts the string.
inline std::vector<HostileText> HostileTexts(const std::vector<std::string>& elements = {}) {
  static const QString big = [] {
    QString text;
    while (text.size() < 64 * 1024) text += QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU ");
    return text;
  }();
  std::vector<HostileText> texts{
      {"semicolon", "one;two;", false, true},
      {"bar", "one|two|", false, true},
      {"double quote", "say \"so\"", false, true},
      {"single quote", "it's", false, true},
      {"placeholder", "<#x>", false, true},
  };
  // The names live as long as the table: the rows name themselves by them.
  static std::deque<std::string> row_names;
  for (const std::string& name : elements) {
    const std::string row = "element " + name;
    auto it = std::find(row_names.begin(), row_names.end(), row);
    if (it == row_names.end()) it = row_names.insert(row_names.end(), row);
    const QString n = QString::fromStdString(name);
    texts.push_back({it->c_str(), "<" + n + ">x</" + n + ">", false, true});
  }
  const std::vector<HostileText> rest{
      {"CR LF", "one\r\ntwo", false, true},
      {"tab", "one\ttwo", false, true},
      {"64 KB", big, false, true},
      {"Cyrillic",
       QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80 \xC2\xA7"), false,
       true},
      {"Latin-1 letters", QString::fromUtf8("caf\xC3\xA9 na\xC3\xAFve"), false, false},
      {"CJK", QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87 ok"), false, false},
      {"empty", "", true, true},
      {"blank", "   ", true, true},
  };
  texts.insert(texts.end(), rest.begin(), rest.end());
  return texts;
}

// The line edits of `window` a user types free text into: editable, shown
// as typed, and taking any character (a validator marks a number, a colour
// or a name held to its column's width by other means; a spin box's edit
// takes a number). Walked, so that a field added later is covered too.
inline std::vector<QLineEdit*> FreeTextEdits(QWidget& window) {
  std::vector<QLineEdit*> out;
  for (QLineEdit* e : window.findChildren<QLineEdit*>()) {
    if (e->isReadOnly() || e->echoMode() != QLineEdit::Normal || e->validator() != nullptr) continue;
    if (dynamic_cast<TXnSpinEdit*>(e) != nullptr || qobject_cast<QAbstractSpinBox*>(e->parentWidget()) != nullptr)
      continue;
    if (auto* combo = qobject_cast<QComboBox*>(e->parentWidget()); combo != nullptr && !combo->isEditable()) continue;
    out.push_back(e);
  }
  return out;
}

// The texts typed into a rich-text body: the table's (with `elements`, the
// tags of the stored text), and what the text served from it means by its
// own markup: a page placeholder, a closing paragraph tag, entities, and a
// control character (no NUL: no text holds one). An empty text types
// nothing, so it is left out.
inline std::vector<HostileText> BodyHostileTexts(const std::vector<std::string>& elements = {}) {
  std::vector<HostileText> texts = HostileTexts(elements);
  std::erase_if(texts, [](const HostileText& t) { return t.text.isEmpty(); });
  texts.push_back({"page placeholder", "see <#page=1> here", false, true});
  texts.push_back({"closing paragraph", "one</p><p>two", false, true});
  texts.push_back({"entity", "&amp; &lt;b&gt; &#65;", false, true});
  texts.push_back({"control character", QString("bell") + QChar(0x07) + "escape" + QChar(0x1B) + "end", false, true});
  return texts;
}

}  // namespace lumen::testing
