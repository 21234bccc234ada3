#pragma once

// What a synchronizing window holds, for the tests that publish whole sites
// to the built lumgate.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/publishing/publishing_families.h"
#include "editor/publishing/web_talking.h"
#include "editor/publishing/testing/local_site.h"

namespace lumen {

// Every family the synchronizing window publishes.
inline const std::vector<TXnWebFamily>& WindowFamilies() {
  using F = TXnWebFamily;
  static const std::vector<F> kFamilies = {
      F::kText,         F::kTextTmpl,    F::kMeta,         F::kMisc,   F::kPage,
      F::kPicts,        F::kFlash,       F::kSiteStruc,    F::kLinks,  F::kBack,
      F::kLang,         F::kFormAction,  F::kGalleryField, F::kGalleryTmpl, F::kVirtPathTmpl,
      F::kSearchMachineTmpl, F::kSearchMachineField, F::kVotes, F::kVotesTmpl, F::kHtmlMenu,
      F::kHtmlMenuTmpl, F::kRegisterUser, F::kFavIcon,     F::kStruc,  F::kCss,
      F::kTmplMenu};
  return kFamilies;
}

// What a synchronizing window holds: one component per family with its
// lists and buttons, sharing the HTTP client, scrambler, runner, chunked
// storage and converters. Every run starts with fresh components, as the
// window reads the repository once per showing.
class Publisher {
 public:
  struct Family {
    TXnWebTalking component;
    TXnPlainList rep, web;
    TXnButtonControl to_web, to_web_all, report, sync, remove;
  };

  Publisher(const testing::ScratchDatabase& local, const std::string& domain, const std::string& password,
            const std::vector<TXnSiteLanguage>& languages, const std::vector<TXnWebFamily>& families)
      : languages_(languages), services_(local) {
    for (TXnWebFamily f : families) {
      auto family = std::make_unique<Family>();
      TXnWebTalking& c = family->component;
      services_.Bind(c, f, domain, password);
      EXPECT_TRUE(c.OnConvertUpload || c.OnConvertUploadLang || c.OnConvertStreamUpload) << WebFamilySetup(f).name;
      c.LangList = &languages_;
      c.RepList = &family->rep;
      c.RepControl = xnrcListBox;  // the trees of the window list the same objects
      c.WebList = &family->web;
      c.ButToWeb = &family->to_web;
      c.ButToWebAll = &family->to_web_all;
      c.ButReport = &family->report;
      c.ButSync = &family->sync;
      c.DeleteAction = &family->remove;
      c.OnWebLang = [this](TXnWebTalking&, TXnFieldLanguage& lang) {
        for (const TXnSiteLanguage& l : languages_) {
          if (l.Selected) lang = XnFieldStringToLanguage(l.Label.substr(0, 2));
        }
      };
      auto count = [this](const char* what) {
        return [this, what](TXnWebTalking& sender, int64_t id, const std::string&, int64_t) {
          actions_.push_back(std::string(what) + " " + sender.WebTable + " " + std::to_string(id));
        };
      };
      c.OnSyncInsert = count("insert");
      c.OnSyncUpdate = count("update");
      c.OnSyncDelete = count("delete");
      c.Init();
      families_[f] = std::move(family);
    }
  }

  Family& Of(TXnWebFamily f) { return *families_.at(f); }

  // Lists every family on both sides and compares them; answers the number
  // of objects each family has to act on.
  std::map<TXnWebFamily, int> ListAndCompare() {
    std::map<TXnWebFamily, int> todo;
    for (auto& [f, family] : families_) {
      TXnWebTalking& c = family->component;
      if (f == TXnWebFamily::kLang) {
        GetRepLang(c);
      } else if (f == TXnWebFamily::kFlash) {
        c.GetRepData({"0002", "0003"});  // files kept as a path too
      } else {
        c.GetRepData({"0002"});  // objects with content: no folders, nothing unsaved
      }
      if (f == TXnWebFamily::kPage) c.GetWebLang();
      // Polls are listed in the language the window's combo shows: the
      // index language, as for pages.
      if (f == TXnWebFamily::kVotes) c.Lang = families_.at(TXnWebFamily::kPage)->component.Lang;
      c.FillWebList();
      int n = 0;
      for (const TXnVersionListItem& item : c.XnVersionList().ResultList()) {
        if (item.Action != TXnVersSQLAction::xnvsqlaNone) ++n;
      }
      if (n > 0) todo[f] = n;
      EXPECT_EQ(family->sync.Enabled(), n > 0) << WebFamilySetup(f).name;
    }
    return todo;
  }

  // "Synchronize All": every family's synchronize button that is enabled.
  void SyncAll() {
    for (auto& [f, family] : families_) family->sync.Click();
  }

  const std::vector<std::string>& Actions() const { return actions_; }

 private:
  std::vector<TXnSiteLanguage> languages_;
  EditorServices services_;
  std::map<TXnWebFamily, std::unique_ptr<Family>> families_;
  std::vector<std::string> actions_;
};

}  // namespace lumen
