/*
 * Loads, checks and stores the site record, and holds the list logic for its languages. The tag
 * table fixes the order of the manager's items; the constructor registers them, Load reads them by
 * position and ToItems fills them by the same positions. Load also sets aside the elements this
 * window does not know, and a callback appends them to the data string at each save. Load should
 * come before Apply: it supplies those elements and the name and separator that Apply compares
 * with, and a failed read makes Apply refuse until a later Load gets through.
 */
#include "editor/core/admin/site_preferences.h"

#include <algorithm>
#include <cstdint>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/binding/element_tags.h"
#include "foundation/blob_exchange.h"
#include "foundation/http_coder.h"
#include "foundation/run.h"
#include "foundation/site_charsets.h"
#include "foundation/tag_utils.h"

namespace lumen {

// Position is the only link between a tag and its field: Load and ToItems use bare indexes, such
// as 7 for "lang" and 8 for "fsizelim". Moving or inserting an entry means changing both methods
// and kXnSitePrefCount with it.
const TXnSitePrefTag kXnSitePrefTags[kXnSitePrefCount] = {
    {"ppseudo", xndmfBoolean},  {"ipseudo", xndmfBoolean}, {"delimtitle", xndmfString},
    {"addspaces", xndmfBoolean}, {"addsitename", xndmfBoolean}, {"domain", xndmfString},
    {"flashvers", xndmfString}, {"lang", xndmfString},      {"fsizelim", xndmfInteger},
    {"serverpath", xndmfString},
};

const std::vector<std::string>& SiteLanguageChoices() {
  static const std::vector<std::string> v = {
      "af Afrikaans", "sq Albanian", "ar Arabic (needs subtype)", "eu Basque", "br Breton", "bg Bulgarian",
      "be Belarusian", "ca Catalan", "zh Chinese (needs subtype)", "hr Croatian", "cs Czech", "da Danish",
      "nl Dutch (Standard)", "en English", "et Estonian", "fo Faeroese", "fa Farsi", "fi Finnish",
      "fr French (Standard)", "gd Gaelic (Scotland)", "de German (Standard)", "el Greek", "he Hebrew", "hi Hindi",
      "hu Hungarian", "is Icelandic", "id Indonesian", "it Italian (Standard)", "ja Japanese", "ko Korean",
      "lv Latvian", "lt Lithuanian", "mk Macedonian", "ms Malaysian", "mt Maltese",
      "no Norwegian (Bokmal/Nynorsk)", "pl Polish", "pt Portuguese (Standard)", "rm Rhaeto-Romanic",
      "ro Romanian", "ru Russian", "sz Sami (Lappish)", "sr Serbian (Cyrillic/Latin)", "tn Setswana", "sk Slovak",
      "sl Slovenian", "es Spanish (Spain)", "sx Sutu", "sv Swedish", "th Thai", "ts Tsonga", "tr Turkish",
      "uk Ukrainian", "ur Urdu", "vi Vietnamese", "xh Xhosa", "yi Yiddish", "zu Zulu"};
  return v;
}

const std::vector<std::string>& SiteCharsetChoices() {
  // Filled once, at the first call, in the order of SiteCharsets(); the returned reference stays
  // valid from then on.
  static const std::vector<std::string> v = [] {
    std::vector<std::string> names;
    for (const TXnSiteCharset& c : SiteCharsets()) names.emplace_back(c.Display);
    return names;
  }();
  return v;
}

std::string PackSiteLangs(const TXnSiteLangs& langs) {
  TXnHttpCoder coder;
  std::string out;
  for (const TXnSiteLang& l : langs) {
    // The charset is encoded so that a quote in it can not end the attribute. The language goes in
    // as plain element text, and UnpackSiteLangs reads it back without decoding.
    out += "<i v=\"" + coder.HttpEncoder(l.Charset) + "\"";
    if (l.Default) out += " s=\"1\"";
    out += ">" + l.Language + "</i>";
  }
  return out;
}

TXnSiteLangs UnpackSiteLangs(const std::string& packed, TXnTagUtils& tags) {
  TXnSiteLangs out;
  TXnHttpCoder coder;
  const int n = packed.empty() ? 0 : tags.GetTagCount(packed, "i");
  // Elements are numbered from 1, so the loop runs up to and including n. An empty string gives n
  // = 0 and an empty list.
  for (int k = 1; k <= n; ++k) {
    TXnSiteLang l;
    l.Language = tags.GetTagData(packed, "i", k);
    l.Charset = coder.HttpDecoder(tags.GetTagAttr(packed, "i", k, "v"));
    // A missing attribute, or one with another value than "1", means not the default.
    l.Default = tags.GetTagAttr(packed, "i", k, "s") == "1";
    out.push_back(std::move(l));
  }
  return out;
}

// ---- TXnSiteLangList ----------------------------------------------------------

bool TXnSiteLangList::CanAdd(const std::string& language, const std::string& charset) const {
  // Only the exact pair is a duplicate: the same language may be added again with another charset.
  if (language.empty() || charset.empty()) return false;
  return std::none_of(Rows.begin(), Rows.end(), [&](const TXnSiteLang& l) {
    return l.Language == language && l.Charset == charset;
  });
}

void TXnSiteLangList::Add(const std::string& language, const std::string& charset) {
  // Rows.empty() is evaluated before the row goes in, so the first row of a list starts as the
  // default. The pair is not checked here; CanAdd is for the caller to ask.
  Rows.push_back({language, charset, Rows.empty()});
  RefreshDefault();
}

void TXnSiteLangList::Edit(int index, const std::string& language, const std::string& charset) {
  if (index < 0 || index >= static_cast<int>(Rows.size())) return;
  // The tick is left as it was, so editing the default row keeps it the default.
  Rows[index].Language = language;
  Rows[index].Charset = charset;
  RefreshDefault();
}

int TXnSiteLangList::Delete(int index) {
  if (index < 0 || index >= static_cast<int>(Rows.size())) return -1;
  Rows.erase(Rows.begin() + index);
  // When the deleted row was the default, this passes the tick to the new first row.
  RefreshDefault();
  if (Rows.empty()) return -1;
  // Deleting index 2 of three rows selects 1; deleting index 0 selects 0, the row that moved up.
  return std::max(0, index - 1);
}

void TXnSiteLangList::Tick(int index, bool ticked) {
  if (index < 0 || index >= static_cast<int>(Rows.size())) return;
  // Removing the tick from the default row leaves the list without a default until RefreshDefault
  // next runs.
  Rows[index].Default = ticked;
  if (ticked)
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i)
      if (i != index) Rows[i].Default = false;
}

int TXnSiteLangList::RefreshDefault() {
  // Searched from the end, so that the last ticked row wins if several are ticked. Extra ticks are
  // not removed here; Tick does that.
  for (int i = static_cast<int>(Rows.size()) - 1; i >= 0; --i)
    if (Rows[i].Default) return i;
  if (Rows.empty()) return -1;
  Rows[0].Default = true;
  return 0;
}

// ---- TXnSitePreferences -------------------------------------------------------

namespace {
constexpr int kBlbPreset = 2;  // the parts preset of `blb`, as the frames select it

// The raw first element `name` of `data`, or "".
std::string RawElement(const std::string& data, const std::string& name) {
  for (size_t p = data.find("<" + name); p != std::string::npos; p = data.find("<" + name, p + 1)) {
    // The search also hits longer names that begin alike: for "lang" it would stop at "language".
    // Only a following '>' or space proves the whole name; a hit at the very end of the data gives
    // '\0' and is passed over.
    const char next = p + 1 + name.size() < data.size() ? data[p + 1 + name.size()] : '\0';
    if (next != '>' && next != ' ') continue;
    const size_t end = data.find("</" + name + ">", p);
    if (end == std::string::npos) return {};
    // The closing tag is the name plus three characters, so for "lang" the copy ends 7 characters
    // after `end` and includes both tags.
    return data.substr(p, end + name.size() + 3 - p);
  }
  return {};
}
}  // namespace

void WirePreferenceManager(TXnDataFrameManager& manager, TXnRun& run, TXnTagUtils& tags, TXnBlobDataExchange& blob,
                           TPartitionString& splitter, TXnModifWarn& warn) {
  // The manager keeps bare pointers, so all five objects must outlive its use of them.
  manager.XnRun = &run;
  manager.TagUtils = &tags;
  manager.XnBlob = &blob;
  manager.PartitionString = &splitter;
  manager.ModifWarn = &warn;
  manager.ModifWarnIndex = xnmiPreference;
}

// The save callback set below captures this object's address: the object must stay in place, and
// alive, for as long as the manager may save.
TXnSitePreferences::TXnSitePreferences(TXnDataFrameManager& manager, TXnTagUtils& tags)
    : manager_(manager), tags_(tags) {
  manager_.ObjectType = "site";
  manager_.TabThree = "rtree";
  // Cleared first, so that the table's entry 0 becomes item 0 even if the manager held items
  // before.
  manager_.DataFrame().Clear();
  for (const TXnSitePrefTag& t : kXnSitePrefTags) manager_.DataFrame().Add(t.Tag, t.Type);
  // Elements other windows keep in the site record stay after a save.
  manager_.OnSetDataToBase = [this](TXnDataFrameManager&, std::string& data, std::string&) { data += extras_; };
}

bool TXnSitePreferences::Load(TXnSitePrefs& prefs) {
  manager_.XnBlob->SetParamsFromIndex(kBlbPreset);
  TXnRun& run = *manager_.XnRun;
  // The runner reports a failed read as no rows: only its failure count
  // tells a record that could not be read from one that is not there.
  const uint64_t failures = TXnRun::FailureCount();
  read_failed_ = false;
  auto rows = run.ReadRows("select * from rtree where type = 'site'");
  if (!rows || TXnRun::FailureCount() != failures) {
    read_failed_ = true;
    return false;
  }
  // No row, or several, is not a read failure: `prefs` stays untouched and Apply may still go
  // ahead, creating the row or taking the first one.
  if (rows->RowCount() != 1) return false;
  const int id = std::atoi(rows->Value(0, rows->FieldIndex("id")).c_str());
  prefs.SiteName = rows->Value(0, rows->FieldIndex("name"));
  manager_.GetDataFromBase(id);
  if (TXnRun::FailureCount() != failures) {
    // Defaults shown for the parts would be written over the languages,
    // the domain and what other windows keep in the record.
    read_failed_ = true;
    extras_.clear();
    // The name was already filled in above, so the whole structure goes back to its defaults
    // rather than leaving a half-read record.
    prefs = TXnSitePrefs{};
    return false;
  }
  const std::string& data = manager_.DataString();
  extras_.clear();
  std::vector<std::string> names;
  tags_.GetTagsList(data, names);
  std::vector<std::string> seen;
  for (const std::string& n : names) {
    const bool ours = std::any_of(std::begin(kXnSitePrefTags), std::end(kXnSitePrefTags),
                                  [&](const TXnSitePrefTag& t) { return n == t.Tag; });
    // Skips this window's own tags, names already handled, empty names and closing tags. What
    // remains is copied once per name, with its tags, for the save callback to append.
    if (ours || std::find(seen.begin(), seen.end(), n) != seen.end() || n.empty() || n[0] == '/') continue;
    seen.push_back(n);
    extras_ += RawElement(data, n);
  }
  auto text = [&](int i) { return ValueToText(manager_.DataFrame().GetItem(i).Data(), kXnSitePrefTags[i].Type); };
  // Without stored parts the fields keep the values the caller passed in; only the name comes from
  // the row.
  if (manager_.BlobExist()) {
    prefs.PagesPseudo = StringToBoolean(text(0));
    prefs.ImagesPseudo = StringToBoolean(text(1));
    prefs.DelimTitle = text(2);
    prefs.AddSpaces = StringToBoolean(text(3));
    prefs.AddSiteName = StringToBoolean(text(4));
    prefs.Domain = text(5);
    prefs.FlashVers = text(6);
    prefs.Langs = UnpackSiteLangs(text(7), tags_);
    // Text that does not start with a number gives 0, which is also the field's default.
    prefs.FileSizeLimit = std::atoi(text(8).c_str());
    prefs.ServerPath = text(9);
  }
  manager_.SetObjectName(prefs.SiteName);
  // The baseline for Apply, which raises the structures' versions only when the name or the
  // separator differs from these two.
  loaded_name_ = prefs.SiteName;
  loaded_delim_ = prefs.DelimTitle;
  return true;
}

void TXnSitePreferences::ToItems(const TXnSitePrefs& p) {
  // The indexes must match kXnSitePrefTags, and each value's type the type given there.
  TXnDFMCollection& f = manager_.DataFrame();
  f.GetItem(0).SetData(p.PagesPseudo);
  f.GetItem(1).SetData(p.ImagesPseudo);
  f.GetItem(2).SetData(p.DelimTitle);
  f.GetItem(3).SetData(p.AddSpaces);
  f.GetItem(4).SetData(p.AddSiteName);
  f.GetItem(5).SetData(p.Domain);
  f.GetItem(6).SetData(p.FlashVers);
  f.GetItem(7).SetData(PackSiteLangs(p.Langs));
  f.GetItem(8).SetData(p.FileSizeLimit);
  f.GetItem(9).SetData(p.ServerPath);
}

namespace {
bool IsBlank(const std::string& text) {
  // True for empty text as well, so a missing name is refused together with one made of spaces.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}
// A host name and a path are one line of printable text.
bool HasControl(const std::string& text) {
  // The cast matters: as a negative char, a letter beyond ASCII would compare below 0x20 and be
  // refused as a control character.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}
}  // namespace

bool TXnSitePreferences::Apply(const TXnSitePrefs& prefs) {
  // All the checks come before the first statement, so a refused Apply leaves the database as it
  // was and write_failed_ false.
  last_error_.clear();
  write_failed_ = false;
  if (read_failed_)
    return (last_error_ = "The site preferences could not be read from the database, so nothing is stored from "
                          "this window. Open it again once the database answers.",
            false);
  if (IsBlank(prefs.SiteName)) return (last_error_ = "The site needs a name.", false);
  if (prefs.SiteName.size() > TXnDataFrameManager::kNameWidth)
    return (last_error_ = "The site name is longer than 60 characters.", false);
  // Both ends are allowed: 0 and 500 pass, 501 is refused.
  if (prefs.FileSizeLimit < 0 || prefs.FileSizeLimit > 500)
    return (last_error_ = "The file size limit must be from 0 to 500 Kb.", false);
  if (HasControl(prefs.Domain) || HasControl(prefs.ServerPath))
    return (last_error_ = "The domain and the server path can not hold a line break or a tab.", false);
  // Collects the tag names in use in the record: this window's own, then those set aside by Load.
  // A value holding one of them could be taken for that element at the next read. The table's tags
  // go in first, so elements[5] in the message is "domain".
  std::vector<std::string> elements;
  for (const TXnSitePrefTag& t : kXnSitePrefTags) elements.push_back(t.Tag);
  std::vector<std::string> kept;
  tags_.GetTagsList(extras_, kept);
  for (const std::string& name : kept)
    if (!name.empty() && name[0] != '/') elements.push_back(name);
  for (const std::string* value : {&prefs.DelimTitle, &prefs.Domain, &prefs.FlashVers, &prefs.ServerPath})
    if (!HeldElementTag(*value, elements).empty())
      return (last_error_ = "A preference can not hold the tag of an element of the site record, such as \"<" +
                            elements[5] + ">\".",
              false);
  manager_.XnBlob->SetParamsFromIndex(kBlbPreset);
  TXnRun& run = *manager_.XnRun;
  // Taken once for the whole call, so cut() notices a failed statement at whichever step it
  // happened, even where the call itself returns nothing.
  const uint64_t failures = TXnRun::FailureCount();
  auto failed = [&](const std::string& why) {
    write_failed_ = true;
    // Takes the most specific reason there is: the caller's own, else the runner's error, else the
    // last failure recorded for all runners.
    last_error_ = !why.empty() ? why : !run.LastError().empty() ? run.LastError() : TXnRun::LastFailure();
    return false;
  };
  auto cut = [&] { return TXnRun::FailureCount() != failures; };
  // Keeps an error left from earlier work from being reported as the reason for this failure.
  run.ClearLastError();
  auto rows = run.ReadRows("select * from rtree where type = 'site'");
  if (!rows || cut()) return failed("");
  if (rows->RowCount() == 0) {
    // The row goes in without a name: a site row with no name and no parts
    // reads as no record at all (the defaults, no name), so a cut before
    // the save below leaves the old state. That save switches in the name
    // and the parts together, now or at the next Apply.
    run.ExecSQL("insert into rtree (name,type) values ('','site')");
    if (cut()) return failed("");
    // Reads the new row's id back, as the save needs it in ObjectId. Exactly one site row must be
    // found, otherwise it is unclear which one to fill.
    auto ids = run.ReadRows("select id from rtree where type = 'site'");
    if (!ids || cut()) return failed("");
    if (ids->RowCount() != 1) return failed("The site record was not created.");
    manager_.ObjectId = std::atoi(ids->Value(0, 0).c_str());
  } else if (manager_.ObjectId == 0) {
    // Several site rows: the first is the one renamed.
    manager_.ObjectId = std::atoi(rows->Value(0, rows->FieldIndex("id")).c_str());
  }
  // The name is not written on its own: the manager's save switches it in
  // together with the parts, so that no cut leaves a new name over the old
  // record.
  if (prefs.SiteName != loaded_name_ || prefs.DelimTitle != loaded_delim_) {
    // One statement: a cut raises every structure or none.
    run.ExecSQL("update rtree set vers = coalesce(vers,0) + 1 where type = 'sitestruc'");
    // Leaving here keeps the old name and parts stored, and the remembered values unchanged, so
    // the next Apply raises the versions again. With no earlier Load or Apply the remembered name
    // is empty, and since a blank name is refused, the first save raises them too.
    if (cut()) return failed("");
  }
  // Only hands the name to the manager; it reaches the row through SetDataToBase below.
  manager_.SetObjectName(prefs.SiteName);
  ToItems(prefs);
  // Every save writes all items, even on a fresh record that nothing loaded.
  if (!manager_.SetDataToBase()) return failed(manager_.LastError());
  // The failure count is asked even after the save reports success, so a failed statement during
  // this call is not passed over.
  if (cut()) return failed("");
  // Remembered only once stored, so that an Apply again after a failure
  // raises the structures once more.
  loaded_name_ = prefs.SiteName;
  // The separator is remembered with the name; a second Apply with the same values then leaves the
  // structures' versions alone.
  loaded_delim_ = prefs.DelimTitle;
  return true;
}

}  // namespace lumen
