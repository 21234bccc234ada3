/*
 * Checks the fixed texts that SetUpPageLists puts into a TXnStringsList: which item sits at which
 * index, which lines outlast Clear, and what the empty page and the two charset lists hold.
 */
#include "pageserver/request/page_lists.h"

#include <gtest/gtest.h>

#include "foundation/strings_list.h"

namespace lumen {
namespace {

TEST(PageLists, TwentyTwoItemsConstantTextsSurviveClear) {
  TXnStringsList lists;
  SetUpPageLists(lists);
  ASSERT_EQ(lists.StrsItems().Count(), kPageListCount);
  EXPECT_EQ(lists.StrsItems().GetItem(kFormArea).ItemName(), "formarea");
  EXPECT_EQ(lists.StrsItems().GetItem(kProfileList).ItemName(), "profilelist");
  // Each item from kHtmlContent on gets a line first, so the zero counts after Clear show that it
  // emptied them while the constant items below kept theirs.
  for (int i = kHtmlContent; i < kPageListCount; ++i) lists.Add(i, "line");
  lists.Clear();
  EXPECT_EQ(lists.Count(kEmptyPage), 10);
  EXPECT_EQ(lists.Count(kCharsetShort), 30);
  EXPECT_EQ(lists.Count(kCharsetLong), 30);
  for (int i = kHtmlContent; i < kPageListCount; ++i) EXPECT_EQ(lists.Count(i), 0) << i;
  EXPECT_GT(lists.Count(kMMCommand), 1);
  EXPECT_NE(lists.GetText(kMMService).find("XN_preloadImages"), std::string::npos);
}

TEST(PageLists, EmptyPageAndCharsets) {
  const auto& page = EmptyPageLines();
  ASSERT_EQ(page.size(), 10u);
  EXPECT_EQ(page[0], "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  EXPECT_EQ(page[3], "<title>Lumenforge</title>");
  EXPECT_NE(page[4].find("charset=iso-8859-1"), std::string::npos);
  EXPECT_NE(page[7].find(">Lumenforge</a>"), std::string::npos);

  // The lists are parallel: index 29 is "Western European" in one and "iso-8859-1" in the other.
  // An entry added to one alone would shift the pairs.
  const auto& names = CharsetLongNames();
  const auto& labels = CharsetShortNames();
  ASSERT_EQ(names.size(), 30u);
  EXPECT_EQ(names[29], "Western European");
  EXPECT_EQ(labels[29], "iso-8859-1");
  EXPECT_EQ(names[0], "Arabic (ASMO 708)");
  EXPECT_EQ(labels[14], "koi8-ru");
  EXPECT_EQ(names[15], "Cyrilic (Windows)");
  EXPECT_EQ(labels[15], "windows-1251");
}

}  // namespace
}  // namespace lumen
