#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "richtext/tools/testing/edit_script.h"

namespace lumen {
namespace {

using edit_testing::ScriptDoc;
using edit_testing::State;

class Script {
 public:
  // kinds: 17 runs the step kinds of the first scripts (their seeds keep
  // replaying the faults they found), 21 adds rules, lists over spans of
  // paragraphs, undo and redo, 22 pastes of copies, 23 pastes of long
  // paragraphs of runs.
  Script(ScriptDoc& d, unsigned seed, int kinds) : d_(d), rng_(seed), kinds_(kinds) {}

  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  void BuildDocument() {
    const char* classes[] = {"", "", "b", "r"};
    for (int p = 0, n = 2 + Pick(5); p < n; ++p) {
      switch (Pick(6)) {
        case 0: {
          const std::string w = Word();
          d_.Li(w, classes[Pick(4)]);
          break;
        }
        case 1: d_.P(""); break;
        case 2:
          if (p > 0) {
            d_.Rule();
            break;
          }
          [[fallthrough]];
        default:
          {
            const std::string w = Word();
            d_.P(w, classes[Pick(4)]);
          }
          for (int k = Pick(3); k > 0; --k) {
            const bool br = Pick(3) == 0;
            const std::string w = Word();
            if (br)
              d_.Br(w);
            else
              d_.Span(w, classes[Pick(4)]);
          }
      }
    }
    d_.Ready(0, 1);
  }

  // A click: the selection goes, the caret lands.
  void RandomCaret() {
    TXNEditXNData& data = d_.data;
    data.Deselect(false);
    const int i = Pick(data.GetItemCount());
    const int lo = data.GetOffsBeforeItem(i), hi = data.GetOffsAfterItem(i);
    data.SetCaretToItem(i, lo + Pick(hi - lo + 1));
  }

  // A random selection, the caret at its end.
  void RandomSelection() {
    TXNEditXNData& data = d_.data;
    const int i1 = Pick(data.GetItemCount()), i2 = Pick(data.GetItemCount());
    const int o1 = data.GetOffsBeforeItem(i1) + Pick(data.ItemLength(i1) + 1);
    const int o2 = data.GetOffsBeforeItem(i2) + Pick(data.ItemLength(i2) + 1);
    data.SetCaretToItem(i2, o2);
    data.SetSelectionBounds(i1, o1, i2, o2);
  }

  // The caret at the start or the end of a random paragraph.
  void ParagraphEdge(bool End) {
    TXNEditXNData& data = d_.data;
    int i = data.GetFirstParaItem(Pick(data.GetItemCount()));
    if (End) {
      while (i + 1 < data.GetItemCount() && !data.IsParaStart(i + 1)) ++i;
      data.SetCaretToItem(i, data.GetOffsAfterItem(i));
    } else {
      data.SetCaretToItem(i, data.GetOffsBeforeItem(i));
    }
  }

  // One operation as the editor control runs it; a description for the
  // failure message.
  std::string Step() {
    TXNEditXNData& data = d_.data;
    RandomCaret();
    caret_ = d_.Caret();
    kind_ = Pick(kinds_);
    switch (kind_) {
      case 17: {
        // A rule at the caret: its own line, and the text around it split.
        data.BeginUndoSequence(xnutInsert, true);
        auto rule = CreateVellumItem(kXnStyleBreak, &data);
        std::string none;
        data.InsertSomething(rule, none, false);
        return "rule";
      }
      case 18: {
        // A list over a span of paragraphs, the selection from one
        // paragraph into a later one.
        TXNEditXNData& dd = d_.data;
        const int i1 = Pick(dd.GetItemCount()), i2 = Pick(dd.GetItemCount());
        const int a = std::min(i1, i2), b = std::max(i1, i2);
        dd.SetCaretToItem(b, dd.GetOffsAfterItem(b));
        dd.SetSelectionBounds(a, dd.GetOffsBeforeItem(a), b, dd.GetOffsAfterItem(b));
        dd.ApplyListStyle(0, 0, 0, false, false, xnplopChange);
        return "list over " + std::to_string(a) + ".." + std::to_string(b);
      }
      case 21: {
        // A copy of a selection pasted at another place: item after item
        // goes in at the caret, each re-laying the caret's line.
        RandomSelection();
        std::string xnf;
        data.SaveXNFToStream(xnf, clNone, nullptr, nullptr, true);
        RandomCaret();
        const std::string at = d_.Caret();
        data.InsertXNFFromStreamEd_(xnf);
        return "paste at " + at;
      }
      case 22: {
        // A paragraph of many short runs pasted at the caret: the wrapped
        // lines it makes start with a run's blank, inside a run, with a
        // single character or with a picture.
        const char* runs[] = {" a", " bcd", "ef", "g", " ", "hij ", "  k"};
        const char* classes[] = {"", "b", "r"};
        ScriptDoc source;
        for (int k = 0, n = 8 + Pick(40); k < n; ++k) {
          if (k > 0 && Pick(6) == 0) {
            // Each draw in its own statement, as in insert text: the
            // height first, which keeps the scripts the shipped build has
            // always run.
            const int height = 8 + Pick(10);
            const int width = 4 + Pick(40);
            source.Picture(width, height);
            continue;
          }
          const char* run = runs[Pick(7)];
          const char* cls = classes[Pick(3)];
          if (k == 0)
            source.P(run, cls);
          else
            source.Span(run, cls);
        }
        source.Ready();
        std::string xnf;
        source.data.SaveXNFToStream(xnf, clNone, nullptr, nullptr, false);
        data.InsertXNFFromStreamEd_(xnf);
        return "paste of " + std::to_string(source.data.GetItemCount()) + " runs";
      }
      case 19:
        if (data.UndoList.CurrentUndoType() == xnutNone) return "undo (nothing)";
        data.UndoList.Undo(data);
        return "undo";
      case 20:
        if (data.RedoList.CurrentUndoType() == xnutNone) return "redo (nothing)";
        data.RedoList.Redo(data);
        return "redo";
      case 11: {
        // A class over a selection: items split and join again.
        const char* classes[] = {"", "b", "r"};
        RandomSelection();
        TXnFieldStyle style;
        style.FStyleTabId = edit_testing::kScriptCssTab;
        style.FStyleClassName = classes[Pick(3)];
        data.BeginUndoSequence(xnutCssStyleText, true);
        data.ApplyCssTextStyle(style);
        return "class ." + style.FStyleClassName;
      }
      case 12: {
        const TXNParaFormat formats[] = {xnprfP, xnprfH1, xnprfNone};
        if (Pick(2)) RandomSelection();
        TXnFieldStyle style;
        style.FStyleTabId = edit_testing::kScriptCssTab;
        style.FStyleParaFormat = formats[Pick(3)];
        data.BeginUndoSequence(xnutStylePara, true);
        data.ApplyTextPara(style, nullptr);
        return "paragraph format " + std::to_string(style.FStyleParaFormat);
      }
      case 13:
        if (Pick(2)) RandomSelection();
        data.ApplyListStyle(0, 0, 0, false, false, Pick(3) ? xnplopChange : xnplopRemove);
        return "list";
      case 14:
        // Joins: Backspace at a paragraph's start, Delete at its end.
        ParagraphEdge(false);
        data.OnBackSpacePress_(false, false);
        return "join backward";
      case 15:
        ParagraphEdge(true);
        data.OnDeletePress_(false, false);
        return "join forward";
      case 16: {
        // Long words at the narrow width wrap and rewrap.
        std::string w;
        for (int k = 6 + Pick(10); k > 0; --k) w += Word();
        for (char c : w) data.KeyPress(c);
        return "type long " + w;
      }
      case 0:
      case 1: {
        const char* classes[] = {"", "b", "r"};
        data.FCurHtmlStyle.FStyleClassName = classes[Pick(3)];
        TXNTextItemInfo probe(&data);
        probe.HtmlStyleToItem(data.FCurHtmlStyle, d_.sheet, kXnHtmlToStyleAll);
        data.FCurTextStyleNo = probe.FStyleNo;
        const std::string w = Word();
        for (char c : w) data.KeyPress(c);
        return "type " + w + " ." + data.FCurHtmlStyle.FStyleClassName;
      }
      case 2: data.OnEnterPress_(false); return "enter";
      case 3: data.OnEnterPress_(true); return "shift+enter";
      case 4: data.OnDeletePress_(Pick(2) == 0, false); return "delete";
      case 5:
      case 6: data.OnBackSpacePress_(Pick(2) == 0, false); return "backspace";
      case 7:
        RandomSelection();
        data.DeleteSelection_();
        return "delete selection";
      case 8: {
        // Each draw in its own statement: the script must not depend on
        // the order a compiler evaluates arguments in.
        data.BeginUndoSequence(xnutInsert, true);
        std::string text = Word();
        text += Pick(2) ? "\r\n" : "";
        text += Word();
        const bool caret_before = Pick(2) == 0;
        data.InsertText_(text, false, caret_before, false);
        return "insert text";
      }
      case 9:
        data.BeginUndoSequence(xnutInsert, true);
        data.InsertTextW_(XNU_GetRawUnicode(u"\u0436x\u2028y"), false, false);
        return "insert unicode";
      default:
        data.OnBackSpacePress_(false, true);
        return "multi backspace";
    }
  }

  // The kind of the step running or last run.
  int Kind() const { return kind_; }
  bool IsUndoOrRedo() const { return kind_ == 19 || kind_ == 20; }
  const std::string& StepCaret() const { return caret_; }

 private:
  std::string Word() {
    std::string w;
    for (int k = 1 + Pick(4); k > 0; --k) w += static_cast<char>('a' + Pick(26));
    if (Pick(4) == 0) w += ' ';
    return w;
  }

  ScriptDoc& d_;
  std::mt19937 rng_;
  int kinds_;
  int kind_ = -1;
  std::string caret_;
};

// Long scripts of typing, Enter, deletions, joins, classes, paragraph
// formats, lists, rules and single undo and redo steps, at widths where
// lines wrap: after every step the partial re-layout equals a full one,
// and with every step kind so it does after that step undone and redone;
// undo all gives the start back and redo all the end.
struct ScriptRun {
  unsigned seed;
  int kinds;
};
void RunScripts(const std::vector<ScriptRun>& runs);

TEST(EditScriptProperty, RandomScriptsUndoToTheStartAndRedoToTheEnd) {
  // Seeds 1-200 of the first step kinds and the later seeds that once
  // found a fault.
  std::vector<ScriptRun> runs;
  for (unsigned seed = 1; seed <= 200; ++seed) runs.push_back({seed, 17});
  runs.push_back({530, 17});
  runs.push_back({945, 17});
  RunScripts(runs);
}

// Every step kind, each step also undone and redone at once: a test of its
// own so that the test runner runs it beside the first.
TEST(EditScriptProperty, EveryStepKindUndoneAndRedoneAtOnce) {
  // Seeds 1-200, and the later ones whose redo at the end replayed groups
  // undone before later edits against a document that no longer had
  // their items.
  std::vector<ScriptRun> runs;
  for (unsigned seed = 1; seed <= 200; ++seed) runs.push_back({seed, 21});
  for (unsigned seed : {215u, 500u}) runs.push_back({seed, 21});
  RunScripts(runs);
}

// Every step kind and pastes of copies, which put item after item into a
// paragraph through the editing path.
TEST(EditScriptProperty, PastesAmongTheOtherStepKinds) {
  std::vector<ScriptRun> runs;
  for (unsigned seed = 1; seed <= 100; ++seed) runs.push_back({seed, 22});
  RunScripts(runs);
}

// Every step kind and pastes of long paragraphs of short runs, which lay
// out each pasted run from a wrapped line inside the paragraph.
TEST(EditScriptProperty, PastedRunsAmongTheOtherStepKinds) {
  std::vector<ScriptRun> runs;
  for (unsigned seed = 1; seed <= 100; ++seed) runs.push_back({seed, 23});
  RunScripts(runs);
}

void RunScripts(const std::vector<ScriptRun>& runs) {
  for (const ScriptRun& run : runs) {
    const unsigned seed = run.seed;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(run.kinds) + " step kinds");
    ScriptDoc d;
    d.data.Window().width = seed % 3 == 0 ? 300 : seed % 3 == 1 ? 120 : 60;
    Script script(d, seed, run.kinds);
    script.BuildDocument();
    const std::string start = State(d.data);
    std::string log;
    for (int step = 0; step < 40; ++step) {
      const std::string before = d.Shape() + "\n  laid out: " + layout_testing::Lines(d.data) + " W=" + std::to_string(d.data.DocumentWidth);
      try {
        // The step first: the caret logged is where it left it.
        const std::string what = script.Step();
        log += what + " at " + d.Caret() + "; ";
        // The editor control marks the text changed after each operation,
        // which drops what was undone before it: only undo and redo keep
        // the redo list.
        if (!script.IsUndoOrRedo()) d.data.Change();
      } catch (const std::exception& e) {
        FAIL() << e.what() << " in a step of kind " << script.Kind() << " at " << script.StepCaret() << "\n"
               << log << "\nbefore the last step: " << before;
      }
      ASSERT_GT(d.data.GetItemCount(), 0) << log;
      // What was laid out piecewise is what a full format lays out.
      const std::string partial = layout_testing::Lines(d.data);
      d.data.Format(false);
      ASSERT_EQ(partial, layout_testing::Lines(d.data))
          << log << "\nbefore the last step: " << before << "\nafter it: " << d.Shape() << " W=" << d.data.DocumentWidth << " min=" << d.data.CalculateMinDocWidthPlus(nullptr, &d.canvas);
      if (run.kinds > 17 && !script.IsUndoOrRedo() && d.data.UndoList.Count() > 0) {
        // The step undone at once and done again: each lays out what a
        // full format does, and the redo gives the step's result back.
        // The script's own undo steps seldom come right after the edit
        // they take back; this takes back every edit while its layout is
        // the one the edit left.
        const std::string done = State(d.data), doneShape = d.Shape();
        d.data.UndoList.Undo(d.data);
        const std::string undone = layout_testing::Lines(d.data);
        d.data.Format(false);
        ASSERT_EQ(undone, layout_testing::Lines(d.data))
            << log << "undone at once\nbefore the undo: " << doneShape << "\nafter it: " << d.Shape();
        d.data.RedoList.Redo(d.data);
        const std::string redone = layout_testing::Lines(d.data);
        d.data.Format(false);
        ASSERT_EQ(redone, layout_testing::Lines(d.data)) << log << "undone and redone at once: " << d.Shape();
        ASSERT_EQ(State(d.data), done) << log << "undone and redone at once";
      }
    }
    // Steps undone near the end are still to redo: the end is where
    // redoing them leads.
    while (d.data.RedoList.Count() > 0) d.data.RedoList.Redo(d.data);
    const std::string end = State(d.data);
    while (d.data.UndoList.Count() > 0) d.data.UndoList.Undo(d.data);
    ASSERT_EQ(State(d.data), start) << log;
    while (d.data.RedoList.Count() > 0) d.data.RedoList.Redo(d.data);
    ASSERT_EQ(State(d.data), end) << log;
  }
}

}  // namespace
}  // namespace lumen
