/*
 * Builds a grid of buttons from a fixed table of HTML entities and writes the chosen entity text
 * into a text editor as a character item. A button only fills the "Insert: " field, which can also
 * be typed in freely, and the editor is touched by OK alone. SetVellumEdit or SetItem must run
 * before the dialog is shown, as they choose the target editor and whether OK inserts or modifies.
 * For a modification, the item's attributes wait in the data module's shared objects between
 * SetItem and AOK.
 */
#include "editor/objects/pickers/special_character_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <charconv>
#include <exception>

#include "editor/core/module/data_module.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

// The position in this table is also the button's group id, the number in its object name and its
// place in the grid, so a new entry in the middle shifts all of these for the entries after it. A
// named entry must also be in kLatin1Names, or its button has no character to show.
constexpr std::string_view kEntities[] = {
    "&nbsp;",   "&iexcl;",  "&cent;",   "&pound;",  "&yen;",    "&sect;",   "&uml;",    "&copy;",   "&laquo;",
    "&not;",    "&reg;",    "&deg;",    "&plusmn;", "&acute;",  "&micro;",  "&para;",   "&middot;", "&cedil;",
    "&raquo;",  "&iquest;", "&Agrave;", "&Aacute;", "&Acirc;",  "&Atilde;", "&Auml;",   "&Aring;",  "&AElig;",
    "&Ccedil;", "&Egrave;", "&Eacute;", "&Ecirc;",  "&Euml;",   "&Igrave;", "&Iacute;", "&Icirc;",  "&Iuml;",
    "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;",  "&Otilde;", "&Ouml;",   "&Oslash;", "&Ugrave;", "&Uacute;",
    "&Ucirc;",  "&Uuml;",   "&szlig;",  "&agrave;", "&aacute;", "&acirc;",  "&atilde;", "&auml;",   "&aring;",
    "&aelig;",  "&ccedil;", "&egrave;", "&eacute;", "&ecirc;",  "&euml;",   "&igrave;", "&iacute;", "&icirc;",
    "&iuml;",   "&ntilde;", "&ograve;", "&oacute;", "&ocirc;",  "&otilde;", "&ouml;",   "&divide;", "&oslash;",
    "&ugrave;", "&uacute;", "&ucirc;",  "&uuml;",   "&yuml;",   "&#8218;",  "&#402;",   "&#8222;",  "&#8230;",
    "&#8224;",  "&#8225;",  "&#710;",   "&#8240;",  "&#8249;",  "&#338;",   "&#8216;",  "&#8217;",  "&#8220;",
    "&#8221;",  "&#8226;",  "&#8211;",  "&#8212;",  "&#732;",   "&#8482;",  "&#8250;",  "&#339;",   "&#376;",
};

// HTML's names of the Latin-1 characters from U+00A0 on, in code order.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// The 99 entities fill nine full rows at this width.
constexpr int kColumns = 11;

// What a button shows: the character itself, or its name where the
// character leaves no ink.
QString Glyph(std::string_view entity) {
  const char32_t c = XnEntityCharacter(entity);
  const QString glyph = QString::fromUcs4(&c, 1);
  // A no-break space counts as white space and trims to nothing, so "&nbsp;" loses its first and
  // last character and the button reads "nbsp".
  if (glyph.trimmed().isEmpty()) return QString::fromLatin1(entity.substr(1, entity.size() - 2));
  return glyph;
}

}  // namespace

std::span<const std::string_view> XnSpecialCharacterEntities() { return kEntities; }

char32_t XnEntityCharacter(std::string_view entity) {
  // The length test also guarantees a body of at least one character for the front() below; "&;"
  // is refused here.
  if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';') return 0;
  const std::string_view body = entity.substr(1, entity.size() - 2);
  if (body.front() == '#') {
    unsigned code = 0;
    const char* first = body.data() + 1;
    const char* last = body.data() + body.size();
    const auto [end, error] = std::from_chars(first, last, code);
    // The whole body after "#" must be one decimal number: "&#;" has no digits, "&#12x;" stops
    // early and "&#x41;" fails at the x. Zero, surrogates and numbers above the last Unicode code
    // point are refused too, so the result is a valid character or 0. "&#8230;" gives U+2026.
    if (error != std::errc() || end != last || first == last || code == 0 || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
      return 0;
    return static_cast<char32_t>(code);
  }
  for (size_t i = 0; i < kLatin1Names.size(); ++i) {
    // The index is the distance from U+00A0: "copy" stands at index 9 and gives U+00A9. The
    // comparison is case-sensitive, which keeps "Agrave" and "agrave" apart.
    if (kLatin1Names[i] == body) return static_cast<char32_t>(0xA0 + i);
  }
  return 0;
}

TFSpecialCharacter::TFSpecialCharacter(TDM& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), position_(*this, "specialcharactform", &dm.CheckIniFile) {
  setObjectName("TFSpecialCharacter");
  setWindowTitle("Insert Special Character");
  setWindowFlag(Qt::Tool);
  setModal(true);

  group_ = new QButtonGroup(this);
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  QFont glyph_font = font();
  glyph_font.setPointSizeF(glyph_font.pointSizeF() * 1.4);
  QFont name_font = font();
  name_font.setPointSizeF(name_font.pointSizeF() * 0.75);
  for (int i = 0; i < static_cast<int>(std::size(kEntities)); ++i) {
    const std::string_view entity = kEntities[i];
    auto* button = new QPushButton(Glyph(entity));
    button->setObjectName(QString("SB%1").arg(i));
    button->setToolTip(ToQString(std::string(entity)));
    // More than one character means the button shows a name, which needs the smaller font to fit
    // the fixed size.
    button->setFont(button->text().size() > 1 ? name_font : glyph_font);
    button->setFixedSize(34, 34);
    // In a dialog, a focused auto-default button takes over the Enter key. With this off, Enter
    // still means OK after a symbol has been clicked.
    button->setAutoDefault(false);
    group_->addButton(button, i);
    // Fills row by row: entity 25 goes to row 2, column 3, both counted from zero.
    grid->addWidget(button, i / kColumns, i % kColumns);
  }
  insert_ = new QLineEdit;
  insert_->setObjectName("LEInsert");
  ok_ = new QPushButton("OK");
  ok_->setObjectName("AOK");
  ok_->setDefault(true);
  cancel_ = new QPushButton("Cancel");
  cancel_->setObjectName("ACancel");
  cancel_->setAutoDefault(false);

  auto* field = new QHBoxLayout;
  auto* label = new QLabel("Insert: ");
  label->setBuddy(insert_);
  field->addWidget(label);
  field->addWidget(insert_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addLayout(grid);
  layout->addLayout(field);
  layout->addLayout(buttons);
  // The window takes its panel's size: it follows the panel's content.
  this->layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Replaces the whole field, so a second click swaps the symbol and does not append to the first.
  connect(group_, &QButtonGroup::idClicked, this,
          [this](int id) { insert_->setText(ToQString(std::string(kEntities[id]))); });
  connect(ok_, &QPushButton::clicked, this, [this] { AOK(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { ACancel(); });
}

TFSpecialCharacter::~TFSpecialCharacter() = default;

void TFSpecialCharacter::SetVellumEdit(TCustomXnVellumEdit* editor) {
  editor_ = editor;
  modify_ = false;
}

// Loads the attributes into objects that belong to the data module, not to this dialog. AOK passes
// those same objects to the editor, so whatever overwrites them while the dialog is open ends up
// in the item.
void TFSpecialCharacter::SetItem(TCustomXnVellumEdit* editor, const TXnHtmlCharacterInfo& item) {
  editor_ = editor;
  modify_ = true;
  dm_.XnFieldStyle.AssignFromSource(&item.FFieldStyle);
  dm_.XnFieldHtmlEvents.AssignFromSource(&item.FFieldEvents);
  dm_.XnFieldLang.AssignFromSource(&item.FFieldLang);
  // An item read without a link has none to keep.
  if (item.FHtmlLink) {
    dm_.XnHtmlLinkComponent.CloneLinkFromSource(item.FHtmlLink.get());
  } else {
    // Without this, a link left in the shared component by earlier use would be attached to the
    // item on OK.
    dm_.XnHtmlLinkComponent.Clear();
  }
  insert_->setText(ToQString(item.FHtmlCharacter));
}

// The group returns null for an id it does not hold, and the cast passes null through.
QPushButton* TFSpecialCharacter::Button(int index) const {
  return qobject_cast<QPushButton*>(group_->button(index));
}

void TFSpecialCharacter::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  position_.Restore();
}

// The flag is set before the edit is tried and is not taken back, so Insert and Modify return true
// even when the editor refused the change. It tells which button was pressed, not whether the text
// changed.
void TFSpecialCharacter::AOK() {
  position_.Store();
  ok_pressed_ = true;
  const std::string text = FromQString(insert_->text());
  if (editor_ != nullptr) {
    // The editor refuses a change it cannot make (a protected place, an item
    // of another kind at the caret): nothing changes then.
    try {
      // Modifying hands over the attributes stored by SetItem; inserting passes null for all four,
      // so nothing left in the shared objects reaches the new item.
      if (modify_) {
        editor_->SetCurrentCharacterInfo("", &dm_.XnFieldStyle, &dm_.XnFieldLang, &dm_.XnFieldHtmlEvents,
                                         &dm_.XnHtmlLinkComponent, text);
      } else {
        editor_->InsertHtmlCharacterInfo("", nullptr, nullptr, nullptr, nullptr, text);
      }
    } catch (const std::exception&) {
      QApplication::beep();
    }
  }
  accept();
}

// Closing by the window frame does not come through here, but the flag starts as false, so both
// ways report the same.
void TFSpecialCharacter::ACancel() {
  ok_pressed_ = false;
  reject();
}

bool TFSpecialCharacter::Insert(TDM& dm, TCustomXnVellumEdit& editor, QWidget* parent) {
  TFSpecialCharacter dialog(dm, parent);
  dialog.SetVellumEdit(&editor);
  dialog.exec();
  bool ok = false;
  dialog.GetPressed(ok);
  return ok;
}

bool TFSpecialCharacter::Modify(TDM& dm, TCustomXnVellumEdit& editor, const TXnHtmlCharacterInfo& item,
                                QWidget* parent) {
  // The order matters: SetItem must fill the field and the shared objects before exec, since OK is
  // handled while exec is still running.
  TFSpecialCharacter dialog(dm, parent);
  dialog.SetItem(&editor, item);
  dialog.exec();
  bool ok = false;
  dialog.GetPressed(ok);
  return ok;
}

}  // namespace lumen
