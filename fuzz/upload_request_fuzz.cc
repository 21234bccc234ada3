// The page server's database-free handling of publishing and visitor input:
// the fields of an upload part read from a form body, the statements that
// drop surplus parts and that "/del" runs (only whitelisted names and parsed
// numbers may reach them), the search-index text work on uploaded data, the
// form-action items and the visitor block.
//
// Input parts: table suffix, "/del" mode, visitor-block parameter, form-action
// definition; the rest is a form-encoded body ("t=page&id=1&queue=1&...").

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/field_language.h"
#include "foundation/text_helpers.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/gate_sandbox.h"
#include "pageserver/visitors/form_action_items.h"
#include "pageserver/publishing/object_upload.h"
#include "pageserver/publishing/publishing_endpoints.h"
#include "pageserver/publishing/publishing_kinds.h"
#include "pageserver/publishing/publishing_preamble.h"
#include "pageserver/publishing/stat_download.h"
#include "pageserver/publishing/upload_follow_up.h"
#include "pageserver/publishing/upload_request.h"
#include "pageserver/publishing/upload_text_index.h"
#include "pageserver/visitors/visitor_block.h"
#include "pageserver/pages/web_context.h"
#include "platform/web/web_fields.h"

namespace lumen {
namespace {

// A statement built from the request may hold the fixed words, whitelisted
// table names, the configured suffix, decimal numbers and quoted fixed
// words or language codes, and the bit operators of the search index's own
// statements: no byte that could leave a quoted value or start a comment or
// a second statement.
bool OnlyFixedSql(const std::string& sql) {
  for (unsigned char c : sql) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == ' ' || c == '_' || c == '=' || c == '<' || c == '>' || c == '\'' || c == '(' ||
              c == ')' || c == ',' || c == '-' || c == '/' || c == '.' || c == '&' || c == '|' ||
              c == '~';
    if (!ok) return false;
  }
  return sql.find("--") == std::string::npos;
}

// `sql` is fixed words up to its first quote and then one quoted literal,
// running to the end, that reads back as `value`: no byte of the value can
// end the literal early (the template-type form of "/del").
bool FixedWordsAndOneLiteral(const std::string& sql, const std::string& value) {
  const size_t open = sql.find('\'');
  if (open == std::string::npos || !OnlyFixedSql(sql.substr(0, open))) return false;
  std::string read;
  for (size_t i = open + 1; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'') return i + 1 == sql.size() && read == value;
    if (c != '\\') {
      read += c;
      continue;
    }
    if (++i == sql.size()) return false;
    switch (sql[i]) {
      case '0': read += '\0'; break;
      case 't': read += '\t'; break;
      case 'n': read += '\n'; break;
      case 'r': read += '\r'; break;
      default: read += sql[i];
    }
  }
  return false;
}

// The suffix as an ini line could give it: only then is it part of a table
// name (the configuration is trusted, the request is not).
bool PlainSuffix(const std::string& suffix) {
  for (unsigned char c : suffix) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

}  // namespace
}  // namespace lumen

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumen;
  fuzz::InGateFolder in_gate;
  fuzz::Silence quiet(std::cerr);
  fuzz::FuzzInput in(data, size);
  const std::string suffix = in.Text();
  const std::string mode = in.Text();
  const std::string block_param = in.Text();
  const std::string actions = in.Text();
  const std::string body(in.Rest());

  WebFields fields;
  ParseUrlEncoded(body, fields);
  TUploadRequest part = ReadUploadRequest(fields);
  LUMEN_FUZZ_CHECK(part.kind == GetTableKind(part.table));
  if (part.kind != kKindNone) LUMEN_FUZZ_CHECK(TableName(part.kind) == part.table);
  if (part.lang) LUMEN_FUZZ_CHECK(LanguageCodeField(fields, "lg") == part.lang);
  LUMEN_FUZZ_CHECK(NumberField(fields, "id") == part.id);

  const bool plain_suffix = PlainSuffix(suffix);
  for (const std::string& sql : SurplusPartsStatements(suffix, part)) {
    if (plain_suffix) LUMEN_FUZZ_CHECK(OnlyFixedSql(sql));
  }

  TWebContext module;
  module.LoadConfig();
  module.Frame().suffix = plain_suffix ? suffix : "_f";
  if (part.kind != kKindNone) {
    if (auto statements = DeleteStatements(module, part.kind, part.table, mode, part.id, part.queue)) {
      const std::string rest = mode.rfind("all", 0) == 0 ? mode.substr(3) : std::string();
      for (const std::string& sql : *statements) {
        LUMEN_FUZZ_CHECK(OnlyFixedSql(sql) || FixedWordsAndOneLiteral(sql, rest));
      }
    }
  }

  // The search-index text of the uploaded data.
  TXnTagParamReplace& clear = module.XnTagPRClear();
  std::string shown = SearchShownText(clear, RemovePlaceholders(clear, part.data, {"#css"}));
  LUMEN_FUZZ_CHECK(shown.find("  ") == std::string::npos);
  LUMEN_FUZZ_CHECK(SearchFoldedText(shown).size() == shown.size());
  DateFromDayCount(part.name);
  std::string settings = SiteStrucSettings(module, part.data);
  LUMEN_FUZZ_CHECK(settings.empty() || settings.rfind("<s", 0) == 0);

  std::vector<std::string> items = SplitFormActionItems(actions);
  for (const std::string& item : items) {
    std::string parameter;
    char step = ParseFormActionItem(item, parameter);
    LUMEN_FUZZ_CHECK(std::string("abcrldef").find(step) != std::string::npos);
  }
  GetFailurePageId(items);
  std::string table = FormValuesTable(fields);
  for (int i = 0; i < fields.Count(); ++i) {
    // Visitors type these; they show as text, never as markup.
    if (EqualsIgnoreCase(fields.Name(i), "lg") || fields.ValueAt(i).empty()) continue;
    LUMEN_FUZZ_CHECK(table.find("<td>" + EscapeHtml(fields.ValueAt(i)) + "</td>") != std::string::npos);
  }

  TVisitorInfo visitor{part.name, !part.data.empty(), part.st, part.s, part.type};
  std::string block = VisitorBlock(block_param, part.language, &visitor, true);
  VisitorBlock(block_param, part.language, nullptr, false);
  VisitorBlock(block_param, part.language, &visitor, false);
  if (part.name.size() > 1 && part.name.find('<') != std::string::npos &&
      block_param.find(part.name) == std::string::npos &&
      part.language.find(part.name) == std::string::npos) {
    LUMEN_FUZZ_CHECK(block.find(part.name) == std::string::npos);
  }
  return 0;
}
