/*
 * Reads the site record's languages and size limit, then settles the code page the editor works
 * in. AGetLangList fills the shared list_ and hands the same packed languages to SetCodePage,
 * which keeps langs_ and code_page_ and calls the listener on a change. LinkLanguages finds the
 * languages a linked object reaches, and Misreading checks a text against the pages of such a set.
 */
#include "editor/core/module/site_languages.h"

#include <algorithm>

#include "editor/core/base/run_rows.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/dm_context.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "platform/canvas/code_page.h"
#include "richtext/model/field_list.h"

namespace lumen {

void TDmLanguages::BindActions() {
  ctx_.AM->SetHandler("AGetLangList", [this] { AGetLangList(); });
  ctx_.AM->SetHandler("AClearLangList", [this] { AClearLangList(); });
}

// After a failed read list_ stays empty, while langs_, code_page_ and the size limit keep their
// previous values.
void TDmLanguages::AGetLangList() {
  list_.Clear();
  TXnSiteLangs langs;
  if (ctx_.XnRun != nullptr && ctx_.XnTagUtils != nullptr) {
    // The counter is compared before and after the select, because empty rows alone cannot tell a
    // failed read from a site without a record.
    const uint64_t failures = TXnRun::FailureCount();
    const TXnRows parts = SelectRows(*ctx_.XnRun, "select blb from blb where label = 'site' order by queue");
    // A record that could not be read says nothing of the site's charset:
    // the texts stay in the page they were kept in.
    if (TXnRun::FailureCount() != failures) return;
    if (!parts.empty()) {
      std::string data;
      for (const auto& part : parts) data += part[0];
      TXnTagUtils& tags = *ctx_.XnTagUtils;
      const std::string packed = tags.GetTagData(data, "lang", 1);
      list_.UnPackList(packed);
      langs = UnpackSiteLangs(packed, tags);
      // A negative limit becomes 0 as well, since the cast to unsigned would turn it into a huge
      // one.
      const int limit = StringToInt(tags.GetTagData(data, "fsizelim", 1));
      ctx_.iAvailableFileSize = limit > 0 ? static_cast<unsigned>(limit) : 0;
    }
  }
  // Reached without a site record too: the page is then resolved from an empty language set and
  // IniCodePage.
  SetCodePage(langs);
}

void TDmLanguages::SetCodePage(const TXnSiteLangs& langs) {
  // The page may have been switched already by whoever wrote the record
  // (the preferences write it in its new page): a change is a change of the
  // page the site was read in last.
  const int before = code_page_.CodePage > 0 ? code_page_.CodePage : AnsiCodePage();
  langs_ = langs;
  code_page_ = ResolveSiteCodePage(langs, IniCodePage);
  SetAnsiCodePage(code_page_.CodePage);
  // The listener runs last, so it already sees the new languages and page.
  if (code_page_.CodePage != before && OnCodePageChanged) OnCodePageChanged();
}

void TDmLanguages::AClearLangList() { list_.Clear(); }

void TDmLanguages::GetLangList(TXnListControl& combo) const {
  combo.Clear();
  // The item's data is its position in list_, not a language code.
  for (int i = 0; i < list_.FFieldListItems.Count(); ++i) combo.Add(list_.FFieldListItems.GetItem(i).ItemLabel, i);
}

int TDmLanguages::Count() const { return list_.FFieldListItems.Count(); }

std::vector<TXnFieldLanguage> TDmLanguages::LinkLanguages(int uid, const std::vector<std::string>& labels) const {
  std::vector<TXnFieldLanguage> out;
  if (ctx_.XnRun == nullptr || uid < 1 || labels.empty()) return out;
  TXnRun& run = *ctx_.XnRun;
  std::string in;
  // Two labels become two escaped literals with a comma between them. Empty labels were turned
  // away above, because "in ()" is not valid standard SQL.
  for (const std::string& label : labels) in += (in.empty() ? "" : ", ") + run.GetEscapeString(label);
  for (const auto& row : SelectRows(run, "select distinct lang from used where uid = " + std::to_string(uid) +
                                             " and label in (" + in + ")")) {
    const TXnFieldLanguage lang = XnFieldStringToLanguage(row[0]);
    if (lang != xnflDefault) out.push_back(lang);
  }
  return out;
}

const TXnSiteLang* TDmLanguages::Misreading(std::string_view text, const std::vector<TXnFieldLanguage>& reached) const {
  const int code_page = code_page_.CodePage > 0 ? code_page_.CodePage : AnsiCodePage();
  for (const TXnSiteLang& l : langs_) {
    // Only the first two characters of Language are matched; what follows them in an entry has no
    // effect.
    const TXnFieldLanguage lang = XnFieldStringToLanguage(LeftString(l.Language, 2));
    if (std::find(reached.begin(), reached.end(), lang) != reached.end() && !PagesReadAlike(l, code_page, text))
      return &l;
  }
  return nullptr;
}

}  // namespace lumen
