// Replace All: the editor's Replace All (the Replace dialog's button on
// lumdesk as built, summary box off) against QTextDocument::find with
// QTextCursor::insertText making the same replacements in the same text,
// in the same run.
//
// A 10,000-paragraph document, every paragraph a sentence of a few words;
// 1,250, 2,500 or 5,000 of them (evenly spread) hold "needle", which becomes
// "thread"; and a 100,000-paragraph one with 12,500, 25,000 or 50,000. The
// three counts per size show whether the time grows with the matches alone.
// The document is built before the clock starts on both sides.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/ratio_reporter.h"
#include "editor/app/lumdesk_app.h"
#include "editor/ui/xn_find_dialogs.h"
#include "editor/ui/xn_re_actions.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/view/testing/view_page.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

// (paragraphs, matches) of every case.
constexpr std::pair<int, int> kCases[] = {{10000, 1250},   {10000, 2500},   {10000, 5000},
                                          {100000, 12500}, {100000, 25000}, {100000, 50000}};

// Puts a needle in every step-th paragraph, starting with the first: 10,000 paragraphs and 1,250
// matches give a step of 8, so paragraphs 0, 8, 16 and so on. The number of matches must be above
// zero and divide the number of paragraphs, or the needles would not add up to it: 10 and 4 give a
// step of 2 and five needles.
std::vector<std::string> Paragraphs(int paragraphs, int matches) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(paragraphs));
  const int step = paragraphs / matches;
  for (int i = 0; i < paragraphs; ++i) {
    std::string p = "Paragraph " + std::to_string(i) + " of the garden shop";
    if (i % step == 0) p += " with a needle";
    out.push_back(p + " and some more words to read.");
  }
  return out;
}

// In seconds, the unit SetIterationTime takes.
double SecondsOf(const std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// The comma expression sets up the offscreen application before TLumdesk is constructed, since Qt
// widgets need an application object first. Later calls return the same instance, so its dialog
// and settings carry over between cases.
TLumdesk& App() {
  static TLumdesk* app = (testing::OffscreenApp(), new TLumdesk());  // lives with the process
  return *app;
}

// Each iteration builds a new control, because a pass leaves no needle behind for the next one.
// Only the click on the button is timed.
void BM_ReplaceAll_Editor(benchmark::State& state) {
  const int matches = static_cast<int>(state.range(1));
  const auto text = Paragraphs(static_cast<int>(state.range(0)), matches);
  TLumdesk& app = App();
  TXnEditorActions& actions = app.EditorActions();
  actions.ShowReplaceAllSummary = false;
  int replaced = 0;
  for (auto _ : state) {
    // Declared before the control so that it is destroyed after it; the control is given a pointer
    // to this sheet.
    TXNRStyle sheet;
    view_testing::SetUpSheet(sheet);
    auto ed = std::make_unique<TXnVellumEdit>(&sheet);
    ed->resize(800, 600);
    TXNEditXNData& d = ed->EditData();
    sheet.XnCanvas = d.GetCanvas();
    for (const std::string& p : text) layout_testing::AddText(d, p, 0, 0);
    ed->Format();
    // The search goes down from the caret, so the caret has to stand at the very start for the
    // first paragraph's needle to count.
    d.SetCaretToItem(0, 0);
    // The actions work on this control. It has to be set before Execute, which brings up the
    // dialog fetched on the next line.
    actions.XNA.DefaultControl = ed.get();
    actions.Execute("XNActionReplace1");
    TXNaReplaceDialog* dialog = actions.ReplaceDialog();
    dialog->SetFindText("needle");
    dialog->SetReplaceText("thread");
    TXNESearchOptions o;
    o.Include(xnseoDown);
    dialog->SetOptions(o);

    const auto a = std::chrono::steady_clock::now();
    // click() runs the button's handler before it returns, so the clock covers the whole
    // replacement.
    dialog->ReplaceAllButton()->click();
    state.SetIterationTime(SecondsOf(a));

    // Counts the items that hold "thread", not its occurrences. The two agree because a paragraph
    // has at most one needle and the original text has no "thread".
    replaced = 0;
    for (int i = 0; i < d.GetItemCount(); ++i)
      if (d.GetItemText(i).find("thread") != std::string::npos) ++replaced;
    dialog->hide();
    // The actions outlive this iteration and the control does not, so the pointer is cleared
    // before the control is destroyed.
    actions.XNA.DefaultControl = nullptr;
  }
  // Looks at the last iteration's count. A run marked as failed is passed over by RatioReporter,
  // so main prints no comparison for it.
  if (replaced != matches) state.SkipWithError("not every match was replaced");
  state.counters["replaced"] = replaced;
}

void BM_ReplaceAll_QTextDocument(benchmark::State& state) {
  const int matches = static_cast<int>(state.range(1));
  const auto text = Paragraphs(static_cast<int>(state.range(0)), matches);
  QString joined;
  for (const std::string& p : text) joined += QString::fromStdString(p) + "\n";
  // Drops the last line break, which would otherwise add an empty paragraph at the end.
  joined.chop(1);
  int replaced = 0;
  for (auto _ : state) {
    QTextDocument doc;
    doc.setPlainText(joined);
    const auto a = std::chrono::steady_clock::now();
    QTextCursor c(&doc);
    replaced = 0;
    // find returns a cursor with the match selected, and insertText replaces that selection and
    // leaves the cursor behind the new word, where the next search starts. A null cursor means
    // there are no more matches.
    while (!(c = doc.find("needle", c)).isNull()) {
      c.insertText("thread");
      ++replaced;
    }
    state.SetIterationTime(SecondsOf(a));
  }
  if (replaced != matches) state.SkipWithError("not every match was replaced");
  state.counters["replaced"] = replaced;
}

// The arguments must stay the pairs of kCases, and the minimum time and manual time show up in the
// names main looks up. Manual time makes the library use the seconds each iteration sets, leaving
// out the building of the document.
#define REPLACE_BENCH(fn)                                                                         \
  BENCHMARK(fn)                                                                                    \
      ->Args({10000, 1250})                                                                        \
      ->Args({10000, 2500})                                                                        \
      ->Args({10000, 5000})                                                                        \
      ->Args({100000, 12500})                                                                      \
      ->Args({100000, 25000})                                                                      \
      ->Args({100000, 50000})                                                                      \
      ->Unit(benchmark::kMillisecond)                                                              \
      ->UseManualTime()                                                                            \
      ->MinTime(1.0)
REPLACE_BENCH(BM_ReplaceAll_Editor);
REPLACE_BENCH(BM_ReplaceAll_QTextDocument);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Called here as well because the QTextDocument benchmark does not call it, and a filter may
  // select that one alone.
  lumen::App();
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Our time at the fewest matches of the current document size, the base for the growth figure.
  double first = 0;
  for (const auto& [paragraphs, m] : lumen::kCases) {
    // Rebuilds the library's full name for a case, such as
    // "/10000/1250/min_time:1.000/manual_time". A change to the settings in REPLACE_BENCH has to
    // be made here too, or the lookups find nothing.
    const std::string arg =
        "/" + std::to_string(paragraphs) + "/" + std::to_string(m) + "/min_time:1.000/manual_time";
    auto ours = reporter.times.find("BM_ReplaceAll_Editor" + arg);
    auto qt = reporter.times.find("BM_ReplaceAll_QTextDocument" + arg);
    // Skips cases that were filtered out or failed, and a zero time that could not be divided by.
    if (ours == reporter.times.end() || qt == reporter.times.end() || qt->second <= 0) continue;
    // Each size against its fewest matches: linear means the same time a match.
    if (m == paragraphs / 8) first = ours->second;
    // Times are in milliseconds, so times 1000 over the matches gives microseconds: 50 ms for
    // 1,250 matches is 40 us each. The growth factor is cut to four characters, not rounded:
    // 4.0278 prints as 4.02. Time linear in the matches would show about x2 and x4 for the second
    // and third case of a size.
    std::printf("%d paragraphs, %d matches: Replace All %.2f ms, QTextDocument %.2f ms, ours/Qt %.2fx, ours per "
                "match %.2f us%s\n",
                paragraphs, m, ours->second, qt->second, ours->second / qt->second, ours->second * 1000 / m,
                first > 0 ? (", x" + std::to_string(ours->second / first).substr(0, 4) + " of the fewest").c_str()
                          : "");
  }
  return 0;
}
