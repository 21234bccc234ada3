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
// twips from row to row, 125, 250 and 500 rows, read and rebuilt as one
// grid by the table stack (on the in-memory grid); the time per row must
// stay flat.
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
#include "richtext/tools/rtf_properties.h"
#include "richtext/tools/rtf_table_stack.h"
#include "richtext/tools/testing/rtf_style_set.h"
#include "richtext/tools/testing/rtf_table_grid.h"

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

void BM_RtfPaste(benchmark::State& state) {
  const Corpus& c = CorpusOf(static_cast<int>(state.range(0)));
  int items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<Target>();
    state.ResumeTiming();
    const bool ok = doc->data.InsertRTFFromStreamEd_(c.rtf);
    state.PauseTiming();
    if (!ok) state.SkipWithError("the paste failed");
    items = doc->data.GetItemCount();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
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
  const QString html = QString::fromStdString(c.html);
  int blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<QTextDocument>();
    state.ResumeTiming();
    doc->setHtml(html);
    state.PauseTiming();
    blocks = doc->blockCount();
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["blocks"] = blocks;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.html.size()));
}

std::string JitterTable(int Rows) {
  std::string rtf = "{\\rtf1";
  for (int r = 0; r < Rows; ++r) {
    const int j = (r % 3) * 3;
    rtf += "\\trowd\\trgaph108";
    for (int c = 1; c <= 4; ++c) rtf += "\\cellx" + std::to_string(c * 1500 + (c % 2 ? j : -j));
    rtf += "\\pard\\intbl";
    for (int c = 0; c < 4; ++c) rtf += " r" + std::to_string(r) + "c" + std::to_string(c) + "\\cell";
    rtf += "\\row\n";
  }
  return rtf + "}";
}

// The table stack over the in-memory grid, fed by the reader.
struct GridHost : TXnRtfTableHost {
  std::unique_ptr<TXnRtfTableGrid> NewTable() override { return std::make_unique<rtf_testing::MemoryGrid>(); }
  void ReceiveIn(TXnRtfTableGrid* Grid, int Index) override {
    grid = static_cast<rtf_testing::MemoryGrid*>(Grid);
    index = Index;
  }
  void PlaceTable(TXnRtfTableGrid& Grid) override {
    cols = Grid.ColCount();
    rows = Grid.RowCount();
  }
  void PlaceScratch(TXnRtfTableGrid&, int) override {}
  rtf_testing::MemoryGrid* grid = nullptr;
  int index = 0, rows = 0, cols = 0;
};

void BM_RtfJitterTable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string rtf = JitterTable(n);
  GridHost host;
  for (auto _ : state) {
    TXnRtfTableStack stack(host, 96.0 / 1440);
    TXNRTFReader reader;
    reader.OnNewText = [&](TXNRTFReader&, const std::string& t, TXNRTFPosition) {
      stack.TextArrived();
      if (host.grid) host.grid->scratch[static_cast<size_t>(host.index)] += t;
    };
    reader.OnTable = [&](TXNRTFReader& r, TXNRTFTableEventKind k) {
      stack.ReaderTable(r, k);
    };
    if (reader.ReadFromStream(rtf) != rtf_ec_OK) state.SkipWithError("the read failed");
  }
  state.counters["rows"] = host.rows;
  state.counters["cols"] = host.cols;
}

BENCHMARK(BM_RtfPaste)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfImportOnly)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSetHtml)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfJitterTable)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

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
  std::printf("\n%-6s %10s %12s\n", "rows", "table ms", "us per row");
  for (int rows : {125, 250, 500}) {
    const double t = time("BM_RtfJitterTable/" + std::to_string(rows));
    if (t > 0) std::printf("%-6d %10.2f %12.2f\n", rows, t, t * 1e3 / rows);
  }
  benchmark::Shutdown();
  return 0;
}
