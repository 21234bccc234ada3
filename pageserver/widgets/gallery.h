#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pageserver/widgets/gallery_tmpl.h"

namespace lumen {

class TXnNavigation;
class TXnRun;
class TXnTagUtils;
class TXnUsed;

// A name part of a page as the pages table holds it.
struct TXnGalleryPageName {
  std::string name, lang;
  int64_t queue = 0;
};

// A published gallery: an ordered list of item pages in gallerydetail, named
// in galleryname. Stores the items of an upload, renders one gallery page
// (paged, or rotating through the items on every view) and finds the
// gallery page that shows an item for the site search.
//
// Every link is set by the owner and must outlive the calls; none is owned.
// A missing link makes the operations that need it do nothing and answer 0,
// false or -1. Counts and positions are 64-bit.
class TXnGallery {
 public:
  TXnGallery() = default;
  TXnGallery(const TXnGallery&) = delete;
  TXnGallery& operator=(const TXnGallery&) = delete;

  // --- links -------------------------------------------------------------
  TXnRun* XnRun() const { return run_; }
  void SetXnRun(TXnRun* value) { run_ = value; }
  TXnTagUtils* XnTagUtils() const { return tag_utils_; }
  void SetXnTagUtils(TXnTagUtils* value) { tag_utils_ = value; }
  TXnGalleryTmpl* XnGalleryTmpl() const { return tmpl_; }
  void SetXnGalleryTmpl(TXnGalleryTmpl* value) { tmpl_ = value; }
  TXnUsed* XnUsed() const { return used_; }
  void SetXnUsed(TXnUsed* value) { used_ = value; }
  TXnNavigation* XnNavigation() const { return navigation_; }
  void SetXnNavigation(TXnNavigation* value) { navigation_ = value; }

  // --- tables (names with the host's suffix) -----------------------------
  const std::string& TableName() const { return table_name_; }  // galleryname
  void SetTableName(std::string value) { table_name_ = std::move(value); }
  const std::string& TableDetail() const { return table_detail_; }  // gallerydetail
  void SetTableDetail(std::string value) { table_detail_ = std::move(value); }
  const std::string& TableText() const { return table_text_; }  // text
  void SetTableText(std::string value) { table_text_ = std::move(value); }

  // --- the gallery and the page being built ------------------------------
  int64_t GalleryId() const { return gallery_id_; }
  void SetGalleryId(int64_t value) { gallery_id_ = value; }
  int64_t TemplateId() const { return template_id_; }
  void SetTemplateId(int64_t value) { template_id_ = value; }
  // 0-based position of the first item shown.
  int64_t LimStart() const { return lim_start_; }
  void SetLimStart(int64_t value) { lim_start_ = value; }
  // Insert statements sent together by SaveItems; kept within 1..100.
  int InsertIteration() const { return insert_iteration_; }
  void SetInsertIteration(int value);
  const std::string& DomainName() const { return domain_name_; }
  void SetDomainName(std::string value) { domain_name_ = std::move(value); }
  const std::string& CgiPath() const { return cgi_path_; }
  void SetCgiPath(std::string value) { cgi_path_ = std::move(value); }
  // Id of the page being built: it never shows itself as an item.
  int64_t CurrentPage() const { return current_page_; }
  void SetCurrentPage(int64_t value) { current_page_ = value; }
  const std::string& Lang() const { return lang_; }
  void SetLang(std::string value) { lang_ = std::move(value); }
  int64_t Vs() const { return vs_; }
  void SetVs(int64_t value) { vs_ = value; }
  int64_t Pm() const { return pm_; }
  void SetPm(int64_t value) { pm_ = value; }

  // --- read-only ------------------------------------------------------------
  int64_t Limit() const { return limit_; }  // items per gallery page
  const std::string& LimitWord() const { return limit_word_; }
  const std::string& SkipWord() const { return skip_word_; }
  const std::string& TemplateWord() const { return template_word_; }
  const std::string& GalleryIdWord() const { return gallery_id_word_; }
  int MaxNavPageView() const { return tmpl_ ? tmpl_->MaxNavPageView() : 0; }
  std::string StrNext() const { return tmpl_ ? tmpl_->StrNext() : std::string(); }
  std::string StrPrevios() const { return tmpl_ ? tmpl_->StrPrevios() : std::string(); }

  // --- upload -----------------------------------------------------------
  // Deletes every item row of GalleryId from TableDetail.
  void DeleteItems();
  // Empties the pending list.
  void ClearItems();
  // Appends each ";"-terminated part of `Data` (item ids, "12;15;9;") to the
  // pending list; text after the last ";" and parts that are not integers
  // are ignored.
  void AddItems(const std::string& Data);
  // Inserts the pending items as rows (GalleryId, position from 1, item id),
  // InsertIteration rows per statement.
  void SaveItems();
  const std::vector<int64_t>& PendingItems() const { return pending_; }

  // --- rendering --------------------------------------------------------
  // Builds the gallery page of GalleryId from LimStart with the loaded
  // template into `Html`: the table, then (without rotation) the navigation,
  // whose three parts the navigation hands to its events and whose place in
  // the table becomes "<#navprev=G>", "<#navmiddle=G>" and "<#navnext=G>"
  // joined by the navigation's Indent. A rotating gallery advances its
  // stored start with one atomic update, so concurrent views lose no step.
  // Answers the number of items of the gallery; 0 and no output without
  // every link, and for a template with no rows or no columns.
  int64_t Render(std::string& Html);
  // Fills the list of items to show and answers the count the navigation
  // pages through (all items of the gallery; for a rotating gallery the
  // rows read).
  int64_t LoadItems();
  const std::vector<TXnGalleryItem>& Items() const { return items_; }

  // --- search -----------------------------------------------------------
  // For a search hit on item page `ItemId`: the gallery, its template, the
  // page that shows the gallery and the skip of the gallery page holding the
  // item, as texts (empty when not found). False when the item is in no
  // gallery or the template has no cells.
  bool FindItem(std::string& GalleryId, std::string& TmplId, int64_t ItemId, std::string& PageId,
                std::string& Skip);
  // FindItem for an item whose first place, gallery `Gallery` at position
  // `Position`, the caller has read already (the first of its places in
  // position order).
  // With `PageRequired`, false as soon as no text shows the gallery (there
  // is no page to link to), without reading its template.
  // A gallery is read once per request however many of its items are
  // asked for.
  bool FindItemAt(std::string& GalleryId, std::string& TmplId, int64_t Gallery, int64_t Position,
                  std::string& PageId, std::string& Skip, bool PageRequired = false);
  // The name parts of the page the last FindItemAt found, by language then
  // part, when they came with the gallery's read (a site whose key of the
  // galleries its texts name is current); none otherwise.
  const std::optional<std::vector<TXnGalleryPageName>>& PageNames() const { return page_names_; }
  // The galleries and positions of item `ItemId`, in position order; true
  // when there was at least one.
  bool GetItemPlaces(std::vector<std::string>& Galleries, std::vector<std::string>& Positions,
                     int64_t ItemId);
  // The id of the first text (in part order; texts on the same part in id
  // order where the key of the galleries the texts name is current) that
  // shows gallery `GalleryId`, and in `TmplId` the template its gallery
  // placeholder names (0 when not a number); -1 when no text shows it.
  int64_t FindGalleryText(int64_t GalleryId, int64_t& TmplId);
  // FindGalleryText, and in `Items` the items of the gallery, read together.
  int64_t FindGalleryText(int64_t GalleryId, int64_t& TmplId, int64_t& Items);

 private:
  bool Linked() const;
  // Reads "select di, sn ..." rows into items_, leaving out CurrentPage;
  // answers the rows read.
  int64_t ReadItems(const std::string& sql);
  // Advances the stored start of a rotating gallery by one atomic update;
  // answers the start before the update, -1 when the gallery has no row.
  int64_t AdvanceRotation(int64_t total);
  int64_t ItemCount(int64_t gallery_id);

  // What FindItemAt needs of a gallery: the text that shows it (-1 for
  // none), the template its placeholder names, its item count, the page
  // that shows the text (unknown until read) and that page's name parts
  // when read with the rest.
  struct TGalleryPage {
    int64_t text_id = -1, tmpl_id = 0, items = 0;
    std::optional<std::string> page_id;
    std::optional<std::vector<TXnGalleryPageName>> names;
  };
  TGalleryPage& GalleryPage(int64_t gallery);
  // All of it in one read through the key; false when the key is missing
  // or not current.
  bool ReadGalleryPage(int64_t gallery, TGalleryPage& found);

  TXnRun* run_ = nullptr;
  TXnTagUtils* tag_utils_ = nullptr;
  TXnGalleryTmpl* tmpl_ = nullptr;
  TXnUsed* used_ = nullptr;
  TXnNavigation* navigation_ = nullptr;
  std::string table_name_, table_detail_, table_text_;
  int64_t gallery_id_ = 0;
  int64_t template_id_ = 0;
  int64_t lim_start_ = 0;
  int insert_iteration_ = 1;
  std::string domain_name_, cgi_path_;
  int64_t current_page_ = 0;
  std::string lang_;
  int64_t vs_ = 0;
  int64_t pm_ = 0;
  int64_t limit_ = 0;
  // The gallery's words in the page addresses of its navigation.
  std::string limit_word_, skip_word_ = "gskip", template_word_ = "gtmpl", gallery_id_word_ = "gid";
  std::vector<int64_t> pending_;        // items of an upload
  std::vector<TXnGalleryItem> items_;   // items of the page being rendered
  // The site has no key of the galleries its texts name (its read failed).
  bool no_text_key_ = false;
  // The key is not current: galleries are found as before.
  bool stale_text_key_ = false;
  std::map<int64_t, TGalleryPage> gallery_pages_;  // by gallery, for the request
  std::optional<std::vector<TXnGalleryPageName>> page_names_;
};

}  // namespace lumen
