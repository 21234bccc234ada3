#include "pageserver/publishing/upload_text_index.h"

#include "foundation/tag_param_replace.h"
#include "foundation/tag_utils.h"
#include "pageserver/request/charset_convert.h"
#include "pageserver/request/module_tools.h"
#include "pageserver/request/trim_string.h"

namespace lumen {
namespace {

// Placeholders that stand for dynamic content: none of it belongs to a
// text's indexed words. "#gallery" comes twice because "#container" makes
// new ones.
constexpr const char* kDynamicPlaceholders[] = {
    "#gallery", "#container", "#gallery", "#curuser", "#misc", "#cst", "#css",
    "#outputsearch", "#swap", "#htmlmenu", "#pid", "#fid", "#lid", "#iid", "#votes",
    "#votesresult", "#virt", "#counter", "#annonce", "#searchfield", "#unique", "#date",
    "#time", "#now", "#queryvalue"};

constexpr const char* kPlainPlaceholders[] = {"<#serverpath>", "<#actionpath>", "<#actionvotes>",
                                              "<#currentlang>"};

// A matcher without handler leaves its result unwritten: the text stays.
std::string RemoveOne(TXnTagParamReplace& clear, const std::string& text, const char* name) {
  std::string out = text;
  clear.ReplaceTag(text, name, out);
  return out;
}

}  // namespace

std::string RemovePlaceholders(TXnTagParamReplace& clear, const std::string& text,
                               std::initializer_list<const char*> names) {
  std::string out = text;
  for (const char* name : names) out = RemoveOne(clear, out, name);
  return out;
}

std::string SearchShownText(TXnTagParamReplace& clear, std::string text) {
  for (const char* name : kDynamicPlaceholders) text = RemoveOne(clear, text, name);
  for (const char* plain : kPlainPlaceholders) ReplaceText(text, plain, "", TXnReplaceFlags{true, true});
  text = "<body>" + text + "</body>";

  TXnTagUtils tags;
  std::vector<std::string> names;
  tags.GetTagsList(text, names);
  tags.ClearTags(text, names);
  DecodeHtmlEntities(text);

  // Lines joined with nothing between them, empty ones dropped: every line
  // break goes.
  std::string joined;
  joined.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') joined.push_back(c);
  }

  TXnTrimString trim;
  trim.SetDeputy(" ");
  trim.SetLeaveCount(1);
  std::string collapsed;
  trim.Collapse(joined, ' ', collapsed);
  return collapsed;
}

std::string SearchFoldedText(std::string text) {
  TXnCharsetConvert::LowerCaseText(text);
  return text;
}

}  // namespace lumen
