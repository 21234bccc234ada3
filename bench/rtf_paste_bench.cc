// Pasting RTF: a generated document imported through InsertRTFFromStreamEd_
// into an editable document on a style set (runs matched to the closest
// styles, the document formatted on the fixed-metrics surface, the paste
// recorded for undo), against QTextDocument::setHtml of the same content
// written as HTML by the same generator, in the same run.
//
// The document: per unit, 50 blocks of four paragraphs of formatted runs,
// a bullet list of three items and a 3 x 3 table with a horizontal and a
// vertical merge. It runs at 1x, 2x and 4x units so that the time per byte
// shows whether the import stays linear.
//
// The table rows: a table of 4 cells per row whose boundaries jitter by 3
// twips from row to row, 125, 250 and 500 rows, pasted the same way and
// rebuilt as one table item, against setHtml of the same rows as one HTML
// table; the time per row must stay flat.
//
// Building the inputs and the empty documents is not timed. Times on a
// busy machine drift with the size of the working set; the instruction
// counts of bench/rtf_paste_instructions.sh show the growth of the work.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <string>

#include "bench/ratio_reporter.h"
#include "richtext/model/xn_data.h"
#include "richtext/tools/rtf/properties.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/testing/rtf_style_set.h"

namespace lumen {
namespace {

constexpr int kBlocksPerUnit = 50;

struct Corpus {
  std::string rtf, html;
};

Corpus MakeCorpus(int Units) {
  Corpus c;
  c.rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Liberation Sans;}"
      "{\\f2\\fmodern Liberation Mono;}}{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}\n";
  c.html = "<html><body>\n";
  int n = 0;
  for (int u = 0; u < Units; ++u)
    for (int b = 0; b < kBlocksPerUnit; ++b) {
      for (int p = 0; p < 4; ++p, ++n) {
        const std::string num = std::to_string(n);
        c.rtf += "\\pard\\plain\\f0\\fs24 Paragraph " + num +
                 " starts plain, {\\b then bold words}, {\\i some italic}, {\\cf1 a red part}, {\\f2\\fs20 mono}"
                 " and {\\highlight2 a marked phrase} before it ends.\\par\n";
        c.html += "<p>Paragraph " + num +
                  " starts plain, <b>then bold words</b>, <i>some italic</i>, <span style=\"color:#ff0000\">a red "
                  "part</span>, <tt>mono</tt> and <span style=\"background-color:#ffff00\">a marked phrase</span> "
                  "before it ends.</p>\n";
      }
      c.html += "<ul>\n";
      for (int i = 0; i < 3; ++i) {
        c.rtf += "\\pard\\plain{\\listtext\\'95\\tab}\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24 List item " +
                 std::to_string(i) + " of block " + std::to_string(b) + "\\par\n";
        c.html += "<li>List item " + std::to_string(i) + " of block " + std::to_string(b) + "</li>\n";
      }
      c.html += "</ul>\n";
      c.rtf +=
          "\\trowd\\trgaph108\\clmgf\\clbrdrt\\brdrs\\brdrw10\\cellx2000\\clmrg\\cellx4000\\cellx6000"
          "\\pard\\plain\\intbl A1 and B1\\cell\\cell C1\\cell\\row\n"
          "\\trowd\\trgaph108\\clvmgf\\cellx2000\\cellx4000\\cellx6000\\pard\\plain\\intbl A2 and A3\\cell B2\\cell "
          "C2\\cell\\row\n"
          "\\trowd\\trgaph108\\clvmrg\\cellx2000\\cellx4000\\cellx6000\\pard\\plain\\intbl\\cell B3\\cell C3\\cell\\row\n"
          "\\pard\\plain\\par\n";
      c.html +=
          "<table border=\"1\"><tr><td colspan=\"2\">A1 and B1</td><td>C1</td></tr>\n"
          "<tr><td rowspan=\"2\">A2 and A3</td><td>B2</td><td>C2</td></tr>\n<tr><td>B3</td><td>C3</td></tr></table>\n"
          "<p></p>\n";
    }
  c.rtf += "}";
  c.html += "</body></html>\n";
  return c;
}

const Corpus& CorpusOf(int Units) {
  static const Corpus c1 = MakeCorpus(1), c2 = MakeCorpus(2), c4 = MakeCorpus(4);
  return Units == 1 ? c1 : Units == 2 ? c2 : c4;
}

// An empty paragraph on the style set, the caret in it.
struct Target : edit_testing::ScriptDoc {
  Target() {
    edit_testing::AddRtfStyleSet(sheet);
    P("");
    Ready(0, 1);
  }
};

// Pastes Rtf into a new target per iteration, timing only the paste;
// Look sees each pasted document before it goes.
template <class LookFn>
void TimedPastes(benchmark::State& state, const std::string& Rtf, LookFn Look) {
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<Target>();
    state.ResumeTiming();
    const bool ok = doc->data.InsertRTFFromStreamEd_(Rtf);
    state.PauseTiming();
    if (!ok) state.SkipWithError("the paste failed");
    Look(doc->data);
    doc.reset();
    state.ResumeTiming();
  }
}

// The same for QTextDocument::setHtml of Html.
template <class LookFn>
void TimedSetHtml(benchmark::State& state, const std::string& Html, LookFn Look) {
  const QString html = QString::fromStdString(Html);
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<QTextDocument>();
    state.ResumeTiming();
    doc->setHtml(html);
    state.PauseTiming();
    Look(*doc);
    doc.reset();
    state.ResumeTiming();
  }
}

void BM_RtfPaste(benchmark::State& state) {
  const Corpus& c = CorpusOf(static_cast<int>(state.range(0)));
  int items = 0, tables = 0;
  TimedPastes(state, c.rtf, [&](const TCustomXNData& doc) {
    items = doc.GetItemCount();
    tables = 0;
    for (int i = 0; i < items; ++i) tables += dynamic_cast<const TXNTableItemInfo*>(doc.GetItem(i)) != nullptr;
  });
  state.counters["items"] = items;
  state.counters["tables"] = tables;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.rtf.size()));
}

// The reader and the mapping alone: the same text into a stored document
// that is neither formatted nor recorded for undo.
void BM_RtfImportOnly(benchmark::State& state) {
  const Corpus& c = CorpusOf(static_cast<int>(state.range(0)));
  TXNRStyle sheet;
  edit_testing::SetUpScriptSheet(sheet);
  edit_testing::AddRtfStyleSet(sheet);
  TXNRTFReaderProperties props;
  int items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<TCustomXNData>(&sheet);
    state.ResumeTiming();
    int index = 0;
    if (props.InsertFromStreamEd(c.rtf, *doc, index) != rtf_ec_OK) state.SkipWithError("the import failed");
    state.PauseTiming();
    items = doc->GetItemCount();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.rtf.size()));
}

void BM_QtSetHtml(benchmark::State& state) {
  const Corpus& c = CorpusOf(static_cast<int>(state.range(0)));
  int blocks = 0;
  TimedSetHtml(state, c.html, [&](const QTextDocument& doc) { blocks = doc.blockCount(); });
  state.counters["blocks"] = blocks;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.html.size()));
}

struct JitterCorpus {
  std::string rtf, html;
};

JitterCorpus JitterTable(int Rows) {
  JitterCorpus c{"{\\rtf1", "<html><body><table border=\"1\">\n"};
  for (int r = 0; r < Rows; ++r) {
    const int j = (r % 3) * 3;
    c.rtf += "\\trowd\\trgaph108";
    for (int k = 1; k <= 4; ++k) c.rtf += "\\cellx" + std::to_string(k * 1500 + (k % 2 ? j : -j));
    c.rtf += "\\pard\\intbl";
    c.html += "<tr>";
    for (int k = 0; k < 4; ++k) {
      const std::string cell = "r" + std::to_string(r) + "c" + std::to_string(k);
      c.rtf += " " + cell + "\\cell";
      c.html += "<td>" + cell + "</td>";
    }
    c.rtf += "\\row\n";
    c.html += "</tr>\n";
  }
  c.rtf += "}";
  c.html += "</table></body></html>\n";
  return c;
}

void BM_RtfJitterTable(benchmark::State& state) {
  const JitterCorpus c = JitterTable(static_cast<int>(state.range(0)));
  int rows = 0, cols = 0;
  TimedPastes(state, c.rtf, [&](const TCustomXNData& doc) {
    const auto* table = doc.GetItemCount() > 0 ? dynamic_cast<const TXNTableItemInfo*>(doc.GetItem(0)) : nullptr;
    if (!table) {
      state.SkipWithError("the paste made no table");
      return;
    }
    rows = table->Rows().Count();
    cols = table->Rows().GetColCount();
  });
  state.counters["rows"] = rows;
  state.counters["cols"] = cols;
}

void BM_QtJitterTable(benchmark::State& state) {
  TimedSetHtml(state, JitterTable(static_cast<int>(state.range(0))).html, [](const QTextDocument&) {});
}

BENCHMARK(BM_RtfPaste)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfImportOnly)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSetHtml)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfJitterTable)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtJitterTable)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto time = [&](const std::string& name) {
    auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  const double ours1 = time("BM_RtfPaste/1");
  const double import1 = time("BM_RtfImportOnly/1");
  std::printf("\n%-6s %8s %9s %8s %10s %9s %11s %10s %11s\n", "units", "RTF MB", "paste ms", "MB/s", "setHtml ms",
              "paste/Qt", "per MB/1x", "import ms", "per MB/1x");
  for (int u : {1, 2, 4}) {
    const double ours = time("BM_RtfPaste/" + std::to_string(u)), qt = time("BM_QtSetHtml/" + std::to_string(u));
    const double mb = static_cast<double>(lumen::CorpusOf(u).rtf.size()) / 1e6;
    if (ours <= 0 || qt <= 0) continue;
    const double import = time("BM_RtfImportOnly/" + std::to_string(u));
    std::printf("%-6d %8.2f %9.1f %8.2f %10.1f %9.2f %11.2f %10.1f %11.2f\n", u, mb, ours, mb / (ours / 1e3), qt,
                ours / qt, ours1 > 0 ? (ours / u) / ours1 : 0.0, import, import1 > 0 ? (import / u) / import1 : 0.0);
  }
  std::printf("\n%-6s %10s %12s %12s %9s\n", "rows", "table ms", "us per row", "setHtml ms", "paste/Qt");
  for (int rows : {125, 250, 500}) {
    const double t = time("BM_RtfJitterTable/" + std::to_string(rows));
    const double qt = time("BM_QtJitterTable/" + std::to_string(rows));
    if (t > 0 && qt > 0) std::printf("%-6d %10.2f %12.2f %12.2f %9.2f\n", rows, t, t * 1e3 / rows, qt, t / qt);
  }
  benchmark::Shutdown();
  return 0;
}
