/*
 * Builds the nine property pages of the style editor from one table and moves values between their
 * widgets and a TXnHtmlFontStyle record. The constructor makes a Bound for each table row and
 * AddRow gives it its widgets and handlers. Get fills a page from the record, Refusal checks what
 * was typed, and Set writes the page back. In between, the handlers keep units and "Same for all"
 * groups in step through MeasureRule and ApplyGroup; filling_ silences them while Get loads
 * values.
 */
#include "editor/app/css_style_pages.h"

#include <cctype>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>

#include "editor/core/content/css_style_set.h"
#include "editor/core/module/picture_commands.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "foundation/html_font_style.h"
#include "foundation/text_helpers.h"
#include "foundation/web_color.h"
#include "richtext/model/tag_font_style.h"

namespace lumen {
namespace {

using C = TXnCssControl;
using U = TXnCssUnits;

// The choices of a drop-down are joined with "|" and split by Words, so a choice cannot contain
// that character.
constexpr const char* kSizes =
    "9|10|12|14|16|18|24|36|xx-small|x-small|small|medium|large|x-large|xx-large|smaller|larger";
// "[value]" invites the user to type a number in its place; DigitsOrPlaceholder treats it like a
// number, so the unit box is switched on when it is chosen.
constexpr const char* kAutoValue = "auto|[value]";
constexpr const char* kBorderStyles = "none|dotted|dashed|solid|double|groove|ridge|inset|outset";
constexpr const char* kBorderWidths = "thin|medium|thick|[value]";

// A row holds the page, caption, control, choices, record key, units and group. Rows of a page
// appear in table order. In a group other than 0 the order is a rule: the "Same for all" flag
// comes first, then the side the others copy, then the other three. Group 6, for example, copies
// from "placeleft". The keys "boxwidth" and "boxheight" stand on pages 4 and 7, so both pages edit
// the same record values.
const std::vector<TXnCssField> kFields = {
    // Type
    {1, "Fonts", C::kFonts, "", "fonts", U::kNone, 0},
    {1, "Size", C::kCombo, kSizes, "fontsize", U::kAll, 0},
    {1, "Underline", C::kDecor, "", "underline", U::kNone, 0},
    {1, "Overline", C::kDecor, "", "overline", U::kNone, 0},
    {1, "Line-through", C::kDecor, "", "linethrought", U::kNone, 0},
    {1, "Blink", C::kDecor, "", "blink", U::kNone, 0},
    {1, "None", C::kDecor, "", "none", U::kNone, 0},
    {1, "Style", C::kCombo, "normal|italic|oblique", "style", U::kNone, 0},
    {1, "Weight", C::kCombo, "normal|bold|bolder|lighter|100|200|300|400|500|600|700|800|900", "weight", U::kNone,
     0},
    {1, "Variant", C::kCombo, "normal|small-caps", "variant", U::kNone, 0},
    {1, "Case", C::kCombo, "capitalize|uppercase|lowercase|none", "case", U::kNone, 0},
    {1, "Line height", C::kCombo, "normal|[value]", "lineheight", U::kLineHeight, 0},
    {1, "Font color", C::kColor, "", "fontcolor", U::kNone, 0},
    // Background
    {2, "Background color", C::kColor, "", "bgcolor", U::kNone, 0},
    {2, "Background Image", C::kPicture, "none", "bgimage", U::kNone, 0},
    {2, "Repeat", C::kCombo, "no-repeat|repeat|repeat-x|repeat-y", "bgrepeat", U::kNone, 0},
    {2, "Attachment", C::kCombo, "fixed|scroll", "bgattachment", U::kNone, 0},
    {2, "Horizontal position", C::kCombo, "left|center|right|[value]", "bghorpos", U::kAll, 0},
    {2, "Vertical position", C::kCombo, "top|center|bottom|[value]", "bgvertpos", U::kAll, 0},
    // Block
    {3, "Word spacing", C::kCombo, "normal|[value]", "blwordspacing", U::kSpacing, 0},
    {3, "Letter spacing", C::kCombo, "normal|[value]", "blletterspacing", U::kSpacing, 0},
    {3, "Vertical alignment", C::kCombo, "baseline|sub|super|top|text-top|middle|bottom|text-bottom|[value]",
     "blvertalign", U::kPercentOnly, 0},
    {3, "Text alignment", C::kCombo, "left|right|center|justify", "bltextalign", U::kNone, 0},
    {3, "Text indent", C::kEdit, "", "bltextindent", U::kAll, 0},
    {3, "Whitespace", C::kCombo, "normal|pre|nowrap", "blwhitespace", U::kNone, 0},
    {3, "Display", C::kCombo,
     "none|inline|block|list-item|run-in|compact|marker|table|inline-table|table-row-group|table-header-group|"
     "table-footer-group|table-row|table-column-group|table-column|table-cell|table-caption",
     "bldisplay", U::kNone, 0},
    // Box
    {4, "Width", C::kCombo, kAutoValue, "boxwidth", U::kAll, 0},
    {4, "Height", C::kCombo, kAutoValue, "boxheight", U::kAll, 0},
    {4, "Float", C::kCombo, "left|right|none", "boxfloat", U::kNone, 0},
    {4, "Clear", C::kCombo, "left|right|both|none", "boxclear", U::kNone, 0},
    {4, "Padding: Same for all", C::kFlag, "", "boxpadall", U::kNone, 1},
    {4, "Padding Top", C::kEdit, "", "boxpadtop", U::kAll, 1},
    {4, "Padding Right", C::kEdit, "", "boxpadright", U::kAll, 1},
    {4, "Padding Bottom", C::kEdit, "", "boxpadbottom", U::kAll, 1},
    {4, "Padding Left", C::kEdit, "", "boxpadleft", U::kAll, 1},
    {4, "Margin: Same for all", C::kFlag, "", "boxmarall", U::kNone, 2},
    {4, "Margin Top", C::kCombo, kAutoValue, "boxmartop", U::kAll, 2},
    {4, "Margin Right", C::kCombo, kAutoValue, "boxmarright", U::kAll, 2},
    {4, "Margin Bottom", C::kCombo, kAutoValue, "boxmarbottom", U::kAll, 2},
    {4, "Margin Left", C::kCombo, kAutoValue, "boxmarleft", U::kAll, 2},
    // Border
    {5, "Style: Same for all", C::kFlag, "", "borderstyleall", U::kNone, 3},
    {5, "Style Top", C::kCombo, kBorderStyles, "borderstyletop", U::kNone, 3},
    {5, "Style Right", C::kCombo, kBorderStyles, "borderstyleright", U::kNone, 3},
    {5, "Style Bottom", C::kCombo, kBorderStyles, "borderstylebottom", U::kNone, 3},
    {5, "Style Left", C::kCombo, kBorderStyles, "borderstyleleft", U::kNone, 3},
    {5, "Width: Same for all", C::kFlag, "", "borderwidthall", U::kNone, 4},
    {5, "Width Top", C::kCombo, kBorderWidths, "borderwidthtop", U::kAll, 4},
    {5, "Width Right", C::kCombo, kBorderWidths, "borderwidthright", U::kAll, 4},
    {5, "Width Bottom", C::kCombo, kBorderWidths, "borderwidthbottom", U::kAll, 4},
    {5, "Width Left", C::kCombo, kBorderWidths, "borderwidthleft", U::kAll, 4},
    {5, "\xD0\xA6\xD0\xB2\xD0\xB5\xD1\x82: Same for all", C::kFlag, "", "bordercolorall", U::kNone, 5},
    {5, "Color Top", C::kColor, "", "bordercolortop", U::kNone, 5},
    {5, "Color Right", C::kColor, "", "bordercolorright", U::kNone, 5},
    {5, "Color Bottom", C::kColor, "", "bordercolorbottom", U::kNone, 5},
    {5, "Color Left", C::kColor, "", "bordercolorleft", U::kNone, 5},
    // List
    {6, "Type", C::kCombo, "disc|circle|square|decimal|lower-roman|upper-roman|lower-alpha|upper-alpha|none",
     "listtype", U::kNone, 0},
    {6, "Position", C::kCombo, "inside|outside", "listpos", U::kNone, 0},
    {6, "Bullet Image", C::kPicture, "", "listimage", U::kNone, 0},
    // Positioning
    {7, "Type", C::kCombo, "absolute|relative|static", "postype", U::kNone, 0},
    {7, "Width", C::kCombo, kAutoValue, "boxwidth", U::kAll, 0},
    {7, "Height", C::kCombo, kAutoValue, "boxheight", U::kAll, 0},
    {7, "Visibility", C::kCombo, "inherit|visible|hidden", "posvisibility", U::kNone, 0},
    {7, "Z-index", C::kCombo, kAutoValue, "poszindex", U::kNone, 0},
    {7, "Overflow", C::kCombo, "visible|hidden|scroll|auto", "posoverflow", U::kNone, 0},
    {7, "Placement: Same for all", C::kFlag, "", "placeall", U::kNone, 6},
    {7, "Placement Left", C::kCombo, kAutoValue, "placeleft", U::kAll, 6},
    {7, "Placement Top", C::kCombo, kAutoValue, "placetop", U::kAll, 6},
    {7, "Placement Right", C::kCombo, kAutoValue, "placeright", U::kAll, 6},
    {7, "Placement Bottom", C::kCombo, kAutoValue, "placebottom", U::kAll, 6},
    {7, "Clip: Same for all", C::kFlag, "", "clipall", U::kNone, 7},
    {7, "Clip Left", C::kCombo, kAutoValue, "clipleft", U::kAll, 7},
    {7, "Clip Top", C::kCombo, kAutoValue, "cliptop", U::kAll, 7},
    {7, "Clip Right", C::kCombo, kAutoValue, "clipright", U::kAll, 7},
    {7, "Clip Bottom", C::kCombo, kAutoValue, "clipbottom", U::kAll, 7},
    // Extensions
    {8, "Page break Before", C::kCombo, "auto|always|left|right", "pagebreakbefore", U::kNone, 0},
    {8, "Page break After", C::kCombo, "auto|always|left|right", "pagebreakafter", U::kNone, 0},
    {8, "Cursor", C::kCombo,
     "hand|crosshair|text|wait|default|help|e-resize|ne-resize|n-resize|nw-resize|w-resize|sw-resize|s-resize|"
     "se-resize|auto",
     "visualeffectcursor", U::kNone, 0},
    {8, "Filter", C::kCombo,
     "Alpha(Opacity=?, FinishOpacity=?, Style=?, StartX=?, StartY=?, FinishX=?, FinishY=?)|BlendTrans(Duration=?)|"
     "Blur(Add=?, Direction=?, Strength=?)|Chroma(Color=?)|DropShadow(Color=?, OffX=?, OffY=?, Positive=?)|FlipH|"
     "FlipV|Glow(Color=?, Strength=?)|Gray|Invert|Light|Mask(Color=?)|RevealTrans(Duration=?, Transition=?)|"
     "Shadow(Color=?, Direction=?)|Wave(Add=?, Freq=?, LightStrength=?, Phase=?, Strength=?)|Xray",
     "visualeffectfilter", U::kNone, 0},
    // Band of the rolling
    {9, "Front", C::kColor, "", "facecolor", U::kNone, 0},
    {9, "Background", C::kColor, "", "highlightcolor", U::kNone, 0},
    {9, "Shadow", C::kColor, "", "shadowcolor", U::kNone, 0},
    {9, "Arrows", C::kColor, "", "arrowcolor", U::kNone, 0},
    {9, "Border", C::kColor, "", "basecolor", U::kNone, 0},
    {9, "Double Shadow", C::kColor, "", "darkshadowcolor", U::kNone, 0},
    {9, "3D", C::kColor, "", "3dlightcolor", U::kNone, 0},
};

QStringList Words(const char* offers) {
  // Splitting an empty string would give one empty entry, and the drop-down would offer a blank
  // line.
  if (offers == nullptr || *offers == '\0') return {};
  return QString::fromUtf8(offers).split('|');
}

// Gives the entries of the unit box beside a value. The words are stored in the record as they
// stand, so changing one affects styles already saved with it.
QStringList Units(U units) {
  switch (units) {
    case U::kNone: return {};
    case U::kPercentOnly: return {"%"};
    case U::kSpacing: return {"pixels", "points", "in", "cm", "mm", "picas", "ems", "exs"};
    case U::kAll: return {"pixels", "points", "in", "cm", "mm", "picas", "ems", "exs", "%"};
    case U::kLineHeight: return {"pixels", "points", "in", "cm", "mm", "picas", "ems", "exs", "%", "multiple"};
  }
  return {};
}

// Tells whether a value takes a unit: "12" and "[value]" do, "auto" and an empty text do not.
bool DigitsOrPlaceholder(const std::string& v) {
  if (v == "[value]") return true;
  if (v.empty()) return false;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A stored colour as the box shows it, and the box's text as stored.
std::string ShownColor(const std::string& stored) {
  if (stored == "#") return {};
  std::string s = UpperAscii(stored);
  // "ff0000" is shown as "#FF0000". An empty value is shown as "#", which StoredColor turns back
  // into an empty one.
  if (s.empty() || s.front() != '#') s.insert(s.begin(), '#');
  return s;
}
std::string StoredColor(const std::string& typed) {
  // A lone "#" counts as no colour, and a missing "#" is added, so "ff0000" is stored as
  // "#ff0000".
  if (typed.empty() || typed == "#") return {};
  return typed.front() == '#' ? typed : "#" + typed;
}

// Hex digits after an optional "#": what the colour button and the CSS
// written from the set take as a colour.
bool WebColour(const std::string& typed) {
  // Cuts off one leading "#" at most; a second one fails the digit test below.
  const std::string_view hex = std::string_view(typed).substr(!typed.empty() && typed.front() == '#' ? 1 : 0);
  if (hex.empty()) return true;  // none, or "#" alone
  if (hex.size() != 3 && hex.size() != 6) return false;
  for (char c : hex) {
    // The cast is needed because isxdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII text.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Reads a drop-down and a line edit alike. Other widgets, such as check boxes and picture labels,
// give an empty text.
QString ComboText(const QWidget* w) {
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  return {};
}

void SetComboText(QWidget* w, const QString& text) {
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    c->setCurrentText(text);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(text);
  }
}

// Selects a unit and adds it when the box does not list it, so an unfamiliar unit from a stored
// style is shown and kept.
void SetMeasure(QComboBox* box, const QString& word) {
  int i = box->findText(word);
  if (i < 0) {
    box->addItem(word);
    i = box->count() - 1;
  }
  box->setCurrentIndex(i);
}

}  // namespace

const std::vector<TXnCssField>& XnCssPageFields() { return kFields; }

// The index is the page number used in the table. Entry 0 has no page built here, since the
// constructor makes pages 1 to 9.
const std::vector<std::string>& XnCssPageCaptions() {
  static const std::vector<std::string> kCaptions = {
      "Current Item", "Type", "Background", "Block", "Box", "Border", "List", "Positioning", "Extensions",
      "Band of the rolling"};
  return kCaptions;
}

// The stack is the parent and so owns this object as well as the pages added to it. The handlers
// made in AddRow keep references to elements of bound_, so the vector must not grow or be
// reordered after this constructor.
TXnCssPages::TXnCssPages(QStackedWidget& stack) : QObject(&stack) {
  bound_.reserve(kFields.size());  // rows are bound by address
  for (const TXnCssField& f : kFields) {
    Bound b;
    b.field = &f;
    bound_.push_back(b);
  }
  for (int page = 1; page <= 9; ++page) stack.addWidget(BuildPage(page));
}

// Returns the first row with the key, or null. For "boxwidth" and "boxheight" that is the row on
// the Box page, not the one on Positioning.
TXnCssPages::Bound* TXnCssPages::Find(const char* key) {
  for (Bound& b : bound_) {
    if (std::string_view(b.field->key) == key) return &b;
  }
  return nullptr;
}

// Collects the rows of a group in table order, so [0] is the flag and [1] the side that leads.
// Rows without a widget yet are left out, which makes a group shorter while its page is being
// built.
std::vector<TXnCssPages::Bound*> TXnCssPages::GroupOf(int group) {
  std::vector<Bound*> out;
  for (Bound& b : bound_) {
    if (b.field->group == group && b.value != nullptr) out.push_back(&b);
  }
  return out;
}

QWidget* TXnCssPages::BuildPage(int page) {
  auto* widget = new QWidget;
  widget->setObjectName(QString::fromStdString(XnCssPageCaptions()[static_cast<size_t>(page)]));
  auto* grid = new QGridLayout(widget);
  int row = 0;
  for (Bound& b : bound_) {
    if (b.field->page == page) AddRow(widget, *grid, row++, b);
  }
  // The empty row below the last one takes the spare height and keeps the inputs together at the
  // top.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  return widget;
}

// Puts the caption in column 0, the input in column 1 and a button or unit box in column 2, then
// connects the handlers. Those capture `b` by reference and rely on its address staying the same.
void TXnCssPages::AddRow(QWidget* page, QGridLayout& grid, int row, Bound& b) {
  const TXnCssField& f = *b.field;
  const QString key = QString::fromLatin1(f.key);
  grid.addWidget(new QLabel(QString::fromUtf8(f.caption), page), row, 0);
  switch (f.control) {
    case C::kCombo: {
      auto* combo = new QComboBox(page);
      combo->setEditable(true);
      combo->setLineEdit(NewFreeTextEdit());
      combo->addItems(Words(f.offers));
      // Adding entries selects the first one; -1 clears the box, because an untouched property
      // must have no value.
      combo->setCurrentIndex(-1);
      b.value = combo;
      break;
    }
    case C::kEdit: {
      auto* edit = NewFreeTextEdit();
      edit->setParent(page);
      b.value = edit;
      break;
    }
    case C::kFlag:
    case C::kDecor: b.value = new QCheckBox(page); break;
    case C::kColor: {
      auto* edit = new QLineEdit(page);
      edit->setPlaceholderText("Web Color");
      b.value = edit;
      b.button = new QPushButton(page);
      b.button->setObjectName(key + "btn");
      b.button->setFixedWidth(32);
      grid.addWidget(b.button, row, 2);
      // Typing sets the button only; picking writes the box.
      connect(edit, &QLineEdit::textChanged, this, [&b](const QString& text) {
        const QColor color(text.startsWith('#') ? text : "#" + text);
        b.button->setStyleSheet(text.isEmpty() || !color.isValid() ? QString()
                                                                   : "background:" + color.name());
      });
      connect(b.button, &QPushButton::clicked, this, [edit] {
        const QColor color = QColorDialog::getColor(QColor(edit->text()), edit);
        // A cancelled dialog returns an invalid colour, and the text stays as it was.
        if (color.isValid()) edit->setText(color.name().toUpper());
      });
      break;
    }
    case C::kPicture: {
      auto* label = new QLabel(page);
      label->setFrameShape(QFrame::Box);
      label->setMinimumHeight(40);
      label->setContextMenuPolicy(Qt::CustomContextMenu);
      b.value = label;
      // The background image can be set to "none" explicitly; the bullet image has no such choice
      // and gets no entry for it.
      const bool none_entry = std::string_view(f.offers) == "none";
      connect(label, &QLabel::customContextMenuRequested, this, [this, &b, label, none_entry](const QPoint& at) {
        QMenu menu;
        QAction* add = menu.addAction("Add Image", [this, &b] {
          // -1 tells the picker that no picture is set, both for an empty value and for "none". A
          // result equal to `current` changes nothing, so "none" survives when the picker returns
          // -1. Another result of 0 or less clears the picture.
          int current = -1;
          if (!b.picture.empty() && b.picture != "none") current = ParseInteger(b.picture).value_or(-1);
          const int chosen = PickPicture(current);
          if (chosen == current) return;
          b.picture = chosen > 0 ? std::to_string(chosen) : std::string();
          ShowPicture(b);
        });
        // Tested each time the menu opens, so PickPicture may be set after the pages are built.
        add->setEnabled(static_cast<bool>(PickPicture));
        menu.addAction("Delete Image", [this, &b] {
          b.picture.clear();
          ShowPicture(b);
        });
        if (none_entry) {
          menu.addAction("Insert \"NONE\" attribute", [this, &b] {
            b.picture = "none";
            ShowPicture(b);
          });
        }
        menu.exec(label->mapToGlobal(at));
      });
      break;
    }
    case C::kFonts: {
      auto* list = new QListWidget(page);
      list->setMaximumHeight(80);
      b.value = list;
      auto* button = new QPushButton("...", page);
      button->setObjectName("fontlist");
      grid.addWidget(button, row, 2);
      connect(button, &QPushButton::clicked, this, [this, list] {
        std::vector<std::string> fonts;
        for (int i = 0; i < list->count(); ++i) fonts.push_back(FromQString(list->item(i)->text()));
        // The callback works on a copy of the names; the list is rebuilt only when it reports
        // true.
        if (EditFonts && EditFonts(fonts)) {
          list->clear();
          for (const std::string& font : fonts) list->addItem(ToQString(font));
        }
      });
      break;
    }
  }
  // The input carries the record key as its object name and the unit box the key with "m" added,
  // such as "fontsize" and "fontsizem". Get and Set use the same pair of keys in the record.
  b.value->setObjectName(key);
  grid.addWidget(b.value, row, 1);
  if (f.units != U::kNone) {
    b.measure = new QComboBox(page);
    b.measure->setObjectName(key + "m");
    b.measure->addItems(Units(f.units));
    grid.addWidget(b.measure, row, 2);
    connect(b.measure, &QComboBox::currentTextChanged, this, [this, &b] {
      // A new unit on the leading side has to reach the other sides. Changes on those sides stay
      // with them.
      if (!filling_ && b.field->group != 0 && GroupOf(b.field->group).size() > 1 &&
          GroupOf(b.field->group)[1] == &b) {
        ApplyGroup(b.field->group);
      }
    });
  }
  if (f.control == C::kCombo || f.control == C::kEdit || f.control == C::kColor) {
    // The unit is settled before the group is applied, because ApplyGroup copies both the text and
    // the unit of the leading side.
    auto changed = [this, &b] {
      if (filling_) return;
      if (b.measure != nullptr) MeasureRule(b);
      if (b.field->group != 0 && GroupOf(b.field->group)[1] == &b) ApplyGroup(b.field->group);
    };
    if (auto* combo = qobject_cast<QComboBox*>(b.value)) {
      connect(combo, &QComboBox::currentTextChanged, this, changed);
    } else {
      connect(qobject_cast<QLineEdit*>(b.value), &QLineEdit::textChanged, this, changed);
    }
  }
  if (f.control == C::kFlag) {
    connect(qobject_cast<QCheckBox*>(b.value), &QCheckBox::toggled, this, [this, &b] {
      if (!filling_) ApplyGroup(b.field->group);
    });
  }
  if (f.control == C::kDecor) {
    // "None" excludes the other four.
    connect(qobject_cast<QCheckBox*>(b.value), &QCheckBox::clicked, this, [this, &b](bool on) {
      if (!on) return;
      const bool none = std::string_view(b.field->key) == "none";
      for (Bound& other : bound_) {
        if (other.field->control != C::kDecor || &other == &b) continue;
        // Ticking "None" clears the other four; ticking one of those clears "None" and leaves the
        // rest, so underline and overline can be combined.
        if (none || std::string_view(other.field->key) == "none") {
          qobject_cast<QCheckBox*>(other.value)->setChecked(false);
        }
      }
    });
  }
}

// Decides whether the unit box is usable. "12" switches it on; "auto" switches it off and sets a
// default unit, "ems" for spacing, "%" where nothing else is offered and "pixels" otherwise.
// pending_ ends up true when the value is still the placeholder.
void TXnCssPages::MeasureRule(Bound& b) {
  if (b.measure == nullptr) return;
  const std::string v = FromQString(ComboText(b.value));
  if (DigitsOrPlaceholder(v)) {
    // A disabled input follows the leading side of its group, so its unit box must stay off
    // although the value is a number.
    if (!b.value->isEnabled()) return;
    b.measure->setEnabled(true);
    pending_ = LowerAscii(v) == "[value]";
    return;
  }
  QString reset = b.field->units == U::kSpacing ? "ems" : b.field->units == U::kPercentOnly ? "%" : "pixels";
  if (b.field->group != 0) {
    const std::vector<Bound*> group = GroupOf(b.field->group);
    // A side other than the leading one falls back to the leading side's unit instead of the
    // general default.
    if (group.size() > 1 && group[1] != &b && group[1]->measure != nullptr) reset = group[1]->measure->currentText();
  }
  b.measure->setEnabled(false);
  SetMeasure(b.measure, reset);
  pending_ = false;
}

// Carries out "Same for all". When ticked, each remaining side takes the text and unit of the
// leading one and is disabled; when not, the sides are enabled and keep the copied values as a
// starting point. The copying triggers the sides' own handlers, which do not call back here
// because those rows are not at [1].
void TXnCssPages::ApplyGroup(int group) {
  const std::vector<Bound*> rows = GroupOf(group);
  // A full group is the flag and four sides; with fewer rows the group is not ready and is left
  // alone.
  if (rows.size() < 5) return;
  const bool same = qobject_cast<QCheckBox*>(rows[0]->value)->isChecked();
  Bound& first = *rows[1];
  for (size_t i = 2; i < rows.size(); ++i) {
    Bound& side = *rows[i];
    if (same) {
      SetComboText(side.value, ComboText(first.value));
      if (side.measure != nullptr && first.measure != nullptr) SetMeasure(side.measure, first.measure->currentText());
    }
    // This has to come before MeasureRule, which returns early for a disabled input and would
    // leave the unit box off.
    side.value->setEnabled(!same);
    if (side.button != nullptr) side.button->setEnabled(!same);
    if (side.measure != nullptr) {
      if (same) {
        side.measure->setEnabled(false);
      } else {
        MeasureRule(side);
      }
    }
  }
}

namespace {

// The stored bytes of a picture object, as the data module hands them.
class TXnPictureBytes final : public TXnImageControl {
 public:
  void Clear() override { bytes.clear(); }
  void SetPicture(const std::string& b) override { bytes = b; }
  // The bytes are only collected here and decoded later by ShowPicture, so there is no size to
  // report.
  int PictureWidth() const override { return 0; }
  int PictureHeight() const override { return 0; }
  std::string bytes;
};

}  // namespace

// Shows the picture named by b.picture, or the text "Picture" with its value when it cannot be
// loaded. An empty value leaves the label blank.
void TXnCssPages::ShowPicture(Bound& b) {
  auto* label = qobject_cast<QLabel*>(b.value);
  label->clear();
  // "none" is a value of the property, not a picture: nothing to show.
  if (b.picture.empty() || b.picture == "none") return;
  QImage image;
  // Text that is not a number becomes 0 and skips the load, ending in the text below.
  const int id = ParseInteger(b.picture).value_or(0);
  if (id > 0 && LoadPicture) {
    TXnPictureBytes stored;
    LoadPicture(id, stored);
    image = DecodePicture(stored.bytes);
  }
  if (image.isNull()) {
    // A picture that is gone or unreadable still shows which one is set.
    label->setText("Picture " + ToQString(b.picture));
    return;
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  const QSize room(240, 120);
  // Pictures are made smaller but never larger, keeping their proportions: 480 by 120 becomes 240
  // by 60.
  if (pixmap.width() > room.width() || pixmap.height() > room.height())
    pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  label->setPixmap(pixmap);
}

// Returns the reason why the first unacceptable input of the page cannot be stored, and puts the
// focus on it; an empty string means the page passes. Disabled inputs are skipped, as they repeat
// the leading side of their group, which is checked itself.
std::string TXnCssPages::Refusal(int page) const {
  for (const Bound& b : bound_) {
    if (b.field->page != page || !b.value->isEnabled()) continue;
    const C control = b.field->control;
    // Check boxes, font lists and pictures hold no typed text, so there is nothing to check in
    // them.
    if (control != C::kCombo && control != C::kEdit && control != C::kColor) continue;
    const std::string text = Text(b);
    std::string why;
    // A value is an attribute of the stored tag form and a declaration of
    // the CSS lumgate serves: an angle bracket would be read as the end of
    // the rule's element, a line break would split the declaration.
    if (!FitsCodePage(ComboText(b.value))) {
      // It would be stored with "?" in place of what the page lacks.
      why = UnstorableTextWarning();
    } else if (text.find_first_of("<>\r\n") != std::string::npos) {
      why = "A value cannot hold \"<\", \">\" or a line break.";
    } else if (control == C::kColor && !WebColour(text)) {
      why = "A colour is typed as #RRGGBB or #RGB.";
    } else {
      why = CssValueRefusal(text);
    }
    // A declaration kept as one of its words (the style, the case) takes
    // nothing else: any other text would be stored as no value at all.
    if (why.empty() && control == C::kCombo) {
      // The record itself is the test: the text is written to a scratch record and read back, and
      // a difference means the word would not be kept. No second list of allowed words is needed
      // this way.
      TXnHtmlFontStyle kept;
      TXnTagFontStyle::SetKeyValue(kept, b.field->key, text);
      if (TXnTagFontStyle::KeyValue(kept, b.field->key) != text)
        why = "\"" + std::string(b.field->caption) + "\" takes one of the words of its list.";
    }
    if (!why.empty()) {
      b.value->setFocus();
      return why;
    }
  }
  return std::string();
}

std::string TXnCssPages::Text(const Bound& b) const { return FromQString(ComboText(b.value)); }

void TXnCssPages::SetText(Bound& b, const std::string& text) { SetComboText(b.value, ToQString(text)); }

// Loads one page in three steps whose order matters: fill the inputs with the handlers silenced,
// apply the groups, then settle the units. Other pages keep what they show, so a value shared by
// two pages is fresh only on the page loaded last.
void TXnCssPages::Get(int page, const TXnHtmlFontStyle& record) {
  filling_ = true;
  for (Bound& b : bound_) {
    if (b.field->page != page) continue;
    const std::string key = b.field->key;
    switch (b.field->control) {
      case C::kFonts: {
        auto* list = qobject_cast<QListWidget*>(b.value);
        list->clear();
        for (const std::string& font : record.FontFamily) list->addItem(ToQString(font));
        break;
      }
      case C::kFlag: {
        // These two flags are members of the record of their own; the other flags are read by key
        // as the text "true".
        bool on = key == "placeall"  ? record.PlaceAll
                  : key == "clipall" ? record.ClipAll
                                     : TXnTagFontStyle::KeyValue(record, key) == "true";
        qobject_cast<QCheckBox*>(b.value)->setChecked(on);
        break;
      }
      case C::kDecor:
        qobject_cast<QCheckBox*>(b.value)->setChecked(TXnTagFontStyle::KeyValue(record, key) == "true");
        break;
      case C::kColor: SetText(b, ShownColor(TXnTagFontStyle::KeyValue(record, key))); break;
      case C::kPicture:
        b.picture = TXnTagFontStyle::KeyValue(record, key);
        ShowPicture(b);
        break;
      case C::kCombo:
      case C::kEdit: SetText(b, TXnTagFontStyle::KeyValue(record, key)); break;
    }
    // A row that offers "%" alone has no choice of unit, so none is read or written for it.
    if (b.measure != nullptr && b.field->units != U::kPercentOnly) {
      SetMeasure(b.measure, ToQString(TXnTagFontStyle::KeyValue(record, key + "m")));
    }
  }
  filling_ = false;
  pending_ = false;
  // Groups go first because they enable or disable the sides; the loop after this one then settles
  // units for enabled inputs only, and those of copied sides stay off.
  for (Bound& b : bound_) {
    if (b.field->page == page && b.field->control == C::kFlag) ApplyGroup(b.field->group);
  }
  for (Bound& b : bound_) {
    if (b.field->page == page && b.value->isEnabled()) MeasureRule(b);
  }
}

// Writes one page into the record and leaves the values of other pages alone. It checks nothing
// itself; Refusal is the method that tells whether the typed texts can be stored.
void TXnCssPages::Set(int page, TXnHtmlFontStyle& record) const {
  for (const Bound& b : bound_) {
    if (b.field->page != page) continue;
    const std::string key = b.field->key;
    switch (b.field->control) {
      case C::kFonts: {
        auto* list = qobject_cast<QListWidget*>(b.value);
        // The list replaces the stored fonts, so an empty list removes them all.
        record.FontFamily.clear();
        for (int i = 0; i < list->count(); ++i) record.FontFamily.push_back(FromQString(list->item(i)->text()));
        break;
      }
      case C::kFlag:
      case C::kDecor: {
        const bool on = qobject_cast<QCheckBox*>(b.value)->isChecked();
        if (key == "placeall") {
          record.PlaceAll = on;
        } else if (key == "clipall") {
          record.ClipAll = on;
        } else {
          TXnTagFontStyle::SetKeyValue(record, key, on ? "true" : "false");
        }
        break;
      }
      case C::kColor: TXnTagFontStyle::SetKeyValue(record, key, StoredColor(Text(b))); break;
      // The picture is stored as its number in text form, as "none", or empty when there is none.
      case C::kPicture: TXnTagFontStyle::SetKeyValue(record, key, b.picture); break;
      case C::kCombo:
      case C::kEdit: TXnTagFontStyle::SetKeyValue(record, key, Text(b)); break;
    }
    if (b.measure != nullptr && b.field->units != U::kPercentOnly) {
      // The unit is written even when its box is off; MeasureRule has then put a default or the
      // leading side's unit there.
      TXnTagFontStyle::SetKeyValue(record, key + "m", FromQString(b.measure->currentText()));
    }
  }
}

}  // namespace lumen
