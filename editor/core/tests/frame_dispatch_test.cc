/*
 * Drives the frame dispatcher through clicks and compares the calls it makes with an expected
 * list. A fake frame and a fake style sheet write each call as a line into one shared log, so a
 * test checks order as well as content, including when frames are created and freed. A click
 * clears the log, selects a tree node or list entry and hands the control to the dispatcher, which
 * picks a frame kind from the stored row. Tests about unsaved changes also share the modification
 * flags and the scripted prompt, whose answers have to be queued before the click that asks.
 */
#include "editor/core/module/frame_dispatch.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/core/binding/modif_warn.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/commands/command_set.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/css_commands.h"
#include "editor/core/module/dm_context.h"
#include "editor/testing/dm_fixture.h"
#include "editor/testing/list_control_fake.h"
#include "editor/testing/scripted_prompt.h"
#include "editor/testing/tree_view_fake.h"
#include "foundation/authorization.h"
#include "foundation/blob_exchange.h"

namespace lumen {
namespace {

using Log = std::vector<std::string>;

// Records every call the data module makes on it.
class FakeFrame : public TXnEditFrame {
 public:
  // Logged in the constructor, so "create" stands before any other call on the frame. The log is
  // held by reference and the destructor still writes to it, so it has to outlive the frame.
  FakeFrame(Log& log, TXnLUMGATEFrame kind) : log_(log) { log_.push_back("create " + std::to_string(kind)); }
  ~FakeFrame() override { log_.push_back("free"); }
  void AInit() override { log_.push_back("AInit"); }
  void Init() override { log_.push_back("Init"); }
  void SetObjectId(int id) override { log_.push_back("id " + std::to_string(id)); }
  void SetObjectName(const std::string& n) override { log_.push_back("name " + n); }
  void SetLevel(int l) override { log_.push_back("level " + std::to_string(l)); }
  void SetFileType(const std::string& t) override { log_.push_back("file " + t); }
  void SetLinkKind(int k, const std::string& label, bool more) override {
    log_.push_back("link " + std::to_string(k) + " " + label + (more ? " more" : ""));
  }
  void SetStyle(int id, const std::string& n) override { log_.push_back("style " + std::to_string(id) + " " + n); }
  void SetFormatFirst() override { log_.push_back("format"); }
  void SelectTmplMenu(int id) override { log_.push_back("tmpl " + std::to_string(id)); }
  void ClearPicture() override { log_.push_back("clear picture"); }
  void SetPicture(const std::string& b) override { log_.push_back("picture " + b); }
  void AImageSize() override { log_.push_back("size"); }
  void ClearPictureModified() override { log_.push_back("unmodified"); }
  void AGetDataFromBase() override { log_.push_back("load"); }
  // As a frame's save does: stored, its unsaved item is cleared; failed or
  // refused, the item stays set.
  void ASaveToBase() override {
    // Logged before either failure is tried, so a save that throws or is refused still shows up as
    // "save" in the log.
    log_.push_back("save");
    if (fail_save) throw std::runtime_error("disk full");
    // The callback is tested first because calling an empty std::function throws, which would look
    // like a failed save.
    if (!refuse_save && stored) stored();
  }
  void ClearDocument() override { log_.push_back("clear document"); }
  bool fail_save = false;    // the save throws
  bool refuse_save = false;  // the save returns with the item set
  // Set by the fixture's factory to clear the modification flag that belongs to this frame's kind.
  // It runs only after a save that neither throws nor is refused.
  std::function<void()> stored;

 private:
  Log& log_;
};

// Writes to the same log as the frames, which lets a test see whether the sheet was loaded before
// or after a frame was created.
class FakeSheet : public TXnStyleSheet {
 public:
  explicit FakeSheet(Log& log) : log_(log) {}
  void Reset() override { log_.push_back("sheet reset"); }
  void ResetListStyles() override { log_.push_back("sheet lists"); }
  void LoadCSSFromBase(int id, bool) override { log_.push_back("sheet load " + std::to_string(id)); }
  void SetCurrentCssTab(int id) override { log_.push_back("sheet tab " + std::to_string(id)); }
  void SetDefaultParaCssId(int id) override { log_.push_back("sheet para " + std::to_string(id)); }

 private:
  Log& log_;
};

class FrameDispatchTest : public ::testing::Test, protected testing::DmModule {
 protected:
  FrameDispatchTest() {
    // The dispatcher gets its frames from here. The kind is captured by value because the stored
    // callback runs long after the factory has returned, and it picks the flag to clear through
    // kXnFrameModifIndex.
    frames_.Factory = [this](TXnLUMGATEFrame kind) {
      auto f = std::make_unique<FakeFrame>(log_, kind);
      f->stored = [this, kind] { warn_.SetModif(kXnFrameModifIndex[kind], false); };
      // A plain pointer kept so that a test can make the next save fail. The returned unique_ptr
      // owns the frame, so last_ dangles once that frame is freed and may be used only while it is
      // open.
      last_ = f.get();
      return f;
    };
    frames_.OnMenuChange = [this](bool text) { log_.push_back(text ? "menu text" : "menu main"); };
    frames_.LanguageCount = [this] { return languages_; };
    ctx_.ClearStatus = [this](int i) { log_.push_back("status " + std::to_string(i)); };
    frames_.BindModifWarn(warn_);
    am_.SetHandler("AMPref", [this] { log_.push_back("AMPref"); });
    site_ = d_.AddSite();
  }
  // Selects `node` in the tree and clicks it.
  Log Click(TXnTreeNode* node) {
    // Cleared before the selection, so the result holds only what this click caused. The log is
    // returned as a copy and stays as it is when later clicks clear log_ again.
    log_.clear();
    tree_.Select(node);
    frames_.ASelectObject(tree_);
    return log_;
  }
  TXnTreeNode* AddNode(const std::string& label, const std::string& type, const std::string& name) {
    // The row and the tree node are tied by the row's id, which becomes the node's data. root_id_
    // and root_ have to be set first, since the new row and node are placed under them.
    const int id = d_.AddRow(label, root_id_, name, type, 1, 1);
    return tree_.AddChild(root_, name, id);
  }

  // Declared before the sheet and the dispatcher because members are destroyed in reverse order: a
  // frame still open at the end of a test writes "free" while the dispatcher is torn down, and the
  // log must still exist then. css_ takes the sheet and frames_ takes css_, so their order matters
  // too.
  Log log_;
  FakeSheet sheet_{log_};
  TDmCssCommands css_{ctx_, &sheet_};
  TDmFrames frames_{ctx_, css_};
  FakeFrame* last_ = nullptr;
  int languages_ = 1;
  int site_ = 0;
  TXnFakeTreeView tree_{"TVPages"};
  int root_id_ = 0;
  TXnTreeNode* root_ = nullptr;
};

TEST_F(FrameDispatchTest, EachKindRunsItsRecipeInOrder) {
  root_id_ = d_.AddRoot(site_, "ROOT", "htmlpage");
  root_ = tree_.AddChild(nullptr, "ROOT", root_id_);
  struct Case {
    const char* label;
    const char* type;
    int kind;
    Log calls;  // after "create <kind>" and the menu change
  } cases[] = {
      {"item", "htmetakeyw", 11, {"id #", "load"}},
      {"item", "htmetadesc", 12, {"id #", "load"}},
      {"item", "htmetacustom", 13, {"id #", "load"}},
      {"item", "htmetarefresh", 14, {"id #", "load", "Init"}},
      {"item", "statvisit", 16, {"id #", "Init", "load"}},
      {"item", "statrequest", 17, {"id #", "Init", "load"}},
      {"item", "htmlpage", 1, {"Init", "id #", "load"}},
      {"item", "htmlback", 20, {"Init", "id #", "load"}},
      {"item", "weblinkmailto", 4, {"Init", "id #", "link 6 mailto:[mail] more", "load"}},
      {"item", "weblinkftp", 4, {"Init", "id #", "link 2 ftp://[ftp]", "load"}},
      {"item", "search", 19, {"id #", "load"}},
      {"item", "webobjpdf", 9, {"id #", "file webobjpdf", "Init", "load"}},
      {"item", "htmgallery", 21, {"Init", "id #", "load"}},
      {"item", "statformdata", 24, {"id #", "Init", "load"}},
      {"item", "htmmisccode", 18, {"Init", "id #", "load"}},
      {"item", "htmfavicon", 25, {"AInit", "Init", "id #", "load"}},
      {"item", "htmvotes", 27, {"Init", "id #", "load"}},
      {"item", "tmplvotes", 28, {"Init", "id #", "load"}},
      // Without parts: still the sizes and flags of a load.
      {"item", "htmobjimg", 7, {"AInit", "name Obj", "id #", "clear picture", "size", "unmodified", "name Obj"}},
      {"folder", "htmlpage", 8, {"name Obj", "level 1", "id #", "Init"}},
  };
  // Builds the full expected log from the short recipe. For kind 25 the recipe AInit, Init, id #,
  // load becomes "create 25", "AInit", "menu main", "Init", the real row id and "load". AInit is
  // moved ahead of the menu change, and kind 8 expects no menu change at all.
  for (const Case& c : cases) {
    TXnTreeNode* node = AddNode(c.label, c.type, "Obj");
    const std::string id = std::to_string(tree_.Data(node));
    // Closes the frame of the row before, so that each case starts with a creation. Without it the
    // two kind 4 cases in a row could reuse one frame, and "free" lines would land in the click's
    // log.
    frames_.DeleteCurrentFrame();
    Log want = {"create " + std::to_string(c.kind)};
    if (c.calls.front() == "AInit") want.push_back("AInit");
    if (c.kind != 8) want.push_back("menu main");
    for (std::string call : c.calls) {
      if (call == "AInit") continue;
      if (call == "id #") call = "id " + id;
      want.push_back(call);
    }
    EXPECT_EQ(Click(node), want) << c.type;
    EXPECT_EQ(frames_.CurrentLUMGATEFrame(), c.kind) << c.type;
  }
  // An unknown type opens nothing and keeps the frame shown.
  TXnTreeNode* odd = AddNode("item", "nosuchtype", "Odd");
  // The empty log shows that the open frame was not even freed. The kind checked next is the
  // folder frame left by the last row of the table.
  EXPECT_EQ(Click(odd), Log{});
  EXPECT_EQ(frames_.CurrentLUMGATEFrame(), xnlumgateOBJECTFOLDER);
}

TEST_F(FrameDispatchTest, PictureComesFromItsParts) {
  root_id_ = d_.AddRoot(site_, "IMAGE", "htmobjimg");
  root_ = tree_.AddChild(nullptr, "IMAGE", root_id_);
  TXnTreeNode* node = AddNode("item", "htmobjimg", "Logo");
  const int id = tree_.Data(node);
  // The last argument is the part's position. Joined in the order they were added, the parts would
  // give "89GIF"; the expected "picture GIF89" needs them sorted by position.
  d_.AddPart(id, "htmobjimg", "3839", 2);
  d_.AddPart(id, "htmobjimg", "474946", 1);  // hex of "GIF89", stored out of order
  warn_.SetModif(xnmiObjectImage, false);
  const Log log = Click(node);
  EXPECT_EQ(log, (Log{"create 7", "AInit", "menu main", "name Logo", "id " + std::to_string(id), "clear picture",
                      "picture GIF89", "size", "unmodified", "name Logo"}));
}

TEST_F(FrameDispatchTest, TextFramesLoadTheirStyleSheetOncePerVersion) {
  root_id_ = d_.AddRoot(site_, "TEXT", "htmobjtext");
  root_ = tree_.AddChild(nullptr, "TEXT", root_id_);
  TXnTreeNode* first = AddNode("item", "htmobjtext", "Text 1");
  TXnTreeNode* second = AddNode("item", "htmobjtext", "Text 2");

  // No style object yet: one is created, and the text is linked to it
  // before the sheet loads, so the sheet shown is the text's own.
  Log log = Click(first);
  // The click has to create this style row itself, as the test adds only the two texts. std::stoi
  // throws on text that is not a number, so the test stops here if the query yields no id.
  const int css = std::stoi(d_.db.Scalar("SELECT id FROM rtree WHERE type = 'htmobjcss' AND label = 'item'"));
  const std::string c = std::to_string(css);
  EXPECT_EQ(d_.Row(css)[2], "Css Styles 1");
  EXPECT_EQ(d_.Count("used", "label = 'csstext' and uid = " + c + " and did = " + std::to_string(tree_.Data(first))), 1);
  EXPECT_EQ(log, (Log{"sheet lists", "sheet reset", "sheet load " + c, "sheet tab " + c, "sheet para " + c, "create 5",
                      "menu text", "style " + c + " Css Styles 1", "format", "id " + std::to_string(tree_.Data(first)),
                      "Init", "load"}));

  // The second text shares the style: the sheet stays loaded.
  log = Click(second);
  // No "create" and no menu line here: the open text frame is reused for the second text. The
  // sheet's tab and paragraph style are still set, while reset and load are left out.
  EXPECT_EQ(log, (Log{"sheet tab " + c, "sheet para " + c, "style " + c + " Css Styles 1", "format",
                      "id " + std::to_string(tree_.Data(second)), "Init", "load"}));

  // A new version of the style object loads it again.
  d_.db.Exec("UPDATE rtree SET vers = vers + 1 WHERE id = " + c);
  log = Click(first);
  EXPECT_EQ(log[0], "sheet reset");
  EXPECT_EQ(log[1], "sheet load " + c);

  // Leaving a text frame clears its document.
  log_.clear();
  frames_.DeleteCurrentFrame();
  // The document is cleared while the frame still exists, so "clear document" has to come before
  // "free".
  EXPECT_EQ(log_, (Log{"clear document", "free"}));
}

TEST_F(FrameDispatchTest, ListsOpenTemplatesWithTheirStyle) {
  const int tmpl = d_.AddRow("item", 0, "Results", "searcht", 0, 0);
  const int style = d_.AddRow("item", 5, "Css Styles 1", "htmobjcss", 1, 1);
  d_.AddLink("csssearcht", style, tmpl);
  // A second link to the same template under a similar label. The style expected below is the one
  // from "csssearcht", so picking up 999 would show that the label was not matched exactly.
  d_.AddLink("csssearch", 999, tmpl);
  const int menu = d_.AddRow("item", 0, "Top", "menutmpl", 0, 0);
  TXnFakeListControl list("LBSearchTemplate");
  list.Add("Old name", tmpl);
  list.Add("Top", menu);
  list.SetItemIndex(0);
  log_.clear();
  frames_.ASelectObjectList(list);
  EXPECT_EQ(log_, (Log{"create 10", "menu main", "Init", "id " + std::to_string(tmpl),
                       "style " + std::to_string(style) + " ", "load"}));
  // The list entry was added as "Old name"; opening it replaces the text with the name stored in
  // the row.
  EXPECT_EQ(list.Text(0), "Results");
  list.SetItemIndex(1);
  log_.clear();
  frames_.ASelectObjectList(list);
  // The second choice replaces an open frame: status 16 is cleared, the old frame is freed, and
  // only then is the new one created.
  EXPECT_EQ(log_, (Log{"status 16", "free", "create 2", "menu main", "tmpl " + std::to_string(menu)}));
}

TEST_F(FrameDispatchTest, PageWithoutSiteLanguageAsksForPreferences) {
  root_id_ = d_.AddRoot(site_, "HTMLPAGES", "htmlpage");
  root_ = tree_.AddChild(nullptr, "HTMLPAGES", root_id_);
  TXnTreeNode* page = AddNode("item", "htmlpage", "Home");
  languages_ = 0;
  prompt_.Answer(kIdYes);
  // The only logged call is the preferences action started by answering Yes. No frame is created,
  // so the current kind stays at none.
  EXPECT_EQ(Click(page), Log{"AMPref"});
  EXPECT_EQ(prompt_.Asked().back().caption, "No Site Language!");
  EXPECT_EQ(frames_.CurrentLUMGATEFrame(), xnlumgateNONE);
}

TEST_F(FrameDispatchTest, UnsavedChangesAreAskedOnlyWhenTheObjectChanges) {
  root_id_ = d_.AddRoot(site_, "HTMLPAGES", "htmlpage");
  root_ = tree_.AddChild(nullptr, "HTMLPAGES", root_id_);
  TXnTreeNode* a = AddNode("item", "htmlpage", "A");
  TXnTreeNode* b = AddNode("item", "htmlpage", "B");
  Click(a);
  warn_.SetModif(xnmiHtmlPage, true);
  Click(a);  // the same object: nothing asked
  EXPECT_TRUE(prompt_.Asked().empty());

  // Another object: asked, Yes saves the frame shown and clears the flag.
  prompt_.Answer(kIdYes);
  Log log = Click(b);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "Save Html Page to Database?");
  // The save belongs to page A and must come before anything is loaded for B, otherwise the frame
  // would store the wrong object.
  EXPECT_EQ(log.front(), "save");
  EXPECT_FALSE(warn_.ModifItems().GetItem(xnmiHtmlPage).Modif);

  // A save that fails (throws, or returns with the item set) leaves the
  // flag, so it is asked again, and the click is undone: nothing opens and
  // the tree shows the object shown again.
  warn_.SetModif(xnmiHtmlPage, true);
  last_->fail_save = true;
  prompt_.Answer(kIdYes);
  // The exception does not leave the click. The log ends after "save", so nothing of A was loaded
  // into the frame that still shows B.
  EXPECT_EQ(Click(a), Log{"save"});
  EXPECT_TRUE(warn_.ModifItems().GetItem(xnmiHtmlPage).Modif);
  EXPECT_EQ(tree_.Selected(), b);
  last_->fail_save = false;
  last_->refuse_save = true;
  prompt_.Answer(kIdYes);
  EXPECT_EQ(Click(a), Log{"save"});
  // Three questions so far: one for the good save, one for the save that threw and one for the
  // refused save. The repeated click on A asked nothing.
  EXPECT_EQ(prompt_.Asked().size(), 3u);
  EXPECT_TRUE(warn_.ModifItems().GetItem(xnmiHtmlPage).Modif);
  EXPECT_EQ(tree_.Selected(), b);

  // A root folder closes the frame (asking first) and opens nothing.
  prompt_.Answer(kIdNo);
  log = Click(root_);
  EXPECT_EQ(log.back(), "free");
  EXPECT_EQ(frames_.CurrentLUMGATEFrame(), xnlumgateNONE);
  EXPECT_FALSE(warn_.ModifItems().GetItem(xnmiHtmlPage).Modif);
  EXPECT_EQ(prompt_.Unused(), 0u);
}

TEST_F(FrameDispatchTest, AnswersOfDialogItems) {
  int connection = 0, preferences = 0;
  bool saves_complete = true;
  // Both callbacks report through their result whether the save was completed. A false result
  // keeps the flag set and keeps the user from leaving.
  frames_.SaveConnection = [&] {
    ++connection;
    return saves_complete;
  };
  frames_.ApplyPreferences = [&] {
    ++preferences;
    return saves_complete;
  };
  struct Case {
    const char* name;
    int item;
    int answer;
    bool save_completes;
    bool modif_after;
    bool may_leave;
  } cases[] = {
      {"connection yes", xnmiConnection, kIdYes, true, false, true},
      {"connection yes, save failed", xnmiConnection, kIdYes, false, true, false},
      {"connection no", xnmiConnection, kIdNo, false, false, true},
      {"preferences yes", xnmiPreference, kIdYes, true, false, true},
      {"preferences yes, apply failed", xnmiPreference, kIdYes, false, true, false},
      {"preferences no", xnmiPreference, kIdNo, false, false, true},
      {"css chooser keeps its flag", xnmiCSSChoice, kIdYes, true, true, true},
      {"form: yes clears", xnmiObjectForm, kIdYes, true, false, true},
      {"form: no keeps", xnmiObjectForm, kIdNo, true, true, true},
  };
  for (const Case& c : cases) {
    bool modif = true;
    saves_complete = c.save_completes;
    // The flag is passed by reference and changed by the call, while the result says whether the
    // user may leave. The two are independent: the css chooser and a form answered No may be left
    // with the flag still set.
    EXPECT_EQ(frames_.ModifWarnAnswer(c.item, modif, c.answer), c.may_leave) << c.name;
    EXPECT_EQ(modif, c.modif_after) << c.name;
  }
  // Two of the three rows for each item answer Yes, one completing and one failing. A count of 2
  // therefore shows that No never calls the callback.
  EXPECT_EQ(connection, 2);
  EXPECT_EQ(preferences, 2);
}

}  // namespace
}  // namespace lumen
