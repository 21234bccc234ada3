/*
 * Exercises the walk that asks about unsaved changes before something is left. Items are flagged
 * through SetModif; Activate then visits the flagged ones in index order, puts a question to the
 * prompt service and passes the answer to OnModifWarn with a reference to the flag. The scripted
 * prompt replays queued answers, so they have to be queued in the order of the questions before
 * Activate runs. The last two tests check how an item's settings turn into caption, flags and
 * text.
 */
#include "editor/core/binding/modif_warn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/base/prompt_service.h"
#include "editor/testing/scripted_prompt.h"

namespace lumen {
namespace {

// One handler call. Equality lets a test compare the whole sequence, so a missing, extra or
// misplaced call fails.
struct Event {
  int index;
  int answer;
  bool operator==(const Event&) const = default;
};

class ModifWarnTest : public ::testing::Test {
 protected:
  ModifWarnTest() {
    SetupDataModuleModifItems(warn_);
    warn_.SetPromptService(&prompt_);
    // As the data module's handler does: Yes saves, and the flag is cleared.
    warn_.OnModifWarn = [this](TXnModifWarn&, int index, bool& modif, int answer) {
      events_.push_back({index, answer});
      modif = false;
    };
  }

  TXnModifWarn warn_;
  testing::ScriptedPrompt prompt_;
  std::vector<Event> events_;
};

TEST_F(ModifWarnTest, NothingFlaggedAsksNothing) {
  ASSERT_EQ(warn_.ModifItems().Count(), kXnModifItemCount);
  warn_.Activate();
  EXPECT_TRUE(prompt_.Asked().empty());
  EXPECT_TRUE(events_.empty());
}

TEST_F(ModifWarnTest, FlaggedItemsAreAskedInIndexOrder) {
  // The page is flagged first but asked second: the item index sets the order, so No goes to the
  // keywords and Yes to the page.
  warn_.SetModif(xnmiHtmlPage, true);
  warn_.SetModif(xnmiMetaKeywords, true);
  prompt_.Answer(kIdNo);
  prompt_.Answer(kIdYes);
  warn_.Activate();

  ASSERT_EQ(prompt_.Asked().size(), 2u);
  EXPECT_EQ(prompt_.Asked()[0].text, "Save Keywords List to Database?");
  EXPECT_EQ(prompt_.Asked()[0].caption, "Apply Changes?");
  EXPECT_EQ(prompt_.Asked()[0].flags, unsigned{kMbYesNo + kMbIconQuestion + kMbDefButton1});
  EXPECT_EQ(prompt_.Asked()[1].text, "Save Html Page to Database?");
  EXPECT_EQ(events_, (std::vector<Event>{{xnmiMetaKeywords, kIdNo}, {xnmiHtmlPage, kIdYes}}));
  EXPECT_FALSE(warn_.ModifItems().GetItem(xnmiHtmlPage).Modif) << "the handler clears through the reference";
  warn_.Activate();
  EXPECT_EQ(prompt_.Asked().size(), 2u) << "cleared items are not asked again";
}

TEST_F(ModifWarnTest, SilentItemsGetTheLastAnswerOfTheCall) {
  // Items with ShowWarn off reach the handler without a question. The connection comes before any
  // question and gets kIdOk; the object text comes after xnmiMetaCustom and inherits its No.
  warn_.ModifItems().GetItem(xnmiConnection).ShowWarn = false;
  warn_.ModifItems().GetItem(xnmiObjectText).ShowWarn = false;
  for (int i : {xnmiConnection, xnmiMetaCustom, xnmiObjectText}) warn_.SetModif(i, true);
  prompt_.Answer(kIdNo);
  warn_.Activate();
  EXPECT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(events_, (std::vector<Event>{{xnmiConnection, kIdOk}, {xnmiMetaCustom, kIdNo}, {xnmiObjectText, kIdNo}}));
}

TEST_F(ModifWarnTest, WithoutAPromptServiceTheHandlerStillRuns) {
  // With nobody to ask, the answer is kIdOk, as for a silent item ahead of the first question.
  warn_.SetPromptService(nullptr);
  warn_.SetModif(xnmiGallery, true);
  warn_.Activate();
  EXPECT_EQ(events_, (std::vector<Event>{{xnmiGallery, kIdOk}}));
}

// A save confirmed that did not complete: Activate says the thing may not
// be left, and the walk stops there; a later item keeps its flag unasked,
// and the next Activate asks both again and, with the saves done, lets go.
TEST_F(ModifWarnTest, ASaveThatDidNotCompleteCancelsTheLeaving) {
  bool fail = true;
  warn_.OnModifWarn = [&](TXnModifWarn& sender, int index, bool& modif, int answer) {
    events_.push_back({index, answer});
    if (fail && index == xnmiMetaKeywords) {
      // The handler returns without touching modif, so the flag survives for the next attempt.
      sender.CancelLeaving();
      return;
    }
    modif = false;
  };
  warn_.SetModif(xnmiMetaKeywords, true);
  warn_.SetModif(xnmiHtmlPage, true);
  prompt_.Answer(kIdYes);
  EXPECT_FALSE(warn_.Activate());
  EXPECT_EQ(events_, (std::vector<Event>{{xnmiMetaKeywords, kIdYes}}));
  EXPECT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_TRUE(warn_.ModifItems().GetItem(xnmiMetaKeywords).Modif);
  EXPECT_TRUE(warn_.ModifItems().GetItem(xnmiHtmlPage).Modif);

  fail = false;
  prompt_.Answer(kIdYes);
  prompt_.Answer(kIdYes);
  EXPECT_TRUE(warn_.Activate());
  // One question from the cancelled round plus two from this one.
  EXPECT_EQ(prompt_.Asked().size(), 3u);
  EXPECT_FALSE(warn_.ModifItems().GetItem(xnmiHtmlPage).Modif);
  EXPECT_TRUE(warn_.Activate()) << "nothing flagged";
}

TEST_F(ModifWarnTest, SetModifIgnoresIndexesOutsideTheItems) {
  int changes = 0;
  warn_.ModifItems().OnItemChange = [&](TXnModifItem&) { ++changes; };
  // The nearest indexes on either side of the valid range. SetModif drops them silently, whereas
  // GetItem throws.
  for (int index : {-1, kXnModifItemCount}) warn_.SetModif(index, true);
  EXPECT_EQ(changes, 0);
  warn_.SetModif(xnmiRegisterUser, true);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(warn_.ModifItems().GetItem(xnmiRegisterUser).Modif);
  EXPECT_THROW(warn_.ModifItems().GetItem(kXnModifItemCount), std::out_of_range);
}

TEST(ModifWarnBoxTest, CaptionsAndFlagWords) {
  struct Case {
    const char* name;
    TXnModifWarnButtons buttons;
    TXnModifWarnPict pict;
    TXnModifWarnDefault def;
    const char* caption_warn;
    const char* caption;
    unsigned flags;
  };
  // The flags are the sum of button set, icon and default button: 3 for Yes/No/Cancel, 32 for the
  // question icon and 512 for the third button give 547. An own CaptionWarn wins over the caption
  // derived from the icon. No buttons and a lone OK both add 0.
  const Case cases[] = {
      {"stop icon has no caption", xnmwbYESNO, xnmwpSTOP, xnmwdBUT1, "", "", 4 + 16},
      {"warning", xnmwbOKCANCEL, xnmwpWARNING, xnmwdBUT2, "", "Warning!", 1 + 48 + 256},
      {"information", xnmwbOK, xnmwpINFORMATION, xnmwdBUT1, "", "Information!", 0 + 64},
      {"question", xnmwbYESNOCANCEL, xnmwpQUESTION, xnmwdBUT3, "", "Confirmation!", 3 + 32 + 512},
      {"no buttons, no icon", xnmwbNONE, xnmwpNONE, xnmwdBUT4, "", "", 0 + 768},
      {"abort retry ignore, own caption", xnmwbABORTRETRYIGNORE, xnmwpQUESTION, xnmwdBUT1, "Mine", "Mine", 2 + 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXnModifItem item;
    item.WarnButtons = c.buttons;
    item.WarnPict = c.pict;
    item.WarnDefault = c.def;
    item.CaptionWarn = c.caption_warn;
    EXPECT_EQ(TXnModifWarn::WarnCaption(item), c.caption);
    EXPECT_EQ(TXnModifWarn::WarnFlags(item), c.flags);
  }
}

TEST(ModifWarnBoxTest, MessageLinesAreJoinedWithLineBreaks) {
  TXnModifWarn warn;
  testing::ScriptedPrompt prompt({kIdYes});
  warn.SetPromptService(&prompt);
  // This object starts without the data module's items, so the added one has index 0. Its buttons
  // and default button are left alone and still give 4, the Yes/No set.
  TXnModifItem& item = warn.ModifItems().Add();
  item.MessageWarn = {"First line", "Second line"};
  item.WarnPict = xnmwpSTOP;
  warn.SetModif(0, true);
  warn.Activate();
  ASSERT_EQ(prompt.Asked().size(), 1u);
  EXPECT_EQ(prompt.Asked()[0].text, "First line\nSecond line");
  EXPECT_EQ(prompt.Asked()[0].caption, "");
  EXPECT_EQ(prompt.Asked()[0].flags, 4u + 16u);
}

}  // namespace
}  // namespace lumen
