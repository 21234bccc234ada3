#pragma once

#include <string>
#include <vector>

#include "editor/core/binding/data_frame_manager.h"

namespace lumen {

class TPartitionString;
class TXnBlobDataExchange;
class TXnModifWarn;
class TXnRun;
class TXnTagUtils;

// One row of the site's language list: "en English", its charset entry and
// whether it is the default language.
struct TXnSiteLang {
  std::string Language;
  std::string Charset;
  bool Default = false;
  bool operator==(const TXnSiteLang&) const = default;
};
using TXnSiteLangs = std::vector<TXnSiteLang>;

// The language and charset choices of the preferences window, in order.
const std::vector<std::string>& SiteLanguageChoices();
const std::vector<std::string>& SiteCharsetChoices();

// The packed "lang" value: one element i per row, its text the language,
// attribute v the charset and s="1" on the default; attributes URL-encoded.
std::string PackSiteLangs(const TXnSiteLangs& langs);
TXnSiteLangs UnpackSiteLangs(const std::string& packed, TXnTagUtils& tags);

// The language list commands of the preferences window.
class TXnSiteLangList {
 public:
  TXnSiteLangs Rows;
  // Add is enabled only for a pair not yet in the list.
  bool CanAdd(const std::string& language, const std::string& charset) const;
  void Add(const std::string& language, const std::string& charset);
  void Edit(int index, const std::string& language, const std::string& charset);
  // Deletes the row; answers the row to select (the one before, or the new
  // first), -1 when the list is empty.
  int Delete(int index);
  // A click on a row: ticking it removes every other tick.
  void Tick(int index, bool ticked);
  // The default labels show the last ticked row; with none ticked the first
  // row is ticked. Answers the default's index (-1 for an empty list).
  int RefreshDefault();
};

// Tags of the site record, in the order of the binding's items.
struct TXnSitePrefTag {
  const char* Tag;
  TXnDMFType Type;
};
inline constexpr int kXnSitePrefCount = 10;
extern const TXnSitePrefTag kXnSitePrefTags[kXnSitePrefCount];

// What the preferences window shows and stores.
struct TXnSitePrefs {
  std::string SiteName;
  bool PagesPseudo = false;
  bool ImagesPseudo = false;
  std::string DelimTitle = "::";
  bool AddSpaces = false;
  bool AddSiteName = false;
  std::string Domain;
  std::string FlashVers;
  TXnSiteLangs Langs;
  int FileSizeLimit = 0;  // kilobytes, 0 to 500
  std::string ServerPath;
  bool operator==(const TXnSitePrefs&) const = default;
};

// Wires a manager for the site record to the data module's components, its
// changes reported to the unsaved-change item "Preference".
void WirePreferenceManager(TXnDataFrameManager& manager, TXnRun& run, TXnTagUtils& tags, TXnBlobDataExchange& blob,
                           TPartitionString& splitter, TXnModifWarn& warn);

// The site record: one rtree row of type "site" and its data string. The
// manager must be wired (runner, tag utils, parts exchange, unsaved-change
// register); this sets its object type and items.
class TXnSitePreferences {
 public:
  TXnSitePreferences(TXnDataFrameManager& manager, TXnTagUtils& tags);

  // AGetPreference: false (defaults left) unless exactly one site row exists
  // and it was read whole.
  bool Load(TXnSitePrefs& prefs);
  // A statement of the last Load failed: what it gives is not the stored
  // record, and Apply refuses to write it over the record.
  bool ReadFailed() const { return read_failed_; }
  // AApply: creates the row when there is none, raises the site structures'
  // versions when the name or separator changed, and saves the name and
  // every item. False when refused (blank or too long name, a line break in
  // the domain or server path, limit out of range, the record not read) or
  // not saved (WriteFailed).
  //
  // The tables keep no transactions, so the writes are ordered to leave the
  // record readable whole after any one of them: the structures' versions
  // first (a raise without the save only republishes them), then the
  // manager's save, whose new parts are staged and switched in together
  // with the row's name in one statement.
  bool Apply(const TXnSitePrefs& prefs);
  const std::string& LastError() const { return last_error_; }
  // The last Apply was cut off by the database (not refused by a rule).
  bool WriteFailed() const { return write_failed_; }
  int SiteId() const { return manager_.ObjectId; }

 private:
  void ToItems(const TXnSitePrefs& prefs);
  TXnDataFrameManager& manager_;
  TXnTagUtils& tags_;
  std::string loaded_name_, loaded_delim_;
  std::string extras_;  // elements of the data string this window does not show
  std::string last_error_;
  bool read_failed_ = false;
  bool write_failed_ = false;
};

}  // namespace lumen
