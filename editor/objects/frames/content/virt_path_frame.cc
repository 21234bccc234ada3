/*
 * Builds the editing form for a virtual-path template from a table of field rows, and adds a
 * style-set chooser that the table alone does not provide. The base frame receives the rows
 * through the spec; the constructor then hides the raw style id and puts the chooser's widget
 * below it. After a show the chooser fills the class lists from the loaded values, and the rows a
 * new choice returns are passed to Record. Row numbers tie the table to the code, so the two must
 * change together.
 */
#include "editor/objects/frames/content/virt_path_frame.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "editor/core/module/css_commands.h"
#include "editor/objects/builder/css_class_lists.h"

namespace lumen {
namespace {

using C = TXnFieldControl;

// Positions in the spec's row list below, counted from 0: "nolinkstyle" is the fifteenth row,
// hence 14. Inserting or moving a row there means renumbering here.
constexpr int kCssRow = 0;
constexpr int kLinkStyleRow = 1;
constexpr int kImgRow = 2;
constexpr int kWidthRow = 3;
constexpr int kHeightRow = 4;
constexpr int kNoLinkStyleRow = 14;

}  // namespace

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
          TextRow("imgid", C::kPicture, "PictDelim", "Image Delimiter", "0")
              .WithType(xndmfInteger)
              .PickedAs("Delimiter Image"),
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
  // Templates are named in their list dialog; the frame opens from that
  // list, so a rename here would go to whatever node another tree last had.
  Header()->setReadOnly(true);
  using U = TXnCssClassLists::Unknown;
  // Works on the controls the base constructor made from the spec, so it can only be created in
  // this body. The two class rows are given different rules for an unknown class.
  css_ = std::make_unique<TXnCssClassLists>(
      dm, Fields(), kCssRow,
      std::vector<TXnCssClassLists::ClassRow>{{kLinkStyleRow, U::kAsStored}, {kNoLinkStyleRow, U::kNoStyle}});
  Form().setRowVisible(Fields().Control(kCssRow), false);
  // Below the name (form row 0) and the hidden id row.
  Form().insertRow(2, "Css Table Name", css_->Widget());
  connect(css_->Button(), &QPushButton::clicked, this, [this] { AGetCss(); });
}

// Defined here because the header only forward-declares TXnCssClassLists, and unique_ptr needs the
// complete type to delete it.
TFrVirtPathTmpl::~TFrVirtPathTmpl() = default;

QLineEdit* TFrVirtPathTmpl::CssName() const { return css_->Name(); }
QPushButton* TFrVirtPathTmpl::CssButton() const { return css_->Button(); }

void TFrVirtPathTmpl::AfterShow() { css_->ShowStored([this](int row) { return LoadedText(row); }); }

void TFrVirtPathTmpl::AGetCss() {
  // Choose returns the rows it affected; each is handed to Record, as the lists were not edited by
  // hand.
  for (int row : css_->Choose(XnCssApplyLabel(xnlumgateVIRTUALPATHTMPL), ObjectId())) Record(row);
}

// For a row other than the delimiter picture both outputs stay untouched, so a caller must test
// the result before reading them.
bool TFrVirtPathTmpl::SizeRowsOf(int picture_row, int& width_row, int& height_row) const {
  if (picture_row != kImgRow) return false;
  width_row = kWidthRow;
  height_row = kHeightRow;
  return true;
}

void TFrVirtPathTmpl::AfterChange(int row) {
  if (row == kImgRow) TakePictureSize(kImgRow, kWidthRow, kHeightRow);
}

}  // namespace lumen
