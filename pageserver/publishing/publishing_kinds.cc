/*
 * Maps each kind code to its table name and two flags through one constant table, and answers
 * lookups from it. GetTableKind searches by name; the other three public functions go through
 * FactsOf, which searches by code. Nothing here changes at run time, so the functions share no
 * mutable state and need no call order.
 */
#include "pageserver/publishing/publishing_kinds.h"

namespace lumen {
namespace {

// The facts of every kind, in one place: its table name, whether "/in"
// stores its parts, and whether it keeps one row set per language.
struct KindFacts {
  TTableKind kind;
  std::string_view name;
  bool upload;
  bool per_language;
};

// Both searches take the first match, so a code or name listed twice would leave the later row
// unreachable. A new kind needs a row here: without one its name gives kKindNone, and its code
// gives an empty name and false flags.
constexpr KindFacts kKinds[] = {
    {kKindPict, "pict", true, false},
    {kKindWebObject, "webobject", false, false},  // "/inw"
    {kKindPage, "page", true, true},
    {kKindText, "text", true, false},
    {kKindIndexPage, "indexpage", false, false},  // "/setindex"
    {kKindMenuStruc, "menustruc", true, false},
    {kKindMenuTmpl, "menutmpl", true, false},
    {kKindSearchTmpl, "searchtmpl", true, false},
    {kKindSearch, "search", false, false},  // written by the text uploads
    {kKindSiteStruc, "sitestruc", true, false},
    {kKindMeta, "meta", true, false},
    {kKindLinks, "links", true, false},
    {kKindBack, "back", true, false},
    {kKindSearchField, "searchfield", true, false},
    {kKindCharLang, "charlang", true, false},
    {kKindTextTmpl, "texttmpl", true, false},
    {kKindGalleryName, "galleryname", true, false},
    {kKindGalleryDetail, "gallerydetail", true, false},
    {kKindTmpl, "tmpl", true, false},
    {kKindFormAction, "formaction", true, false},
    {kKindHtmlCode, "htmlcode", false, false},
    {kKindVotesField, "votesfield", true, true},
    {kKindFavicon, "favicon", false, false},  // a column of indexpage
    {kKindUsers, "users", true, false},
    {kKindUserGroups, "usergroups", false, false},  // "/users"
};

// Null for kKindNone and for any other value without a row, so callers must test the result before
// reading it.
const KindFacts* FactsOf(TTableKind kind) {
  for (const KindFacts& k : kKinds) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

}  // namespace

TTableKind GetTableKind(std::string_view table_name) {
  for (const KindFacts& k : kKinds) {
    if (k.name == table_name) return k.kind;
  }
  return kKindNone;
}

std::string_view TableName(TTableKind kind) {
  const KindFacts* k = FactsOf(kind);
  return k ? k->name : std::string_view();
}

bool IsUploadKind(TTableKind kind) {
  const KindFacts* k = FactsOf(kind);
  return k && k->upload;
}

bool IsPerLanguageKind(TTableKind kind) {
  const KindFacts* k = FactsOf(kind);
  return k && k->per_language;
}

}  // namespace lumen
