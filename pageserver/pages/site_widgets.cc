/*
 * Renders galleries, page titles, site structures and menus by wiring general components to one
 * request's context. Each render function builds a fresh wrapper, whose constructor connects the
 * database runner, helpers, table names and callbacks, then sets the ids of the call and collects
 * the HTML. The callbacks lead back into the context's expander, so page texts and placeholders
 * inside a part are resolved while it is being rendered.
 */
#include "pageserver/pages/site_widgets.h"

#include "pageserver/pages/tag_expander.h"
#include "pageserver/pages/web_context.h"
#include "pageserver/request/request_ids.h"

namespace lumen {
namespace {

// The request's page as a number; 0 (no page) when it is none.
int64_t FramePage(TWebContext& context) { return ParseRequestId(context.Frame().page_id).value_or(0); }

}  // namespace

// The gallery is given the addresses of its sibling members tmpl and navigation, so the three must
// stay together in place for as long as the gallery is used.
TWebGallery::TWebGallery(TWebContext& context) {
  const std::string& suffix = context.Frame().suffix;
  TTagExpander& expander = context.Expander();

  tmpl.SetXnRun(&context.XnRun());
  tmpl.SetXnTagUtils(&context.XnTagUtils());
  tmpl.SetXnWebColor(&context.XnWebColor());
  tmpl.SetTemplateTable("tmpl" + suffix);
  tmpl.SetMaxNavPageView(0);
  tmpl.OnGetPage = [&expander](TXnGalleryTmpl&, std::string& s, int64_t id) {
    s = expander.GetPageText(std::to_string(id));
  };
  tmpl.OnLocalReplace = [&expander](TXnGalleryTmpl&, std::string& s) { expander.GalleryLocalReplace(s); };

  navigation.SetXnTagUtils(&context.XnTagUtils());
  navigation.SetXnHttpCoder(&context.XnHttpCoder());
  navigation.SetMaxNavPageView(0);
  auto registrar = [&expander](TTagExpander::NavPart part) {
    // The part is captured by value because the outer call's parameter is gone when navigation
    // later invokes this; the expander belongs to the context and outlives the wrapper.
    return [&expander, part](TXnNavigation&, int64_t id, const std::string& html) {
      expander.RegisterNavigation(part, std::to_string(id), html);
    };
  };
  navigation.OnNavigatePrevious = registrar(TTagExpander::NavPart::kPrevious);
  navigation.OnNavigateNext = registrar(TTagExpander::NavPart::kNext);
  navigation.OnNavigateMiddle = registrar(TTagExpander::NavPart::kMiddle);

  gallery.SetXnRun(&context.XnRun());
  gallery.SetXnTagUtils(&context.XnTagUtils());
  gallery.SetXnGalleryTmpl(&tmpl);
  gallery.SetXnUsed(&context.XnUsed());
  gallery.SetXnNavigation(&navigation);
  gallery.SetTableName("galleryname" + suffix);
  gallery.SetTableDetail("gallerydetail" + suffix);
  gallery.SetTableText("text" + suffix);
  gallery.SetCurrentPage(FramePage(context));
}

TWebVirtualStructure::TWebVirtualStructure(TWebContext& context) {
  TTagExpander& expander = context.Expander();
  structure.SetXnRun(&context.XnRun());
  structure.SetXnTagUtils(&context.XnTagUtils());
  structure.SetSegment(context.Frame().suffix);
  structure.SetPageId(FramePage(context));
  // The module's instance has no picture size and no site-map spacing until
  // a template sets them.
  structure.SetImWidth(0);
  structure.SetImHeight(0);
  structure.SetSiteMapDownOffset(0);
  structure.SetSiteMapRightIndent(0);
  structure.OnHtmlMenuReturnPage = [&expander](TXnVirtualStructure&, std::string& s, int64_t page) {
    s = expander.GetPageText(std::to_string(page));
  };
  // Menu text goes through the tag expansion in place, so placeholders within it are replaced
  // before the menu is returned.
  structure.OnHtmlMenuTagReplace = [&expander](TXnVirtualStructure&, std::string& s) { expander.ExpandTags(s); };
}

std::string RenderGallery(TWebContext& context, const TGalleryCall& call) {
  const std::optional<int64_t> gallery_id = ParseRequestId(call.gallery_id);
  if (!gallery_id) return {};
  TWebGallery g(context);
  g.gallery.SetGalleryId(*gallery_id);
  g.gallery.SetLang(call.language);
  g.gallery.SetLimStart(call.first_item);
  g.gallery.SetCgiPath(call.server_path);
  g.gallery.SetVs(call.vs);
  g.gallery.SetPm(call.pm);
  // The template number goes to the gallery and its settings to the template object; both are
  // needed. A template id that is not a number falls back to default settings, whereas a bad
  // gallery id above ends the call with empty HTML.
  if (const std::optional<int64_t> tmpl_id = ParseRequestId(call.template_id)) {
    g.gallery.SetTemplateId(*tmpl_id);
    g.tmpl.LoadTemplate(*tmpl_id);
  } else {
    g.tmpl.SetDefaults();
  }
  std::string html;
  g.gallery.Render(html);
  return html;
}

std::string RenderPageTitle(TWebContext& context, int64_t structure_id) {
  TWebVirtualStructure v(context);
  std::string title;
  v.structure.GetTitlePath(structure_id, title);
  return title;
}

std::string RenderSiteStructure(TWebContext& context, const TStructureCall& call) {
  const std::optional<int64_t> structure_id = ParseRequestId(call.structure_id);
  if (!structure_id) return {};
  TWebVirtualStructure w(context);
  TXnVirtualStructure& v = w.structure;
  // Replaces the page the constructor took from the frame with the one named in the call; 0 stands
  // for no page.
  v.SetPageId(ParseRequestId(call.page_id).value_or(0));
  v.SetDomainName(call.domain);
  v.SetStrucId(*structure_id);
  if (const std::optional<int64_t> tmpl_id = ParseRequestId(call.template_id)) {
    v.SetTmplId(*tmpl_id);
    v.LoadPathTemplate();
  } else {
    // No template to read: keep the settings, and read none in GetPath.
    v.SetTmplId(-1);
  }
  std::string html;
  // The tests come after the template is loaded, and their order matters: the map wins over the
  // line menu, and the path is what remains when neither is chosen.
  if (v.UseAsMap()) {
    v.GetSiteMap(html);
  } else if (v.LineMenu()) {
    v.GetLineMenu(html);
  } else {
    v.GetPath(v.StrucId(), v.TmplId(), html);
  }
  return html;
}

std::string RenderHtmlMenu(TWebContext& context, const TStructureCall& call) {
  const std::optional<int64_t> structure_id = ParseRequestId(call.structure_id);
  if (!structure_id) return {};
  TWebVirtualStructure w(context);
  TXnVirtualStructure& v = w.structure;
  v.SetPageId(ParseRequestId(call.page_id).value_or(0));
  v.SetStrucId(*structure_id);
  // A template id that is not a number becomes -1, as in the structure case, and the menu is still
  // rendered.
  v.SetTmplId(ParseRequestId(call.template_id).value_or(-1));
  v.SetMenuTrigger(call.menu_trigger);
  std::string html;
  v.HtmlMenu(html);
  return html;
}

}  // namespace lumen
