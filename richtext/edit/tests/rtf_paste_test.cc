#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "edit_fixture.h"
#include "richtext/tools/testing/rtf_style_set.h"
#include "testing/repo_root.h"

namespace lumen::edit_testing {
namespace {

QMimeData* RtfMime(const char* type, const std::string& rtf, const QString& text = {}) {
  auto* m = new QMimeData;
  m->setData(type, QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
  if (!text.isNull()) m->setText(text);
  return m;
}

struct RtfPaste : EditorFixture {
  RtfPaste() {
    ed.setFocus();
    QApplication::processEvents();
  }
  std::string All() {
    std::string all;
    for (int i = 0; i < Data().GetItemCount(); ++i) all += Data().GetItemText(i) + "|";
    return all;
  }
  void CtrlV() { QTest::keyClick(&ed, Qt::Key_V, Qt::ControlModifier); }
};

// Word processors put RTF on the clipboard under either type, beside a
// plain-text copy; the RTF wins, and one Undo takes the paste away.
TEST_F(RtfPaste, EitherTypeIsPastedAsOneUndoGroup) {
  for (const char* type : {kXnRtfMime, kXnRtfMimeAlt}) {
    SCOPED_TRACE(type);
    CaretTo(kPlain, 2);
    const std::string before = Xnf();
    const int groups = Groups();
    QApplication::clipboard()->setMimeData(
        RtfMime(type, "{\\rtf1 {\\b Bold} words\\par second {\\i line}\\par third}", "plain copy"));
    ASSERT_TRUE(ed.CanPasteRTF());
    CtrlV();
    EXPECT_EQ(All().find("plain copy"), std::string::npos) << "the text copy is not the one pasted";
    // The view's sheet has no classes: every run takes the plain style and
    // joins its neighbours.
    EXPECT_NE(All().find("|ABold words|second line|third plain paragraph of text.|"), std::string::npos) << All();
    EXPECT_EQ(Groups(), groups + 1);
    EXPECT_EQ(ed.UndoAction(), xnutInsert);
    ed.Undo();
    EXPECT_EQ(Xnf(), before);
    EXPECT_EQ(beeps, 0);
  }
}

// Between two protected items nothing can go in: nothing changes, no
// undo group, a beep (the refusal beeps where it is found and again where
// the insertion gives up).
TEST_F(RtfPaste, AProtectedPlaceTakesNothingAndBeeps) {
  Data().GetItem(kPlain)->FItemProtected = true;
  Data().GetItem(kLabel)->FItemProtected = true;
  CaretTo(kPlain, 27);
  const std::string before = Xnf();
  QApplication::clipboard()->setMimeData(RtfMime(kXnRtfMime, "{\\rtf1 one\\par two}"));
  CtrlV();
  EXPECT_EQ(Xnf(), before);
  EXPECT_EQ(Groups(), 0);
  EXPECT_GE(beeps, 1);
  EXPECT_EQ(ed.UndoAction(), xnutNone);
}

// A word processor's document pasted into an editor on the site's style
// set, as the user sees it.
TEST(RtfPasteScreenshot, AWordProcessorDocumentOnTheStyleSet) {
  TXNRStyle sheet;
  TXnVellumEdit ed((testing::OffscreenApp(), SetUpScriptSheet(sheet), AddRtfStyleSet(sheet), &sheet));
  ed.resize(560, 360);
  TXNEditXNData& d = ed.EditData();
  sheet.XnCanvas = d.GetCanvas();
  int beeps = 0;
  ed.BeepSound = [&] { ++beeps; };
  AddText(d, "", 0, 0);
  ed.Format();
  ed.show();
  ed.setFocus();
  QApplication::processEvents();

  std::ifstream in(std::filesystem::path(testing::RepoRoot()) / "richtext/tools/rtf/tests/fixtures/runs.rtf",
                   std::ios::binary);
  std::ostringstream rtf;
  rtf << in.rdbuf();
  ASSERT_FALSE(rtf.str().empty());
  QApplication::clipboard()->setMimeData(RtfMime(kXnRtfMimeAlt, rtf.str()));
  QTest::keyClick(&ed, Qt::Key_V, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(beeps, 0);
  EXPECT_GT(d.GetItemCount(), 10);
  EXPECT_EQ(ed.UndoAction(), xnutInsert);

  const QImage img = ed.grab().toImage();
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(TestOutputDir() + "/rtf_paste.png"));
  // The red run is drawn red and the marked run on yellow.
  int red = 0, yellow = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
      if (c == QColor(0xFF, 0xFF, 0x00)) ++yellow;
    }
  EXPECT_GT(red, 10);
  EXPECT_GT(yellow, 50);
}

}  // namespace
}  // namespace lumen::edit_testing
