/*
 * Reads a site structure, its entries and a template from the database and turns them into
 * navigation text and HTML for one page. The public calls fill shared members (header, map, path,
 * settings) and then compose their output from them with the small link, span and picture helpers.
 * The map runs in id order, the path from the current page upward, so the path is written
 * backwards. GetLineMenu and GetSiteMap read no template and use the settings as they stand.
 */
#include "pageserver/widgets/virtual_structure.h"

#include <set>

#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "pageserver/request/request_ids.h"
#include "pageserver/widgets/html_menus.h"

namespace lumen {
namespace {

std::string Num(int64_t n) { return std::to_string(n); }

// A stored id; NULL and text that is not a number read as -1 (none).
int64_t IdOf(const std::string& value) { return ParseRequestId(value).value_or(-1); }

}  // namespace

// --- reading ---------------------------------------------------------------------

void TXnVirtualStructure::LoadHeader() {
  // Clearing first keeps a missing or unreadable structure from showing the name and delimiter of
  // the one read before.
  site_struc_exist_ = false;
  site_name_.clear();
  delim_.clear();
  space_.clear();
  if (!run_ || !tag_utils_) return;
  auto rows = run_->ReadRows("select sitestruc from sitestruc" + segment_ + " where id = " + Num(struc_id_) +
                             " order by queue");
  if (!rows || rows->RowCount() == 0) return;
  site_struc_exist_ = true;
  const std::string& record = rows->Value(0, 0);
  site_name_ = tag_utils_->GetTagAttr(record, "s", 1, "site");
  delim_ = tag_utils_->GetTagAttr(record, "s", 1, "delim");
  space_ = tag_utils_->GetTagAttr(record, "s", 1, "space") == "true" ? " " : "";
}

void TXnVirtualStructure::LoadMap() {
  map_site_.clear();
  if (!run_) return;
  // The id order matters for the depths below: a parent is found only when it was read before its
  // child.
  auto rows = run_->ReadRows("select id,idf,a,b,c,t from sitestrucd" + segment_ + " where idf = " + Num(struc_id_) +
                             (line_menu_ ? " and c = -1 order by id" : " order by id"));
  if (!rows) return;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    TXnMapSiteItem item;
    item.ItemId = IdOf(rows->Value(r, 0));
    item.ItemIdf = IdOf(rows->Value(r, 1));
    item.Itema = IdOf(rows->Value(r, 2));
    item.Itemb = IdOf(rows->Value(r, 3));
    item.Itemc = IdOf(rows->Value(r, 4));
    item.Itemt = rows->Value(r, 5);
    // With entry 1 at the top, 2 under 1 and 3 under 2, the depths are 0, 1 and 2. An entry whose
    // parent has a higher id or does not exist keeps depth 0.
    if (item.Itemc != -1) {
      // Only entries read before this one count, so depths never loop.
      for (const TXnMapSiteItem& earlier : map_site_) {
        if (earlier.ItemId == item.Itemc) {
          item.ItemIndent = earlier.ItemIndent + 1;
          break;
        }
      }
    }
    map_site_.push_back(std::move(item));
  }
}

void TXnVirtualStructure::BuildPath() {
  path_titles_.clear();
  path_pages_.clear();
  if (!run_) return;
  const std::string table = "sitestrucd" + segment_;
  const std::string where = " where idf = " + Num(struc_id_);
  auto count = run_->ReadRows("select Count(id) from " + table + where);
  // The number of entries bounds the climb. A count that cannot be read gives 0, and then only a
  // top-level entry yields a path.
  int64_t budget = count && count->RowCount() > 0 ? StringToInteger(count->Value(0, 0), 0) : 0;

  auto row = run_->ReadRows("select id,t,a,c from " + table + where + " and a = " + Num(page_id_) + " order by id");
  std::set<int64_t> visited;
  while (row && row->RowCount() > 0) {
    // Noted before the parent is checked, so an entry that names itself as parent is caught at
    // once.
    visited.insert(IdOf(row->Value(0, 0)));
    path_titles_.push_back(row->Value(0, 1));
    path_pages_.push_back(IdOf(row->Value(0, 2)));
    const int64_t parent = IdOf(row->Value(0, 3));
    if (parent < 0) return;
    // Rows that lead back to an entry already on the path have no top.
    if (visited.count(parent) || --budget < 0) break;
    row = run_->ReadRows("select id,t,a,c from " + table + where + " and id = " + Num(parent) + " order by c");
  }
  // A row is still held here only after the break, so a circular path is dropped whole. When a
  // parent's row is not found, the loop ends without a row and the part collected so far stays.
  if (row && row->RowCount() > 0) {
    path_titles_.clear();
    path_pages_.clear();
  }
}

void TXnVirtualStructure::ReadTemplate(int Mode) {
  if (!run_ || !tag_utils_) return;
  auto rows = run_->ReadRows("select tmpl from tmpl" + segment_ + " where id = " + Num(tmpl_id_) + " order by queue");
  if (!rows || rows->RowCount() == 0) return;
  const TXnTagText data(rows->Value(0, 0));
  // Mode 1 sets MenuBehavior alone, so an HTML menu leaves the path settings as they were. Any
  // other mode loads the full set below.
  if (Mode == 1) {
    menu_behavior_ = tag_utils_->SetFieldInteger(data, "data", 0, 1, "1") == 1 ? xnmbhvHIDEUNUSED : xnmbhvOPENUNUESD;
    return;
  }

  struct IntAttr {
    int attr;
    int TXnVirtualStructure::*field;
  };
  // Each table pairs a field number of the stored template with the member it fills, one table per
  // member type. Changing a number makes the member read another field of existing templates.
  static constexpr IntAttr kInts[] = {
      {3, &TXnVirtualStructure::image_id_},           {4, &TXnVirtualStructure::im_width_},
      {5, &TXnVirtualStructure::im_height_},          {6, &TXnVirtualStructure::im_sp_hor_},
      {7, &TXnVirtualStructure::im_sp_vert_},         {12, &TXnVirtualStructure::site_map_down_offset_},
      {13, &TXnVirtualStructure::site_map_right_indent_}, {19, &TXnVirtualStructure::space_item_},
  };
  struct BoolAttr {
    int attr;
    bool TXnVirtualStructure::*field;
  };
  static constexpr BoolAttr kBools[] = {
      {10, &TXnVirtualStructure::use_as_map_},     {11, &TXnVirtualStructure::use_text_symbol_delim_},
      {14, &TXnVirtualStructure::use_first_item_}, {16, &TXnVirtualStructure::use_last_item_},
      {17, &TXnVirtualStructure::last_item_not_use_link_}, {18, &TXnVirtualStructure::line_menu_},
  };
  struct StrAttr {
    int attr;
    std::string TXnVirtualStructure::*field;
  };
  static constexpr StrAttr kStrings[] = {
      {2, &TXnVirtualStructure::link_style_name_}, {8, &TXnVirtualStructure::root_name_},
      {9, &TXnVirtualStructure::text_delim_},      {15, &TXnVirtualStructure::no_link_style_name_},
  };
  // Every listed member is assigned, so a template that is found replaces values given through the
  // setters. That includes LineMenu, which narrows what the next LoadMap reads.
  for (const IntAttr& a : kInts) this->*a.field = tag_utils_->SetFieldInteger(data, "data", 0, 1, std::to_string(a.attr));
  for (const BoolAttr& a : kBools) this->*a.field = tag_utils_->SetFieldBoolean(data, "data", 1, std::to_string(a.attr));
  for (const StrAttr& a : kStrings) this->*a.field = tag_utils_->SetFieldString(data, "data", 1, std::to_string(a.attr));
}

// --- pieces of HTML -----------------------------------------------------------

std::string TXnVirtualStructure::PageLink(const std::string& title, int64_t page) const {
  std::vector<std::string> attrs = {"href=<#serverpath>/page?id=" + Num(page) + "&lg=<#currentlang>"};
  if (!link_style_name_.empty()) attrs.push_back("class=" + link_style_name_);
  return tag_utils_->SetTagData("a", title, true, &attrs);
}

std::string TXnVirtualStructure::Span(const std::string& title, const std::string& style) const {
  if (style.empty()) return title;
  const std::vector<std::string> attrs = {"class=" + style};
  return tag_utils_->SetTagData("span", title, true, &attrs);
}

std::string TXnVirtualStructure::SeparatorPicture(bool with_text) const {
  std::vector<std::string> attrs = {"src=img?n=" + Num(image_id_), "width=" + Num(im_width_),
                                    "height=" + Num(im_height_)};
  if (with_text) {
    if (!text_delim_.empty()) {
      attrs.push_back("alt=" + text_delim_);
      attrs.push_back("title=" + text_delim_);
    }
    if (im_sp_hor_ > 0) attrs.push_back("hspace=" + Num(im_sp_hor_));
    if (im_sp_vert_ > 0) attrs.push_back("vspace=" + Num(im_sp_vert_));
  } else {
    attrs.push_back("vspace=" + Num(im_sp_vert_));
    attrs.push_back("hspace=" + Num(im_sp_hor_));
  }
  attrs.push_back("align=absmiddle");
  return tag_utils_->SetTagData("img", "", false, &attrs);
}

std::string TXnVirtualStructure::Padding() const {
  std::string pad;
  for (int i = 0; i < space_item_; ++i) pad += "&nbsp;";
  return pad;
}

// --- title path and virtual path -------------------------------------------------

void TXnVirtualStructure::GetTitlePath(int64_t StrucId, std::string& Result) {
  Result.clear();
  struc_id_ = StrucId;
  if (!run_ || !tag_utils_) return;
  LoadHeader();
  if (!site_struc_exist_) {
    // The page name is returned as stored, not shortened to PathLimit.
    auto rows = run_->ReadRows("select name from page" + segment_ + " where id = " + Num(page_id_));
    if (rows && rows->RowCount() > 0) Result = rows->Value(0, 0);
    return;
  }
  BuildPath();
  Result = site_name_;
  const std::string joint = space_ + delim_ + space_;
  // Counting down writes from the top: site name "Shop", delimiter "/", Space " " and path titles
  // "Pens", "Office" give "Shop / Office / Pens". Without a site name the top title gets no joint,
  // so the text does not begin with a delimiter.
  for (size_t i = path_titles_.size(); i-- > 0;) {
    const bool first = site_name_.empty() && i + 1 == path_titles_.size();
    Result += first ? path_titles_[i] : joint + path_titles_[i];
  }
  if (static_cast<int64_t>(Result.size()) > path_limit_) {
    // The end is kept because it names the current page. With limit 95 and a site name of 5 the
    // tail is 95 - 10 - 5 = 80, and the 7 characters of the marker bring the result to 92. A site
    // name of 85 or more leaves no tail.
    const int64_t tail = static_cast<int64_t>(path_limit_) - 10 - static_cast<int64_t>(site_name_.size());
    Result = site_name_ + " // ..." + (tail > 0 ? Result.substr(Result.size() - std::min<size_t>(tail, Result.size())) : "");
  }
}

void TXnVirtualStructure::GetPath(int64_t StrucId, int64_t TmplId, std::string& Result) {
  Result.clear();
  struc_id_ = StrucId;
  tmpl_id_ = TmplId;
  if (!run_ || !tag_utils_) return;
  LoadHeader();
  if (!site_struc_exist_) return;
  BuildPath();
  // Must come before Padding, which depends on the SpaceItem the template sets.
  ReadTemplate(0);
  const std::string pad = Padding();
  const bool empty = path_titles_.empty();

  // The top entry alone, without a link. When UseLastItem is set too, the next block overwrites
  // this and the current entry wins.
  if (use_first_item_) {
    Result = empty ? "" : Span(path_titles_.back(), no_link_style_name_);
    if (!use_last_item_) return;
  }
  if (use_last_item_) {
    Result = empty ? "" : Span(path_titles_.front(), no_link_style_name_);
    return;
  }

  std::string separator = pad;
  // Text goes before the picture here, while GetLineMenu prefers the picture. With neither, the
  // padding alone separates.
  if (use_text_symbol_delim_) {
    separator = pad + text_delim_ + pad;
  } else if (image_id_ > 0) {
    separator = SeparatorPicture(true);
  }
  auto append = [&](size_t i) {
    const bool current = i == 0;
    const int64_t page = path_pages_[i];
    Result += separator;
    if (page != -1 && !(current && last_item_not_use_link_)) {
      Result += PageLink(path_titles_[i], page);
    } else {
      Result += Span(path_titles_[i], no_link_style_name_);
    }
  };

  size_t below = path_titles_.size();  // entries still to append, top first
  // The root link takes the first place and all path entries follow; an empty path shows the root
  // alone.
  if (!root_name_.empty()) {
    std::vector<std::string> attrs = {"href=" + domain_name_};
    if (!link_style_name_.empty()) attrs.push_back("class=" + link_style_name_);
    Result = tag_utils_->SetTagData("a", root_name_, true, &attrs);
  } else {
    if (empty) return;
    // The top entry opens the path as bare text and is taken off the count, so the loop does not
    // write it again. With three entries, index 2 is written here and the loop appends 1, then 0.
    Result = path_titles_.back();
    --below;
  }
  while (below-- > 0) append(below);
}

// --- site map and line menu ----------------------------------------------------

void TXnVirtualStructure::GetLineMenu(std::string& Result) {
  Result.clear();
  if (!run_ || !tag_utils_) return;
  // LineMenu has to be set beforehand; without it the map holds the children too, and they all
  // land in the line.
  LoadMap();
  const std::string pad = Padding();
  std::string separator = use_text_symbol_delim_ ? pad + text_delim_ + pad : pad;
  if (image_id_ > 0) separator = SeparatorPicture(false);
  for (size_t i = 0; i < map_site_.size(); ++i) {
    const TXnMapSiteItem& item = map_site_[i];
    if (i > 0) Result += separator;
    Result += item.Itema != -1 ? PageLink(item.Itemt, item.Itema) : Span(item.Itemt, no_link_style_name_);
  }
}

void TXnVirtualStructure::GetSiteMap(std::string& Result) {
  Result.clear();
  if (!run_ || !tag_utils_) return;
  LoadMap();
  if (map_site_.empty()) return;
  const std::string bullet = image_id_ > 0 ? SeparatorPicture(false) : "";
  std::string spacer;
  // An offset of 0 or less leaves the spacer empty, and no rows are put between the entries.
  if (site_map_down_offset_ > 0) {
    const std::vector<std::string> attrs = {"src=img?n=0", "width=1", "height=" + Num(site_map_down_offset_)};
    spacer = tag_utils_->SetTagData("img", "", false, &attrs);
  }
  auto row = [](const std::string& content) { return "<tr><td>" + content + "</td></tr>"; };

  std::string rows;
  for (size_t i = 0; i < map_site_.size(); ++i) {
    const TXnMapSiteItem& item = map_site_[i];
    const std::string entry =
        item.Itema != -1 ? PageLink(item.Itemt, item.Itema) : Span(item.Itemt, link_style_name_);
    if (i == 0) {
      rows += row(bullet + entry);
      continue;
    }
    if (!spacer.empty()) rows += row(spacer);
    std::string indent;
    if (item.Itemc != -1) {
      // Depth 2 with the default indent of 10 gives width 20. A child whose parent was not found
      // has depth 0, and its width becomes 1 instead of 0.
      const int64_t width = item.ItemIndent * site_map_right_indent_;
      const std::vector<std::string> attrs = {"src=img?n=0", "height=1", "width=" + Num(width == 0 ? 1 : width)};
      indent = tag_utils_->SetTagData("img", "", false, &attrs);
    }
    rows += row(indent + bullet + entry);
  }
  const std::vector<std::string> attrs = {"width=100%", "border=0", "cellspacing=0", "cellpadding=0"};
  Result = tag_utils_->SetTagData("table", rows, true, &attrs);
}

// --- HTML menu ---------------------------------------------------------------------

std::string TXnVirtualStructure::MenuEntryHtml(const TXnMapSiteItem& item) {
  // The order matters: the second event expands placeholders in the text the first one supplied.
  auto page_html = [this](int64_t page) {
    std::string html;
    if (OnHtmlMenuReturnPage) OnHtmlMenuReturnPage(*this, html, page);
    if (OnHtmlMenuTagReplace) OnHtmlMenuTagReplace(*this, html);
    return html;
  };
  std::string html = page_html(item.Itema);
  // The entry of the page shown takes its "active" look.
  if (item.Itemb > 0 && FirstPageLink(html) == page_id_) html = page_html(item.Itemb);
  // Done last, because the active look replaces the whole HTML and would lose links changed
  // earlier.
  CarryMenuEntry(html, struc_id_, item.ItemId);
  return html;
}

void TXnVirtualStructure::HtmlMenu(std::string& Result) {
  Result.clear();
  if (!run_ || !tag_utils_) return;
  LoadMap();
  // The open entries depend on MenuBehavior, so it is read before they are worked out. LineMenu is
  // not touched here; if it is still set, the map above holds top-level entries only.
  ReadTemplate(1);
  const std::set<int64_t> open = HtmlMenuOpenEntries(map_site_, menu_trigger_, menu_behavior_);
  std::string rows;
  for (const TXnMapSiteItem& item : map_site_) {
    // Top-level entries pass whatever the trigger is; a child needs its id in the open set.
    if (item.Itemc != -1 && !open.count(item.ItemId)) continue;
    // An entry without a page has no text to show. Its children are judged on their own and may
    // still appear.
    if (item.Itema == -1) continue;
    rows += "<tr><td>" + MenuEntryHtml(item) + "</td></tr>";
  }
  if (!rows.empty()) Result = "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\">" + rows + "</table>";
}

}  // namespace lumen
