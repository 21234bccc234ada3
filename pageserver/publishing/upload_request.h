#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pageserver/publishing/publishing_kinds.h"

namespace lumen {

class WebFields;

// The fields of one "/in" or "/inw" request: one part of one object. Numbers
// are parsed strictly (nullopt when missing or not a number); "lg" is kept
// only when it names a language of the list. Texts stay exactly as the form
// decoding gave them: part data is never trimmed, since picture bytes and
// blanks at part seams belong to the object.
struct TUploadRequest {
  std::string table;                  // "t"
  TTableKind kind = kKindNone;        // GetTableKind(table)
  std::optional<int64_t> id;          // "id"
  std::optional<int64_t> queue;       // "queue", the part number from 1
  std::optional<int64_t> count;       // "count", the object's number of parts
  std::optional<int64_t> version;     // "v"
  std::optional<int64_t> fline;       // "fline"
  std::optional<std::string> lang;    // "lg", a valid code or nothing
  std::string name;                   // "name"
  std::string data;                   // "data", the part as sent
  std::string st;                     // "st"
  std::string meta_kind;              // "m"
  std::string meta_attr;              // "at"
  std::string tmpl;                   // "tmpl"
  std::string type;                   // "type"
  std::string s;                      // "s"
  std::string mime;                   // "mime"
  std::string language;               // "language"

  // Whether this is the first part of an object whose part count is known:
  // the moment to drop the parts of an older, longer version.
  bool StartsObject() const { return queue && *queue == 1 && count && *count >= 1; }
};

// Reads the request fields from a form-decoded body.
TUploadRequest ReadUploadRequest(const WebFields& fields);

}  // namespace lumen
