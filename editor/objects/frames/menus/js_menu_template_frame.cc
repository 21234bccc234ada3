/*
 * Binds a three-tab form to one in-memory menu theme, theme_, and moves values both ways. The
 * tables of member pointers drive most controls: a user's edit goes into theme_ through a signal
 * handler, and a closure queued in to_form_ later copies the theme's value back into the control.
 * MenuJSToForm runs those closures with filling_ set, so the change signals they raise write
 * nothing. SelectTmplMenu reads a template into the theme and then fills the form; ASaveToBase
 * packs the theme and stores it under the id in current_, where 0 blocks saving. The preview is
 * drawn from the theme, so handlers store first and repaint afterwards.
 */
#include "editor/objects/frames/menus/js_menu_template_frame.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/widgets/picture_view.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/editing_pane.h"
#include "editor/ui/qt_text.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"

namespace lumen {
namespace {

using V = TXnWebJSMenuThemeValues;

// The number fields of "Menu Parameters": a spin each, within its range.
struct SpinRow {
  // Title of the box and also its key: GroupOf compares the text, so rows with equal titles share
  // one box, even across tables.
  const char* group;
  const char* name;
  const char* caption;
  // A pointer to member lets one loop serve every int of the theme, both for writing an edit and
  // for showing the value.
  int V::*member;
  // The spin clamps to this range. A stored value outside it is shown clamped, while the theme
  // keeps its own until the user edits: a FontSize of 0 shows as 1.
  int min, max, step;
};
// The order of rows decides the layout, since a box takes the next free cell when its title first
// appears.
const SpinRow kSpins[] = {
    {"Border", "P12", "Size", &V::BorderWidth, 0, 100, 1},
    {"Font", "p14_1", "Size", &V::FontSize, 1, 100, 1},
    {"Overlapping", "P20", "Horizontal ( X )", &V::ChildOverlap, 0, 100, 1},
    {"Overlapping", "P21", "Vertical ( Y )", &V::ChildVerticalOverlap, 0, 100, 1},
    {"Position", "P22", "Vertical ( Y )", &V::StartTop, -32767, 32767, 1},
    {"Position", "P23", "Horizontal ( X )", &V::StartLeft, -32767, 32767, 1},
    {"Frame Correction", "P24", "Vertical ( Y )", &V::VerCorrect, 0, 32767, 1},
    {"Frame Correction", "P25", "Horizontal ( X )", &V::HorCorrect, 0, 32767, 1},
    {"Additional Indention", "P26", "Left", &V::LeftPaddng, -32767, 32767, 1},
    {"Additional Indention", "P27", "Top", &V::TopPaddng, -32767, 32767, 1},
    {"Disappearance Delay", "P30", "ms", &V::DissapearDelay, 0, 32767, 100},
};

// Flags: a check box, or two radio buttons of which `on` means true.
struct FlagRow {
  const char* group;
  const char* name;
  const char* caption;
  bool V::*member;
  // Null selects the check box branch in BuildParameters; otherwise other_caption must be set too,
  // as it labels the second radio button.
  const char* other_name = nullptr;  // radio pairs: the button meaning false
  const char* other_caption = nullptr;
  // Only the "Open Menu" row clears this: its first button, "Left-to-right", means RightToLeft is
  // false, and P38_2 means true.
  bool on_first = true;  // radio pairs: the first button means true
};
const FlagRow kFlags[] = {
    {"Border", "P13", "Exist", &V::BorderBtwnElmnts},
    {"Font", "P15", "Bold", &V::FontBold},
    {"Font", "P16", "Italic", &V::FontItalic},
    {"Orientation", "P28_1", "Vertical", &V::FirstLineHorizontal, "P28_2", "Horizontal"},
    {"Vertical Menu Type", "P29_1", "Rows", &V::MenuFramesVertical, "P29_2", "Column"},
    {"Items Crossing", "P31", "Active Overhand", &V::TakeOverBgColor},
    {"Top-Level", "P36", "Hide after loading", &V::HideTop},
    {"Long Texts", "P37", "Wrap", &V::MenuWrap},
    {"Open Menu", "P38_1", "Left-to-right", &V::RightToLeft, "P38_2", "Right-to-left", false},
    {"Opening Way", "P39_1", "Mouse Click", &V::UnfoldsOnClick, "P39_2", "Mouse Over"},
    {"Self Check", "P40", "Apply", &V::WebMasterCheck},
    {"Pointer Pictures", "P41", "Show", &V::ShowArrow},
    {"Opened Path", "P42", "Hilighting", &V::KeepHilite},
};

struct TextRow {
  const char* name;
  const char* caption;
  std::string V::*member;
};
// ASaveToBase walks this same table to refuse line breaks, so a text added here is checked as
// well.
const TextRow kTexts[] = {
    {"P32", "Menu appear frame name", &V::FirstLineFrame},
    {"P33", "Submenu appear frame name", &V::SecLineFrame},
    {"P34", "Main Frame", &V::DocTargetFrame},
    {"P35", "Relative position", &V::TargetLoc},
};

struct ColorRow {
  const char* group;
  const char* label;
  // Must be unique, because ColorPair looks a pair up by the button name made from it.
  int number;  // JvCB<n> / Cl<n>
  int V::*member;
};
const ColorRow kColors[] = {
    {"Background Color", "Menu without focus of mouse:", 2, &V::LowBgColor},
    {"Background Color", "Submenu without focus of mouse:", 3, &V::LowSubBgColor},
    {"Background Color", "Menu under focus of mouse:", 4, &V::HighBgColor},
    {"Background Color", "Submenu under focus of mouse:", 5, &V::HighSubBgColor},
    {"Border Color", "Menu border:", 10, &V::BorderColor},
    {"Border Color", "Submenu border:", 11, &V::BorderSubColor},
    {"Font Color", "Menu without focus of mouse:", 6, &V::FontLowColor},
    {"Font Color", "Submenu without focus of mouse:", 7, &V::FontSubLowColor},
    {"Font Color", "Menu under focus of mouse:", 8, &V::FontHighColor},
    {"Font Color", "Submenu under focus of mouse:", 9, &V::FontSubHighColor},
};

// These three arrays and arrows_ run in parallel, index 0 to 2, and must keep one order. tri_pict_
// holds the same index plus one.
constexpr TXnWebJSMenuImage V::*kArrowMembers[] = {&V::ImgTri, &V::ImgTriDown, &V::ImgTriLeft};
constexpr const char* kArrowGroups[] = {"To Right", "To Down", "To Left"};
constexpr const char* kArrowNames[] = {"TriRight", "TriDown", "TriLeft"};

// Red is in the low byte and blue in the third, the reverse of a web colour; a fourth byte is
// masked off. So 0xFF8000 has red 0, green 0x80 and blue 0xFF, and gives "#0080ff".
QString Css(int color) {
  const unsigned c = static_cast<unsigned>(color) & 0xFFFFFFu;
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF))
      .name();
}

// A group box of the page, made on first use: three to a row, the wide
// ones (many or long fields) on a row of their own below.
QGroupBox* GroupOf(std::vector<std::pair<std::string, QGroupBox*>>& groups, const char* title, QGridLayout& grid) {
  for (auto& [name, box] : groups) {
    if (name == title) return box;
  }
  auto* box = new QGroupBox(title);
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  box->setLayout(form);
  const std::string name = title;
  // Rows 10 and 11 lie below the small boxes, which would have to number more than 30 to reach
  // them.
  if (name == "Menu Align" || name == "Frames") {
    grid.addWidget(box, name == "Menu Align" ? 10 : 11, 0, 1, 3);
  } else {
    // Counts only the small boxes placed so far, so a wide one leaves no hole in the grid. The
    // fifth small box finds n = 4 and goes to row 1, column 1.
    int n = 0;
    for (auto& [other, b] : groups) {
      if (other != "Menu Align" && other != "Frames") ++n;
    }
    grid.addWidget(box, n / 3, n % 3);
  }
  // Registered after placing, so that the count above does not include the new box itself.
  groups.emplace_back(title, box);
  return box;
}

}  // namespace

TFrMenuTemplate::TFrMenuTemplate(TDM& dm, QWidget* pane) : QWidget(pane), dm_(dm) {
  setObjectName("FrMenuTemplate");
  // Ties the theme to the data module's record of unsaved changes, under the same entry that
  // MenuJSToForm and ASaveToBase reset.
  theme_.ModifWarn = &dm_.XnModifWarn;
  theme_.ModifWarnIndex = xnmiMenuTemplate;
  auto* outer = new QVBoxLayout(this);
  auto* head = new QFormLayout;
  name_ = new QLineEdit;
  name_->setObjectName("LEditmtName");
  name_->setReadOnly(true);
  head->addRow("Menu Template Name", name_);
  outer->addLayout(head);
  auto* tabs = new QTabWidget;
  auto* parameters = new QWidget;
  auto* colors = new QWidget;
  auto* arrows = new QWidget;
  // The parameters outgrow a small pane: they scroll rather than squeeze.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(parameters);
  tabs->addTab(scroll, "Menu Parameters");
  tabs->addTab(colors, "Menu Color");
  tabs->addTab(arrows, "Menu Arrows");
  outer->addWidget(tabs, 1);
  BuildParameters(parameters);
  BuildColors(colors);
  BuildArrows(arrows);
  auto* save = new QPushButton("Save to Database");
  save->setObjectName("ASaveToBaseButton");
  QAction* save_action = AddSaveAction(*this, "Save to Database");
  connect(save_action, &QAction::triggered, this, [this] { ASaveToBase(); });
  // The button only triggers the action, so both ways of saving take one path. SetReadFailed has
  // to disable both.
  connect(save, &QPushButton::clicked, save_action, &QAction::trigger);
  save_ = save_action;
  save_button_ = save;
  outer->addWidget(save, 0, Qt::AlignLeft);
  // Shows the theme's initial values before a template is chosen. It must follow the three Build
  // calls, which create the widgets and closures it uses.
  MenuJSToForm();
  PlaceInEditingPane(*this, pane);
}

// theme_ is destroyed after this body, so its pointer into the data module is dropped first and
// teardown can report no change through it.
TFrMenuTemplate::~TFrMenuTemplate() { theme_.ModifWarn = nullptr; }

void TFrMenuTemplate::BuildParameters(QWidget* page) {
  auto* grid = new QGridLayout(page);
  // One list for all the tables, so that "Border" from kSpins and "Border" from kFlags end up in
  // the same box. It is needed only while building.
  std::vector<std::pair<std::string, QGroupBox*>> groups;
  // The cast holds because GroupOf gives every box it makes a QFormLayout.
  auto form = [&](const char* group) { return static_cast<QFormLayout*>(GroupOf(groups, group, *grid)->layout()); };
  QHBoxLayout* style_row = nullptr;  // bold and italic side by side

  for (const SpinRow& row : kSpins) {
    auto* spin = new QSpinBox;
    spin->setObjectName(row.name);
    spin->setRange(row.min, row.max);
    spin->setSingleStep(row.step);
    form(row.group)->addRow(row.caption, spin);
    const auto member = row.member;
    connect(spin, &QSpinBox::valueChanged, this, [this, member](int value) {
      // setValue raises valueChanged for the program's changes as well as the user's; this test
      // keeps a fill from being stored as an edit.
      if (filling_) return;
      theme_.Set(member, value);
      UpdatePreview();
    });
    // Looks the value up when run, not now, so the same closure serves whichever template is
    // loaded later.
    to_form_.push_back([this, spin, member] { spin->setValue(theme_.Vars().*member); });
  }
  for (const FlagRow& row : kFlags) {
    const auto member = row.member;
    if (row.other_name == nullptr) {
      QAbstractButton* check = nullptr;
      // Bold and italic become small toggle buttons, told apart from the other flags by their
      // member pointer.
      if (member == &V::FontBold || member == &V::FontItalic) {
        auto* toggle = new QToolButton;
        toggle->setText(member == &V::FontBold ? "B" : "I");
        toggle->setToolTip(row.caption);
        toggle->setCheckable(true);
        check = toggle;
        // The row is made by whichever of the two flags comes first; the other joins it.
        if (style_row == nullptr) {
          style_row = new QHBoxLayout;
          form(row.group)->addRow("Style", style_row);
        }
        style_row->addWidget(toggle);
      } else {
        check = new QCheckBox(row.caption);
        form(row.group)->addRow(check);
      }
      check->setObjectName(row.name);
      connect(check, &QAbstractButton::toggled, this, [this, member](bool on) {
        if (filling_) return;
        theme_.Set(member, on);
        UpdatePreview();
      });
      to_form_.push_back([this, check, member] { check->setChecked(theme_.Vars().*member); });
      continue;
    }
    auto* first = new QRadioButton(row.caption);
    first->setObjectName(row.name);
    auto* second = new QRadioButton(row.other_caption);
    second->setObjectName(row.other_name);
    auto* pair = new QButtonGroup(this);
    pair->addButton(first);
    pair->addButton(second);
    auto* line = new QHBoxLayout;
    line->addWidget(first);
    line->addWidget(second);
    form(row.group)->addRow(line);
    // From here on the code thinks in true and false, not in first and second. For "Open Menu" the
    // on button is the second one.
    QRadioButton* on_button = row.on_first ? first : second;
    QRadioButton* off_button = row.on_first ? second : first;
    // One connection is enough: the pair is exclusive, so pressing the off button releases this
    // one and toggled arrives with false. The preview shows none of these flags and is not
    // redrawn.
    connect(on_button, &QRadioButton::toggled, this, [this, member](bool on) {
      if (!filling_) theme_.Set(member, on);
    });
    // The wanted button is checked rather than the other unchecked, since an exclusive group does
    // not let its checked button be cleared.
    to_form_.push_back([this, on_button, off_button, member] {
      (theme_.Vars().*member ? on_button : off_button)->setChecked(true);
    });
  }

  // Alignments: one button per word, the pressed one is the value.
  auto align_row = [&](const char* caption, const std::vector<std::pair<const char*, const char*>>& buttons,
                       auto member) {
    // The three alignment rows share one box, where Qt would treat all their radio buttons as a
    // single exclusive set. A group for each row keeps them independent.
    auto* group = new QButtonGroup(this);
    auto* line = new QHBoxLayout;
    for (size_t k = 0; k < buttons.size(); ++k) {
      auto* b = new QRadioButton(buttons[k].second);
      b->setObjectName(buttons[k].first);
      // The button's id is its position, and it is cast straight to the member's enum type. The
      // buttons must therefore be listed in the order of the enum's values: P18_Center has id 1.
      group->addButton(b, static_cast<int>(k));
      line->addWidget(b);
    }
    form("Menu Align")->addRow(caption, line);
    using E = std::decay_t<decltype(V().*member)>;
    // A change raises this twice, for the button released and for the one pressed. Only the
    // pressed one carries the new value.
    connect(group, &QButtonGroup::idToggled, this, [this, member](int id, bool on) {
      if (on && !filling_) theme_.Set(member, static_cast<E>(id));
    });
    to_form_.push_back([group, this, member] { group->button(static_cast<int>(theme_.Vars().*member))->setChecked(true); });
  };
  align_row("Text Menu Position", {{"P17_Left", "Left"}, {"P17_Center", "Center"}, {"P17_Right", "Right"}},
            &V::MenuTextCentered);
  align_row("Horizontal Align", {{"P18_Left", "Left"}, {"P18_Center", "Center"}, {"P18_Right", "Right"}},
            &V::MenuCentered);
  align_row("Vertical Align",
            {{"P19_top", "Top"}, {"P19_middle", "Middle"}, {"P19_buttom", "Bottom"}, {"P19_static", "Static"}},
            &V::MenuVerticalCentered);

  for (const TextRow& row : kTexts) {
    auto* edit = NewFreeTextEdit();
    edit->setObjectName(row.name);
    form("Frames")->addRow(row.caption, edit);
    const auto member = row.member;
    // textEdited reports typing only, not setText, unlike the change signals of the spins and
    // check boxes.
    connect(edit, &QLineEdit::textEdited, this, [this, member](const QString& text) {
      if (!filling_) theme_.Set(member, FromQString(text));
    });
    to_form_.push_back([this, edit, member] { edit->setText(ToQString(theme_.Vars().*member)); });
  }

  // The list only displays the families. It has no entry in to_form_; MenuJSToForm and AFontEdit
  // fill it from the theme's list.
  fonts_ = new QListWidget;
  fonts_->setObjectName("P14");
  fonts_->setMinimumHeight(48);
  fonts_->setMaximumHeight(80);
  auto* edit_fonts = new QToolButton;
  edit_fonts->setObjectName("SBEditFonts");
  edit_fonts->setText("...");
  connect(edit_fonts, &QToolButton::clicked, this, [this] { AFontEdit(); });
  auto* font_line = new QHBoxLayout;
  font_line->addWidget(fonts_, 1);
  font_line->addWidget(edit_fonts, 0, Qt::AlignTop);
  // The font box already exists from the tables, so the families are inserted at its top, above
  // the size and the style.
  form("Font")->insertRow(0, "Fonts Family", font_line);
}

void TFrMenuTemplate::BuildColors(QWidget* page) {
  auto* columns = new QHBoxLayout(page);
  auto* pairs = new QVBoxLayout;
  columns->addLayout(pairs, 1);
  std::vector<std::pair<std::string, QGroupBox*>> groups;
  for (const ColorRow& row : kColors) {
    QGroupBox* box = nullptr;
    for (auto& [name, b] : groups) {
      if (name == row.group) box = b;
    }
    if (box == nullptr) {
      box = new QGroupBox(row.group);
      box->setLayout(new QFormLayout);
      pairs->addWidget(box);
      groups.emplace_back(row.group, box);
    }
    auto* pair = new TXnColorPair;
    pair->Button()->setObjectName(QString("JvCB%1").arg(row.number));
    pair->Edit()->setObjectName(QString("Cl%1").arg(row.number));
    static_cast<QFormLayout*>(box->layout())->addRow(row.label, pair);
    const auto member = row.member;
    // Stores the colour and then repaints, because UpdatePreview reads the theme and not this
    // control.
    pair->OnChange = [this, pair, member] {
      if (filling_) return;
      theme_.Set(member, static_cast<int>(pair->Value()));
      UpdatePreview();
    };
    to_form_.push_back([this, pair, member] { pair->SetValue(static_cast<TXnColor>(theme_.Vars().*member)); });
    colors_.push_back(pair);
  }
  pairs->addStretch(1);
  auto* example = new QGroupBox("Example");
  auto* example_layout = new QVBoxLayout(example);
  preview_ = new QWidget;
  preview_->setObjectName("PanExample");
  preview_->setAutoFillBackground(true);
  // The id selector keeps the white background on this panel; without it the rule would also reach
  // the items inside.
  preview_->setStyleSheet("#PanExample { background: white; }");
  preview_->setMinimumSize(220, 120);
  // Each item stands in a panel of its border colour, one pixel wider on
  // every side, as the menu draws its borders on a page.
  auto bordered_item = [this](QWidget*& border, QLabel*& item, const char* name, const QRect& place) {
    border = new QWidget(preview_);
    // UpdatePreview addresses the borders by these names, "PanMenuBorder" and "PanSubmenuBorder",
    // so the two must be changed together.
    border->setObjectName(QString("Pan") + name + "Border");
    // For the menu item, 100 by 26 at (21, 21), the border becomes 102 by 28 at (20, 20). The
    // label then sits at (1, 1) inside it, back at (21, 21) in the preview.
    border->setGeometry(place.adjusted(-1, -1, 1, 1));
    item = new QLabel(name, border);
    item->setObjectName(QString("Pan") + name);
    item->setGeometry(1, 1, place.width(), place.height());
  };
  bordered_item(menu_border_, preview_menu_, "Menu", QRect(21, 21, 100, 26));
  bordered_item(sub_border_, preview_sub_, "Submenu", QRect(61, 53, 110, 26));
  // Over an item the preview shows it under focus, over its border it
  // without, over the background both without, as the menu on a page does.
  for (QWidget* w : {preview_, menu_border_, sub_border_, static_cast<QWidget*>(preview_menu_),
                     static_cast<QWidget*>(preview_sub_)}) {
    // Without tracking, Qt sends moves only while a button is held, and hovering would go
    // unnoticed.
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  for (QWidget* w : {menu_border_, sub_border_}) w->setAttribute(Qt::WA_StyledBackground, true);
  preview_menu_->setCursor(Qt::PointingHandCursor);
  preview_sub_->setCursor(Qt::PointingHandCursor);
  example_layout->addWidget(preview_);
  example_layout->addStretch(1);
  columns->addWidget(example, 1);
}

void TFrMenuTemplate::BuildArrows(QWidget* page) {
  arrow_menu_ = new QMenu(this);
  arrow_menu_->setObjectName("PMTriPict");
  // The menu is shared by the three arrows, so its commands take no argument and act on the arrow
  // in tri_pict_. That must be set before the menu opens.
  auto add = [&](const char* name, const char* text, void (TFrMenuTemplate::*run)()) {
    QAction* act = arrow_menu_->addAction(text);
    act->setObjectName(name);
    connect(act, &QAction::triggered, this, [this, run] { (this->*run)(); });
  };
  add("AChoicePict", "Select Image", &TFrMenuTemplate::AChoicePict);
  add("ADeletePict", "Delete Image", &TFrMenuTemplate::ADeletePict);
  arrow_menu_->addSeparator();
  add("ADefaultSize", "Default Size", &TFrMenuTemplate::ADefaultSize);

  auto* line = new QHBoxLayout(page);
  for (int k = 0; k < 3; ++k) {
    auto* box = new QGroupBox(kArrowGroups[k]);
    auto* form = new QFormLayout(box);
    ArrowControls& a = arrows_[k];
    a.box = box;
    a.slot = new TXnPictureSlot;
    a.slot->setObjectName(kArrowNames[k]);
    a.slot->Pick = [this](int current) { return TFLoadTriPict::Pick(dm_, current, this); };
    a.slot->Load = [this](int id, TXnPictureView& view) { dm_.Pictures.LoadPictFromBase(id, &view); };
    // The flag tells ArrowChanged whether the picture itself changed, which also resets the size,
    // or only a spin moved.
    a.slot->OnChange = [this, k] { ArrowChanged(k, true); };
    a.width = new QSpinBox;
    a.width->setObjectName(QString(kArrowNames[k]) + "Width");
    a.width->setRange(1, 100);
    a.height = new QSpinBox;
    a.height->setObjectName(QString(kArrowNames[k]) + "Height");
    a.height->setRange(1, 100);
    connect(a.width, &QSpinBox::valueChanged, this, [this, k] { ArrowChanged(k, false); });
    connect(a.height, &QSpinBox::valueChanged, this, [this, k] { ArrowChanged(k, false); });
    // The group's own button is pressed on its arrow: it makes it current.
    a.slot->ActualSizeButton()->setText("Default Size");
    a.slot->OnActualSize = [this, k] {
      tri_pict_ = k + 1;
      ADefaultSize();
    };
    // The picture's pop-up menu and double click: the pointer is on it, so
    // it is current whatever the last move reported.
    a.slot->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(a.slot->View(), &QWidget::customContextMenuRequested, this, [this, k](const QPoint& at) {
      tri_pict_ = k + 1;
      arrow_menu_->exec(arrows_[k].slot->View()->mapToGlobal(at));
    });
    // Both the box and the picture are watched, so that the pointer anywhere over either makes
    // that arrow the current one.
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(a.slot->View())}) {
      w->setMouseTracking(true);
      w->installEventFilter(this);
    }
    form->addRow(a.slot);
    form->addRow("Width", a.width);
    form->addRow("Height", a.height);
    line->addWidget(box);
  }
}

// Rebuilds one arrow's whole image from its controls and stores it in one Set. Choosing a 40 by 12
// picture sets the spins to 40 and 12 and stores those; clearing it stores ImageID -1 and 1 by 1.
void TFrMenuTemplate::ArrowChanged(int arrow, bool picture_changed) {
  if (filling_) return;
  ArrowControls& a = arrows_[arrow];
  TXnWebJSMenuImage image = theme_.Vars().*kArrowMembers[arrow];
  if (picture_changed) {
    const int id = a.slot->Value();
    image.ImageID = id > 0 ? id : -1;
    // A new picture brings its size; none leaves 1 by 1.
    const int w = id > 0 ? a.slot->View()->PictureWidth() : 1;
    const int h = id > 0 ? a.slot->View()->PictureHeight() : 1;
    // Each setValue would call back into this method through valueChanged and store a half-updated
    // image; filling_ makes those calls return at once.
    filling_ = true;
    a.width->setValue(w);
    a.height->setValue(h);
    filling_ = false;
  }
  // Read back from the spins and not from the picture, so the stored size is the clamped one: a
  // picture 200 wide is stored as 100.
  image.Width = a.width->value();
  image.Height = a.height->value();
  theme_.Set(kArrowMembers[arrow], image);
  theme_.GetModif();  // arrows are compared only when the theme recomputes
}

// Presses the slot's own button, so the choice follows the same path as a click there and comes
// back through OnChange. tri_pict_ must be 1 to 3.
void TFrMenuTemplate::AChoicePict() { arrows_[tri_pict_ - 1].slot->SelectButton()->click(); }

void TFrMenuTemplate::ADeletePict() { arrows_[tri_pict_ - 1].slot->ClearButton()->click(); }

// Only moves the spins; their valueChanged handlers carry the size into the theme. With no picture
// nothing changes.
void TFrMenuTemplate::ADefaultSize() {
  ArrowControls& a = arrows_[tri_pict_ - 1];
  if (!a.slot->View()->HasPicture()) return;
  // The spins keep their range: a large picture gives 100.
  a.width->setValue(a.slot->View()->PictureWidth());
  a.height->setValue(a.slot->View()->PictureHeight());
}

bool TFrMenuTemplate::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  for (int k = 0; k < 3; ++k) {
    const ArrowControls& a = arrows_[k];
    // BuildColors installs this filter before BuildArrows has made the slots, so an event may
    // arrive while they are still null.
    if (a.slot == nullptr || (watched != a.box && watched != a.slot->View())) continue;
    if (type == QEvent::Enter || type == QEvent::MouseMove) tri_pict_ = k + 1;
    if (watched == a.slot->View() && type == QEvent::MouseButtonDblClick) {
      // Set here too, since a double click need not follow a move that already made this arrow
      // current.
      tri_pict_ = k + 1;
      AChoicePict();
      return true;
    }
    // The object belonged to an arrow, so the preview tests below cannot apply to it.
    return QWidget::eventFilter(watched, event);
  }
  const bool item = watched == preview_menu_ || watched == preview_sub_;
  if (item || watched == menu_border_ || watched == sub_border_ || watched == preview_) {
    if (type == QEvent::MouseMove) {
      // Taken here: passed on to the panels below, the move would be read
      // again as one over them.
      auto* w = static_cast<QWidget*>(watched);
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      // Positions arrive in the watched widget's own coordinates and are mapped to the preview's,
      // the ones childAt expects.
      PreviewPointer(w == preview_ ? at : w->mapTo(preview_, at));
      return true;
    }
    if (item && type == QEvent::Enter) HighlightPreview(static_cast<QLabel*>(watched));
    if (item && type == QEvent::Leave) PlainPreview(static_cast<QLabel*>(watched));
  }
  return QWidget::eventFilter(watched, event);
}

void TFrMenuTemplate::PreviewPointer(const QPoint& at) {
  // childAt gives the innermost child, so a label wins over the border it stands in, and bare
  // background gives null. With the menu item, (21, 21) finds the label, (20, 20) its border and
  // (5, 5) nothing.
  QWidget* under = preview_->childAt(at);
  if (under == preview_menu_ || under == preview_sub_) {
    HighlightPreview(static_cast<QLabel*>(under));
  } else if (under == menu_border_ || under == sub_border_) {
    PlainPreview(under == menu_border_ ? preview_menu_ : preview_sub_);
  } else {
    UpdatePreview();  // the background: both items without focus
  }
}

void TFrMenuTemplate::AFontEdit() {
  if (!EditFonts) return;
  // The dialog works on a copy, so when it returns false the theme and the list stay as they were.
  std::vector<std::string> list = theme_.Vars().FontFamily;
  if (!EditFonts(list)) return;
  theme_.Set(&V::FontFamily, list);
  fonts_->clear();
  for (const std::string& f : list) fonts_->addItem(ToQString(f));
  UpdatePreview();
}

// Takes the button's object name, such as "JvCB2" for the menu background without focus; an
// unknown name gives null.
TXnColorPair* TFrMenuTemplate::ColorPair(const std::string& button_name) const {
  for (TXnColorPair* pair : colors_) {
    if (pair->Button()->objectName().toStdString() == button_name) return pair;
  }
  return nullptr;
}

namespace {

// With bold set, italic off and size 10, the result is "font-weight: bold;font-size: 10pt;". The
// size is asked for only by the menu item, so the submenu keeps the default size.
QString FontStyle(const V& v, bool with_size) {
  QString font;
  if (v.FontBold) font += "font-weight: bold;";
  if (v.FontItalic) font += "font-style: italic;";
  if (with_size) font += QString("font-size: %1pt;").arg(v.FontSize);
  return font;
}

// The pointer's moves restyle the preview: a style that is already set is
// not set again (each set repolishes the widget).
void Restyle(QWidget* w, const QString& style) {
  if (w->styleSheet() != style) w->setStyleSheet(style);
}

}  // namespace

// Brings both borders and both items up to the theme. Items return to their look without focus, so
// an edit also ends a highlight left by the pointer.
void TFrMenuTemplate::UpdatePreview() {
  const V& v = theme_.Vars();
  Restyle(menu_border_, QString("#PanMenuBorder { background: %1; }").arg(Css(v.BorderColor)));
  Restyle(sub_border_, QString("#PanSubmenuBorder { background: %1; }").arg(Css(v.BorderSubColor)));
  PlainPreview(preview_menu_);
  PlainPreview(preview_sub_);
}

// Any label other than preview_menu_ is taken for the submenu item, so only the two preview labels
// may be passed.
void TFrMenuTemplate::PlainPreview(QLabel* item) {
  const V& v = theme_.Vars();
  const bool menu = item == preview_menu_;
  Restyle(item, QString("background: %1; color: %2; %3")
                    .arg(Css(menu ? v.LowBgColor : v.LowSubBgColor),
                         Css(menu ? v.FontLowColor : v.FontSubLowColor), FontStyle(v, menu)));
}

void TFrMenuTemplate::HighlightPreview(QLabel* item) {
  const V& v = theme_.Vars();
  const bool menu = item == preview_menu_;
  Restyle(item, QString("background: %1; color: %2; %3")
                    .arg(Css(menu ? v.HighBgColor : v.HighSubBgColor),
                         Css(menu ? v.FontHighColor : v.FontSubHighColor), FontStyle(v, menu)));
}

void TFrMenuTemplate::MenuJSToForm() {
  // Stays set until every control is filled, arrows included; otherwise each setter would write
  // back into the theme and mark it changed.
  filling_ = true;
  for (auto& row : to_form_) row();
  fonts_->clear();
  for (const std::string& f : theme_.Vars().FontFamily) fonts_->addItem(ToQString(f));
  for (int k = 0; k < 3; ++k) {
    const TXnWebJSMenuImage& image = theme_.Vars().*kArrowMembers[k];
    arrows_[k].slot->SetValue(image.ImageID);
    arrows_[k].width->setValue(image.Width);
    arrows_[k].height->setValue(image.Height);
  }
  filling_ = false;
  // The handlers skipped their repaint during the fill, so the preview is drawn once here from the
  // finished theme.
  UpdatePreview();
  // Comes last: a theme just put on the form counts as unchanged, whatever was recorded before.
  dm_.XnModifWarn.SetModif(xnmiMenuTemplate, false);
}

void TFrMenuTemplate::SelectTmplMenu(int id) {
  if (id == current_) return;  // keeps unsaved changes of the template shown
  // An id with no row is not an error here: the name is left blank and the read goes on.
  const TXnRows row = SelectRows(dm_.XnRun, "select name from rtree where id = " + std::to_string(id));
  name_->setText(row.empty() ? QString() : ToQString(row[0][0]));
  current_ = id;
  dm_.XnBlobDataExchange.SetParamsFromIndex(0);
  std::string text;
  // Only a positive result counts as stored text; otherwise the theme is loaded from the packed
  // defaults below.
  const bool stored = dm_.XnBlobDataExchange.GetBlobData(id, "menutmpl", &text) > 0;
  try {
    // A new template starts from the defaults, not from the one shown before.
    theme_.LoadFromString(stored ? text : TXnWebJSMenuThemeVar().PackVars());
  } catch (const std::exception& e) {
    // Nothing is saved over a template that could not be read.
    current_ = 0;
    // Without a prompt the failure passes silently, but current_ is already 0, so ASaveToBase does
    // nothing and choosing the template again repeats the read.
    if (dm_.Context.Prompt != nullptr) dm_.Context.Prompt->MessageBox(e.what(), "Error", kMbOk | kMbIconStop);
    // Leaves before MenuJSToForm, so the controls are not refilled from a theme whose loading
    // broke off.
    return;
  }
  MenuJSToForm();
}

// Clearing the failure only enables saving again; it reloads nothing.
void TFrMenuTemplate::SetReadFailed(bool failed) {
  load_failed_ = failed;
  save_->setEnabled(!failed);
  save_button_->setEnabled(!failed);
  if (!failed) return;
  // The defaults shown in place of the stored theme are no edit: the next
  // choice of this template reads it again.
  current_ = 0;
  TellLoadFailed(dm_);
}

void TFrMenuTemplate::ASaveToBase() {
  // The tests run from left to right, so RefuseUnstorableText is reached only when there is a
  // change to save for a template that was read.
  if (load_failed_ || current_ <= 0 || !theme_.GetModif() || RefuseUnstorableText(dm_, *this)) return;
  // The template is stored one value a line: a line break in a text would
  // move every value after it to the wrong place.
  for (const TextRow& row : kTexts) {
    if ((theme_.Vars().*row.member).find_first_of("\r\n") == std::string::npos) continue;
    if (dm_.Context.Prompt != nullptr)
      dm_.Context.Prompt->MessageBox(std::string("\"") + row.caption + "\" can not hold a line break.", "Warning!",
                                     kMbOk | kMbIconWarning);
    // The row's name is the edit's object name, which leads the user straight to the offending
    // field.
    if (auto* edit = findChild<QLineEdit*>(row.name)) edit->setFocus();
    return;
  }
  dm_.XnBlobDataExchange.SetParamsFromIndex(0);
  TXnRun& run = dm_.XnRun;
  // Clears any earlier error, so that the check below can only see one raised by IncVersion.
  run.ClearLastError();
  // The new version is needed first, because it is written to the row together with the blob.
  const int version = run.IncVersion("rtree", "vers", false, current_, "id");
  // If the version step failed, the test stops there and the blob is not written.
  if (!run.LastError().empty() ||
      dm_.XnBlobDataExchange.ReplaceBlobInBase("menutmpl", current_, theme_.PackVars(), "rtree",
                                               {{"sst", "'0002'"}, {"vers", std::to_string(version)}}) < 0) {
    TellSaveFailed(dm_);
    // Returns with the changed mark still set, so the edits stay in the theme and can be saved
    // again.
    return;
  }
  theme_.Distribute();
  dm_.XnModifWarn.SetModif(xnmiMenuTemplate, false);
}

}  // namespace lumen
