#include "editor/core/admin/site_preferences.h"

#include <algorithm>

#include "editor/core/base/editor_numbering.h"
#include "foundation/blob_exchange.h"
#include "foundation/http_coder.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"

namespace lumen {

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
  static const std::vector<std::string> v = {
      "Arabic (ASMO 708)", "Arabic (DOS)", "Arabic (ISO)", "Arabic (Windows)", "Baltic (Windows)",
      "Central European (DOS)", "Central European (ISO)", "Central European (Windows)",
      "Chinese Simplified (GB2312)", "Chinese Simplified (HZ)", "Chinese Traditional (Big5)", "Cyrilic (DOS)",
      "Cyrilic (ISO)", "Cyrilic (KOI8-R)", "Cyrilic (KOI8-U)", "Cyrilic (Windows)", "Greek (ISO)",
      "Greek (Windows)", "Hebrew (DOS)", "Hebrew (ISO-Logical)", "Hebrew (ISO-Visual)", "Hebrew (Windows)",
      "Japanese (EUC)", "Japanese (Shift-JIS)", "Korean", "Thai (Windows)", "Turkish (Windows)",
      "Unicode (UTF-8)", "Vietnamese (Windows)", "Western European"};
  return v;
}

std::string PackSiteLangs(const TXnSiteLangs& langs) {
  TXnHttpCoder coder;
  std::string out;
  for (const TXnSiteLang& l : langs) {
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
  for (int k = 1; k <= n; ++k) {
    TXnSiteLang l;
    l.Language = tags.GetTagData(packed, "i", k);
    l.Charset = coder.HttpDecoder(tags.GetTagAttr(packed, "i", k, "v"));
    l.Default = tags.GetTagAttr(packed, "i", k, "s") == "1";
    out.push_back(std::move(l));
  }
  return out;
}

// ---- TXnSiteLangList ----------------------------------------------------------

bool TXnSiteLangList::CanAdd(const std::string& language, const std::string& charset) const {
  if (language.empty() || charset.empty()) return false;
  return std::none_of(Rows.begin(), Rows.end(), [&](const TXnSiteLang& l) {
    return l.Language == language && l.Charset == charset;
  });
}

void TXnSiteLangList::Add(const std::string& language, const std::string& charset) {
  Rows.push_back({language, charset, Rows.empty()});
  RefreshDefault();
}

void TXnSiteLangList::Edit(int index, const std::string& language, const std::string& charset) {
  if (index < 0 || index >= static_cast<int>(Rows.size())) return;
  Rows[index].Language = language;
  Rows[index].Charset = charset;
  RefreshDefault();
}

int TXnSiteLangList::Delete(int index) {
  if (index < 0 || index >= static_cast<int>(Rows.size())) return -1;
  Rows.erase(Rows.begin() + index);
  RefreshDefault();
  if (Rows.empty()) return -1;
  return std::max(0, index - 1);
}

void TXnSiteLangList::Tick(int index, bool ticked) {
  if (index < 0 || index >= static_cast<int>(Rows.size())) return;
  Rows[index].Default = ticked;
  if (ticked)
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i)
      if (i != index) Rows[i].Default = false;
}

int TXnSiteLangList::RefreshDefault() {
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
    const char next = p + 1 + name.size() < data.size() ? data[p + 1 + name.size()] : '\0';
    if (next != '>' && next != ' ') continue;
    const size_t end = data.find("</" + name + ">", p);
    if (end == std::string::npos) return {};
    return data.substr(p, end + name.size() + 3 - p);
  }
  return {};
}
}  // namespace

void WirePreferenceManager(TXnDataFrameManager& manager, TXnRun& run, TXnTagUtils& tags, TXnBlobDataExchange& blob,
                           TPartitionString& splitter, TXnModifWarn& warn) {
  manager.XnRun = &run;
  manager.TagUtils = &tags;
  manager.XnBlob = &blob;
  manager.PartitionString = &splitter;
  manager.ModifWarn = &warn;
  manager.ModifWarnIndex = xnmiPreference;
}

TXnSitePreferences::TXnSitePreferences(TXnDataFrameManager& manager, TXnTagUtils& tags)
    : manager_(manager), tags_(tags) {
  manager_.ObjectType = "site";
  manager_.TabThree = "rtree";
  manager_.DataFrame().Clear();
  for (const TXnSitePrefTag& t : kXnSitePrefTags) manager_.DataFrame().Add(t.Tag, t.Type);
  // Elements other windows keep in the site record stay after a save.
  manager_.OnSetDataToBase = [this](TXnDataFrameManager&, std::string& data, std::string&) { data += extras_; };
}

bool TXnSitePreferences::Load(TXnSitePrefs& prefs) {
  manager_.XnBlob->SetParamsFromIndex(kBlbPreset);
  TXnRun& run = *manager_.XnRun;
  auto rows = run.ReadRows("select * from rtree where type = 'site'");
  if (!rows || rows->RowCount() != 1) return false;
  const int id = std::atoi(rows->Value(0, rows->FieldIndex("id")).c_str());
  prefs.SiteName = rows->Value(0, rows->FieldIndex("name"));
  manager_.GetDataFromBase(id);
  const std::string& data = manager_.DataString();
  extras_.clear();
  std::vector<std::string> names;
  tags_.GetTagsList(data, names);
  std::vector<std::string> seen;
  for (const std::string& n : names) {
    const bool ours = std::any_of(std::begin(kXnSitePrefTags), std::end(kXnSitePrefTags),
                                  [&](const TXnSitePrefTag& t) { return n == t.Tag; });
    if (ours || std::find(seen.begin(), seen.end(), n) != seen.end() || n.empty() || n[0] == '/') continue;
    seen.push_back(n);
    extras_ += RawElement(data, n);
  }
  auto text = [&](int i) { return ValueToText(manager_.DataFrame().GetItem(i).Data(), kXnSitePrefTags[i].Type); };
  if (manager_.BlobExist()) {
    prefs.PagesPseudo = StringToBoolean(text(0));
    prefs.ImagesPseudo = StringToBoolean(text(1));
    prefs.DelimTitle = text(2);
    prefs.AddSpaces = StringToBoolean(text(3));
    prefs.AddSiteName = StringToBoolean(text(4));
    prefs.Domain = text(5);
    prefs.FlashVers = text(6);
    prefs.Langs = UnpackSiteLangs(text(7), tags_);
    prefs.FileSizeLimit = std::atoi(text(8).c_str());
    prefs.ServerPath = text(9);
  }
  manager_.SetObjectName(prefs.SiteName);
  loaded_name_ = prefs.SiteName;
  loaded_delim_ = prefs.DelimTitle;
  return true;
}

void TXnSitePreferences::ToItems(const TXnSitePrefs& p) {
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

bool TXnSitePreferences::Apply(const TXnSitePrefs& prefs) {
  last_error_.clear();
  if (prefs.SiteName.empty()) return (last_error_ = "The site needs a name.", false);
  if (prefs.SiteName.size() > TXnDataFrameManager::kNameWidth)
    return (last_error_ = "The site name is longer than 60 characters.", false);
  if (prefs.FileSizeLimit < 0 || prefs.FileSizeLimit > 500)
    return (last_error_ = "The file size limit must be from 0 to 500 Kb.", false);
  manager_.XnBlob->SetParamsFromIndex(kBlbPreset);
  TXnRun& run = *manager_.XnRun;
  auto rows = run.ReadRows("select * from rtree where type = 'site'");
  if (!rows) return (last_error_ = run.LastError(), false);
  const std::string name = run.GetEscapeString(prefs.SiteName);
  if (rows->RowCount() == 0) {
    run.ExecSQL("insert into rtree (name,type) values (" + name + ",'site')");
    auto ids = run.ReadRows("select id from rtree where type = 'site'");
    if (!ids || ids->RowCount() != 1) return (last_error_ = "The site record was not created.", false);
    manager_.ObjectId = std::atoi(ids->Value(0, 0).c_str());
  } else {
    const std::string id = rows->Value(0, rows->FieldIndex("id"));
    run.ExecSQL("update rtree set name = " + name + " where id = " + id);
    if (manager_.ObjectId == 0) manager_.ObjectId = std::atoi(id.c_str());
  }
  if (prefs.SiteName != loaded_name_ || prefs.DelimTitle != loaded_delim_) {
    if (auto s = run.ReadRows("select id,vers from rtree where type = 'sitestruc'"))
      for (size_t r = 0; r < s->RowCount(); ++r)
        run.ExecSQL("update rtree set vers = " + std::to_string(std::atoi(s->Value(r, 1).c_str()) + 1) +
                    " where id = " + s->Value(r, 0));
    loaded_name_ = prefs.SiteName;
    loaded_delim_ = prefs.DelimTitle;
  }
  manager_.SetObjectName(prefs.SiteName);
  ToItems(prefs);
  // Every save writes all items, even on a fresh record that nothing loaded.
  const bool ok = manager_.SetDataToBase();
  if (!ok) last_error_ = manager_.LastError();
  return ok;
}

}  // namespace lumen
