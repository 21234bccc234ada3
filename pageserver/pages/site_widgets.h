#pragma once

#include <cstdint>
#include <string>

#include "pageserver/pages/page_widgets.h"
#include "pageserver/widgets/gallery.h"
#include "pageserver/widgets/gallery_tmpl.h"
#include "pageserver/widgets/navigation.h"
#include "pageserver/widgets/virtual_structure.h"

namespace lumen {

class TWebContext;

// The gallery components as the web module wires them for one request: the
// context's runner, tag utilities, link table, colour and URL coders, the
// tables of the request's suffix, item HTML from the context's page texts
// (expanded as gallery items) and the navigation handed to the context's
// navigation placeholders. `context` must outlive the object.
struct TWebGallery {
  explicit TWebGallery(TWebContext& context);
  TWebGallery(const TWebGallery&) = delete;
  TWebGallery& operator=(const TWebGallery&) = delete;

  TXnGalleryTmpl tmpl;
  TXnNavigation navigation;
  TXnGallery gallery;
};

// The site structure component as the web module wires it: the context's
// runner and tag utilities, the request's suffix and page, menu entries'
// HTML from the context's page texts, expanded by the context. `context` must
// outlive the object.
struct TWebVirtualStructure {
  explicit TWebVirtualStructure(TWebContext& context);
  TWebVirtualStructure(const TWebVirtualStructure&) = delete;
  TWebVirtualStructure& operator=(const TWebVirtualStructure&) = delete;

  TXnVirtualStructure structure;
};

// What the page placeholders ask of galleries and site structures (the
// gallery, title, site-structure and HTML-menu calls of TPageWidgets). Ids
// that are not numbers give empty HTML.

// "<#gallery=G;T>": the gallery page, its navigation registered with the
// context's expansion.
std::string RenderGallery(TWebContext& context, const TGalleryCall& call);
// The title of the current page from structure `structure_id`; the page's
// own name when the structure does not exist.
std::string RenderPageTitle(TWebContext& context, int64_t structure_id);
// "<#virt=S;T>": the site map, the line menu or the breadcrumb, as the
// template says.
std::string RenderSiteStructure(TWebContext& context, const TStructureCall& call);
// "<#htmlmenu=S;T>": the HTML menu opened at the request's "pm".
std::string RenderHtmlMenu(TWebContext& context, const TStructureCall& call);

}  // namespace lumen
