#include "pageserver/publishing/publishing_kinds.h"

namespace lumen {
namespace {

struct KindName {
  TTableKind kind;
  std::string_view name;
};

constexpr KindName kKinds[] = {
    {kKindPict, "pict"},
    {kKindWebObject, "webobject"},
    {kKindPage, "page"},
    {kKindText, "text"},
    {kKindIndexPage, "indexpage"},
    {kKindMenuStruc, "menustruc"},
    {kKindMenuTmpl, "menutmpl"},
    {kKindSearchTmpl, "searchtmpl"},
    {kKindSearch, "search"},
    {kKindSiteStruc, "sitestruc"},
    {kKindMeta, "meta"},
    {kKindLinks, "links"},
    {kKindBack, "back"},
    {kKindSearchField, "searchfield"},
    {kKindCharLang, "charlang"},
    {kKindTextTmpl, "texttmpl"},
    {kKindGalleryName, "galleryname"},
    {kKindGalleryDetail, "gallerydetail"},
    {kKindTmpl, "tmpl"},
    {kKindFormAction, "formaction"},
    {kKindHtmlCode, "htmlcode"},
    {kKindVotesField, "votesfield"},
    {kKindFavicon, "favicon"},
    {kKindUsers, "users"},
    {kKindUserGroups, "usergroups"},
};

}  // namespace

TTableKind GetTableKind(std::string_view table_name) {
  for (const KindName& k : kKinds) {
    if (k.name == table_name) return k.kind;
  }
  return kKindNone;
}

std::string_view TableName(TTableKind kind) {
  for (const KindName& k : kKinds) {
    if (k.kind == kind) return k.name;
  }
  return {};
}

bool IsUploadKind(TTableKind kind) {
  switch (kind) {
    case kKindPict: case kKindPage: case kKindText: case kKindMenuStruc: case kKindMenuTmpl:
    case kKindSearchTmpl: case kKindVotesField: case kKindUsers:
      return true;
    default:
      return kind >= kKindSiteStruc && kind <= kKindFormAction;
  }
}

bool IsPerLanguageKind(TTableKind kind) { return kind == kKindPage || kind == kKindVotesField; }

}  // namespace lumen
