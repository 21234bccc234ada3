#pragma once

// Texts of the benchmark sites, as the text frame stores them.

#include <memory>
#include <string>

#include "richtext/model/item_info.h"
#include "richtext/model/testing/document_fixture.h"

namespace lumen {

// One paragraph of about `bytes` bytes naming text `n`, followed by `item`
// when one is given (a web object of the document's own making).
inline std::string StoredBenchText(int n, size_t bytes,
                                   std::unique_ptr<TCustomXNItemInfo> (*item)(TCustomXNData&) = nullptr) {
  document_testing::Doc doc;
  std::string words;
  while (words.size() < bytes) words += "Paragraph " + std::to_string(n) + " of the benchmark site. ";
  doc.Text(words);
  if (item != nullptr) doc.data.AddItem("", item(doc.data));
  TXNLayoutInfo layout;
  TXnBackgroundValues back;
  std::string xnf;
  doc.data.SaveXNFToStream(xnf, clNone, &back, &layout, false);
  return "<data>" + xnf + "</data>";
}

}  // namespace lumen
