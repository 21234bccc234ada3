#pragma once

#include <string>

#include "foundation/field_language.h"
#include "pageserver/publishing/upload_request.h"

namespace lumen {

class TWebContext;

// The rows that an uploaded part keeps current besides its own table. Each
// works on the fields of the request being handled (`part`), in the context's
// table suffix, and does nothing when a number it needs is missing. Database
// failures leave the step undone and are not reported.

// A text's link to its template (label "tmpltext" in used): repointed or
// made when "tmpl" names a template, removed when it is 0, -1, empty or not
// a number.
void LinkTextTemplate(TWebContext& context, const TUploadRequest& part);

// A page's links in language `lang` (its site structure, text, menus,
// background, style set, author and group, meta and header-script lists;
// "pg" links to the texts that `data` includes with "#page", directly or
// through those texts), and the page part's search title from `name`.
// `data` is the page's settings text with its "#css" placeholders removed.
void IndexUploadedPage(TWebContext& context, const TUploadRequest& part, const std::string& data,
                       const std::string& name, TXnFieldLanguage lang);

// The search row of a text part: its words with included texts expanded,
// placeholders and markup removed. `data` is the part with its "#css"
// placeholders removed.
void IndexUploadedText(TWebContext& context, const TUploadRequest& part, const std::string& data);

// A gallery upload: on part 1 the gallery's name row is written and its
// detail rows dropped; every part appends one detail row per picture id of
// its ";"-separated list, numbering on after the rows already stored. An
// id cut in two by a part seam is joined again with the next part.
void StoreGalleryDetail(TWebContext& context, const TUploadRequest& part);

// The item rows of a site structure or HTML menu: one sitestrucd row per
// "d" element of the part, numbered from 1, replacing the structure's rows.
void StoreSiteStrucRows(TWebContext& context, const TUploadRequest& part);

// A registered visitor's status and version; visitors are never created here.
void StoreUserStatus(TWebContext& context, const TUploadRequest& part);

// The settings element of a site-structure part: its first "s" element,
// tags included; "" when there is none.
std::string SiteStrucSettings(TWebContext& context, const std::string& data);

}  // namespace lumen
