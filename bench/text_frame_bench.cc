// Opening and saving a long text in lumdesk's text frame against a QTextEdit
// given the same text's HTML export, in the same run.
//
// The text: 10,000 paragraphs of 20 to 600 characters (median about 170)
// in runs of the style set's classes, a list item every 20 paragraphs, a
// heading every 500 and ten tables of 12 x 4 cells, stored once through the
// frame's own save.
//
// Open, ours: the data module opens the text as a click in its tree does
// (a new frame, the stored row read from the database, the document
// loaded and formatted), then the editor's viewport is painted into an
// image. Qt: setHtml on a shown QTextEdit of the same viewport size, the
// whole layout finished (documentSize()), the viewport painted likewise.
// Save, ours: one character typed mid-text, then the frame's "Save to
// Database" (the stored text made, cut into parts and written over the
// row's parts). Qt: toHtml(). The stored text alone (what the save makes
// before the database sees it) is timed as well, against the same toHtml.
// Statements and connections per open and save are counted.
//
// Needs a MariaDB server: LUMEN_TEST_DB_PORT names a running one on
// 127.0.0.1; without it a private server is started.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTextEdit>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/testing/dm_fixture.h"
#include "platform/db/db_counters.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/testing/document_fixture.h"
#include "richtext/tools/table/item.h"
#include "richtext/tools/testing/rtf_style_set.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {

constexpr int kParagraphs = 10000;

// The stored form of the benchmark's text, before the frame saves it.
std::string CorpusText() {
  RegisterXNTableItem();
  document_testing::Doc doc;
  static const char* kWords[] = {"editor", "page",  "site",     "the",    "picture", "object",   "menu",
                                 "style",  "gallery", "of",     "publishing", "a",  "template", "link",
                                 "visitor", "and",  "content",  "form",   "server",  "placeholder"};
  static const char* kClasses[] = {"", "", "strong", "em", "red", "big", "under"};
  std::mt19937 random(7);
  auto words = [&](size_t length) {
    std::string s;
    while (s.size() < length) {
      if (!s.empty()) s += ' ';
      s += kWords[random() % std::size(kWords)];
    }
    return s;
  };
  for (int p = 0; p < kParagraphs; ++p) {
    if (p % 1000 == 500) {
      // A table of short cells, as pasted price lists are.
      auto made = TXNTableItemInfo::CreateEx(12, 4, &doc.data);
      TXNTableItemInfo* table = made.get();
      doc.data.AddItem("", std::move(made));
      for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 4; ++c) {
          TXNTableCellData* cell = table->Rows().Cell(r, c);
          cell->Clear();
          TXnFieldStyle style;
          style.FStyleParaFormat = xnprfP;
          cell->AddNL(words(8 + random() % 20), style, xnipsStart);
        }
    }
    const int r = static_cast<int>(random() % 100);
    const size_t length = 20 + static_cast<size_t>(r * r) / 17;
    const bool heading = p % 500 == 0;
    if (p % 20 == 10) doc.Marker(1, 0);
    const int runs = heading ? 1 : 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < runs; ++k) {
      const bool first = k == 0 && p % 20 != 10;
      TXNTextItemInfo* item = doc.Text(words(length / static_cast<size_t>(runs)), first ? xnipsStart : xnipsMiddle,
                                       heading ? xnprfH2 : xnprfP);
      if (!heading) item->FFieldStyle.FStyleClassName = kClasses[random() % std::size(kClasses)];
    }
  }
  TXNLayoutInfo layout;
  TXnBackgroundValues back;
  std::string xnf;
  doc.data.SaveXNFToStream(xnf, clNone, &back, &layout, false);
  return "<data>" + xnf + "</data>";
}

double SecondsSince(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

QImage Paint(QWidget& viewport) {
  QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
  viewport.render(&image);
  return image;
}

struct Site {
  testing::DmDatabase d;
  testing::LumdeskIni ini{d.db};
  std::unique_ptr<TLumdesk> app;
  std::vector<std::string> boxes;
  int text = 0;
  std::string html;        // the text's HTML export, from the frame's editor
  QSize viewport;          // the frame editor's viewport
  size_t stored_bytes = 0;

  Site() {
    app = std::make_unique<TLumdesk>();
    const int site = d.AddSite("Bench");
    const int styles = d.AddRoot(site, "CSS STYLES", "htmobjcss");
    const int css = d.AddRow("item", styles, "Pasted", "htmobjcss", 1, 1, "0002");
    d.AddPart(css, "htmobjcss", edit_testing::kStyleSet);
    const int texts = d.AddRoot(site, "TEXTS", "htmobjtext");
    text = d.AddRow("item", texts, "Long", "htmobjtext", 1, 1);
    d.AddLink("csstext", css, text);
    testing::RecordBoxesAnsweringOkOrNo(*app, boxes);
    testing::StartAndLogIn(*app, "webmaster");
    app->FMain().show();
    QApplication::processEvents();

    // Stored once through the frame, as a user's save stores it.
    const std::string corpus = CorpusText();
    TFrObjectText* f = Open();
    f->InitAnLoad(&corpus);
    Save(*f);
    stored_bytes = std::stoul(d.db.Scalar(
        "SELECT COALESCE(SUM(LENGTH(blb)),0) FROM blb WHERE label='htmobjtext' AND id_fk_rtree=" +
        std::to_string(text)));
    if (stored_bytes < 100000) throw std::runtime_error("the text was not stored");

    f = Reopen();
    TXnIntegerList css_ids;
    f->Vellum()->SaveToHtmlStringMiddle(css_ids, html);
    viewport = f->Vellum()->viewport()->size();
    int paragraphs = 0;
    TXNEditXNData& data = f->Vellum()->EditData();
    for (int i = 0; i < data.GetItemCount(); ++i) paragraphs += data.IsFromNewLine(i) ? 1 : 0;
    if (paragraphs < kParagraphs) throw std::runtime_error("the stored text lost paragraphs");
  }

  TFrObjectText* Frame() const { return dynamic_cast<TFrObjectText*>(app->DM().Frames.CurrentFrame()); }
  TFrObjectText* Open() {
    app->DM().Frames.SelectByRow(text, "item", "htmobjtext", "Long", 1);
    TFrObjectText* f = Frame();
    if (f == nullptr) throw std::runtime_error("no text frame");
    return f;
  }
  TFrObjectText* Reopen() {
    app->DM().Frames.DeleteCurrentFrame();
    return Open();
  }
  static void Save(TFrObjectText& f) {
    QAction* save = f.findChild<QAction*>("ASaveToBase");
    if (save == nullptr) throw std::runtime_error("no save command");
    save->trigger();
  }
  int Vers() const { return std::stoi(d.db.Scalar("SELECT vers FROM rtree WHERE id=" + std::to_string(text))); }
};

Site& TheSite() {
  static Site* site = (testing::OffscreenApp(), new Site());  // lives with the process
  return *site;
}

void BM_OpenText_Frame(benchmark::State& state) {
  Site& s = TheSite();
  int height = 0;
  DbCounters db;
  for (auto _ : state) {
    s.app->DM().Frames.DeleteCurrentFrame();
    QApplication::processEvents();
    const DbCounters before = ReadDbCounters();
    const auto a = std::chrono::steady_clock::now();
    TFrObjectText* f = s.Open();
    const QImage image = Paint(*f->Vellum()->viewport());
    state.SetIterationTime(SecondsSince(a));
    db = ReadDbCounters() - before;
    benchmark::DoNotOptimize(image.constBits());
    height = f->Vellum()->verticalScrollBar()->maximum();
  }
  state.counters["scroll_height"] = height;
  state.counters["statements"] = static_cast<double>(db.statements);
  state.counters["connections"] = static_cast<double>(db.connections);
  state.counters["stored_KB"] = static_cast<double>(s.stored_bytes) / 1024;
}

void BM_OpenText_QTextEdit(benchmark::State& state) {
  Site& s = TheSite();
  const QString html = QString::fromStdString(s.html);
  double height = 0;
  for (auto _ : state) {
    auto edit = std::make_unique<QTextEdit>();
    edit->setReadOnly(false);
    edit->show();
    edit->viewport()->resize(s.viewport);
    edit->resize(edit->size() + s.viewport - edit->viewport()->size());
    QApplication::processEvents();
    const auto a = std::chrono::steady_clock::now();
    edit->setHtml(html);
    height = edit->document()->documentLayout()->documentSize().height();
    const QImage image = Paint(*edit->viewport());
    state.SetIterationTime(SecondsSince(a));
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["doc_height"] = height;
  state.counters["html_KB"] = static_cast<double>(s.html.size()) / 1024;
}

void BM_SaveText_Frame(benchmark::State& state) {
  Site& s = TheSite();
  TFrObjectText* f = s.Frame();
  if (f == nullptr) f = s.Open();
  TXNEditXNData& data = f->Vellum()->EditData();
  int saved = 0;
  DbCounters db;
  for (auto _ : state) {
    // A word typed mid-text: the stored parts after it all change.
    const int middle = data.GetItemCount() / 2;
    data.SetCaretToItem(middle, 0);
    f->Vellum()->InsertText("x", false);
    const int vers = s.Vers();
    const DbCounters before = ReadDbCounters();
    const auto a = std::chrono::steady_clock::now();
    Site::Save(*f);
    state.SetIterationTime(SecondsSince(a));
    db = ReadDbCounters() - before;
    if (s.Vers() == vers + 1) ++saved;
  }
  if (saved != state.iterations()) state.SkipWithError("a save did not store the text");
  state.counters["statements"] = static_cast<double>(db.statements);
  state.counters["connections"] = static_cast<double>(db.connections);
}

// What the frame's save makes of the document before the database sees
// it: the editor's stored text.
void BM_StoredText_Frame(benchmark::State& state) {
  Site& s = TheSite();
  TFrObjectText* f = s.Frame();
  if (f == nullptr) f = s.Open();
  size_t bytes = 0;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    std::string xnf;
    f->Vellum()->SaveXNFToStream(xnf, false);
    state.SetIterationTime(SecondsSince(a));
    bytes = xnf.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_SaveText_QTextEdit(benchmark::State& state) {
  Site& s = TheSite();
  QTextEdit edit;
  edit.setHtml(QString::fromStdString(s.html));
  size_t bytes = 0;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    const QString html = edit.toHtml();
    state.SetIterationTime(SecondsSince(a));
    bytes = static_cast<size_t>(html.size());
  }
  state.counters["html_chars"] = static_cast<double>(bytes);
}

BENCHMARK(BM_OpenText_Frame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_OpenText_QTextEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_SaveText_Frame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_StoredText_Frame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_SaveText_QTextEdit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  lumen::TheSite();
  lumen::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* what : {"Open", "Save"}) {
    const std::string name = what;
    const double* ours = reporter.TimeOf("BM_" + name + "Text_Frame");
    const double* qt = reporter.TimeOf("BM_" + name + "Text_QTextEdit");
    if (ours == nullptr || qt == nullptr || *qt <= 0) continue;
    std::printf("%s, 10,000 paragraphs: text frame %.1f ms, QTextEdit %.1f ms, ours/Qt %.2fx\n", what, *ours, *qt,
                *ours / *qt);
  }
  const double* text = reporter.TimeOf("BM_StoredText_Frame");
  const double* html = reporter.TimeOf("BM_SaveText_QTextEdit");
  if (text != nullptr && html != nullptr && *html > 0) {
    std::printf("Stored text without the database: %.1f ms against toHtml %.1f ms, ours/Qt %.2fx\n", *text, *html,
                *text / *html);
  }
  return 0;
}
