#pragma once

// Text objects and text templates as the text frames store them: the
// document's XNF text (background, layout, items) as the value of the one
// stream item `data`.

#include <string>

#include "richtext/model/testing/document_fixture.h"

namespace lumen {

// The layout the frames write for a new document, with the form settings
// and the template id of a text.
struct StoredLayout {
  int tmpl = 0;
  bool form = false;
  int action = 0;
  std::string target{}, encoding{}, method{};
};

inline std::string StoredDocument(TCustomXNData& doc, const StoredLayout& l = {}) {
  TXNLayoutInfo layout;
  layout.LeftMargin = layout.RightMargin = layout.TopMargin = layout.BottomMargin = 5;
  layout.TemplateIndex = l.tmpl;
  layout.IsHtmlForm = l.form;
  layout.HtmlFormAction = l.action;
  layout.HtmlFormTarget = l.target;
  layout.HtmlFormEncode = l.encoding;
  layout.HtmlFormMethod = l.method;
  TXnBackgroundValues back;
  std::string xnf;
  doc.SaveXNFToStream(xnf, clNone, &back, &layout, false);
  return "<data>" + xnf + "</data>";
}

// The stored form of a text built on template `tmpl`: its background and
// layout, then per edit area the border markers around the area's items
// (the items of `areas[i].second`, written as a document of their own).
inline std::string StoredTemplateText(int tmpl, const std::vector<std::pair<std::string, TCustomXNData*>>& areas) {
  document_testing::Doc empty;
  empty.Text("");
  std::string head = StoredDocument(empty.data, {.tmpl = tmpl});
  // Background and layout only: the empty document's one item goes.
  head = head.substr(0, head.find("<h "));
  std::string out = head;
  for (const auto& [name, doc] : areas) {
    std::string items;
    doc->SaveXNFToStream(items, clNone, nullptr, nullptr, false);
    out += "<h 0=\"-1111\" 1=\"" + name + "\" 2=\"1\"></h>\r\n<editarea" + name + ">\r\n" + items + "</editarea" +
           name + ">\r\n<h 0=\"-1111\" 1=\"" + name + "\" 2=\"2\"></h>\r\n";
  }
  return out + "</data>";
}

}  // namespace lumen
