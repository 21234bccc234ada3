#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumen {

class TXnRun;
class TXnTagUtils;
class TXnVirtualStructure;

// How an HTML menu opens around the entry last clicked.
enum TXnMenuBehavior {
  xnmbhvOPENUNUESD = 0,  // the trigger's children and the siblings of its ancestors
  xnmbhvHIDEUNUSED = 1,  // the trigger's children (its siblings when it has none)
};

// One entry of a published site structure (a row of sitestrucd).
struct TXnMapSiteItem {
  int64_t ItemId = 0;      // number within the structure
  int64_t ItemIdf = 0;     // structure id
  int64_t Itema = 0;       // page id, -1 for none
  int64_t Itemb = 0;       // second page id (the menu's "active" look), -1 for none
  int64_t Itemc = 0;       // parent's ItemId, -1 for a top-level entry
  std::string Itemt;       // title
  int64_t ItemIndent = 0;  // depth
};
using TXnMapSiteCollection = std::vector<TXnMapSiteItem>;

// Expands the placeholders of a menu entry's HTML in place.
using TXnHtmlMenuTagReplaceEvents = std::function<void(TXnVirtualStructure& Sender, std::string& Str)>;
// Supplies in Str the HTML of the text of page `Indx`.
using TXnHtmlMenuReturnPageEvents =
    std::function<void(TXnVirtualStructure& Sender, std::string& Str, int64_t Indx)>;

// Turns a published site structure into the navigation a page shows: the
// title path of the current page, the breadcrumb ("virtual path"), a site
// map, a one-line menu of the top-level entries, and HTML menus opened at
// the entry the visitor clicked last.
//
// Everything is read again for each call from the tables + Segment; the map
// and the path hold the last structure read. Structure rows that point at
// each other in a circle end every walk after at most as many steps as the
// structure has entries. The runner and tag utilities are linked, not owned,
// and must outlive the calls; without either every call gives empty results.
class TXnVirtualStructure {
 public:
  TXnVirtualStructure() = default;
  TXnVirtualStructure(const TXnVirtualStructure&) = delete;
  TXnVirtualStructure& operator=(const TXnVirtualStructure&) = delete;

  // --- links and the request -----------------------------------------------
  TXnRun* XnRun() const { return run_; }
  void SetXnRun(TXnRun* value) { run_ = value; }
  TXnTagUtils* XnTagUtils() const { return tag_utils_; }
  void SetXnTagUtils(TXnTagUtils* value) { tag_utils_ = value; }
  int64_t PageId() const { return page_id_; }  // the page being built
  void SetPageId(int64_t value) { page_id_ = value; }
  const std::string& Segment() const { return segment_; }  // table suffix
  void SetSegment(std::string value) { segment_ = std::move(value); }
  int64_t StrucId() const { return struc_id_; }
  void SetStrucId(int64_t value) { struc_id_ = value; }
  int64_t TmplId() const { return tmpl_id_; }
  void SetTmplId(int64_t value) { tmpl_id_ = value; }
  const std::string& DomainName() const { return domain_name_; }
  void SetDomainName(std::string value) { domain_name_ = std::move(value); }
  // The request's "pm": the menu entry clicked last, -1 when none.
  int64_t MenuTrigger() const { return menu_trigger_; }
  void SetMenuTrigger(int64_t value) { menu_trigger_ = value; }

  // --- the structure record -------------------------------------------------
  const std::string& SiteName() const { return site_name_; }
  const std::string& Delim() const { return delim_; }
  const std::string& Space() const { return space_; }
  bool SiteStrucExist() const { return site_struc_exist_; }
  int PathLimit() const { return path_limit_; }
  void SetPathLimit(int value) { path_limit_ = value; }
  const TXnMapSiteCollection& MapSite() const { return map_site_; }
  // The path of the last BuildPath, the current page's entry first.
  const std::vector<std::string>& PathTitles() const { return path_titles_; }
  const std::vector<int64_t>& PathPages() const { return path_pages_; }

  // --- virtual-path template --------------------------------------------
  const std::string& LinkStyleName() const { return link_style_name_; }
  void SetLinkStyleName(std::string value) { link_style_name_ = std::move(value); }
  const std::string& NoLinkStyleName() const { return no_link_style_name_; }
  void SetNoLinkStyleName(std::string value) { no_link_style_name_ = std::move(value); }
  int ImageId() const { return image_id_; }
  void SetImageId(int value) { image_id_ = value; }
  int ImWidth() const { return im_width_; }
  void SetImWidth(int value) { im_width_ = value; }
  int ImHeight() const { return im_height_; }
  void SetImHeight(int value) { im_height_ = value; }
  int ImSpHor() const { return im_sp_hor_; }
  void SetImSpHor(int value) { im_sp_hor_ = value; }
  int ImSpVert() const { return im_sp_vert_; }
  void SetImSpVert(int value) { im_sp_vert_ = value; }
  const std::string& RootName() const { return root_name_; }
  void SetRootName(std::string value) { root_name_ = std::move(value); }
  const std::string& TextDelim() const { return text_delim_; }
  void SetTextDelim(std::string value) { text_delim_ = std::move(value); }
  bool UseAsMap() const { return use_as_map_; }
  void SetUseAsMap(bool value) { use_as_map_ = value; }
  bool UseTextSymbolDelim() const { return use_text_symbol_delim_; }
  void SetUseTextSymbolDelim(bool value) { use_text_symbol_delim_ = value; }
  int SiteMapDownOffset() const { return site_map_down_offset_; }
  void SetSiteMapDownOffset(int value) { site_map_down_offset_ = value; }
  int SiteMapRightIndent() const { return site_map_right_indent_; }
  void SetSiteMapRightIndent(int value) { site_map_right_indent_ = value; }
  bool UseFirstItem() const { return use_first_item_; }
  void SetUseFirstItem(bool value) { use_first_item_ = value; }
  bool UseLastItem() const { return use_last_item_; }
  void SetUseLastItem(bool value) { use_last_item_ = value; }
  bool LastItemNotUseLink() const { return last_item_not_use_link_; }
  void SetLastItemNotUseLink(bool value) { last_item_not_use_link_ = value; }
  bool LineMenu() const { return line_menu_; }
  void SetLineMenu(bool value) { line_menu_ = value; }
  int SpaceItem() const { return space_item_; }
  void SetSpaceItem(int value) { space_item_ = value; }
  // --- HTML menu template -------------------------------------------------
  TXnMenuBehavior MenuBehavior() const { return menu_behavior_; }
  void SetMenuBehavior(TXnMenuBehavior value) { menu_behavior_ = value; }

  TXnHtmlMenuTagReplaceEvents OnHtmlMenuTagReplace;
  TXnHtmlMenuReturnPageEvents OnHtmlMenuReturnPage;

  // --- operations -------------------------------------------------------
  // Reads the structure record of StrucId: SiteStrucExist, SiteName, Delim
  // and Space (" " when its "space" is "true").
  void LoadHeader();
  // Reads the entries of StrucId in id order (only the top-level ones with
  // LineMenu) into MapSite, with their depths.
  void LoadMap();
  // The path from the current page's entry (the first one naming PageId) up
  // to the top; empty when the page is not in the structure.
  void BuildPath();
  // Reads template TmplId: mode 0 the virtual-path settings, mode 1 the HTML
  // menu's MenuBehavior. A template without rows changes nothing.
  void ReadTemplate(int Mode);
  void LoadPathTemplate() { ReadTemplate(0); }

  // The title of the current page: the site name and the titles from the top
  // down, joined by Delim (with Space around it), shortened to PathLimit;
  // the page's own name when structure `StrucId` does not exist.
  void GetTitlePath(int64_t StrucId, std::string& Result);
  // The breadcrumb of the current page in structure `StrucId` with template
  // `TmplId`; empty when the structure does not exist.
  void GetPath(int64_t StrucId, int64_t TmplId, std::string& Result);
  // The site map (a table of all entries) and the line menu (the top-level
  // entries in one line) of StrucId with the loaded template.
  void GetSiteMap(std::string& Result);
  void GetLineMenu(std::string& Result);
  // The HTML menu of StrucId with template TmplId, opened at MenuTrigger; each
  // shown entry's HTML comes from its page through the two events, and its
  // links carry the structure and the entry so the next page opens there.
  void HtmlMenu(std::string& Result);

 private:
  // Link to page `page` with `title` (class LinkStyleName when set).
  std::string PageLink(const std::string& title, int64_t page) const;
  // `title` in a span of class `style`, or bare when `style` is empty.
  std::string Span(const std::string& title, const std::string& style) const;
  // The separator picture; `with_text` adds TextDelim as alt and title and
  // leaves out spacings that are not above 0.
  std::string SeparatorPicture(bool with_text) const;
  std::string Padding() const;
  // The HTML of entry `item` for the menu: its page's text expanded, the
  // active look's when it links to the page shown, its links carrying the
  // entry.
  std::string MenuEntryHtml(const TXnMapSiteItem& item);

  TXnRun* run_ = nullptr;
  TXnTagUtils* tag_utils_ = nullptr;
  int64_t page_id_ = 0;
  std::string segment_;
  int64_t struc_id_ = 0;
  int64_t tmpl_id_ = 0;
  std::string domain_name_;
  int64_t menu_trigger_ = 0;

  std::string site_name_, delim_, space_;
  bool site_struc_exist_ = false;
  int path_limit_ = 95;
  TXnMapSiteCollection map_site_;
  std::vector<std::string> path_titles_;  // current page first
  std::vector<int64_t> path_pages_;

  std::string link_style_name_;
  int image_id_ = 0;
  int im_width_ = 1;
  int im_height_ = 1;
  int im_sp_hor_ = 0;
  int im_sp_vert_ = 0;
  std::string root_name_, text_delim_;
  bool use_as_map_ = false;
  bool use_text_symbol_delim_ = false;
  int site_map_down_offset_ = 2;
  int site_map_right_indent_ = 10;
  bool use_first_item_ = false;
  std::string no_link_style_name_;
  bool use_last_item_ = false;
  bool last_item_not_use_link_ = false;
  bool line_menu_ = false;
  int space_item_ = 1;
  TXnMenuBehavior menu_behavior_ = xnmbhvOPENUNUESD;
};

}  // namespace lumen
