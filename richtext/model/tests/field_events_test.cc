/*
 * Checks how a field's events, choice list and group names are packed into one tagged string and
 * read back. The objects share a TXnTagUtils whose coding mode decides whether text is encoded or
 * decoded, so a test sets the mode before it packs and switches it before it unpacks. The round
 * trip test joins the three parts in one string; the others cover event names, copying and damaged
 * or empty input.
 */
#include "richtext/model/field_events.h"

#include <gtest/gtest.h>

#include "richtext/model/field_list.h"

namespace lumen {
namespace {

class FieldEventsTest : public ::testing::Test {
 protected:
  FieldEventsTest() {
    events_.SetXnTagUtils(&tgu_);
    pack_.SetXnTagUtils(&tgu_);
  }
  void AddEvent(TXNFieldEventType kind, std::vector<std::string> lines) {
    auto& item = events_.FEventCollection.Add();
    item.FEventType = kind;
    item.SetEventStrings(lines);
  }
  // Declared before the objects that are linked to it, so it is built first and destroyed last.
  TXnTagUtils tgu_;
  TXnFieldHtmlEvents events_;
  TXnStringsPack pack_;
};

TEST_F(FieldEventsTest, PacksInCollectionOrderAndUnpacksByKind) {
  tgu_.SetHttpCode(xnhedEncode);
  AddEvent(xnfetClick, {"a()"});
  AddEvent(xnfetBlur, {"b()"});
  // An event without lines writes no element, so Focus does not appear in the packed text.
  AddEvent(xnfetFocus, {});
  std::string text;
  events_.PackEvent(text);
  EXPECT_EQ(text, "<onClick>a%28%29</onClick><onBlur>b%28%29</onBlur>");

  tgu_.SetHttpCode(xnhedDecode);
  TXnFieldHtmlEvents back;
  back.SetXnTagUtils(&tgu_);
  back.UnPackEvent(text);
  ASSERT_EQ(back.FEventCollection.Count(), 2);
  // Unpacking orders events by kind and not by their place in the text, so Blur comes first
  // although Click was packed first.
  EXPECT_EQ(back.FEventCollection.GetItem(0).FEventType, xnfetBlur);
  EXPECT_EQ(back.FEventCollection.GetItem(0).FEventStrings, std::vector<std::string>{"b()"});
  EXPECT_EQ(back.FEventCollection.GetItem(1).FEventType, xnfetClick);
}

TEST_F(FieldEventsTest, UnpackReadsStoredNamesOnlyAndTheFirstOfEach) {
  struct Case {
    const char* text;
    int count;
    TXNFieldEventType first;
    const char* first_line;
  };
  // A repeated element keeps its first copy, x() and not y(). The stored name of a double click is
  // onDbClick, so the onDblClick spelling finds nothing, just like an unknown name.
  const Case cases[] = {
      {"<onClick>x()</onClick><onClick>y()</onClick>", 1, xnfetClick, "x()"},
      {"<onDbClick>d()</onDbClick>", 1, xnfetDblClick, "d()"},
      {"<onDblClick>d()</onDblClick>", 0, xnfetNone, ""},
      {"<onKeyUp>one\r\ntwo</onKeyUp>", 1, xnfetKeyUp, "one"},
      {"<onBogus>z</onBogus>", 0, xnfetNone, ""},
  };
  for (const Case& c : cases) {
    // The same object is reused without clearing, so each call also has to replace the events of
    // the case before it.
    events_.UnPackEvent(c.text);
    ASSERT_EQ(events_.FEventCollection.Count(), c.count) << c.text;
    if (c.count) {
      EXPECT_EQ(events_.FEventCollection.GetItem(0).FEventType, c.first) << c.text;
      EXPECT_EQ(events_.FEventCollection.GetItem(0).FEventStrings[0], c.first_line) << c.text;
    }
  }
  events_.UnPackEvent("<onKeyUp>one\r\ntwo</onKeyUp>");
  EXPECT_EQ(events_.FEventCollection.GetItem(0).FEventStrings.size(), 2u);
}

TEST_F(FieldEventsTest, NamesOfKinds) {
  TXnFieldHtmlEventItem item;
  EXPECT_FALSE(item.SetEventTypeFromName("onclick"));
  EXPECT_EQ(item.FEventType, xnfetNone);
  EXPECT_FALSE(item.SetEventTypeFromName("onDbClick"));
  EXPECT_TRUE(item.SetEventTypeFromName("onDblClick"));
  EXPECT_EQ(item.FEventType, xnfetDblClick);
  EXPECT_EQ(item.NameEventType(), "onDblClick");
  // The stored spelling differs from the onDblClick that NameEventType gives and
  // SetEventTypeFromName accepts. Changing either one to match the other would break these
  // expectations or the reading of stored text.
  EXPECT_EQ(TXnFieldHtmlEvents::EventTypeToString(4), "onDbClick");
  EXPECT_EQ(TXnFieldHtmlEvents::EventTypeToString(0), "None");
  EXPECT_EQ(TXnFieldHtmlEvents::EventTypeToString(15), "");
  EXPECT_EQ(TXnFieldHtmlEvents::EventTypeToString(-1), "");

  AddEvent(xnfetBlur, {"b"});
  AddEvent(xnfetClick, {"c"});
  // The search ignores case and gives the position in the collection: Click was added second, so
  // 1.
  EXPECT_EQ(events_.GetEventId("ONCLICK"), 1);
  EXPECT_EQ(events_.GetEventId("onChange"), -1);
}

TEST_F(FieldEventsTest, AssignCopiesItems) {
  AddEvent(xnfetChange, {"c()"});
  TXnFieldHtmlEvents copy;
  // This extra item must be gone after the assignment, which replaces the content and does not
  // append to it.
  copy.FEventCollection.Add();
  copy.AssignFromSource(&events_);
  ASSERT_EQ(copy.FEventCollection.Count(), 1);
  EXPECT_EQ(copy.FEventCollection.GetItem(0).FEventType, xnfetChange);
  copy.AssignFromSource(nullptr);
  EXPECT_EQ(copy.FEventCollection.Count(), 0);
  // The collection must still point to the object that holds it and not to the source it was
  // copied from.
  EXPECT_EQ(copy.FEventCollection.FieldEvent(), &copy);
}

// An item's whole packed string as items write and read it: coding on while
// writing, decoding while reading.
TEST_F(FieldEventsTest, ItemPackedStringRoundTrip) {
  tgu_.SetHttpCode(xnhedEncode);
  // The script has a percent sequence of its own. Its "%" is written as %25, so 50%20 travels as
  // 50%2520 and one decoding returns 50%20; left as it was, it would come back as a space.
  AddEvent(xnfetClick, {"go('50%20')"});
  TXnFieldList list;
  list.SetXnTagUtils(&tgu_);
  auto& option = list.FFieldListItems.Add();
  option.ItemLabel = "100%20 <b>";
  option.ItemValue = "v";
  option.IsSelection = true;
  const std::vector<std::string> groups = {"a b", "c"};

  std::string events_text;
  events_.PackEvent(events_text);
  pack_.AddEvent(events_text);
  const std::vector<std::string> no_attrs;
  pack_.AddList(list.PackList(), &no_attrs);
  pack_.AddGroupAccess(groups);
  const std::string packed = pack_.Strings();
  EXPECT_EQ(tgu_.HttpCode(), static_cast<TXnHttpEDs>(xnhedEncode));
  EXPECT_EQ(packed,
            "<events><onClick>go%28%2750%2520%27%29</onClick></events>"
            "<list><i v=\"v\" s=\"1\">100%2520+%3Cb%3E</i></list>"
            "<groups c0=\"a+b\" c1=\"c\">1</groups>");

  tgu_.SetHttpCode(xnhedDecode);
  TXnStringsPack in;
  in.SetXnTagUtils(&tgu_);
  in.SetPackStrings(packed);
  TXnFieldHtmlEvents events;
  events.SetXnTagUtils(&tgu_);
  // The whole packed string is passed, not just its events part; the event elements are found
  // inside it.
  events.UnPackEvent(in.Strings());
  ASSERT_EQ(events.FEventCollection.Count(), 1);
  EXPECT_EQ(events.FEventCollection.GetItem(0).FEventStrings[0], "go('50%20')");
  std::vector<std::string> attrs{"stale"};
  std::string list_text;
  in.GetList(attrs, list_text);
  EXPECT_TRUE(attrs.empty());
  TXnFieldList list_back;
  list_back.SetXnTagUtils(&tgu_);
  list_back.UnPackList(list_text);
  ASSERT_EQ(list_back.FFieldListItems.Count(), 1);
  EXPECT_EQ(list_back.FFieldListItems.GetItem(0), option);
  std::vector<std::string> names;
  in.GetGroupAccess(&names);
  EXPECT_EQ(names, groups);
  EXPECT_EQ(tgu_.HttpCode(), static_cast<TXnHttpEDs>(xnhedDecode));
}

TEST_F(FieldEventsTest, GroupAndListEdgeCases) {
  std::vector<std::string> names{"old"};
  pack_.SetPackStrings("<events>x</events>");
  pack_.GetGroupAccess(&names);
  EXPECT_TRUE(names.empty());

  pack_.Clear();
  pack_.AddGroupAccess({""});
  // The element's text is the last index and not the number of names: 0 for one name, 1 for two. A
  // single empty name is therefore still written.
  EXPECT_EQ(pack_.Strings(), "<groups c0=\"\">0</groups>");

  pack_.SetPackStrings("<groups c0=\"a\" c1=\"b\">1</groups>");
  pack_.GetGroupAccess(&names);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  // A last index that is not a number counts as 0, so "a" is read and "b" is not.
  pack_.SetPackStrings("<groups c0=\"a\" c1=\"b\">x</groups>");
  pack_.GetGroupAccess(&names);
  EXPECT_EQ(names, (std::vector<std::string>{"a"}));
  pack_.SetPackStrings("<groups c0=\"a\">2000000000</groups>");
  pack_.GetGroupAccess(&names);
  EXPECT_LT(names.size(), 100u) << "a damaged count stays bounded";

  // An attribute without a value comes back with its own name as the value.
  pack_.SetPackStrings("<list size=\"4\" multiple><i>a</i></list>");
  std::vector<std::string> attrs;
  std::string text;
  pack_.GetList(attrs, text);
  EXPECT_EQ(text, "<i>a</i>");
  EXPECT_EQ(attrs, (std::vector<std::string>{"size=4", "multiple=multiple"}));

  pack_.Clear();
  pack_.AddList("<i>a</i>", nullptr);
  pack_.AddEvent("");
  pack_.AddGroupAccess({});
  EXPECT_EQ(pack_.Strings(), "");

  TXnStringsPack unlinked;
  EXPECT_FALSE(unlinked.IsValid());
  EXPECT_EQ(unlinked.SetTagedData("x", "y"), "");
  unlinked.SetPackStrings("<x>y</x>");
  EXPECT_EQ(unlinked.GetTagedData("x"), "");
}

}  // namespace
}  // namespace lumen
