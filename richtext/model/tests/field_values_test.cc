/*
 * Checks the value objects behind fields: styles, pop-up window features, hyperlinks and choice
 * lists. The tests concentrate on limits that setters enforce and on what clearing, cloning and
 * comparing leave out. Links are judged by the finished element, for which the attributes must be
 * prepared in a TXnTagUtils before the element is written with it.
 */
#include <gtest/gtest.h>

#include "foundation/tag_utils.h"
#include "richtext/model/field_list.h"
#include "richtext/model/field_style.h"
#include "richtext/model/html_link.h"

namespace lumen {
namespace {

TEST(FieldStyle, RangeSettersKeepLowerBelowUpper) {
  TXnFieldStyle s;
  s.SetRestrictNumTo(5);
  // Raising the lower bound above the upper one pulls the upper one along, from 5 to 10. In the
  // other direction the lower bound wins: an upper bound of 3 stays at 10.
  s.SetRestrictNumFrom(10);
  EXPECT_EQ(s.FRestrictNumFrom, 10);
  EXPECT_EQ(s.FRestrictNumTo, 10);
  s.SetRestrictNumTo(3);
  EXPECT_EQ(s.FRestrictNumTo, 10);
  s.SetRestrictNumTo(20);
  EXPECT_EQ(s.FRestrictNumTo, 20);
}

TEST(FieldStyle, TabIdReadsZeroUnlessBothClassesAreSet) {
  TXnFieldStyle s;
  s.FStyleTabId = 7;
  s.FStyleClassName = "menu";
  EXPECT_EQ(s.StyleTabId(), 0);
  s.FStyleParaClass = "p";
  EXPECT_EQ(s.StyleTabId(), 7);
}

TEST(FieldStyle, ClearKeepsQuerySettingsAndAssignSkipsCloneModes) {
  TXnFieldStyle s;
  s.FStyleClassName = "a";
  s.FTabIndex = 3;
  s.FAccessKey = 'k';
  s.FRequired = true;
  s.FFieldQueryType = xnfqPROFILE;
  s.FFieldQuery = "name";
  // Set on the source so that there is a mode for the assignment to leave behind.
  s.FCloneStyleMode = {xncsId};
  TXnFieldStyle copy;
  copy.AssignFromSource(&s);
  EXPECT_EQ(copy.FStyleClassName, "a");
  EXPECT_EQ(copy.FFieldQuery, "name");
  EXPECT_TRUE(copy.FCloneStyleMode.Empty());
  s.Clear();
  EXPECT_EQ(s.FTabIndex, -1);
  EXPECT_EQ(s.FAccessKey, 0);
  EXPECT_TRUE(s.FStyleClassName.empty());
  EXPECT_FALSE(s.FRequired);
  EXPECT_EQ(s.FFieldQueryType, xnfqPROFILE);
  EXPECT_EQ(s.FFieldQuery, "name");
}

TEST(FieldStyle, AssignCopiesARangeWhateverOrderItIsIn) {
  TXnFieldStyle source;
  source.SetRestrictNumFrom(50);
  source.SetRestrictNumTo(60);
  TXnFieldStyle target;
  target.SetRestrictNumFrom(100);
  // The target's lower bound is still 100 here. Setting the upper bound to 60 through its setter
  // first would leave it at 100, so the order inside the assignment matters.
  target.AssignFromSource(&source);
  EXPECT_EQ(target.FRestrictNumFrom, 50);
  EXPECT_EQ(target.FRestrictNumTo, 60);
}

TEST(FieldStyle, CloneCopiesOnlySelectedValues) {
  TXnFieldStyle source;
  source.FId = "x";
  source.FTitle = "t";
  source.FStyleClassName = "c";
  source.FStyleTabId = 4;
  TXnFieldStyle s;
  // The modes of the receiving object choose what is copied: the title and the table id here,
  // while the id and class stay empty.
  s.FCloneStyleMode = {xncsTitle};
  s.FCloneCssStyleMode = {xncssTabId};
  s.CloneStyle(&source);
  EXPECT_EQ(s.FTitle, "t");
  EXPECT_EQ(s.FStyleTabId, 4);
  EXPECT_TRUE(s.FId.empty());
  EXPECT_TRUE(s.FStyleClassName.empty());
  EXPECT_FALSE(s.IsSuchStyle(source));
  // The plain comparison above fails on the id and class that were not cloned; with these flags
  // the same pair counts as alike.
  EXPECT_TRUE(s.IsSuchStyle(source, true, false, true, true));
}

TEST(PageOutParams, SizesBelowTenAndFeatureText) {
  TXnPageOutParams p;
  EXPECT_EQ(p.GetOutParams(),
            "height=400, width=400, status=yes, toolbar=yes, scrollbars=yes, directories=yes, "
            "menubar=yes, location=yes, resizable=yes");
  p.SetPageWidth(5);
  EXPECT_EQ(p.FPageWidth, 10);
  p.FPageToolbar = false;
  // With this flag on, features that are "yes" are left out and the text keeps the sizes and the
  // "no" features. Clear resets the sizes and features but leaves the flag on.
  p.SetShowYesParams(true);
  EXPECT_EQ(p.GetOutParams(), "height=400, width=10, toolbar=no");
  p.Clear();
  EXPECT_EQ(p.FPageWidth, 400);
  EXPECT_TRUE(p.FPageToolbar);
  EXPECT_TRUE(p.FShowYesParams);
}

// Gives the element that a link produces around the text "x". GetLinkParams leaves the attributes
// in tgu and SetTagData then writes them out, so the calls must keep this order. A new tgu per
// call keeps one link's attributes out of the next.
std::vector<std::string> Prepared(const TXnHtmlLink& link) {
  TXnTagUtils tgu;
  link.GetLinkParams(tgu, true);
  std::string element = tgu.SetTagData("a", "x", true);
  return {element};
}

TEST(HtmlLink, AttributesByLinkType) {
  struct Case {
    const char* name;
    TXNHyperLinkType type;
    int id;
    bool popup;
    TXNHyperLinkTarget target;
    const char* element;
  };
  // Every row gets the anchor "top", so the expected text shows which types use it: a page opened
  // in place and http. A pop-up page moves its address into the script and drops the anchor. A
  // negative id is usable, as -14 gives the language "en".
  const Case cases[] = {
      {"page with anchor", xnhltInternalPage, 12, false, xnhltrNone,
       "<a href=\"<#serverpath><#pid=12>#top\">x</a>"},
      {"page pop-up", xnhltInternalPage, 12, true, xnhltrNone,
       "<a href=# onclick=\"jsopenwin('<#serverpath><#pid=12>','','height=400, width=400, "
       "status=yes, toolbar=yes, scrollbars=yes, directories=yes, menubar=yes, location=yes, "
       "resizable=yes')\">x</a>"},
      {"file ignores anchor and pop-up", xnhltFile, 3, true, xnhltrBlanc,
       "<a href=\"<#fid=3>\" target=\"_blank\">x</a>"},
      {"http with anchor", xnhltHttp, 5, false, xnhltrTop, "<a href=\"<#fid=5>#top\" target=\"_top\">x</a>"},
      {"language by number", xnhltLang, -14, false, xnhltrNone,
       "<a href=\"<#serverpath><#lid=en>\">x</a>"},
      {"image", xnhltImage, 9, false, xnhltrSelf, "<a href=\"<#serverpath><#iid=9>\" target=\"_self\">x</a>"},
      {"special", xnhltSpecial, 2, false, xnhltrParent,
       "<a href=\"<#serverpath><#spe=2>\" target=\"_parent\">x</a>"},
      {"web object", xnhltWebobj, 8, false, xnhltrNone, "<a href=\"<#wid=8>\">x</a>"},
      {"web file", xnhltWebfile, 8, false, xnhltrNone, "<a href=\"<#wif=8>\">x</a>"},
      {"none", xnhltNone, 8, false, xnhltrNone, "<a>x</a>"},
  };
  for (const Case& c : cases) {
    TXnHtmlLink link;
    link.SetLinkId(c.id);
    link.SetLinkType(c.type);
    link.SetLinkAnchor("top");
    link.FLinkPageOut = c.popup;
    link.SetLinkTarget(c.target);
    EXPECT_EQ(Prepared(link)[0], c.element) << c.name;
  }
}

TEST(HtmlLink, AnchorIsEntityEncoded) {
  TXnHtmlLink link;
  link.SetLinkId(1);
  link.SetLinkType(xnhltInternalPage);
  // The anchor ends up inside a quoted attribute, so its "&" has to be written as an entity.
  link.SetLinkAnchor("a&b");
  EXPECT_EQ(Prepared(link)[0], "<a href=\"<#serverpath><#pid=1>#a&amp;b\">x</a>");
}

TEST(HtmlLink, ZeroIdClearsAndComparisons) {
  TXnHtmlLink link;
  link.SetLinkId(4);
  link.SetLinkType(xnhltHttp);
  link.SetLinkTarget(xnhltrTop);
  link.SetLinkAnchor("a");
  link.SetTitle({"t"});
  link.FLinkPageOut = true;
  link.FLinkPageOutParams.SetPageWidth(300);
  TXnHtmlLink same = link;
  EXPECT_TRUE(link.IsSuchLink(same));
  same.FLinkPageOutParams.SetPageWidth(200);
  EXPECT_FALSE(link.IsSuchLink(same));
  // Both links need the pop-up flag off before the widths 200 and 300 stop counting.
  same.FLinkPageOut = false;
  link.FLinkPageOut = false;
  EXPECT_TRUE(link.IsSuchLink(same)) << "window features count only for pop-up links";

  TXnHtmlLink clone;
  clone.CloneLinkFromSource(&link);
  // The clone keeps the default width 400 against 300 in the source, and matches because neither
  // link is a pop-up.
  EXPECT_TRUE(clone.IsSuchLink(link));
  EXPECT_EQ(clone.FLinkPageOutParams.FPageWidth, 400) << "features are not cloned";

  // An id of 0 unlinks and also resets the type, target, anchor and title, so later code can't
  // pick up parts of the old link.
  link.SetLinkId(0);
  EXPECT_FALSE(link.IsLinked());
  EXPECT_EQ(link.FLinkType, xnhltNone);
  EXPECT_EQ(link.FLinkTarget, xnhltrNone);
  EXPECT_TRUE(link.FLinkAnchor.empty());
  EXPECT_TRUE(link.FTitle.empty());
  EXPECT_FALSE(link.IsSuchLink(TXnHtmlLink())) << "two unlinked links are not the same link";
  // Cloning from an unlinked source has to clear the link that the clone already holds.
  clone.CloneLinkFromSource(&link);
  EXPECT_FALSE(clone.IsLinked());
}

TEST(FieldList, PackAndUnpackKeepLabelsValuesAndSelection) {
  TXnTagUtils tgu;
  TXnFieldList list;
  EXPECT_EQ(list.PackList(), "") << "nothing without tag utilities";
  list.SetXnTagUtils(&tgu);
  list.SetAllowMultiple(true);
  auto& a = list.FFieldListItems.Add();
  a.ItemLabel = "One & two";
  // An empty value writes no v attribute and an unselected item no s attribute, so reading has to
  // restore both as defaults.
  a.ItemValue = "";
  auto& b = list.FFieldListItems.Add();
  b.ItemLabel = "b";
  b.ItemValue = "v 2";
  b.IsSelection = true;
  const std::string packed = list.PackList();
  EXPECT_EQ(packed, "<i>One+%26+two</i><i v=\"v+2\" s=\"1\">b</i>");

  TXnFieldList back;
  back.SetXnTagUtils(&tgu);
  back.UnPackList(packed);
  ASSERT_EQ(back.FFieldListItems.Count(), 2);
  EXPECT_EQ(back.FFieldListItems.GetItem(0), list.FFieldListItems.GetItem(0));
  EXPECT_EQ(back.FFieldListItems.GetItem(1), list.FFieldListItems.GetItem(1));
  // The labels were encoded and decoded although tgu had no coding mode set, so the list switches
  // the mode itself and has to put back 0.
  EXPECT_EQ(tgu.HttpCode(), 0u) << "the caller's coding mode is restored";

  // Turning multiple choice off clears the selection even though "b" is the one selected item.
  list.SetAllowMultiple(false);
  EXPECT_FALSE(list.FFieldListItems.GetItem(1).IsSelection);
}

}  // namespace
}  // namespace lumen
