#pragma once

#include "foundation/field_language.h"
#include "foundation/html_font_style.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/used_links.h"
#include "foundation/web_color.h"
#include "richtext/model/field_events.h"
#include "richtext/model/field_list.h"
#include "richtext/model/field_style.h"
#include "richtext/model/html_link.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/tag_font_style.h"

namespace lumen {

// A style sheet wired to every service component it reads through, so no
// owner of a sheet has to know the wiring. The runner, tag utilities and
// link table can be shared with the owner (borrowed: they must outlive this
// object); whatever is not shared is the sheet's own.
class TXnLinkedStyleSheet {
 public:
  struct TShared {
    TXnRun* Run = nullptr;
    TXnTagUtils* TagUtils = nullptr;
    TXnUsed* Used = nullptr;
  };

  TXnLinkedStyleSheet();
  explicit TXnLinkedStyleSheet(TShared shared);
  TXnLinkedStyleSheet(const TXnLinkedStyleSheet&) = delete;
  TXnLinkedStyleSheet& operator=(const TXnLinkedStyleSheet&) = delete;

  TXNRStyle& Sheet() { return sheet_; }
  const TXNRStyle& Sheet() const { return sheet_; }
  TXnRun& Run() { return *run_; }
  TXnTagUtils& TagUtils() { return *tags_; }
  TXnUsed& Used() { return *used_; }

 private:
  TXnRun own_run_;
  TXnTagUtils own_tags_;
  TXnUsed own_used_;
  TXnRun* run_;
  TXnTagUtils* tags_;
  TXnUsed* used_;
  TXnWebColor web_color_;
  TXnHtmlFontStyle record_;
  TXnTagFontStyle converter_;
  TXnFieldStyle field_style_;
  TXnFieldLang field_lang_;
  TXnFieldHtmlEvents field_events_;
  TXnFieldList field_list_;
  TXnPageOutParams page_out_;
  TXnStringsPack strings_pack_;
  TXNRStyle sheet_;
};

}  // namespace lumen
