// A publication sends the texts a text includes before it, since lumgate
// indexes a text with its included texts as they stand on the server then.
#include "editor/publishing/text_inclusions.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "richtext/model/web_objects.h"
#include "stored_text.h"

namespace lumen {
namespace {

using Ids = std::vector<int64_t>;

struct OrderCase {
  const char* name;
  Ids ids;
  std::map<int64_t, Ids> includes;
  Ids sent;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

const OrderCase kOrders[] = {
    {"NothingIncludedKeepsTheOrder", {3, 1, 2}, {}, {3, 1, 2}},
    // The demo: four page texts include the footer, which has the highest id.
    {"SharedFooterGoesFirst", {11, 12, 13, 14, 19}, {{11, {19}}, {12, {19}}, {13, {19}}, {14, {19}}},
     {19, 11, 12, 13, 14}},
    {"ChainGoesInnermostFirst", {1, 2, 3, 4}, {{1, {2}}, {2, {3}}}, {3, 2, 1, 4}},
    {"DiamondSendsTheSharedTextOnce", {1, 2, 3, 4}, {{1, {2, 3}}, {2, {4}}, {3, {4}}}, {4, 2, 3, 1}},
    // An included text not in the run is on the server already, or nowhere.
    {"IncludedTextOutsideTheRun", {1, 2}, {{1, {9}}, {2, {1}}}, {1, 2}},
    {"SelfInclusion", {1, 2}, {{1, {1}}}, {1, 2}},
    {"CycleKeepsItsOrder", {1, 2, 3}, {{1, {2}}, {2, {1}}}, {1, 2, 3}},
    // The cycle as one goes after what any of its members includes.
    {"CycleAfterWhatItIncludes", {1, 2, 3}, {{1, {2}}, {2, {1, 3}}}, {3, 1, 2}},
    {"TextIncludingACycle", {5, 1, 2}, {{5, {2}}, {1, {2}}, {2, {1}}}, {1, 2, 5}},
    {"DuplicateIdsSentOnce", {2, 1, 2}, {{2, {1}}}, {1, 2}},
};

class IncludedTextsFirstTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(IncludedTextsFirstTest, EveryTextComesAfterTheTextsItIncludes) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(IncludedTextsFirst(c.ids, c.includes), c.sent);
}

INSTANTIATE_TEST_SUITE_P(Orders, IncludedTextsFirstTest, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A text sent again: the unchanged texts whose rows hold its words go
// again too, also through another unchanged text; the others do not.
TEST(TextsIncludingAnyTest, TakesTheUnchangedTextsThatShowASentOne) {
  const Ids unchanged = {11, 12, 13, 30, 40};
  const std::map<int64_t, Ids> includes = {{11, {19}}, {12, {13}}, {13, {19}}, {30, {31}}, {40, {40}}};
  EXPECT_EQ(TextsIncludingAny({19}, unchanged, includes), (Ids{11, 12, 13}));
  EXPECT_EQ(TextsIncludingAny({31, 40}, unchanged, includes), (Ids{30, 40}));
  EXPECT_EQ(TextsIncludingAny({50}, unchanged, includes), Ids{});
}

// The included texts of a document as the text frame stores it: its
// snippets, plain or limited to groups, each once; a text that only reads
// like a placeholder is no inclusion.
TEST(IncludedTextIdsTest, ReadsTheSnippetsOfAStoredText) {
  document_testing::Doc doc;
  doc.Text("Shows <#page=5> as words");
  doc.data.AddItem("", TXNDBObjectVellumInfo::CreateEx(&doc.data, 19, {}));
  doc.Text("between");
  doc.data.AddItem("", TXNDBObjectVellumInfo::CreateEx(&doc.data, 20, {"members", "staff"}));
  doc.data.AddItem("", TXNDBObjectVellumInfo::CreateEx(&doc.data, 19, {}));
  EXPECT_EQ(IncludedTextIds(StoredDocument(doc.data)), (Ids{19, 20}));

  document_testing::Doc plain;
  plain.Text("Nothing included");
  EXPECT_EQ(IncludedTextIds(StoredDocument(plain.data)), Ids{});
  // A text built on a template keeps its snippets in its edit areas.
  document_testing::Doc area;
  area.data.AddItem("", TXNDBObjectVellumInfo::CreateEx(&area.data, 7, {}));
  EXPECT_EQ(IncludedTextIds(StoredTemplateText(3, {{"1", &area.data}})), Ids{7});
}

// Placeholders typed into a special character reach the page as typed:
// lumgate includes the text one names, as it reads placeholders (the name
// exactly, the parameter to the next ">" without double quotes, the id
// before the first ";"). Elsewhere a typed one is no inclusion.
struct TypedCase {
  const char* name;
  std::vector<std::string> characters;  // one special character each
  Ids included;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

const TypedCase kTyped[] = {
    {"Page", {"<#page=19>"}, {19}},
    {"PageForGroups", {"<#pgeg=20;6D656D626572730D0A;>"}, {20}},
    {"QuotedId", {"<#page=\"21\">"}, {21}},
    {"IdBeforeASemicolon", {"<#page=22;x>"}, {22}},
    {"AmongOtherMarkup", {"<b>see</b><#page=23><i>", "&nbsp;"}, {23}},
    {"SeveralInOneAndOnceEach", {"<#page=3><#pgeg=4;30;>", "<#page=3>"}, {3, 4}},
    {"AnEntity", {"&nbsp;"}, {}},
    {"OtherCaseIsNoPlaceholder", {"<#PAGE=5>"}, {}},
    {"SignedId", {"<#page=+5>"}, {}},
    {"NotANumber", {"<#page=5x>"}, {}},
    {"NeverClosed", {"<#page=5"}, {}},
    {"OtherPlaceholder", {"<#misc=5>"}, {}},
};

class TypedInclusionTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedInclusionTest, ASpecialCharacterIncludesTheTextItNames) {
  const TypedCase& c = GetParam();
  document_testing::Doc doc;
  doc.Text("Before");
  for (const std::string& typed : c.characters) {
    doc.data.AddItem("", TXnHtmlCharacterInfo::CreateEx(&doc.data, nullptr, nullptr, nullptr, nullptr, typed));
  }
  // Neither a placeholder in the text itself (escaped on the page) nor an
  // HTML snippet (another object, left out of the search row) counts.
  doc.Text("<#page=7>");
  doc.data.AddItem("", TXnHtmlCodeInfo::CreateEx(&doc.data, 8));
  EXPECT_EQ(IncludedTextIds(StoredDocument(doc.data)), c.included);
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedInclusionTest, ::testing::ValuesIn(kTyped),
                         [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumen
