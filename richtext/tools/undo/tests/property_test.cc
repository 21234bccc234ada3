/*
 * Makes random edits to a small document and checks that undoing every group returns each earlier
 * state in turn, and that redoing them all returns the final one. Each step opens an undo group,
 * applies up to three changes that fit the document at that moment, and saves the state if the
 * group holds records. The saved states form a stack that the undo loop pops in step with the undo
 * list. One generator, seeded per run, feeds all choices, so adding or removing a draw changes
 * everything that follows it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "richtext/tools/testing/edit_fixture.h"

namespace lumen {
namespace {

using edit_testing::EditDoc;

using edit_testing::NewText;
using edit_testing::State;

// An index past the last item counts as a paragraph start, so the deletion checks below need no
// special case at the end of the document.
bool StartsPara(TXNEditXNData& d, int i) { return i >= d.GetItemCount() || d.GetItem(i)->CanBeBorderStart(); }

// One random change made of primitives. Paragraphs stay whole: every item of
// a paragraph has its paragraph's field style, as editing keeps them.
void RandomChange(TXNEditXNData& d, std::mt19937& rng) {
  // Gives 0 to n - 1, so n must be at least 1. The item count stays positive because both deleting
  // cases leave at least one item.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int n = d.GetItemCount();
  const int i = pick(n);
  const int len = d.ItemLength(i);
  bool fr = false;
  TXnFieldStyle cls;
  cls.FStyleParaFormat = xnprfP;
  cls.FStyleClassName = std::string(1, static_cast<char>('a' + pick(4)));
  // Text in the item's own encoding.
  auto text = [&](const std::string& a) {
    // Widening char by char is enough here because the texts passed in are plain ASCII.
    return d.GetItemOptions(i).Contains(xnioUnicode) ? XNU_GetRawUnicode(std::u16string(a.begin(), a.end())) : a;
  };
  const bool isText = d.GetItemStyle(i) >= 0;
  const auto props = &XNUndoClass<TXNUndoModifyItemIntProperty>;
  switch (pick(13)) {
    case 0:
      // Positions count from 1, and len + 1 appends: a text of length 4 takes 1 to 5.
      if (isText) d.Do_InsertSubstring(i, 1 + pick(len + 1), text(pick(2) ? "xy" : "z"));
      break;
    case 1:
      // A count of -1 deletes from the position to the end of the text.
      if (isText && len > 0) d.Do_DeleteSubstring(i, 1 + pick(len), pick(2) ? 1 : -1);
      break;
    case 2:
      if (isText) d.Do_ChangeText(i, text("t" + std::to_string(pick(100))));
      break;
    case 3:
      // A break joins the previous paragraph: only where the styles agree.
      if (i > 0 && (d.GetItem(i)->GetBR() ||
                    d.GetItemFieldStyle(i).FStyleClassName == d.GetItemFieldStyle(i - 1).FStyleClassName))
        d.Do_BR(i, !d.GetItem(i)->GetBR(), fr);
      break;
    case 4: d.Do_PageBreak(i, pick(2) == 0); break;
    case 5: {
      std::string s = "ins" + std::to_string(pick(10));
      // A joining item copies the field style of the item before it, which keeps the paragraph
      // uniform; otherwise it starts a paragraph with the random class.
      const bool joins = i > 0 && pick(2);
      d.Do_InsertItem(i, s, NewText(d, pick(3), joins, joins ? d.GetItemFieldStyle(i - 1) : cls), false, fr);
      break;
    }
    case 6:
      // A paragraph's first item may go only when no continuation would lose its start. With A, B
      // continuing A, then C, index 0 is refused and index 1 is allowed.
      if (n > 2 && (d.GetItem(i)->GetSameAsPrev() || StartsPara(d, i + 1)) && (i > 0 || StartsPara(d, 1)))
        d.Do_DeleteItem(i, fr);
      break;
    case 7: {
      // The range stops before the last item, so the document cannot become empty. With n = 7, i =
      // 5 gives e = 5 at most, and i = 6 gives e = 5, below i, so nothing is deleted.
      const int e = std::min(n - 2, i + pick(3));
      if (e >= i && (d.GetItem(i)->GetSameAsPrev() || StartsPara(d, e + 1)) && (i > 0 || StartsPara(d, e + 1)))
        d.Do_DeleteItems(i, e, fr);
      break;
    }
    case 8:
      if (i > 0) {
        if (pick(2))
          d.Do_NewLine(i, true, cls, fr);
        else
          d.Do_NewLine(i, false, cls, fr);
      }
      break;
    case 9: {
      // Walks back to the paragraph's first item so that the new style covers the whole paragraph
      // and not its tail.
      int start = i;
      while (start > 0 && !StartsPara(d, start)) --start;
      d.Do_Para(start, d.GetParaEndItemNo(start), cls, fr);
      break;
    }
    case 10:
      if (i + 1 < n && d.GetItem(i + 1)->GetSameAsPrev() && d.XN_CanConcateItems(i, false)) d.Do_Concate(i);
      break;
    case 11:
      if (dynamic_cast<edit_testing::Box*>(d.GetItem(i))) {
        if (pick(2))
          d.Do_ModifyItemIntProperty(i, nullptr, pick(2) ? "Width" : "Color", pick(5) * 30, true, true, props);
        else
          d.Do_ModifyItemIntProperties(i, nullptr, {{"Width", pick(5) * 30}, {"Height", 5 + pick(3) * 10}}, true,
                                       pick(2), &XNUndoClass<TXNUndoModifyItemIntProperties>);
      }
      break;
    case 12:
      if (dynamic_cast<edit_testing::Box*>(d.GetItem(i))) {
        // The two terminators bracket the property changes between them, so the true and false
        // calls have to stay paired around both.
        d.Do_ItemModifyTerminator(i, true);
        d.Do_ModifyItemIntProperty(i, nullptr, "Height", 5 + pick(4) * 10, true, false, props);
        d.Do_ModifyItemIntProperty(i, nullptr, "Width", pick(12) * 40, true, true, props);
        d.Do_ItemModifyTerminator(i, false);
      }
      break;
  }
}

TEST(UndoProperty, UndoAllGivesStartRedoAllGivesEnd) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    EditDoc d;
    // Joined texts carry the class of the item they continue, which is the rule RandomChange
    // relies on from its first call.
    d.Text("alpha beta")->FFieldStyle.FStyleClassName = "a";
    d.Text("gamma", 1, 0, true)->FFieldStyle.FStyleClassName = "a";
    d.Text("delta")->FFieldStyle.FStyleClassName = "b";
    d.UText(u"эпсилон")->FFieldStyle.FStyleClassName = "c";
    d.Text("zeta", 2, 0, true)->FFieldStyle.FStyleClassName = "c";
    edit_testing::AddBox(d.data)->FFieldStyle.FStyleClassName = "d";
    d.Text("eta")->FFieldStyle.FStyleClassName = "d";
    // Saving turns the unset paragraph form of later paragraphs into P; set
    // it, so that looking at the document does not change it.
    for (int i = 0; i < d.data.GetItemCount(); ++i) d.data.GetItemFieldStyle(i).FStyleParaFormat = xnprfP;
    d.Format();
    std::mt19937 rng(seed);
    const std::string start = State(d.data);
    std::vector<std::string> states{start};
    for (int step = 0; step < 25; ++step) {
      d.data.BeginUndoSequence(step % 2 ? xnutInsert : xnutDelete, true);
      for (int k = 0, m = 1 + static_cast<int>(rng() % 3); k < m; ++k) RandomChange(d.data, rng);
      d.Format();
      // Changes that were skipped or had no effect can leave the group empty. Saving a state for
      // it would put the stack out of step with the undo loop, which skips empty groups.
      if (d.data.UndoList.Count() > 0 && d.data.UndoList[d.data.UndoList.Count() - 1].Count() > 0)
        states.push_back(State(d.data));
    }
    const std::string end = State(d.data);
    while (d.data.UndoList.Count() > 0) {
      // The group is read before Undo, which takes it off the list and leaves this reference
      // unusable.
      const TXNUndoInfos& g = d.data.UndoList[d.data.UndoList.Count() - 1];
      std::string kinds;
      for (int r = 0; r < g.Count(); ++r) kinds += std::to_string(g.Get(r)->Action) + " ";
      const bool empty = g.Count() == 0;
      d.data.UndoList.Undo(d.data);
      if (empty) continue;
      // The top is the state after the group just undone, so the one below must match. With start,
      // s1, s2, undoing the second group pops s2 and compares with s1.
      states.pop_back();
      ASSERT_EQ(State(d.data), states.back()) << "group " << kinds;
    }
    ASSERT_EQ(State(d.data), start);
    while (d.data.RedoList.Count() > 0) d.data.RedoList.Redo(d.data);
    ASSERT_EQ(State(d.data), end);
  }
}

}  // namespace
}  // namespace lumen
