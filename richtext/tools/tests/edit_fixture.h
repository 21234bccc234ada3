#pragma once

// The editable document in a fake window, on the fixed-metrics surface.

#include <memory>
#include <string>

#include "richtext/layout/tests/layout_fixture.h"
#include "richtext/tools/edit_data.h"

namespace lumen::edit_testing {

struct WindowHolder {
  layout_testing::FakeWindow window;
};

class EditData : private WindowHolder, public TXNEditXNData {
 public:
  explicit EditData(TXNRStyle* sheet) : TXNEditXNData(&window, sheet) {}
  layout_testing::FakeWindow& Window() { return window; }
};

using EditDoc = layout_testing::DocT<EditData>;

inline std::string Xnf(TXNEditXNData& d) {
  std::string s;
  d.SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
  return s;
}

// The XNF and what it may not carry: item flags (page breaks on markers),
// paragraph and style numbers, text classes.
inline std::string State(TXNEditXNData& d) {
  std::string s = Xnf(d);
  for (int i = 0; i < d.GetItemCount(); ++i)
    s += " [" + std::to_string(d.GetItemOptions(i).Bits()) + " " + std::to_string(d.GetItemPara(i)) + " " +
         std::to_string(d.GetItemStyle(i)) + " " + d.GetItemFieldStyle(i).FStyleClassName + "]";
  return s;
}

// A new text item, not yet in the document.
inline std::unique_ptr<TCustomXNItemInfo> NewText(TXNEditXNData& d, int style, bool joins,
                                                  const TXnFieldStyle& fs = {}) {
  auto item = std::make_unique<TXNTextItemInfo>(&d);
  item->FStyleNo = style;
  item->FFieldStyle = fs;
  if (joins) item->FItemOptions.Include(xnioSameAsPrev);
  return item;
}

}  // namespace lumen::edit_testing
