/*
 * Supplies the table rows for a pair of navigation links and can add them to a larger table.
 * AppendTo puts the block made by Rows at the end and returns the offset that kWidth and kHeight
 * are added to.
 */
#include "editor/objects/builder/nav_pictures.h"

namespace lumen {

std::vector<TXnFrameField> TXnNavPictures::Rows(const std::string& page) {
  using C = TXnFieldControl;
  auto picture = [&](const char* tag, const char* name, const char* caption) {
    // The picker is titled by the picture it chooses.
    return TextRow(tag, C::kPicture, name, caption, "0").WithType(xndmfInteger).OnPage(page).PickedAs(caption);
  };
  // The order matters: kWidth (8) and kHeight (9) are positions in this list, so a row inserted
  // higher up shifts both.
  return {
      picture("imgprevn", "PictPrevNorm", "Image \"Previous\" (Normal)"),
      picture("imgprevs", "PictPrevSwap", "Image \"Previous\" (Swap)"),
      picture("imgprevd", "PictPrevDisable", "Image \"Previous\" (Disable)"),
      picture("imgnextn", "PictNextNorm", "Image \"Next\" (Normal)"),
      picture("imgnexts", "PictNextSwap", "Image \"Next\" (Swap)"),
      picture("imgnextd", "PictNextDisable", "Image \"Next\" (Disable)"),
      ListRow("imgvetalign", "CBImgVertAlign", "Vert. Alignment", {"Top", "Middle", "Baseline", "Buttom"}, 2)
          .Leave(TXnOutOfRange::kNone)
          .OnPage(page),
      SpinRow("imgindent", "SEImgIndent", "Image Indent", 1, 100, 10).OnPage(page),
      SpinRow("imgwidth", "SEImgWidth", "Image Width", 1, 100, 1).OnPage(page),
      SpinRow("imgheight", "SEImgHeight", "Image Height", 1, 100, 1).OnPage(page),
  };
}

int TXnNavPictures::AppendTo(std::vector<TXnFrameField>& table, const std::string& page) {
  // Taken before the loop grows the table: with 5 rows already there it is 5, and the width row
  // lands at 13.
  const int first = static_cast<int>(table.size());
  for (TXnFrameField& f : Rows(page)) table.push_back(std::move(f));
  return first;
}

}  // namespace lumen
