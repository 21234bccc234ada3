#pragma once

// The layout benchmarks' document: paragraphs of about 60 words in three runs
// of two styles (plain, bold, plain), a list item every 20 paragraphs, the
// same text for our layout and for Qt's.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "richtext/layout/testing/layout_fixture.h"

namespace lumen::layout_bench {

struct Paragraph {
  bool list_item = false;
  std::string runs[3];  // style 0, 1, 0
};

inline std::vector<Paragraph> Corpus(int paragraphs) {
  static const char* kWords[] = {"editor", "page", "site", "the", "picture", "object", "menu",
                                 "style", "gallery", "of", "publishing", "a", "template", "link",
                                 "visitor", "and", "content", "form", "server", "placeholder"};
  std::mt19937 random(42);
  std::vector<Paragraph> out(static_cast<size_t>(paragraphs));
  for (int p = 0; p < paragraphs; ++p) {
    Paragraph& para = out[static_cast<size_t>(p)];
    para.list_item = p % 20 == 0;
    const int words = 55 + static_cast<int>(random() % 11);
    for (int w = 0; w < words; ++w) {
      std::string& run = para.runs[w * 3 / words];
      if (!run.empty() || w > 0) run += ' ';
      run += kWords[random() % std::size(kWords)];
    }
  }
  return out;
}

// Our document of the corpus, styled in `face` at `points`.
struct OurDoc {
  OurDoc(const std::vector<Paragraph>& corpus, const char* face, int points) : data(&sheet) {
    layout_testing::SetUpSheet(sheet);
    for (int s = 0; s < 2; ++s) {
      sheet.TextStyles[s].FontName = face;
      sheet.TextStyles[s].Size = points;
    }
    auto text = [&](const std::string& s, int style, bool joins) {
      auto item = std::make_unique<TXNTextItemInfo>(&data);
      item->FItemParaState = joins ? xnipsMiddle : xnipsStart;
      data.AddItem(s, std::move(item))->FStyleNo = style;
    };
    for (const Paragraph& p : corpus) {
      if (p.list_item) {
        // Numbered as the reader numbers it; layout measures it.
        data.AddItem("", TXNMarkerItemInfo::CreateEx(&data, 0, 0, 0, false));
        data.AddMarkerInList(data.GetItemCount() - 1);
      }
      text(p.runs[0], 0, p.list_item);
      text(p.runs[1], 1, true);
      text(p.runs[2], 0, true);
    }
  }
  int ScreenLines() const {
    int n = 0;
    for (int i = 0; i < data.DrawItems.Count(); ++i) n += data.DrawItems[i].FromNewLine;
    return n;
  }

  TXNRStyle sheet;
  layout_testing::HostData data;
};

// Times full formats of `doc` on `canvas` at the width of the benchmark's
// second argument; counts screen lines and measuring calls per line. The
// first format of the document (fonts realised, lines made in fresh memory)
// runs before the timed ones and is reported on its own as "first ms", as
// Qt's side lays its document out once before timing.
inline void TimeFullFormat(benchmark::State& state, OurDoc& doc, Canvas& canvas) {
  doc.data.SetCanvas(&canvas);
  doc.data.width = static_cast<int>(state.range(1));
  const std::clock_t first_start = std::clock();
  doc.data.Format(false);
  state.counters["first ms"] = 1000.0 * static_cast<double>(std::clock() - first_start) / CLOCKS_PER_SEC;
  int64_t measures = 0;
  for (auto _ : state) {
    doc.data.MeasureCalls = 0;
    doc.data.Format(false);
    measures = doc.data.MeasureCalls;
    benchmark::DoNotOptimize(doc.data.DocumentHeight);
  }
  const int lines = doc.ScreenLines();
  state.counters["lines"] = lines;
  state.counters["measures/line"] = static_cast<double>(measures) / lines;
  state.counters["height"] = doc.data.DocumentHeight;
}

}  // namespace lumen::layout_bench
