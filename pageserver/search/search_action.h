#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pageserver/pages/site_widgets.h"
#include "pageserver/search/search_machine.h"
#include "pageserver/widgets/navigation.h"

namespace lumen {

class TWebContext;
class WebRequest;
class WebResponse;

// The search component as the web module wires it for one request: the
// context's runners, link table, tag utilities, URL coder and charset
// converter, the tables of the request's suffix, the galleries for gallery
// hit links, a navigation whose parts go to the context's navigation
// placeholders, and the context's title and escaping events. Build it once
// the request's suffix is known. `context` must outlive the object.
struct TWebSearchMachine {
  explicit TWebSearchMachine(TWebContext& context);
  TWebSearchMachine(const TWebSearchMachine&) = delete;
  TWebSearchMachine& operator=(const TWebSearchMachine&) = delete;

  TWebGallery gallery;
  TXnNavigation navigation;
  TXnSearchMachine machine;
  // Titles read ahead for the pages of a result; none for a page without
  // any row.
  std::map<int64_t, std::optional<std::string>> titles;
};

// The context's title event of the search: the name of page `page` in the
// request's language (the first part), else in the first language stored;
// `exists` false when the page has no row at all. The name is converted
// like the search texts.
void XnSearchMachineSearchTitle(TWebContext& context, int64_t page, std::string& title, bool& exists);
// The same titles of several pages, into `titles`, from their name parts
// read already (ordered by page, language and part).
void XnSearchMachineTitlesOfRows(TWebContext& context, const std::vector<int64_t>& pages,
                                 const std::vector<TXnSearchTitleRow>& rows,
                                 std::map<int64_t, std::optional<std::string>>& titles);
// The context's escaping event of the search: '"', '&', '<' and '>' as
// entities.
void XnSearchMachineSearchMnemo(std::string& text);

// "/search": reads lg, tml, search, skip, pskip and pi (from the query when
// it has any fields, else from the body), runs the search of template tml
// and answers with the template's result page, whose "#outputsearch"
// placeholder shows the result and whose navigation placeholders of object
// 0 show the navigation of the result pages.
//
// tml must be a number and lg a two-letter code (otherwise no language);
// numbers that are missing, not numbers or negative count as 0. Without a
// template row nothing is searched and the empty page answers. The visitor
// of the login cookies sees the page as on "/page".
//
// Holds a reference only; `context` must outlive it.
class TSearchAction {
 public:
  explicit TSearchAction(TWebContext& context) : m_(context) {}

  void Run(const WebRequest& request, WebResponse& response);

 private:
  // The joined data of template `id`; false when it has no row. `kept`
  // gets the look-up of the total kept for `words` (lower-cased) under the
  // template, when the site keeps totals.
  bool ReadTemplate(const std::string& id, const std::string& words, std::string& data,
                    std::unique_ptr<MysqlResult>& kept);

  TWebContext& m_;
};

}  // namespace lumen
