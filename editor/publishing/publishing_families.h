#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/publishing/object_converters.h"
#include "editor/publishing/web_talking.h"

namespace lumen {

// The object families the site is published in, one publishing component
// each, in the order of the synchronizing window's tabs.
enum class TXnWebFamily : uint8_t {
  kCss, kFlash, kMeta, kMisc, kPage, kPicts, kSiteStruc, kSearchMachineField, kStruc,
  kText, kTmplMenu, kLinks, kBack, kSearchMachineTmpl, kLang, kTextTmpl, kGalleryField,
  kGalleryTmpl, kFormAction, kVirtPathTmpl, kFavIcon, kVotes, kVotesTmpl, kHtmlMenu,
  kHtmlMenuTmpl, kUsers, kRegisterUser, kUsedPage,
};

// Upload field sets of the families.
enum class TXnUploadFields : uint8_t {
  kMimeTyped,   // id, mime = type word, queue, v, name, data
  kMisc,        // as kMimeTyped, then language
  kFlash,       // id, mime (per object), queue, v, name, data
  kMeta,        // id, m, at, queue, v, name, data
  kPage,        // id, st, queue, v, name, data
  kStruc,       // id, fline, queue, v, name, data
  kText,        // id, queue, v, name, data, tmpl
  kTyped,       // id, type = type word, queue, v, name, data
  kPlain,       // id, queue, v, name, data
  kLang,        // id, data
  kUsers,       // id, name, v, data
  kUsedPage,    // id, uid, did, uid
};

// The fixed settings of one family.
struct TXnWebFamilySetup {
  TXnWebFamily family;
  std::string_view name;           // the component's name
  std::string_view object_type;    // rtree.type or pattern
  std::string_view web_table;
  std::string_view in_path;
  std::string_view mime_type;      // type word of the list request
  std::string_view object_mode;    // mode word of one-object deletes
  std::string_view del_all;        // delete-all command
  int status_index;
  int report_index;
  TXnUploadFields fields;
  std::string_view type_word;      // the "mime" or "type" field's fixed value
};

// Every family, in enumeration order.
const std::vector<TXnWebFamilySetup>& WebFamilySetups();
const TXnWebFamilySetup& WebFamilySetup(TXnWebFamily family);

// Gives `component` the settings of `family`: table, paths, words, upload
// fields, listed labels, storage style, per-language publishing and list
// kinds. Connection, services and controls are the owner's to set.
void SetupFamily(TXnWebTalking& component, TXnWebFamily family);

// Binds the family's converter (and its other family handlers) to
// `converters`, which must outlive the component. Answers whether one was
// bound (every family has one).
bool BindFamilyConverters(TXnWebTalking& component, TXnWebFamily family,
                          TXnObjectConverters& converters);

// The language family's repository side: the site languages, compared by
// charset (the family compares names).
void GetRepLang(TXnWebTalking& component);
// The visitor family's repository side: the local table `users`.
void GetRepUsers(TXnWebTalking& component, TXnRun& run);

}  // namespace lumen
