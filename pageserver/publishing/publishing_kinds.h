#pragma once

#include <string_view>

namespace lumen {

// Kind codes of the server tables that the publishing conversation names in
// "t" (or in "id" of "/sel"). The codes are part of the protocol.
enum TTableKind : int {
  kKindNone = 0,
  kKindPict = 1,
  kKindWebObject = 2,
  kKindPage = 3,
  kKindText = 4,
  kKindIndexPage = 5,
  kKindMenuStruc = 6,
  kKindMenuTmpl = 7,
  kKindSearchTmpl = 8,
  kKindSearch = 9,
  kKindSiteStruc = 10,
  kKindMeta = 11,
  kKindLinks = 12,
  kKindBack = 13,
  kKindSearchField = 14,
  kKindCharLang = 15,
  kKindTextTmpl = 16,
  kKindGalleryName = 17,
  kKindGalleryDetail = 18,
  kKindTmpl = 19,
  kKindFormAction = 20,
  kKindHtmlCode = 21,
  kKindVotesField = 22,
  kKindFavicon = 23,  // the favicon column of indexpage, no table of its own
  kKindUsers = 24,
  kKindUserGroups = 25,
};

// The kind of a table name, compared exactly (case-sensitive); kKindNone for
// any other name. Only names with a kind may ever reach SQL as table names:
// this is the whitelist of the publishing endpoints.
TTableKind GetTableKind(std::string_view table_name);

// The table name of a kind ("" for kKindNone); GetTableKind(TableName(k)) == k.
std::string_view TableName(TTableKind kind);

// Whether "/in" stores parts of this kind: 1, 3, 4, 6, 7, 8, 10 to 20, 22
// and 24.
bool IsUploadKind(TTableKind kind);

// Whether the kind keeps one row set per language (pages and poll fields):
// the language is part of the key of their parts.
bool IsPerLanguageKind(TTableKind kind);

}  // namespace lumen
