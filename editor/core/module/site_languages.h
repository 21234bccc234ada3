#pragma once

#include <string>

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
  // its file-size limit (KB; not a number counts as 0).
  void AGetLangList();
  // AClearLangList: empties the list.
  void AClearLangList();
  // TDM.GetLangList: the combo gets the label of every language, in order.
  void GetLangList(TXnListControl& combo) const;
  int Count() const;

 private:
  TDmContext& ctx_;
  TXnFieldList& list_;
};

}  // namespace lumen
