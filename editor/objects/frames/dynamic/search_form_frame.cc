/*
 * Builds the settings pane of a search box from a table of fields, then puts two visible choosers,
 * one for the style set and one for the search-result template, in place of raw id edits. The
 * hidden edits go on holding the stored ids, so a template picked in the combo is written to its
 * field first and then recorded as a change. Each time a record is shown, AfterShow brings both
 * choosers in line with the loaded values. The box's image is tied to the two size fields that
 * follow it in the table.
 */
#include "editor/objects/frames/dynamic/search_form_frame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

#include "editor/core/base/run_rows.h"
#include "editor/core/module/css_commands.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/builder/css_class_lists.h"
#include "editor/ui/qt_text.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using C = TXnFieldControl;
using R = TXnOutOfRange;

// Positions in the SearchFormSpec table, counted from zero: "cssid" is 0, "searchtmplid" is 3,
// "imgid" is 6. A row inserted above one of these moves it, and the constant has to move too, or
// the frame reads and writes another tag.
constexpr int kCssRow = 0;
constexpr int kFieldClassRow = 1;
constexpr int kButtonClassRow = 2;
constexpr int kTemplateRow = 3;
constexpr int kImgRow = 6;
constexpr int kImgWidthRow = 7;
constexpr int kImgHeightRow = 8;

}  // namespace

const TXnFrameSpec& SearchFormSpec() {
  static const TXnFrameSpec spec{
      "FrSearchForm",
      "LEheader",
      "Name",
      xnmiSearchForm,
      {
          // The two ids are chosen with the controls the frame adds.
          TextRow("cssid", C::kEdit, "LECssId", "", "0").WithType(xndmfInteger),
          TextRow("fieldclass", C::kTextList, "CBFieldStyle", "Field Style"),
          TextRow("buttonclass", C::kTextList, "CBButtonStyle", "Button Style"),
          TextRow("searchtmplid", C::kEdit, "LESearchTmplId", "", "0").WithType(xndmfInteger),
          TextRow("buttontext", C::kEdit, "LEButtonText", "Button Text", "Search"),
          SpinRow("fieldwidth", "SEFieldWidth", "Field width", 1, 1000, 24).ShowDefaultWhenZero(),
          TextRow("imgid", C::kPicture, "PictButton", "Image Button", "0").WithType(xndmfInteger).PickedAs("Button Image"),
          SpinRow("imgwidth", "SEImgWidth", "Width", 1, 100, 1),
          SpinRow("imgheight", "SEImgHeight", "Height", 1, 100, 1),
          ListRow("butlay", "CBButtonPlace", "Button Place",
                  {"Right - Allign Top", "Right - Align Middle", "Right - Align Baseline", "Right - Align Buttom",
                   "Left - Align Top", "Left - Align Middle", "Left - Align Baseline", "Left - Align Buttom",
                   "Top - Align Left", "Top - Align Center", "Top - Align Right", "Down - Align Left",
                   "Down - Align Center", "Down - Align Right"},
                  -1)
              .Leave(R::kNone),
          SpinRow("butindent", "SEIndent", "Indent", 0, 1000, 5),
          TextRow("butalt", C::kEdit, "LEButtonAlt", "Image Button Alt"),
          TextRow("buttitle", C::kEdit, "LEButtonTitle", "Image Button Title"),
      }};
  return spec;
}

TFrSearchForm::TFrSearchForm(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, SearchFormSpec()) {
  using U = TXnCssClassLists::Unknown;
  // The class lists offer only the set's classes.
  for (int row : {kFieldClassRow, kButtonClassRow}) qobject_cast<QComboBox*>(Fields().Control(row))->setEditable(false);
  css_ = std::make_unique<TXnCssClassLists>(
      dm, Fields(), kCssRow,
      std::vector<TXnCssClassLists::ClassRow>{{kFieldClassRow, U::kNoStyle}, {kButtonClassRow, U::kNoStyle}});
  Form().setRowVisible(Fields().Control(kCssRow), false);
  Form().setRowVisible(Fields().Control(kTemplateRow), false);
  templates_ = new QComboBox;
  templates_->setObjectName("CBSearchTmpl");
  // The activated signal comes from a user's pick and not from setCurrentIndex, so refilling the
  // combo records no change.
  connect(templates_, &QComboBox::activated, this, [this](int index) { TemplateChosen(index); });
  // Form rows: the name, then the table's; the hidden id rows keep their places.
  Form().insertRow(kTemplateRow + 2, "Search Machine Template", templates_);
  // Field row r stands at form row r + 1, below the name. The hidden "cssid" edit is at 1, so the
  // chooser goes to 2; the template combo went to 5, right after its hidden edit at 4. This
  // insertion comes second because it pushes all later rows down by one.
  Form().insertRow(2, "CSS Styles", css_->Widget());
  connect(css_->Button(), &QPushButton::clicked, this, [this] { AGetCssChoice(); });
}

// Defined here, where TXnCssClassLists is a complete type; the header just declares it, and the
// unique_ptr needs the full type to delete it.
TFrSearchForm::~TFrSearchForm() = default;

void TFrSearchForm::ASelectSearchTmpl() {
  templates_->clear();
  const int chosen = StringToInt(Fields().Text(kTemplateRow), 0);
  TXnRows rows = SelectRows(DM().XnRun, "select id, name from rtree where type = 'searcht' and label = 'item'");
  for (const auto& row : rows) templates_->addItem(ToQString(row[1]), StringToInt(row[0]));
  // An id that is not in the list makes findData return -1, which leaves the combo blank while the
  // field keeps its value.
  templates_->setCurrentIndex(templates_->findData(chosen));
}

void TFrSearchForm::TemplateChosen(int index) {
  if (index < 0) return;
  Fields().SetText(kTemplateRow, std::to_string(templates_->itemData(index).toInt()));
  Record(kTemplateRow);
}

void TFrSearchForm::AfterShow() {
  css_->ShowStored([this](int row) { return LoadedText(row); });
  ASelectSearchTmpl();
}

void TFrSearchForm::AGetCssChoice() {
  // Choose returns the table rows to record; an empty result records nothing.
  for (int row : css_->Choose(XnCssApplyLabel(xnlumgateSEARCHFORM), ObjectId())) Record(row);
}

// The two outputs are set for the image row alone; on false they keep what the caller put there.
bool TFrSearchForm::SizeRowsOf(int picture_row, int& width_row, int& height_row) const {
  if (picture_row != kImgRow) return false;
  width_row = kImgWidthRow;
  height_row = kImgHeightRow;
  return true;
}

void TFrSearchForm::AfterChange(int row) {
  if (row == kImgRow) TakePictureSize(kImgRow, kImgWidthRow, kImgHeightRow);
}

std::string TFrSearchForm::Status(const std::string& stored) const { return stored.empty() ? "" : "0002"; }

}  // namespace lumen
