/*
 * Describes the form of a virtual path template as a table of rows and adds what plain rows cannot
 * do: choosing a style table by dialog, and sizing the delimiter picture. The style id lives in a
 * hidden row, and ASelectCss turns it into a visible name and two lists of link classes. AfterShow
 * runs this for a stored id and puts the stored classes back, while AGetCss runs it for a newly
 * chosen id and records the rows. AfterChange reacts to the picture row alone.
 */
#include "editor/objects/virt_path_frame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "editor/core/module/data_module.h"
#include "editor/objects/picture_view.h"
#include "editor/objects/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using C = TXnFieldControl;

// These are positions in the row list of VirtPathTmplSpec, counted from 0, so inserting or moving
// a row there means renumbering them: "nolinkstyle" is the fifteenth row, hence 14.
constexpr int kCssRow = 0;
constexpr int kLinkStyleRow = 1;
constexpr int kImgRow = 2;
constexpr int kWidthRow = 3;
constexpr int kHeightRow = 4;
constexpr int kNoLinkStyleRow = 14;

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const TXnFrameSpec& VirtPathTmplSpec() {
  static const TXnFrameSpec spec{
      "FrVirtPathTmpl",
      "LEheader",
      "Name",
      xnmiVirtPath,
      {
          // The style id is chosen with the button beside "Css Table Name".
          TextRow("cssid", C::kEdit, "LECssId", "", "0").WithType(xndmfInteger),
          TextRow("linkstyle", C::kTextList, "CBLinkStyle", "Link Style Name"),
          TextRow("imgid", C::kPicture, "PictDelim", "Image Delimiter", "0").WithType(xndmfInteger),
          SpinRow("triwidth", "SEWidth", "Width", 1, 100, 1),
          SpinRow("triheight", "SEHeight", "Height", 1, 100, 1),
          SpinRow("sphoriz", "SEHoriz", "Space: Horiz.", 0, 100, 0),
          SpinRow("spvert", "SEVert", "Space: Vert.", 0, 100, 0),
          TextRow("rootname", C::kEdit, "LERootName", "Root Name", "484F4D45").AsHex(),
          TextRow("textdelim", C::kEdit, "LETextDelim", "Text Delimiter", "203E20").AsHex(),
          CheckRow("asmap", "ChBAsMap", "Use As Site Map", false),
          CheckRow("utextdelim", "ChBTextDelim", "Text Symbol Delimiter", false),
          SpinRow("downoffset", "SEDownOffset", "Down Offset", 1, 100, 2),
          SpinRow("rightindent", "SERightIndent", "Right Indent", 1, 100, 10),
          CheckRow("firstitem", "ChBFirstItem", "Use First Item", false),
          TextRow("nolinkstyle", C::kTextList, "CBNoLinkStyle", "No Link Style Name"),
          CheckRow("lastitem", "ChBLastItem", "Use Last Item", false),
          CheckRow("lastnolink", "ChBLastNoLink", "Last Item Not Use Link", false),
          CheckRow("linemenu", "ChBLineMenu", "Use As Line Menu", false),
          SpinRow("spaceitem", "SESpaceItem", "Space Item", 1, 100, 1),
      }};
  return spec;
}

TFrVirtPathTmpl::TFrVirtPathTmpl(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, VirtPathTmplSpec()) {
  Form().setRowVisible(Fields().Control(kCssRow), false);
  css_name_ = new QLineEdit;
  css_name_->setObjectName("LECssName");
  css_name_->setReadOnly(true);
  css_button_ = new QPushButton("...");
  css_button_->setObjectName("AGetCss");
  connect(css_button_, &QPushButton::clicked, this, [this] { AGetCss(); });
  auto* css = new QWidget;
  auto* row = new QHBoxLayout(css);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(css_name_, 1);
  row->addWidget(css_button_);
  // Below the name (form row 0) and the hidden id row.
  Form().insertRow(2, "Css Table Name", css);
  // The adapters let the style code fill these two rows. Both casts are dereferenced at once, so
  // the controls of the two rows must be combo boxes.
  link_style_ = std::make_unique<TXnListWidgetAdapter>(*qobject_cast<QComboBox*>(Fields().Control(kLinkStyleRow)));
  nolink_style_ =
      std::make_unique<TXnListWidgetAdapter>(*qobject_cast<QComboBox*>(Fields().Control(kNoLinkStyleRow)));
}

TFrVirtPathTmpl::~TFrVirtPathTmpl() = default;

// An id of 0 or less means no style table: the name and both class lists end up empty. The hidden
// id row is not written and nothing is recorded here; that is left to the caller.
void TFrVirtPathTmpl::ASelectCss(int id) {
  link_style_->Clear();
  nolink_style_->Clear();
  if (id <= 0) {
    css_name_->clear();
    return;
  }
  css_name_->setText(ToQString(DM().Css.SelectCssClassList(id)));
  DM().Css.SetClassListComboBox(*link_style_, true);
  DM().Css.SetClassListComboBox(*nolink_style_, true);
}

void TFrVirtPathTmpl::AfterShow() {
  // The class lists come from the style set, so they are filled before the
  // stored classes are shown: a link class the set lacks still shows as
  // typed, an unknown no-link class falls back to "--NoStyle--".
  const std::string link = Fields().Text(kLinkStyleRow);
  // Both class texts are read before ASelectCss clears the lists they are shown in. An id that is
  // not a number counts as 0, that is, no style table.
  const std::string nolink = Fields().Text(kNoLinkStyleRow);
  ASelectCss(StringToInt(Fields().Text(kCssRow), 0));
  Fields().SetText(kLinkStyleRow, link);
  // The list is empty when no style table is chosen, and then there is no entry to fall back to,
  // so the row is emptied.
  if (nolink_style_->Count() > 0) {
    TDmCssCommands::SetDataCss(*nolink_style_, nolink);
  } else {
    Fields().SetText(kNoLinkStyleRow, "");
  }
}

// The id is read from XnUsed under this object's label and id, not returned by the dialog call, so
// the read has to follow it. The class rows are recorded along with the id because their lists
// have been refilled from the new table.
void TFrVirtPathTmpl::AGetCss() {
  if (DM().Dialogs.OpenDialog) DM().Dialogs.OpenDialog("TFCSSChoice");
  const int id = DM().XnUsed.GetUid(XnCssApplyLabel(xnlumgateVIRTUALPATHTMPL), ObjectId());
  Fields().SetText(kCssRow, std::to_string(id));
  ASelectCss(id);
  for (int row : {kCssRow, kLinkStyleRow, kNoLinkStyleRow}) Record(row);
}

void TFrVirtPathTmpl::AfterChange(int row) {
  if (row != kImgRow) return;
  // A new delimiter picture brings its own size; no picture is 1 x 1.
  auto* slot = dynamic_cast<TXnPictureSlot*>(Fields().Control(kImgRow));
  int width = 1, height = 1;
  // A slot with an id but no loaded picture also keeps 1 x 1. The clamp matches the 1 to 100 range
  // of the two spin rows: a picture of 240 x 16 gives 100 x 16.
  if (slot != nullptr && slot->Value() > 0 && slot->View()->HasPicture()) {
    width = std::clamp(slot->View()->PictureWidth(), 1, 100);
    height = std::clamp(slot->View()->PictureHeight(), 1, 100);
  }
  // Both rows are written and recorded even if the size is unchanged, replacing a size the user
  // typed before.
  Fields().SetText(kWidthRow, std::to_string(width));
  Fields().SetText(kHeightRow, std::to_string(height));
  Record(kWidthRow);
  Record(kHeightRow);
}

}  // namespace lumen
