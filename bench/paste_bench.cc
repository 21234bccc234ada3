// Pasting stored text: the editor control's paste (clipboard in the
// editor's own format, Ctrl+V's path: the document read item by item at the
// caret, each recorded for undo, then the paragraphs it touched laid out and
// the caret placed) against the Qt control's paste of the same content
// (QTextEdit::paste of the same runs as HTML, then its layout finished), in
// the same run, at a width of 800 pixels. Then the Undo of that paste and
// its Redo, each control's own, each with its layout finished.
//
// Shapes, each at 1x, 2x, 4x and 8x a base: the layout corpus (three runs a
// paragraph, a list item every 20), and one paragraph of runs alternating
// between two text styles: words with a blank at the end, runs with a blank
// at the start (" a", " alpha"), runs with no blank at all, single
// characters, runs with a picture after each; and a list one level deeper
// at every item. Every run after the first goes into the same paragraph (or
// list) as the one before it. Each figure is the best of five runs (Qt's of
// three) on a fresh document of one paragraph; the first of ours is checked,
// untimed, against a full layout after the paste, the Undo and the Redo, and
// against the document before the paste and after it. The report gives both
// times, ours / Qt, and how each grew against its own 1x: an operation that
// is linear in the pasted items grows about 8x at 8x.
//   paste_bench [shape number, 0 the corpus] [ours] [size: 1, 2, 4 or 8]
// (ours: no Qt control; a size alone, for profiling, gives no growth figures)

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QTextList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/millis.h"
#include "layout_corpus.h"
#include "layout_corpus_qt.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/layout/clipboard_payload.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

constexpr const char* kFace = "Liberation Sans";
constexpr int kPoints = 10;
constexpr int kWidth = 800;
constexpr int kRuns = 5;    // ours: the best of five, the machine may be busy
constexpr int kQtRuns = 3;  // Qt's takes seconds at 8x for some shapes
constexpr int kPictureWidth = 40, kPictureHeight = 12;

void StyleSheet(TXNRStyle& sheet) {
  layout_testing::SetUpSheet(sheet);
  for (int s = 0; s < 2; ++s) {
    sheet.TextStyles[s].FontName = kFace;
    sheet.TextStyles[s].Size = kPoints;
  }
  TXNListLevel& level = sheet.ListStyles.GetItem(0).Levels.GetItem(0);
  level.ListType = xnlstDecimal;
  level.FormatString = "%s.";
}

// What is pasted: stored text for our control, HTML for Qt's.
struct Content {
  std::string xnf;
  QString html;
};

Content FromDocuments(layout_testing::HostData& ours, QTextDocument& qt) {
  Content c;
  ours.SaveXNFToStream(c.xnf, clWhite, nullptr, nullptr, false);
  c.html = QTextDocumentFragment(&qt).toHtml();
  return c;
}

// The layout corpus, `paragraphs` paragraphs.
Content Corpus(int paragraphs) {
  const auto corpus = layout_bench::Corpus(paragraphs);
  layout_bench::OurDoc doc(corpus, kFace, kPoints);
  auto qt = layout_bench::QtDocument(corpus, kFace, kPoints);
  return FromDocuments(doc.data, *qt);
}

// One paragraph of runs.
struct RunShape {
  const char* title;
  std::vector<const char*> runs;  // cycled through, the styles alternating
  bool pictures = false;          // a picture after every run
  bool deepList = false;          // every run a list item one level below the one before
};

const RunShape kShapes[] = {
    {"runs with a blank at the end (\"editor \", \"page \", ...)",
     {"editor ", "page ", "site ", "the ", "picture ", "object ", "menu "}},
    {"runs with a blank at the start (\" a\")", {" a"}},
    {"runs with a blank at the start (\" alpha\")", {" alpha"}},
    {"runs with no blank (\"alpha\")", {"alpha"}},
    {"single characters (\"s\", \"i\", \"t\", \"e\", \" \")", {"s", "i", "t", "e", " "}},
    {"runs with a picture after each (\"editor \" [picture])", {"editor "}, true},
    {"a list one level deeper at every item (\"editor\")", {"editor"}, false, true},
};

Content Runs(const RunShape& shape, int runs) {
  TXNRStyle sheet;
  StyleSheet(sheet);
  layout_testing::HostData d(&sheet);

  QTextDocument qt;
  qt.setDocumentMargin(0);
  QFont font(kFace);
  font.setPointSize(kPoints);
  qt.setDefaultFont(font);
  QTextCharFormat formats[2];
  formats[0].setFont(font);
  QFont bold = font;
  bold.setBold(true);
  formats[1].setFont(bold);
  QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  qt.addResource(QTextDocument::ImageResource, QUrl("picture"), picture);
  QTextImageFormat image;
  image.setName("picture");
  image.setWidth(kPictureWidth);
  image.setHeight(kPictureHeight);
  QTextCursor cursor(&qt);
  cursor.beginEditBlock();

  for (int r = 0; r < runs; ++r) {
    const char* text = shape.runs[static_cast<size_t>(r) % shape.runs.size()];
    const int style = r % 2;
    if (shape.deepList) {
      auto marker = TXNMarkerItemInfo::CreateEx(&d, 0, r, 0, false);
      marker->FItemParaState = xnipsStart;
      d.AddItem("", std::move(marker));
      d.AddMarkerInList(d.GetItemCount() - 1);
      layout_testing::AddText(d, text, style, 0, true);
      if (r > 0) cursor.insertBlock();
      QTextListFormat list;
      list.setStyle(QTextListFormat::ListDecimal);
      list.setIndent(r + 1);
      cursor.createList(list);
    } else {
      layout_testing::AddText(d, text, style, 0, r > 0);
    }
    cursor.insertText(QString::fromUtf8(text), formats[style]);
    if (!shape.pictures) continue;
    auto item = std::make_unique<TXnDBImageInfo>(&d);
    item->FItemParaState = xnipsMiddle;
    item->FFieldWidth = kPictureWidth;
    item->FFieldHeight = kPictureHeight;
    d.AddItem("", std::move(item));
    cursor.insertImage(image);
  }
  cursor.endEditBlock();
  return FromDocuments(d, qt);
}

// The best time of each operation of a paste, its Undo and its Redo.
struct Result {
  double paste = 1e300, undo = 1e300, redo = 1e300;
  int items = 0;
  void Keep(double p, double u, double r) {
    paste = std::min(paste, p);
    undo = std::min(undo, u);
    redo = std::min(redo, r);
  }
};

std::string Stored(TXNEditXNData& d) {
  std::string s;
  d.SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
  return s;
}

// Untimed: what the last operation laid out is what a full layout lays out.
void CheckLayout(TXnVellumEdit& ed, const char* after) {
  TXNEditXNData& d = ed.EditData();
  const std::string partial = layout_testing::Lines(d);
  ed.Format();
  if (layout_testing::Lines(d) != partial) std::printf("the layout after %s differs from a full layout\n", after);
}

Result PasteThroughControl(const std::string& xnf) {
  const std::string packed = XN_PackVellumFormat(xnf);
  Result best;
  for (int r = 0; r < kRuns; ++r) {
    TXNRStyle sheet;
    StyleSheet(sheet);
    TXnVellumEdit ed(&sheet);
    ed.resize(kWidth, 600);
    TXNEditXNData& d = ed.EditData();
    sheet.XnCanvas = d.GetCanvas();
    layout_testing::AddText(d, "Start.", 0, 0);
    ed.Format();
    d.SetCaretToItem(0, d.GetOffsAfterItem(0));
    const std::string before = r == 0 ? Stored(d) : std::string();
    auto* mime = new QMimeData;
    mime->setData(kXnVellumMime, QByteArray(packed.data(), static_cast<qsizetype>(packed.size())));
    QApplication::clipboard()->setMimeData(mime);
    const double paste = Millis([&] { ed.Paste(); });
    best.items = d.GetItemCount();
    const std::string pasted = r == 0 ? Stored(d) : std::string();
    if (r == 0) CheckLayout(ed, "the paste");
    const double undo = Millis([&] { ed.Undo(); });
    if (r == 0) {
      CheckLayout(ed, "Undo");
      if (Stored(d) != before) std::printf("Undo left another document than the one before the paste\n");
    }
    const double redo = Millis([&] { ed.Redo(); });
    if (r == 0) {
      CheckLayout(ed, "Redo");
      if (Stored(d) != pasted) std::printf("Redo left another document than the paste\n");
    }
    best.Keep(paste, undo, redo);
  }
  return best;
}

// QTextEdit's Ctrl+V: the clipboard's HTML read and inserted at the cursor;
// its layout finished (documentSize), since Qt lays out lazily. Its undo
// and redo likewise.
Result PasteThroughQt(const QString& html) {
  Result best;
  for (int r = 0; r < kQtRuns; ++r) {
    QTextEdit edit;
    edit.setLineWrapMode(QTextEdit::FixedPixelWidth);
    edit.setLineWrapColumnOrWidth(kWidth);
    edit.resize(kWidth, 600);
    edit.document()->setDocumentMargin(0);
    QFont font(kFace);
    font.setPointSize(kPoints);
    edit.document()->setDefaultFont(font);
    edit.setPlainText("Start.");
    edit.moveCursor(QTextCursor::End);
    edit.document()->documentLayout()->documentSize();
    auto* mime = new QMimeData;
    mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime);
    QTextDocument& doc = *edit.document();
    const double paste = Millis([&] {
      edit.paste();
      doc.documentLayout()->documentSize();
    });
    best.items = doc.characterCount();
    const double undo = Millis([&] {
      edit.undo();
      doc.documentLayout()->documentSize();
    });
    if (doc.toPlainText() != "Start.") std::printf("Qt's undo left another text than the one before the paste\n");
    const double redo = Millis([&] {
      edit.redo();
      doc.documentLayout()->documentSize();
    });
    if (doc.characterCount() != best.items) std::printf("Qt's redo left another text than the paste\n");
    best.Keep(paste, undo, redo);
  }
  return best;
}

bool gOursOnly = false;  // for profiling our paste alone
int gOnlySize = 0;       // for profiling one size alone

template <class Make>
void Report(const char* title, int base, Make make) {
  std::printf("%s, %d at 1x\n%-9s %9s %10s %12s %12s %9s %11s %9s\n", title, base, "", "items", "characters", "ours",
              "Qt", "ours/Qt", "ours grew", "Qt grew");
  Result ours1, qt1;
  bool grows = false;
  for (int k : {1, 2, 4, 8}) {
    if (gOnlySize != 0 && k != gOnlySize) continue;
    const Content content = make(base * k);
    const Result ours = PasteThroughControl(content.xnf);
    const Result qt = gOursOnly ? Result{1, 1, 1, 0} : PasteThroughQt(content.html);
    if (k == 1) ours1 = ours, qt1 = qt, grows = true;
    const struct {
      const char* name;
      double Result::*ms;
    } ops[] = {{"paste", &Result::paste}, {"Undo", &Result::undo}, {"Redo", &Result::redo}};
    for (const auto& op : ops) {
      char label[16];
      std::snprintf(label, sizeof label, "%dx %s", k, op.name);
      if (!grows) {  // one size alone: nothing to grow against
        std::printf("%-9s %9d %10d %10.2fms\n", label, ours.items, qt.items, ours.*op.ms);
        continue;
      }
      std::printf("%-9s %9d %10d %10.2fms %10.2fms %9.2f %10.2fx %8.2fx\n", label, ours.items, qt.items, ours.*op.ms,
                  qt.*op.ms, ours.*op.ms / qt.*op.ms, ours.*op.ms / ours1.*op.ms, qt.*op.ms / qt1.*op.ms);
    }
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace lumen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // One shape when named by its number (0: the corpus), else all; "ours"
  // after it leaves Qt's control out.
  const int only = argc > 1 ? std::atoi(argv[1]) : -1;
  lumen::gOursOnly = argc > 2 && std::string(argv[2]) == "ours";
  lumen::gOnlySize = argc > 3 ? std::atoi(argv[3]) : 0;
  if (only <= 0) lumen::Report("paragraphs of the layout corpus", 150, lumen::Corpus);
  int n = 0;
  for (const lumen::RunShape& shape : lumen::kShapes) {
    ++n;
    if (only >= 0 && only != n) continue;
    const int base = shape.runs.size() > 1 && std::string(shape.runs[0]).size() == 1 ? 2500 : 1000;
    lumen::Report(shape.title, base, [&](int runs) { return lumen::Runs(shape, runs); });
  }
  return 0;
}
