#pragma once

#include <cstdint>
#include <string>

#include "pageserver/visitors/visitor_accounts.h"  // TVisitorInfo
#include "pageserver/widgets/vote_action.h"        // TVotesCall

namespace lumen {

class TWebContext;

// What a "<#gallery=GID;TID>" placeholder asks of the gallery component, with
// the request's values already worked out by the expansion.
struct TGalleryCall {
  std::string gallery_id;   // GID as written in the placeholder
  std::string template_id;  // TID as written
  std::string language;     // the request's language
  int64_t first_item = 0;   // gskip when GID and TID are the request's gid and gtmpl, else 0
  int64_t vs = 0;           // the request's vs, 0 when empty
  int64_t pm = 0;           // the request's pm, 0 when empty
  std::string server_path;  // address prefix of the server's own paths
};

// What "<#virt=SID;TID>" and "<#htmlmenu=SID;TID>" ask of the site-structure
// component.
struct TStructureCall {
  std::string structure_id;  // SID as written
  std::string template_id;   // TID as written
  std::string domain;        // "http://" + the request's host, HTML-escaped
  std::string page_id;       // the request's page id
  int64_t menu_trigger = -1; // the request's pm; -1 when empty or not a number
};

// The page parts that the galleries, site structures and menus, polls and
// visitor accounts supply to page assembly. The methods hand each call to
// the component that owns it (page_widgets.cc); tests replace them to give a
// page fixed parts.
//
// Calls run while a page is being expanded: an implementation may read and
// change the context's request frame and string lists and may call back into
// the context's expansion (page texts, gallery-item expansion, navigation
// registration), but must not keep references past the call.
class TPageWidgets {
 public:
  TPageWidgets() = default;
  TPageWidgets(const TPageWidgets&) = delete;
  TPageWidgets& operator=(const TPageWidgets&) = delete;
  virtual ~TPageWidgets() = default;

  // --- galleries -------------------------------------------------------
  // The HTML of a gallery.
  virtual std::string Gallery(TWebContext& context, const TGalleryCall& call);

  // --- site structure and menus ------------------------------------------
  // The title path of the current page for the site structure `structure_id`
  // (-1 when the page has none); the page's own name without a structure.
  virtual std::string PageTitle(TWebContext& context, int64_t structure_id);
  // "<#virt>": the site map, the line menu or the path of a structure.
  virtual std::string SiteStructure(TWebContext& context, const TStructureCall& call);
  // "<#htmlmenu>": the HTML menu of a structure.
  virtual std::string HtmlMenu(TWebContext& context, const TStructureCall& call);

  // --- polls -------------------------------------------------------------
  virtual std::string Votes(TWebContext& context, const TVotesCall& call);

  // --- visitor accounts --------------------------------------------------
  // The visitor matching the two values in `mode` (the eight lookup modes of
  // the visitor accounts); -1 when none matches. Mode 5 also fills the
  // context's "profilelist".
  virtual int64_t FindUser(TWebContext& context, const std::string& value1, const std::string& value2,
                           int mode);
  // Fills the context's "UserGroups" with the visitor's groups; true when
  // there was at least one.
  virtual bool LoadUserGroups(TWebContext& context, int64_t visitor_id);
  // The visitor's login and names; false when there is no such visitor.
  virtual bool GetUserInfo(TWebContext& context, int64_t visitor_id, TVisitorInfo& info);
};

}  // namespace lumen
