/*
 * Copies the form fields of one upload request into a TUploadRequest. Nothing is rejected here: a
 * missing or malformed number stays nullopt, and the code that uses it decides whether it can go
 * on.
 */
#include "pageserver/publishing/upload_request.h"

#include "pageserver/publishing/publishing_preamble.h"
#include "platform/web/web_fields.h"

namespace lumen {

TUploadRequest ReadUploadRequest(const WebFields& fields) {
  TUploadRequest r;
  r.table = fields.Value("t");
  // The kind is derived from the table name, so r.table has to be filled first.
  r.kind = GetTableKind(r.table);
  r.id = NumberField(fields, "id");
  r.queue = NumberField(fields, "queue");
  r.count = NumberField(fields, "count");
  r.version = NumberField(fields, "v");
  r.fline = NumberField(fields, "fline");
  r.lang = LanguageCodeField(fields, "lg");
  r.name = fields.Value("name");
  r.data = fields.Value("data");
  r.st = fields.Value("st");
  r.meta_kind = fields.Value("m");
  r.meta_attr = fields.Value("at");
  r.tmpl = fields.Value("tmpl");
  r.type = fields.Value("type");
  r.s = fields.Value("s");
  r.mime = fields.Value("mime");
  r.language = fields.Value("language");
  return r;
}

}  // namespace lumen
