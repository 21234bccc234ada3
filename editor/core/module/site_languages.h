#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/admin/site_code_page.h"
#include "foundation/field_language.h"

namespace lumen {

struct TDmContext;
class TXnFieldList;
class TXnListControl;

// The site's languages and file-size limit as the data module keeps them
// after login: read from the site record's "lang" and "fsizelim" tags,
// cleared at logout. HTML pages and publishing need at least one language.
//
// The context and the list (`DM.XnFieldListLang`, with its tag utilities
// linked) must outlive this object.
class TDmLanguages {
 public:
  TDmLanguages(TDmContext& context, TXnFieldList& list) : ctx_(context), list_(list) {}

  // Binds AGetLangList and AClearLangList.
  void BindActions();

  // AGetLangList: empties the list; with a site record, its languages and
  // its file-size limit (KB; not a number counts as 0). Then sets the code
  // page the editor keeps site text in (SetAnsiCodePage) as the languages
  // call for (ResolveSiteCodePage); OnCodePageChanged runs when that page
  // differs from the one the site was read in before.
  void AGetLangList();
  // AClearLangList: empties the list.
  void AClearLangList();
  // TDM.GetLangList: the combo gets the label of every language, in order.
  void GetLangList(TXnListControl& combo) const;
  int Count() const;
  // The code page of the site as last read, and what to tell about it.
  const TXnSiteCodePage& SiteCodePage() const { return code_page_; }
  // The page the editor's ini names, 0 when it names none (set once by the
  // program before the first login).
  int IniCodePage = 0;
  std::function<void()> OnCodePageChanged;

  // The languages of the pages that link `uid` under one of `labels` (a
  // text as "textpage", a menu as "menujpage"), as the link table holds
  // them now.
  std::vector<TXnFieldLanguage> LinkLanguages(int uid, const std::vector<std::string>& labels) const;
  // Of the site's languages among `reached`, the first whose pages would
  // show site text `text` as other characters (PagesReadAlike); null
  // when every one reads it as the editor shows it. The answer lives until
  // the languages are read again.
  const TXnSiteLang* Misreading(std::string_view text, const std::vector<TXnFieldLanguage>& reached) const;

 private:
  void SetCodePage(const TXnSiteLangs& langs);

  TDmContext& ctx_;
  TXnFieldList& list_;
  TXnSiteCodePage code_page_;
  TXnSiteLangs langs_;  // as last read
};

}  // namespace lumen
