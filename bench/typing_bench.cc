// Typing latency: 200 characters typed one key at a time through the
// editing core (KeyPress: the character in, the touched paragraph laid out
// again, the caret placed) against QTextEdit typing the same characters into
// the same text (a key press event to the widget), in the same run.
//
// Three places: the end and the start of the 10,000-paragraph layout corpus
// (three runs, a list item every 20 paragraphs, Liberation Sans 10 pt,
// width 800), and the middle of one paragraph that lays out in about 500
// lines. Each key is timed alone; the report gives p50 and p99 per key for
// both and the ratio ours / Qt (below 1: ours is faster). Layout is done
// before the first key on both sides.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/millis.h"
#include "layout_corpus.h"
#include "layout_corpus_qt.h"
#include "platform/canvas_qt/qt_canvas.h"
#include "richtext/tools/edit/data.h"

namespace lumen {
namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr int kPoints = 10;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kKeys = 200;

class BenchWindow : public TXNViewWindow {
 public:
  int ClientWidth() const override { return kWidth; }
  int ClientHeight() const override { return kHeight; }
  void Invalidate() override {}
  void InvalidateRect(const Rect&) override {}
  void ScrollBarsChanged() override {}
  void SetClipboard(const TXNClipboardPayload&) override {}
};

std::vector<layout_bench::Paragraph> LongParagraph() {
  // About 60 words a paragraph make 3 lines at width 800: 176 of them in one.
  const auto corpus = layout_bench::Corpus(176);
  layout_bench::Paragraph p;
  for (const auto& q : corpus)
    for (int r = 0; r < 3; ++r) p.runs[0] += (p.runs[0].empty() ? "" : " ") + q.runs[r];
  return {p};
}

struct Ours {
  explicit Ours(const std::vector<layout_bench::Paragraph>& corpus) : data(&window, &sheet) {
    layout_testing::SetUpSheet(sheet);
    for (int s = 0; s < 2; ++s) {
      sheet.TextStyles[s].FontName = kFace;
      sheet.TextStyles[s].Size = kPoints;
    }
    data.SetCanvas(&canvas);
    for (const auto& p : corpus) {
      if (p.list_item) {
        // Numbered as the reader numbers it; layout measures it.
        data.AddItem("", TXNMarkerItemInfo::CreateEx(&data, 0, 0, 0, false));
        data.AddMarkerInList(data.GetItemCount() - 1);
      }
      for (int r = 0; r < 3; ++r) {
        if (p.runs[r].empty()) continue;
        auto item = std::make_unique<TXNTextItemInfo>(&data);
        item->FItemParaState = r == 0 && !p.list_item ? xnipsStart : xnipsMiddle;
        data.AddItem(p.runs[r], std::move(item))->FStyleNo = r == 1 ? 1 : 0;
      }
    }
    data.Format(false);
  }
  BenchWindow window;
  TXNRStyle sheet;
  QtCanvas canvas;
  TXNEditXNData data;
};

struct Figures {
  double p50 = 0, p99 = 0;
  int lines = 0;
};

Figures Percentiles(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  Figures f;
  f.p50 = t[t.size() / 2];
  f.p99 = t[std::min(t.size() - 1, t.size() * 99 / 100)];
  return f;
}

char KeyAt(int k) { return "typing speed test "[k % 18]; }

// Where: 0 end of the corpus, 1 its start, 2 middle of the long paragraph.
Figures TypeOurs(int where) {
  Ours o(where == 2 ? LongParagraph() : layout_bench::Corpus(10000));
  TXNEditXNData& d = o.data;
  if (where == 0) {
    const int last = d.GetItemCount() - 1;
    d.SetCaretToItem(last, d.GetOffsAfterItem(last));
  } else if (where == 1) {
    d.SetCaretToItem(0, 1);
  } else {
    d.SetCaretToItem(0, d.ItemLength(0) / 2);
  }
  auto chars = [&] {
    size_t n = 0;
    for (int i = 0; i < d.GetItemCount(); ++i) n += d.GetItemText(i).size();
    return n;
  };
  const size_t before = chars();
  std::vector<double> times;
  for (int k = 0; k < kKeys; ++k) times.push_back(Millis([&] { d.KeyPress(KeyAt(k)); }));
  if (chars() != before + kKeys) std::fprintf(stderr, "ours: %zu characters typed, not %d\n", chars() - before, kKeys);
  Figures f = Percentiles(times);
  int lines = 0;
  for (int i = 0; i < d.DrawItems.Count(); ++i) lines += d.DrawItems[i].FromNewLine;
  f.lines = lines;
  return f;
}

Figures TypeQt(int where) {
  auto doc = layout_bench::QtDocument(where == 2 ? LongParagraph() : layout_bench::Corpus(10000), kFace, kPoints);
  QTextEdit edit;
  edit.setDocument(doc.get());
  edit.resize(kWidth, kHeight);
  doc->setTextWidth(kWidth);
  doc->documentLayout()->documentSize();
  QTextCursor c(doc.get());
  if (where == 0) {
    c.movePosition(QTextCursor::End);
  } else if (where == 2) {
    c.setPosition(doc->characterCount() / 2);
  }
  edit.setTextCursor(c);
  const int before = doc->characterCount();
  std::vector<double> times;
  for (int k = 0; k < kKeys; ++k) {
    const char ch = KeyAt(k);
    QKeyEvent press(QEvent::KeyPress, ch == ' ' ? Qt::Key_Space : Qt::Key_A + (ch - 'a'), Qt::NoModifier,
                    QString(QChar(ch)));
    times.push_back(Millis([&] { QApplication::sendEvent(&edit, &press); }));
  }
  if (doc->characterCount() != before + kKeys)
    std::fprintf(stderr, "Qt: %d characters typed, not %d\n", doc->characterCount() - before, kKeys);
  Figures f = Percentiles(times);
  int lines = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) lines += b.layout()->lineCount();
  f.lines = lines;
  edit.setDocument(nullptr);
  return f;
}

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const char* names[] = {"end of 10,000 paragraphs", "start of 10,000 paragraphs", "inside a 500-line paragraph"};
  std::printf("%-30s %10s %10s %10s %10s %9s %9s %7s %7s\n", "typing 200 keys", "ours p50", "ours p99", "Qt p50",
              "Qt p99", "p50 ratio", "p99 ratio", "lines", "Qt lines");
  for (int where = 0; where < 3; ++where) {
    const lumen::Figures ours = lumen::TypeOurs(where);
    const lumen::Figures qt = lumen::TypeQt(where);
    std::printf("%-30s %8.3fms %8.3fms %8.3fms %8.3fms %9.3f %9.3f %7d %7d\n", names[where], ours.p50, ours.p99,
                qt.p50, qt.p99, ours.p50 / qt.p50, ours.p99 / qt.p99, ours.lines, qt.lines);
  }
  return 0;
}
