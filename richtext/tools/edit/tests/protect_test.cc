/*
 * Checks which edits protection lets through, asking the document directly instead of running
 * whole edits. Whether an edit area's border is protected depends on the caret, while deletion
 * depends on the selection and on the caret's paragraph style. Each test therefore builds its
 * items, calls Ready to place the caret, and only then selects or asks.
 */
#include <gtest/gtest.h>

#include "richtext/tools/testing/edit_script.h"

namespace lumen {
namespace {

using edit_testing::ScriptDoc;

TEST(IsProtected, EditAreaBordersOpenOnlyAtTheirInnerEdge) {
  struct Case {
    const char* name;
    int caretItem, caretOffs;
    int item;
    bool modify, del;
  };
  // Items are 0 text, 1 left border, 2 "in", 3 right border, 4 text. A border has offset 0 before
  // it and 1 after it, while text offsets start at 1. Only (1, 1) opens a border, and only for
  // modifying: the border itself still can't be deleted.
  const Case cases[] = {
      {"just after the left border", 1, 1, 1, false, true},
      {"before the left border", 1, 0, 1, true, true},
      {"inside the area's text", 2, 2, 1, true, true},
      {"just before the right border: the caret belongs to the text", 3, 0, 3, true, true},
      {"after the right border", 3, 1, 3, true, true},
      {"a plain item is never protected", 2, 2, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptDoc d;
    d.AreaPage();
    d.Ready(c.caretItem, c.caretOffs);
    EXPECT_EQ(d.data.IsProtected(c.item, xnprModifyProtect), c.modify);
    EXPECT_EQ(d.data.IsProtected(c.item, xnprDeleteProtect), c.del);
    EXPECT_FALSE(d.data.IsProtected(c.item, xnprStyleProtect));
  }
}

TEST(IsProtected, WithoutACaretNoBorderIsOpen) {
  ScriptDoc d;
  d.AreaPage();
  d.Ready(1, 1);
  d.data.ClearTemporal();
  // An offset of -1 means there is no caret, which is what the checks below depend on.
  ASSERT_EQ(d.data.GetOffsetInCurItem(), -1);
  for (int border : {1, 3}) {
    EXPECT_TRUE(d.data.IsProtected(border, xnprModifyProtect));
    EXPECT_TRUE(d.data.IsProtected(border, xnprDeleteProtect));
  }
  // Typing has nowhere to go and changes nothing.
  const std::string before = edit_testing::State(d.data);
  d.data.KeyPress('x');
  d.data.OnBackSpacePress_(false, false);
  d.data.OnEnterPress_(false);
  EXPECT_EQ(edit_testing::State(d.data), before);
}

TEST(IsProtected, RightBorderAtTheStartOfItsLine) {
  ScriptDoc d;
  d.P("x");
  // False starts a new paragraph with the border. No text precedes it on its line, so offset 0
  // belongs to the border itself and opens it for typing.
  d.Area(xneamRightBord, false)->FItemProtected = true;
  d.Ready(1, 0);
  EXPECT_FALSE(d.data.IsProtected(1, xnprModifyProtect));
  EXPECT_TRUE(d.data.IsProtected(1, xnprDeleteProtect));
  EXPECT_FALSE(d.data.IsNotEditArea(1));
  EXPECT_TRUE(d.data.IsNotEditArea(0));
}

TEST(IsSticking, BetweenTwoProtectedItemsOrAfterALastOne) {
  ScriptDoc d;
  d.P("a")->FItemProtected = true;
  d.P("b")->FItemProtected = true;
  d.P("c");
  d.P("d")->FItemProtected = true;
  d.Ready(2, 1);
  // Place i lies between items i and i + 1. At 0 both neighbours are protected, at 1 and 2 only
  // one is; -1 and 3 have a single neighbour, and it is protected.
  EXPECT_TRUE(d.data.IsSticking(-1));
  EXPECT_TRUE(d.data.IsSticking(0));
  EXPECT_FALSE(d.data.IsSticking(1));
  EXPECT_FALSE(d.data.IsSticking(2));
  // The last item alone decides.
  EXPECT_TRUE(d.data.IsSticking(3));
  // One beep for each of the three refusals; the two false answers are silent.
  EXPECT_EQ(d.beeps, 3);
}

TEST(CanDelete, SelectionRules) {
  struct Case {
    const char* name;
    int i1, o1, i2, o2;
    bool readOnlyMiddle;  // paragraph 1 read-only
    bool can;
  };
  // "ab" | "cd"! | "ef" | "gh"
  const Case cases[] = {
      {"no selection", -1, 0, -1, 0, false, true},
      {"covers a protected item", 0, 2, 2, 2, false, false},
      {"part of a protected item", 1, 2, 1, 3, false, false},
      {"ends exactly at a protected item's start", 0, 1, 1, 1, false, true},
      {"starts exactly at a protected item's end", 1, 3, 2, 2, false, true},
      {"into a read-only paragraph", 2, 2, 3, 2, true, false},
      {"a read-only paragraph from its start to its end", 3, 1, 3, 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptDoc d;
    d.P("ab");
    d.P("cd")->FItemProtected = true;
    d.P("ef");
    d.P("gh");
    // Count() is read before Add(), so it is the index the new style is about to get.
    if (c.readOnlyMiddle) {
      // A paragraph style of its own, read-only.
      d.data.GetItem(3)->FParaNo = d.sheet.ParaStyles.Count();
      d.sheet.ParaStyles.Add().Options.Include(xnpaoReadOnly);
    }
    d.Ready(0, 1);
    if (c.i1 >= 0) d.Select(c.i1, c.o1, c.i2, c.o2);
    // Selecting can leave the current paragraph style read-only, which refuses deletion by itself.
    // Resetting it lets the selection alone decide.
    d.data.FCurParaStyleNo = 0;
    EXPECT_EQ(d.data.CanDelete(), c.can);
  }
}

// The same selection is asked about twice and only FCurParaStyleNo changes in between, so the
// differing answers come from the caret's paragraph style. Code that deletes a whole read-only
// paragraph has to reckon with both conditions.
TEST(CanDelete, WholeReadOnlyParagraphStillRefusedWhileTheCaretParagraphIsReadOnly) {
  ScriptDoc d;
  d.P("ab");
  d.P("cd");
  d.data.GetItem(1)->FParaNo = d.sheet.ParaStyles.Count();
  d.sheet.ParaStyles.Add().Options.Include(xnpaoReadOnly);
  d.Ready(0, 1);
  d.Select(1, 1, 1, 3);
  EXPECT_EQ(d.data.FCurParaStyleNo, d.data.GetItemPara(1));
  EXPECT_FALSE(d.data.CanDelete());
  d.data.FCurParaStyleNo = 0;
  EXPECT_TRUE(d.data.CanDelete());
}

}  // namespace
}  // namespace lumen
