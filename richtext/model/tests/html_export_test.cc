// The HTML and plain text of a whole document.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "richtext/model/testing/export_fixture.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

using document_testing::Doc;
using namespace export_testing;

TEST(HtmlExportTest, FixtureDocumentGivesTheExactHtml) {
  Doc d;
  BuildFixture(d);
  const std::string html = Export(d);
  EXPECT_EQ(html,
            "<p class=\"intro\">Fish &amp; &lt;chips&gt;<span class=\"note\"> with a note</span></p>"
            "plain<br />next line"
            "<h1>Title</h1>"
            "<ul><li>one</li><li>two</li></ul><ol><li>first</li></ol><ol type=\"i\"><li>roman</li></ol>"
            "<p><a href=\"<#serverpath><#pid=7>\">read more</a> today <#date=0></p>"
            "<p><input type=\"text\" name=\"mail\" /><#restrmail=RisEmail><br />"
            "<textarea name=\"about\" cols=\"20\" rows=\"2\"><#uprofile=firstname></textarea>"
            "<input type=\"submit\" value=\"Send\" /></p>"
            "<#gallery=4;6;><#navnext=21><#counter=16><#searchfield=31><#outputsearch=0><#misc=8><#page=44>"
            "<#votes=5;1;><#votesresult=5;1;><#virt=2;3;><#htmlmenu=10;11;><#container=0><#annonce=15;1;>"
            "<#curuser=3C6120687265663D223C23736572766572706174683E2F706167653F69643D3C2363756C696E6B69643E223E"
            "3C2363756C696E6B3E3C2F613E3B47756573743B373B383B323B>"
            "<a href=\"<#serverpath>/logout?uid=<#uid>\">Bye</a>"
            "<img src=\"img?n=5\" border=\"0\" width=\"40\" height=\"30\" />");
}

TEST(HtmlExportTest, FixtureDocumentGivesTheExactPlainText) {
  Doc d;
  BuildFixture(d);
  std::string text;
  ASSERT_TRUE(d.data.SaveTextToStream("", text, 10, false, false, false));
  // Web objects have no plain text; each paragraph start and line break
  // ends a line.
  EXPECT_EQ(text,
            "Fish & <chips> with a note\r\nplain\r\nnext line\r\nTitle\r\n* one\r\n* two\r\n1. first\r\n"
            "a.i roman\r\nread more today \r\n\r\n\r\n");
}

TEST(HtmlExportTest, CssListGetsEachTableOnce) {
  Doc d;
  Text(d, "a", At::Start)->FFieldStyle.FStyleTabId = 3;
  Text(d, "b", At::Start)->FFieldStyle.FStyleTabId = 3;
  TXnFieldStyle styled;
  styled.FStyleTabId = 5;
  styled.FStyleClassName = "c";
  Add(d, TXnLogOut::CreateEx(&d.data, "x", &styled, nullptr, nullptr, 0, 0, 0, 0, 0, 0, xnvaDefault), At::Middle);
  TXnIntegerList css;
  css.Add(3);
  Export(d, &css);
  ASSERT_EQ(css.Count(), 2);
  EXPECT_EQ(css[0], 3);
  EXPECT_EQ(css[1], 5);
}

TEST(HtmlExportTest, EdgeCasesOfParagraphsAndRuns) {
  {
    Doc d;
    EXPECT_EQ(Export(d), "");
    d.linked.sheet.UseTemplate = true;
    EXPECT_EQ(Export(d), "<#empty>");
  }
  {
    // A line break on the first item is dropped from the document.
    Doc d;
    Text(d, "x", At::BR);
    Text(d, "y", At::Start);
    EXPECT_EQ(Export(d), "<p>x</p><p>y</p>");
    EXPECT_FALSE(d.data.GetItem(0)->GetBR());
  }
  {
    // A list at the end of the document is closed; the marker's own format
    // (none) gives the item's element.
    Doc d;
    d.Marker(1, 0);
    Text(d, "one", At::Middle, xnprfP);
    EXPECT_EQ(Export(d), "<ul><li>one</li></ul>");
  }
  {
    auto rule = [](Doc& d, int width, TXnHTMLMeasure measure, int height, TXnHAlign align) {
      auto hr = TXNBreakItemInfo::CreateEx(&d.data, width, height, align, measure, false, clNone, nullptr);
      Add(d, std::move(hr), At::Start);
    };
    Doc d;
    rule(d, 50, xnhtmlmPercent, 3, xnhaCenter);
    rule(d, -1, xnhtmlmDefault, 2, xnhaDefault);
    EXPECT_EQ(Export(d), "<hr size=\"3\" width=\"50%\" align=\"center\" /><hr />");
  }
}

TEST(HtmlExportTest, PageOnTemplateExportsItsTwoAreasInOrder) {
  Doc d;
  auto border = [&](const char* name, TXnEditAreaMode mode) {
    auto area = TXnEditAreaInfo::CreateEx(&d.data, name);
    area->FEditAreaMode = mode;
    Add(d, std::move(area), At::Start);
  };
  Text(d, "template text", At::Start);
  border("main", xneamLeftBord);
  Text(d, "first area", At::Start);
  border("main", xneamRightBord);
  Text(d, "between", At::Start);
  border("main2", xneamLeftBord);
  Text(d, "second area", At::Start);
  border("main2", xneamRightBord);
  d.linked.sheet.UseTemplate = true;
  EXPECT_EQ(Export(d),
            "<editareamain><p>first area</p></editareamain><editareamain2><p>second area</p></editareamain2>");
  EXPECT_EQ(d.linked.sheet.EditAreaStrings, (std::vector<std::string>{"editareamain", "editareamain2"}));

  // The template itself keeps everything; its placeholder stands in a
  // paragraph of its own format.
  Doc t;
  auto area = TXnEditAreaInfo::CreateEx(&t.data, "main");
  area->FFieldStyle.FStyleParaFormat = xnprfP;
  Add(t, std::move(area), At::Start);
  t.linked.sheet.UseTemplate = true;
  t.linked.sheet.IsTemplate = true;
  EXPECT_EQ(Export(t), "<p><#areaname=main></p>");
}

TEST(HtmlExportTest, SelectionPlainTextEndsOneLine) {
  Doc d;
  Text(d, "first paragraph", At::Start);
  Text(d, "second one", At::Start);
  // Whole document in the base; the selection forms come from the editing
  // document, which gives its own limits.
  std::string text;
  ASSERT_TRUE(d.data.SaveTextToStream("", text, 0, false, false, false));
  EXPECT_EQ(text, "first paragraph\r\nsecond one");
  std::string wide;
  ASSERT_TRUE(d.data.SaveTextToStream("", wide, 0, false, false, true));
  EXPECT_EQ(wide.size(), text.size() * 2);
  EXPECT_EQ(wide.substr(0, 4), std::string("f\0i\0", 4));
}

// A Unicode item keeps every character whatever the page's code page: what
// the page holds is written in it, the rest as character references.
TEST(HtmlExportTest, UnicodeTextKeepsEveryCharacterInEachCodePage) {
  // a < e-acute, Cyrillic Zhe, a CJK ideograph, an emoji (a surrogate pair).
  const std::u16string text = u"a<\u00e9\u0416\u4f60\U0001F600";
  std::string raw;
  for (char16_t c : text) {
    raw += static_cast<char>(c & 0xFF);
    raw += static_cast<char>(c >> 8);
  }
  struct Case {
    const char* name;
    uint32_t code_page;
    std::string html;
  };
  const Case cases[] = {
      {"western", 1252, "a&lt;\xE9&#1046;&#20320;&#128512;"},
      {"cyrillic", 1251, "a&lt;&#233;\xC6&#20320;&#128512;"},
      {"chinese", 936, "a&lt;\xA8\xA6\xA7\xA8\xC4\xE3&#128512;"},
      {"utf-8", 65001, "a&lt;\xC3\xA9\xD0\x96\xE4\xBD\xA0\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d;
    d.linked.sheet.DefCodePage = c.code_page;
    Text(d, raw, At::Start, xnprfNone)->FItemOptions.Include(xnioUnicode);
    EXPECT_EQ(Export(d), c.html);
  }
}

}  // namespace
}  // namespace lumen
