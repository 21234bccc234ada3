#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include "richtext/layout/tests/layout_fixture.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/view/vellum_view.h"
#include "testing/test_output.h"

namespace lumen {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "vellum_view_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Plain, bold red heading, link; a plain paragraph, a centred one and one
// with a background.
void SetUpSheet(TXNRStyle& sheet) {
  sheet.ResetTextStyles();
  sheet.ResetParaStyles();
  TXnFontInfo& plain = sheet.TextStyles.Add();
  plain.FontName = "Arial";
  plain.Size = 11;
  TXnFontInfo& head = sheet.TextStyles.Add();
  head.FontName = "Arial";
  head.Size = 16;
  head.Style.Include(fsBold);
  head.Color = 0x0000C0;
  TXnFontInfo& link = sheet.TextStyles.Add();
  link.FontName = "Arial";
  link.Size = 11;
  link.Jump = true;
  link.Color = 0xC00000;
  link.Style.Include(fsUnderline);
  for (int i = 0; i < 3; ++i) sheet.ParaStyles.Add().SpaceAfter = 4;
  sheet.ParaStyles[1].Alignment = xnaCenter;
  sheet.ParaStyles[2].Background.Color = 0xD0F0FF;
  sheet.ParaStyles[2].Border.Style = xnbSingle;
  sheet.ParaStyles[2].Border.Color = 0x808080;
  sheet.ParaStyles[2].LeftIndent = 10;
  sheet.ParaStyles[2].RightIndent = 10;
  sheet.ResetListStyles();
}

void Add(TCustomXNData& d, std::string text, int style, int para, bool joins = false) {
  layout_testing::AddText(d, std::move(text), style, para, joins);
}

// A list item: its marker of list `list` and the text on its line.
void AddListItem(TCustomXNData& d, TXNRStyle& sheet, int list, std::string text) {
  auto* m = static_cast<TXNMarkerItemInfo*>(
      d.AddItem("", TXNMarkerItemInfo::CreateEx(&d, list, 0, 1, false)));
  m->FWidth = 16;
  m->FHeight = 14;
  m->FDescent = 3;
  TXNMarkerList* markers = d.GetMarkers(true);
  if (!markers->Contains(m))
    markers->InsertAfter(m, markers->Count() ? markers->Get(markers->Count() - 1) : nullptr);
  markers->RecalcCounters(markers->IndexOf(m), &sheet);
  Add(d, std::move(text), 0, 0, true);
}


struct ViewFixture : ::testing::Test {
  ViewFixture() : view((App(), SetUpSheet(sheet), &sheet)) {
    view.resize(420, 380);
    view.show();
    TVellumXNData& d = view.XNData();
    Add(d, "Rich text view", 1, 1);
    Add(d, "The quick brown fox jumps over the lazy dog. ", 0, 0);
    Add(d, "Follow this link", 2, 0, true);
    Add(d, " to the next page, or ", 0, 0, true);
    Add(d, "this one", 2, 0, true);
    Add(d, ".", 0, 0, true);
    Add(d, "A paragraph with a background colour and a border, long enough to wrap over lines.", 0, 2);
    for (const char* text : {"First numbered item", "Second numbered item", "Third numbered item"})
      AddListItem(d, sheet, 0, text);
    for (const char* text : {"A bulleted item", "Another bulleted item"}) AddListItem(d, sheet, 1, text);
    for (int i = 0; i < 30; ++i) Add(d, "Filler paragraph number " + std::to_string(i + 1), 0, 0);
    d.OnJump = [this](int id) { jumps.push_back(id); };
    d.OnXNDblClick = [this](const std::string& w, int) { words.push_back(w); };
    view.Format();
    QApplication::processEvents();
  }
  QImage Shot(const char* name) {
    QImage img = view.grab().toImage();
    img.save(QString::fromStdString(TestOutputDir() + "/" + name));
    return img;
  }
  // Client position of character `offs` (1-based) of item `item`.
  QPoint At(int item, int offs) {
    TVellumXNData& d = view.XNData();
    for (int i = 0; i < d.DrawItems.Count(); ++i) {
      const TXNDrawLineInfo& l = d.DrawItems[i];
      if (l.ItemNo != item || offs < l.Offs || offs >= l.Offs + l.Length) continue;
      d.GetXNStyle()->ApplyStyle(*d.GetCanvas(), d.GetItemStyle(item), xnhaDefault, xnbdUnspecified);
      std::string s;
      d.DrawItems.GetSubString(i, d, s, 1, offs - l.Offs);
      const int x = l.Left + XNU_TextWidth(s, *d.GetCanvas(), {}) + 2;
      return QPoint(x - d.GetHOffs(), l.Top + l.Height / 2 - d.GetVOffs());
    }
    return {};
  }
  TXNRStyle sheet;
  TXnVellum view;
  std::vector<int> jumps;
  std::vector<std::string> words;
};

TEST_F(ViewFixture, PaintsTheDocumentWithItsBackground) {
  const QImage img = Shot("vellum_view_document.png");
  ASSERT_FALSE(img.isNull());
  int tinted = 0, reddish = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c == QColor(0xFF, 0xF0, 0xD0)) ++tinted;
      if (c.red() > 150 && c.green() < 60 && c.blue() < 60) ++reddish;
    }
  EXPECT_GT(tinted, 2000) << "the paragraph background";
  EXPECT_GT(reddish, 20) << "the red heading";
}

TEST_F(ViewFixture, DragSelectsAndDoubleClickPicksAWord) {
  QWidget* vp = view.viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, At(1, 5));
  QTest::mouseMove(vp, At(1, 16));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, At(1, 16));
  EXPECT_EQ(view.XNData().GetSelText(false), "quick brown");
  Shot("vellum_view_selection.png");

  QTest::mouseDClick(vp, Qt::LeftButton, {}, At(1, 22));
  EXPECT_EQ(view.XNData().GetSelText(false), "jumps");
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.back(), "jumps");

  // Ctrl+C puts the selection on the clipboard in both formats.
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QStringLiteral("jumps"));
  const QByteArray own = mime->data(kXnVellumMime);
  ASSERT_GT(own.size(), 4);
  EXPECT_EQ(XN_UnpackVellumFormat(std::string_view(own.constData(), own.size())).size(),
            static_cast<size_t>(own.size() - 4));
}

TEST_F(ViewFixture, LinksJumpWithTheirIds) {
  QWidget* vp = view.viewport();
  QTest::mouseMove(vp, At(4, 3));
  QTest::mouseClick(vp, Qt::LeftButton, {}, At(4, 3));
  QTest::mouseMove(vp, At(2, 3));
  QTest::mouseClick(vp, Qt::LeftButton, {}, At(2, 3));
  EXPECT_EQ(jumps, (std::vector<int>{1, 0}));
}

TEST_F(ViewFixture, PostedEventsArriveFromTheEventLoop) {
  TXNMessageData m;
  m.Event = xnetJump;
  m.id = 7;
  view.PostXNEvent(m);
  EXPECT_TRUE(jumps.empty()) << "not before the loop runs";
  QApplication::processEvents();
  EXPECT_EQ(jumps, (std::vector<int>{7}));
}

TEST_F(ViewFixture, WheelAndKeysScrollInUnits) {
  TVellumXNData& d = view.XNData();
  ASSERT_GT(d.DocumentHeight, view.viewport()->height());
  QTest::keyClick(&view, Qt::Key_PageDown);
  EXPECT_EQ(d.VPos, d.VScrollPage());
  EXPECT_EQ(view.verticalScrollBar()->value(), d.VPos);
  QWheelEvent wheel(QPointF(50, 50), view.mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &wheel);
  EXPECT_EQ(d.VPos, d.VScrollPage() + d.WheelStep);
  Shot("vellum_view_scrolled.png");
  QTest::keyClick(&view, Qt::Key_End);
  EXPECT_EQ(d.GetVOffs() + view.viewport()->height() >= d.DocumentHeight - d.FSmallStep, true);
}

// A form: an edit, the view holding plain text and two focusable items
// (items 1 and 3), another edit.
struct TabForm {
  explicit TabForm(bool alone) {
    SetUpSheet(sheet);
    auto* layout = new QVBoxLayout(&form);
    if (!alone) layout->addWidget(before = new QLineEdit);
    view = new TXnVellum(&sheet);
    layout->addWidget(view);
    if (!alone) layout->addWidget(after = new QLineEdit);
    TVellumXNData& d = view->XNData();
    for (int i = 0; i < 5; ++i) {
      std::unique_ptr<TXNTextItemInfo> item;
      if (i % 2) {
        auto f = std::make_unique<layout_testing::FocusItem>(&d);
        focus[i / 2] = f.get();
        item = std::move(f);
      } else {
        item = std::make_unique<TXNTextItemInfo>(&d);
      }
      item->FItemParaState = xnipsStart;
      d.AddItem("Item " + std::to_string(i), std::move(item));
    }
    form.resize(300, 300);
    form.show();
    QApplication::setActiveWindow(&form);
    view->Format();
    QApplication::processEvents();
  }
  QWidget* Focused() const { return QApplication::focusWidget(); }
  QApplication& app = App();  // before any widget
  TXNRStyle sheet;
  QWidget form;
  QLineEdit* before = nullptr;
  QLineEdit* after = nullptr;
  TXnVellum* view = nullptr;
  layout_testing::FocusItem* focus[2] = {};
};

TEST(VellumViewTab, TabWalksTheItemsBetweenTheFormsControls) {
  TabForm f(false);
  TVellumXNData& d = f.view->XNData();
  f.before->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(f.Focused(), f.before);
  QTest::keyClick(f.before, Qt::Key_Tab);
  EXPECT_EQ(f.Focused(), f.view);
  EXPECT_EQ(d.FocusedItemNo, 1);
  QTest::keyClick(f.view, Qt::Key_Tab);
  EXPECT_EQ(d.FocusedItemNo, 3);
  QTest::keyClick(f.view, Qt::Key_Return);
  EXPECT_EQ(f.focus[1]->executed, 1);
  QTest::keyClick(f.view, Qt::Key_Tab);
  EXPECT_EQ(f.Focused(), f.after);
  EXPECT_EQ(d.FocusedItemNo, -1);
  // Shift+Tab from the next control enters at the last item.
  QTest::keyClick(f.after, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(f.Focused(), f.view);
  EXPECT_EQ(d.FocusedItemNo, 3);
  QTest::keyClick(f.view, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(d.FocusedItemNo, 1);
  // A click focuses the view without moving the item focus; the next Tab
  // walks on.
  f.before->setFocus(Qt::OtherFocusReason);
  QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, QPoint(250, 250));
  EXPECT_EQ(f.Focused(), f.view);
  QTest::keyClick(f.view, Qt::Key_Tab);
  EXPECT_EQ(d.FocusedItemNo, 3);
}

TEST(VellumViewTab, AViewAloneWrapsRoundItsItems) {
  TabForm f(true);
  TVellumXNData& d = f.view->XNData();
  f.view->clearFocus();  // the window gave it the focus when shown
  f.view->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(d.FocusedItemNo, 1);
  QTest::keyClick(f.view, Qt::Key_Tab);
  EXPECT_EQ(d.FocusedItemNo, 3);
  QTest::keyClick(f.view, Qt::Key_Tab);
  EXPECT_EQ(d.FocusedItemNo, 1);
  EXPECT_EQ(f.Focused(), f.view);
  // With navigation off Tab is not the view's to take.
  d.TabNavigation = xntnNone;
  QTest::keyClick(f.view, Qt::Key_Tab);
  EXPECT_EQ(d.FocusedItemNo, 1);
}

TEST(VellumViewNoSheet, SaysTheStyleIsMissing) {
  App();
  TXnVellum view(nullptr);
  view.resize(300, 100);
  QImage img = view.grab().toImage();
  img.save(QString::fromStdString(TestOutputDir() + "/vellum_view_no_style.png"));
  int dark = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y).lightness() < 100) ++dark;
  EXPECT_GT(dark, 50) << "the no-style text is drawn";
}

}  // namespace
}  // namespace lumen
