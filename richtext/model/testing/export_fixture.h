/*
 * Builds a document item by item and turns it into an HTML string. Add sets an item's position and
 * puts it into the document; Text goes through it for text runs, while web objects are handed to
 * it directly. Link works afterwards on the item Text returned, and BuildFixture strings these
 * calls together. The order of calls is the order of the document, because a Middle item continues
 * the line of whatever was added before it. Export then reads the finished document.
 */
#pragma once

// The documents the HTML export is checked on: built as the editor builds
// them, with every kind of paragraph, list, run and web object.

#include <memory>
#include <string>
#include <vector>

#include "richtext/model/testing/document_fixture.h"
#include "richtext/model/web_objects.h"

namespace lumen::export_testing {

using document_testing::Doc;

// Appends Item on a new paragraph (Start), after a line break (BR) or on
// the same line (Middle).
enum class At { Start, BR, Middle };
inline TCustomXNItemInfo* Add(Doc& d, std::unique_ptr<TCustomXNItemInfo> item, At at, std::string text = "") {
  // A line break is stored as a paragraph start with a flag on top: At::BR gives xnipsStart plus
  // SetBR(true), At::Start gives xnipsStart alone.
  item->FItemParaState = at == At::Middle ? xnipsMiddle : xnipsStart;
  if (at == At::BR) item->SetBR(true);
  // Ownership passes to the document here, so the position has to be set before; callers make
  // later changes through the returned pointer.
  return d.data.AddItem(std::move(text), std::move(item));
}

inline TXNTextItemInfo* Text(Doc& d, std::string text, At at, TXNParaFormat format = xnprfP,
                      std::string css_class = "", std::string para_class = "") {
  auto item = CreateVellumItem(0, &d.data);
  item->FFieldStyle.FStyleParaFormat = format;
  item->FFieldStyle.FStyleClassName = std::move(css_class);
  item->FFieldStyle.FStyleParaClass = std::move(para_class);
  // The cast is unchecked: it holds only as long as CreateVellumItem(0, ...) makes a
  // TXNTextItemInfo.
  return static_cast<TXNTextItemInfo*>(Add(d, std::move(item), at, std::move(text)));
}

inline void Link(TXNTextItemInfo* item, int id) {
  item->FHtmlLink = std::make_unique<TXnHtmlLink>();
  item->FHtmlLink->SetLinkType(xnhltInternalPage);
  item->FHtmlLink->SetLinkId(id);
}

inline std::string Export(Doc& d, TXnIntegerList* css = nullptr) {
  // Used when css is null, so that the export has a list to work on either way; its contents are
  // dropped on return.
  TXnIntegerList ids;
  std::string html;
  d.data.SaveToHtmlStringMiddle(css ? *css : ids, html);
  return html;
}

// The fixture document: P, none and H1 paragraphs, three kinds of list,
// links, span classes, line breaks, form fields and placeholders.
inline void BuildFixture(Doc& d) {
  // Both runs carry the paragraph class intro but different span classes, and the first holds
  // characters that HTML needs escaped.
  Text(d, "Fish & <chips>", At::Start, xnprfP, "intro", "intro");
  Text(d, " with a note", At::Middle, xnprfP, "note", "intro");
  Text(d, "plain", At::Start, xnprfNone);
  Text(d, "next line", At::BR, xnprfNone);
  Text(d, "Title", At::Start, xnprfH1);
  // The text after a marker is added as Middle, so that it continues the marker's line instead of
  // opening a paragraph of its own.
  d.Marker(1, 0);
  Text(d, "one", At::Middle, xnprfNone);
  d.Marker(1, 0);
  Text(d, "two", At::Middle, xnprfNone);
  d.Marker(0, 0);
  Text(d, "first", At::Middle, xnprfNone);
  d.Marker(2, 2);
  Text(d, "roman", At::Middle, xnprfNone);
  // Two neighbouring runs get separate link objects with the same target, 7, and the run after
  // them has none, so the export meets both a repeated link and its end.
  Link(Text(d, "read ", At::Start), 7);
  Link(Text(d, "more", At::Middle), 7);
  Text(d, " today ", At::Middle);
  TXnFieldStyle date;
  date.FFieldQueryType = xnfqDATE;
  date.FStyleParaFormat = xnprfP;
  Add(d, TXnQueryField::CreateEx(&d.data, &date, nullptr, nullptr, nullptr), At::Middle);
  TXnFieldStyle required;
  required.FRequired = true;
  required.FRestrictType = xnrtEmail;
  required.FStyleParaFormat = xnprfP;
  Add(d, TXNDBFieldText::CreateEx(&d.data, "mail", "", &required, nullptr, nullptr, 0, 0, false, false, false),
      At::Start);
  TXnFieldStyle profile;
  profile.FFieldQueryType = xnfqPROFILE;
  profile.FFieldQuery = "firstname";
  Add(d, TXNDBFieldTextarea::CreateEx(&d.data, "about", "", &profile, nullptr, nullptr, 20, 2, false, false,
                                      xntawDefault),
      At::BR);
  Add(d, TXNDBFieldButton::CreateEx(&d.data, "", "Send", nullptr, nullptr, nullptr, false, xnfbpSubmit), At::Middle);
  // The gallery opens a paragraph and each object after it is Middle, so the remaining web objects
  // lie side by side in that one paragraph.
  Add(d, TXnGalleryInfo::CreateEx(&d.data, 4, 6), At::Start);
  Add(d, TXnNavigation::CreateEx(&d.data, 21, TXnNavPosition::xnnpNext), At::Middle);
  Add(d, TXnCounterItemInfo::CreateEx(&d.data, nullptr, nullptr, nullptr, xnctTotal), At::Middle);
  Add(d, TXNDBObjectSearchInfo::CreateEx(&d.data, 31), At::Middle);
  Add(d, TXNDBObjectSearchResultInfo::CreateEx(&d.data), At::Middle);
  Add(d, TXnHtmlCodeInfo::CreateEx(&d.data, 8), At::Middle);
  Add(d, TXNDBObjectVellumInfo::CreateEx(&d.data, 44, {}), At::Middle);
  Add(d, TXnVotesInfo::CreateEx(&d.data, 5, 1), At::Middle);
  Add(d, TXnVotesResultInfo::CreateEx(&d.data, 5, 1), At::Middle);
  Add(d, TXnVirtualPathInfo::CreateEx(&d.data, 2, 3), At::Middle);
  Add(d, TXnMenuInfo::CreateEx(&d.data, 10, 11), At::Middle);
  Add(d, TXnContainerInfo::CreateEx(&d.data), At::Middle);
  Add(d, TXnAnnonceInfo::CreateEx(&d.data, 15, true), At::Middle);
  Add(d, TXnCurrentUser::CreateEx(&d.data, nullptr, nullptr, nullptr, xncufFirst, "Guest", 7, 8), At::Middle);
  Add(d, TXnLogOut::CreateEx(&d.data, "Bye", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, xnvaDefault), At::Middle);
  Add(d, TXnDBImageInfo::CreateEx(&d.data, nullptr, nullptr, nullptr, nullptr, false, 5, 30, 40, "", "", 0, 0, 0, 0, 0,
                                  xnhltNone, "", "", xnhltrNone, xnvaDefault),
      At::Middle);
}

}  // namespace lumen::export_testing
