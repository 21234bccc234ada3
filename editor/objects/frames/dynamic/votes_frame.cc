/*
 * Edits a poll separately for each site language: a question list with colours, and the button's
 * text, picture and size. The table's own fields are hidden; the visible widgets show the values
 * of the language picked in the combo. Data comes in through AChangeLang, which clears the widgets
 * and has the manager pass each stored value to SubToForm. Edits go out through Report, which
 * stores a value under the current language. The showing_ flag is raised while code fills widgets,
 * so that their signals are not taken for edits.
 */
#include "editor/objects/frames/dynamic/votes_frame.h"

#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/lang_combo.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "foundation/hex_runtime.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Both the row numbers of the hidden fields and the item numbers given to the manager, so the
// order has to match the table in VotesSpec.
enum Item { kLang, kQuest, kColor, kButtonText, kButImg, kButWidth, kButHeight };

// Default option colours with red in the lowest byte: 255 is pure red, 65280 pure green, 16711680
// pure blue.
constexpr int kCycle[20] = {0,     128,      32768,    32896,    8388608,  8388736,  8421376,
                            8421504, 12632256, 255,    65280,    65535,    16711680, 16711935,
                            16776960, 16777215, 12639424, 15780518, 15793151, 10789024};
constexpr int kColorRole = Qt::UserRole;

// An option's colour, kept with it and shown as its swatch.
void SetColor(QListWidgetItem& option, int color) {
  option.setData(kColorRole, color);
  const auto value = static_cast<TXnColor>(color);
  // Takes the colour apart from the low byte up: 16711680 is 0xFF0000, so red and green are 0 and
  // blue is 255. For no colour an empty value removes the swatch.
  option.setData(Qt::DecorationRole, value == kXnColorNone ? QVariant()
                                                           : QVariant(QColor(static_cast<int>(value & 0xFF),
                                                                             static_cast<int>((value >> 8) & 0xFF),
                                                                             static_cast<int>((value >> 16) & 0xFF))));
}

// The fields before each ";" of `text`; what follows the last one is no field.
std::vector<std::string> SplitItems(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  // "a;b;" gives "a" and "b", "a;b" gives just "a", and "a;;" gives "a" and an empty field. Empty
  // fields are kept so that positions in the two stored lists still match.
  for (size_t end = text.find(';'); end != std::string::npos; start = end + 1, end = text.find(';', start)) {
    fields.push_back(text.substr(start, end - start));
  }
  return fields;
}

// The bytes before the first pair that is not hexadecimal; odd: none.
std::string FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return {};
  size_t valid = 0;
  // The size is even here, so valid + 1 is in range whenever valid is. "4142zz" stops at 4 and
  // gives "AB".
  while (valid < hex.size() && std::isxdigit(static_cast<unsigned char>(hex[valid])) != 0 &&
         std::isxdigit(static_cast<unsigned char>(hex[valid + 1])) != 0) {
    valid += 2;
  }
  return TXnHexRuntime::HexToString(std::string_view(hex).substr(0, valid));
}

}  // namespace

const TXnFrameSpec& VotesSpec() {
  using C = TXnFieldControl;
  // Main values only: the language shown at the save; every other tag's main
  // value stays empty, its values live per language.
  static const TXnFrameSpec spec{"FrVotes",
                                 "LEheader",
                                 "Votes Name",
                                 xnmiVotes,
                                 {
                                     TextRow("lang", C::kEdit, "LEMainLang", ""),
                                     TextRow("quest", C::kEdit, "LEMainQuest", ""),
                                     TextRow("color", C::kEdit, "LEMainColor", ""),
                                     TextRow("buttontext", C::kEdit, "LEMainButtonText", ""),
                                     TextRow("butimg", C::kEdit, "LEMainButImg", ""),
                                     TextRow("butwidth", C::kEdit, "LEMainButWidth", ""),
                                     TextRow("butheight", C::kEdit, "LEMainButHeight", ""),
                                 }};
  return spec;
}

// Counts from 1 and wraps after 20: n = 1 and n = 21 both give entry 0, n = 10 gives 255. Anything
// below 1 is taken as 1.
int TFrVotes::CycleColor(int n) { return kCycle[(std::max(n, 1) - 1) % 20]; }

TFrVotes::TFrVotes(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, VotesSpec()), langs_(dm.XnFieldListLang) {
  for (int row = 0; row < Fields().Count(); ++row) Form().setRowVisible(Fields().Control(row), false);
  Manager().LangList = &langs_;
  // The manager hands over one value at a time of the language being shown; the two unnamed
  // arguments are not needed here.
  Manager().OnSubToForm = [this](int index, int, const TXnDFMValue& value, TXnDMFType, TXnDataFrameManager&) {
    SubToForm(index, value);
  };

  auto* form = new QFormLayout;
  lang_ = new TXnLangCombo(dm);
  connect(lang_->Combo(), &QComboBox::activated, this, [this] { AChangeLang(); });
  form->addRow("Language:", lang_);

  question_ = NewFreeTextEdit();
  question_->setObjectName("LEQuestion");
  form->addRow("Question", question_);
  auto* buttons = new QHBoxLayout;
  auto push = [&](const char* name, const char* text, auto slot) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  add_ = push("BAdd", "Add", [this] { AAddQuestion(); });
  edit_ = push("BEdit", "Edit", [this] { AEditQuestion(); });
  delete_ = push("BDelete", "Delete", [this] { ADeleteQuestion(); });
  up_ = new QToolButton;
  up_->setObjectName("SBUp");
  up_->setText("Up");
  connect(up_, &QToolButton::clicked, this, [this] { AMoveQuestion(-1); });
  down_ = new QToolButton;
  down_->setObjectName("SBDown");
  down_->setText("Down");
  connect(down_, &QToolButton::clicked, this, [this] { AMoveQuestion(1); });
  buttons->addWidget(up_);
  buttons->addWidget(down_);
  buttons->addStretch(1);
  form->addRow("", buttons);
  list_ = new QListWidget;
  list_->setObjectName("LBQuestion");
  connect(list_, &QListWidget::currentRowChanged, this, [this] { ALBQuestionList(); });
  connect(question_, &QLineEdit::textChanged, this, [this] { EnableButtons(); });
  form->addRow("List of Questions", list_);
  color_ = new TXnColorPair;
  color_->setObjectName("Color");
  color_->OnChange = [this] { ASetColorData(); };
  form->addRow("Color", color_);

  button_text_ = NewFreeTextEdit();
  button_text_->setObjectName("LEButtonText");
  // The textEdited signal is sent for typing but not for setText, so loading a language reports
  // nothing from here.
  connect(button_text_, &QLineEdit::textEdited, this,
          [this] { Report(kButtonText, FromQString(button_text_->text())); });
  form->addRow("Button Text", button_text_);
  picture_ = new TXnPictureSlot;
  picture_->setObjectName("PictButton");
  picture_->Pick = [this](int current) { return TFLoadTriPict::Pick(DM(), current, this, "Votes Button Image"); };
  picture_->Load = [this](int id, TXnPictureView& view) { DM().Pictures.LoadPictFromBase(id, &view); };
  picture_->OnChange = [this] { PictureChanged(); };
  // "Actual Size" gives the button the picture's size, as a new choice does.
  picture_->OnActualSize = [this] { PictureChanged(); };
  form->addRow("Image Button", picture_);
  auto spin = [&](const char* name, Item item) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(1, 100);
    // Unlike textEdited, valueChanged is also sent when code sets the value, so loading relies on
    // Report's check of showing_.
    connect(s, &QSpinBox::valueChanged, this, [this, item](int value) { Report(item, std::to_string(value)); });
    return s;
  };
  width_ = spin("SEButWidth", kButWidth);
  height_ = spin("SEButHeight", kButHeight);
  form->addRow("Width", width_);
  form->addRow("Height", height_);
  Body().addLayout(form);
}

TFrVotes::~TFrVotes() = default;

// The combo and the manager's per-language values are brought in line with the site's languages
// before one is chosen. The language stored at the last save is tried first, then the default.
// AChangeLang is called directly because activated is sent for a user's pick alone.
void TFrVotes::AfterShow() {
  // Values of languages new to the site start empty; a language gone drops.
  lang_->Fill();
  Manager().SincToLangList();
  if (!lang_->Choose(LoadedText(kLang))) lang_->ChooseDefault();
  AChangeLang();
}

void TFrVotes::AChangeLang() {
  // The old state is put back at the end instead of false, because these blocks can nest: clearing
  // the list can run ALBQuestionList, which would otherwise lower the flag halfway through the
  // reset.
  const bool was = showing_;
  showing_ = true;
  list_->clear();
  question_->clear();
  quest_.clear();
  color_->SetValue(kXnColorNone);
  button_text_->clear();
  picture_->SetValue(0);
  width_->setValue(1);
  height_->setValue(1);
  const int index = lang_->Index();
  // The language index is used to pick a value from each item's list, so the two have to be the
  // same length. If they are not, or no language is chosen, the widgets stay empty and disabled.
  const bool usable = index >= 0 && index < langs_.LangCount() &&
                      Manager().DataFrame().GetItem(kQuest).SubDataFrame.Count() == langs_.LangCount();
  for (QWidget* w : std::initializer_list<QWidget*>{question_, list_, color_, button_text_, picture_, width_, height_}) {
    w->setEnabled(usable);
  }
  if (usable) Manager().ToFormSubItem(index);
  showing_ = was;
  // Has to follow the setEnabled calls, since the buttons' state depends on whether the list is
  // enabled.
  EnableButtons();
}

void TFrVotes::SubToForm(int item, const TXnDFMValue& value) {
  const std::string text = ValueToText(value, xndmfString);
  switch (item) {
    case kQuest:
      // Kept until the colours arrive, as an option needs both its text and its colour. The
      // question value must therefore come before the colour value, as it does in the table.
      quest_ = text;
      break;
    case kColor: {
      const std::vector<std::string> colors = SplitItems(text);
      const std::vector<std::string> texts = SplitItems(quest_);
      for (size_t i = 0; i < texts.size(); ++i) {
        // Texts decide how many options there are. With "4142;43;" and colours "255;" the list
        // shows "AB" in red and "C" without a colour; a colour that is not a number is treated
        // like a missing one, and surplus colours are ignored.
        const std::optional<int32_t> parsed = i < colors.size() ? ParseInteger(colors[i]) : std::nullopt;
        const int color = parsed.value_or(static_cast<int>(kXnColorNone));
        auto* entry = new QListWidgetItem(ToQString(FromHex(texts[i])), list_);
        SetColor(*entry, color);
      }
      list_->setCurrentRow(-1);
      break;
    }
    case kButtonText:
      button_text_->setText(ToQString(text));
      break;
    case kButImg:
      picture_->SetValue(StringToInt(text, 0));
      break;
    case kButWidth:
      width_->setValue(StringToInt(text, 1));
      break;
    case kButHeight:
      height_->setValue(StringToInt(text, 1));
      break;
    default:
      break;
  }
}

void TFrVotes::Report(int item, const std::string& value) {
  // Drops what comes from code filling the widgets, either here or in the base class, so that
  // showing a poll does not mark it as changed.
  if (showing_ || Filling()) return;
  const int index = lang_->Index();
  if (index < 0) return;
  Manager().IsModif(item, value, index);
}

void TFrVotes::AUpdateDataframe() {
  std::string quest, colors;
  for (int i = 0; i < list_->count(); ++i) {
    // Hex keeps a ";" typed in a question from ending its field: options "AB" and "C" are stored
    // as "4142;43;". Both lists are rewritten whole in one pass, so the nth colour stays with the
    // nth text.
    quest += TXnHexRuntime::StringToHex(FromQString(list_->item(i)->text())) + ";";
    colors += std::to_string(list_->item(i)->data(kColorRole).toInt()) + ";";
  }
  Report(kQuest, quest);
  Report(kColor, colors);
}

void TFrVotes::EnableButtons() {
  const bool usable = list_->isEnabled();
  const int row = list_->currentRow();
  add_->setEnabled(usable && !question_->text().isEmpty());
  edit_->setEnabled(usable && row >= 0 && !question_->text().isEmpty());
  delete_->setEnabled(usable && row >= 0);
  up_->setEnabled(usable && row > 0);
  // With three options, Down works for rows 0 and 1, and Up for rows 1 and 2.
  down_->setEnabled(usable && row >= 0 && row < list_->count() - 1);
}

void TFrVotes::AAddQuestion() {
  if (question_->text().isEmpty() || !list_->isEnabled()) return;
  auto* entry = new QListWidgetItem(question_->text(), list_);
  // The new entry is already in the list, so count() includes it and the first option gets
  // CycleColor(1).
  SetColor(*entry, CycleColor(list_->count()));
  list_->setCurrentItem(entry);
  // Selecting the entry copied its text back into the edit through ALBQuestionList, so the edit is
  // cleared after that, ready for the next question.
  question_->clear();
  AUpdateDataframe();
}

// Changes the text in place; the option keeps its position and colour.
void TFrVotes::AEditQuestion() {
  QListWidgetItem* entry = list_->currentItem();
  if (entry == nullptr || question_->text().isEmpty()) return;
  entry->setText(question_->text());
  AUpdateDataframe();
}

void TFrVotes::ADeleteQuestion() {
  const int row = list_->currentRow();
  if (row < 0) return;
  // takeItem removes the entry from the list and hands over its ownership, so it has to be deleted
  // here. The selection may then land on a neighbour, and row -1 clears it.
  delete list_->takeItem(row);
  list_->setCurrentRow(-1);
  AUpdateDataframe();
}

void TFrVotes::AMoveQuestion(int by) {
  const int row = list_->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= list_->count()) return;
  // After the removal the target index still holds: moving row 1 down in a list of three takes it
  // out and inserts it at 2, the new end. The colour travels inside the entry.
  QListWidgetItem* entry = list_->takeItem(row);
  list_->insertItem(to, entry);
  list_->setCurrentRow(to);
  AUpdateDataframe();
}

// Shows the selected option in the colour button and the edit. The flag keeps the colour just set
// from being written back as an edit. With nothing selected the colour is cleared, but text in the
// edit stays.
void TFrVotes::ALBQuestionList() {
  QListWidgetItem* entry = list_->currentItem();
  const bool was = showing_;
  showing_ = true;
  color_->SetValue(entry != nullptr ? static_cast<TXnColor>(entry->data(kColorRole).toInt()) : kXnColorNone);
  if (entry != nullptr) question_->setText(entry->text());
  showing_ = was;
  EnableButtons();
}

void TFrVotes::ASetColorData() {
  QListWidgetItem* entry = list_->currentItem();
  if (showing_ || entry == nullptr) return;
  SetColor(*entry, static_cast<int>(color_->Value()));
  AUpdateDataframe();
}

void TFrVotes::PictureChanged() {
  // Without a picture the button size falls back to 1 by 1.
  int width = 1, height = 1;
  if (picture_->Value() > 0 && picture_->View()->HasPicture()) {
    // Held to the range of the size boxes: a picture of 250 by 40 gives 100 by 40.
    width = std::clamp(picture_->View()->PictureWidth(), 1, 100);
    height = std::clamp(picture_->View()->PictureHeight(), 1, 100);
  }
  const bool was = showing_;
  showing_ = true;
  width_->setValue(width);
  height_->setValue(height);
  showing_ = was;
  // The boxes were silenced above, so the picture and both sizes are reported here once each, even
  // when a size happens to equal the old one and its box would have sent no signal.
  Report(kButImg, std::to_string(picture_->Value()));
  Report(kButWidth, std::to_string(width));
  Report(kButHeight, std::to_string(height));
}

// The label put here is what AfterShow looks for when the poll is opened again, so the editor
// returns to the same language.
void TFrVotes::BeforeCollect() {
  // Main values: the language shown; the others stay empty.
  Fields().SetText(kLang, lang_->Label());
}

}  // namespace lumen
