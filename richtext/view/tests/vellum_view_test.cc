/*
 * Drives the view with Qt mouse, key, wheel and posted events and checks what it paints, selects,
 * copies, scrolls and reports. The tests address the document by item number, so the order in
 * which ViewFixture adds items matters: one more in the middle shifts the numbers after it.
 * Formatting has to come before the At helper, which turns an item and a character into a mouse
 * position from the laid-out lines. Handlers append to vectors that the tests compare afterwards.
 * The Tab tests use a small form instead, because moving the focus needs neighbouring controls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include "richtext/layout/testing/layout_fixture.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/view/testing/view_page.h"
#include "richtext/view/vellum_view.h"
#include "testing/test_output.h"

namespace lumen {
namespace {

// Qt allows one QApplication per process and it must exist before any widget, so it is made on
// first use and never deleted. argc and the name are static because Qt keeps referring to them for
// the application's whole life.
QApplication& App() {
  static int argc = 1;
  static char name[] = "vellum_view_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void Add(TCustomXNData& d, std::string text, int style, int para, bool joins = false) {
  layout_testing::AddText(d, std::move(text), style, para, joins);
}

// A web object continuing the line of the item before it.
void AddWebObject(TCustomXNData& d, std::unique_ptr<TCustomXNItemInfo> item) {
  item->FItemParaState = xnipsMiddle;
  d.AddItem("", std::move(item));
}

// Items are numbered from 0 in the order added: 0 is the heading, 1 the fox sentence, 2 and 4 the
// links, 6 the bordered paragraph. A list entry takes two numbers, so the five entries fill 7 to
// 16, the search label is 17, the text field 18 and the button 20. sheet stands before view among
// the members, so it is destroyed after the view that was given its address.
struct ViewFixture : ::testing::Test {
  // The comma expression fixes the order: first the application, then the filled sheet, and only
  // then the view that takes both for granted.
  ViewFixture() : view((App(), view_testing::SetUpSheet(sheet), &sheet)) {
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
      view_testing::AddListItem(d, 0, text);
    for (const char* text : {"A bulleted item", "Another bulleted item"}) view_testing::AddListItem(d, 1, text);
    // Form fields show as pictures drawn on the view's own surface.
    sheet.XnCanvas = d.GetCanvas();
    // This item does not join the one before it, so the form gets a line of its own, which the
    // field, the space and the button continue.
    Add(d, "Search: ", 0, 0);
    AddWebObject(d, TXNDBFieldText::CreateEx(&d, "q", "fox", nullptr, nullptr, nullptr, 16, 0,
                                             false, false, false));
    Add(d, " ", 0, 0, true);
    AddWebObject(d, TXNDBFieldButton::CreateEx(&d, "go", "Find", nullptr, nullptr, nullptr, false,
                                               xnfbpSubmit));
    // The filler makes the document taller than the view, which the scrolling tests need.
    for (int i = 0; i < 30; ++i) Add(d, "Filler paragraph number " + std::to_string(i + 1), 0, 0);
    d.OnJump = [this](int id) { jumps.push_back(id); };
    d.OnXNDblClick = [this](const std::string& w, int) { words.push_back(w); };
    // Formatting fills DrawItems, where At looks up its positions; without it At would find no
    // line.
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
    // A wrapped item has several draw lines, each holding characters Offs to Offs + Length - 1. If
    // the first has Offs 1 and Length 20, character 22 is found in a later one.
    for (int i = 0; i < d.DrawItems.Count(); ++i) {
      const TXNDrawLineInfo& l = d.DrawItems[i];
      if (l.ItemNo != item || offs < l.Offs || offs >= l.Offs + l.Length) continue;
      // Text width depends on the font set on the canvas, so the item's style is applied before
      // measuring.
      d.GetXNStyle()->ApplyStyle(*d.GetCanvas(), d.GetItemStyle(item), xnhaDefault, xnbdUnspecified);
      std::string s;
      d.DrawItems.GetSubString(i, d, s, 1, offs - l.Offs);
      // Measures the characters ahead of the wanted one and steps 2 pixels into it, so the point
      // is past the boundary between the two. For character 5 on a line with Offs 1, four
      // characters are measured.
      const int x = l.Left + XNU_TextWidth(s, *d.GetCanvas(), {}) + 2;
      // Lines are kept in document coordinates; taking off the scroll offsets gives viewport ones.
      // A point from At is therefore out of date once the view has scrolled.
      return QPoint(x - d.GetHOffs(), l.Top + l.Height / 2 - d.GetVOffs());
    }
    // An item or character without a draw line gives (0, 0) and no failure, so a wrong number
    // makes a test click the corner of the view.
    return {};
  }
  TXNRStyle sheet;
  TXnVellum view;
  std::vector<int> jumps;
  std::vector<std::string> words;
};

// Only lower bounds on the ink are checked, which leaves room for differences in fonts and
// smoothing between machines.
TEST_F(ViewFixture, PaintsTheDocumentWithItsBackground) {
  const QImage img = Shot("vellum_view_document.png");
  ASSERT_FALSE(img.isNull());
  const view_testing::PageInk ink = view_testing::CountPageInk(img);
  const int tinted = ink.tinted, reddish = ink.red;
  EXPECT_GT(tinted, 2000) << "the paragraph background";
  EXPECT_GT(reddish, 20) << "the red heading";

  // The form fields' pictures stand where their lines are, at their size.
  TVellumXNData& d = view.XNData();
  // Grabbing the viewport alone, without the frame and scroll bars, lets document coordinates less
  // the scroll offsets serve as pixel coordinates.
  const QImage vp = view.viewport()->grab().toImage();
  int fields = 0;
  for (int i = 0; i < d.DrawItems.Count(); ++i) {
    const TXNDrawLineInfo& l = d.DrawItems[i];
    const auto* field = dynamic_cast<const TXnDBCustomField*>(d.GetItem(l.ItemNo));
    if (!field) continue;
    ++fields;
    ASSERT_FALSE(field->Image.IsNull());
    EXPECT_EQ(l.Width, field->GetWidth());
    EXPECT_GE(l.Width, field->Image.Width());
    int dark = 0;
    for (int y = l.Top; y < l.Top + l.Height; ++y)
      for (int x = l.Left; x < l.Left + l.Width; ++x)
        if (vp.pixelColor(x - d.GetHOffs(), y - d.GetVOffs()).lightness() < 200) ++dark;
    // The top and bottom borders alone come to about twice the width in dark pixels, so the bound
    // asks for more than a single stray line.
    EXPECT_GT(dark, l.Width) << "a frame at least, item " << l.ItemNo;
  }
  // Without this count the loop's checks would pass unnoticed if no field were found.
  EXPECT_EQ(fields, 2);
}

TEST_F(ViewFixture, DragSelectsAndDoubleClickPicksAWord) {
  QWidget* vp = view.viewport();
  // Character 5 is the q of "quick" and 16 the space after "brown". The release falls at the left
  // edge of the space, so the selection ends with character 15.
  QTest::mousePress(vp, Qt::LeftButton, {}, At(1, 5));
  QTest::mouseMove(vp, At(1, 16));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, At(1, 16));
  EXPECT_EQ(view.XNData().GetSelText(false), "quick brown");
  Shot("vellum_view_selection.png");

  // Character 22 is the u of "jumps", so the word has to be extended in both directions from the
  // click.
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
  // The clipboard form is four bytes longer than the document it unpacks to, so the unpacked size
  // must be exactly that much smaller.
  EXPECT_EQ(XN_UnpackVellumFormat(std::string_view(own.constData(), own.size())).size(),
            static_cast<size_t>(own.size() - 4));
}

// Ids count the links from 0 in document order: item 4 is the second link and gives 1, item 2 the
// first and gives 0. Clicking them in reverse shows that the id belongs to the link and not to the
// order of clicks.
TEST_F(ViewFixture, LinksJumpWithTheirIds) {
  QWidget* vp = view.viewport();
  QTest::mouseMove(vp, At(4, 3));
  QTest::mouseClick(vp, Qt::LeftButton, {}, At(4, 3));
  QTest::mouseMove(vp, At(2, 3));
  QTest::mouseClick(vp, Qt::LeftButton, {}, At(2, 3));
  EXPECT_EQ(jumps, (std::vector<int>{1, 0}));
}

// The pointer shows the link cursor over a link and the view's own off it.
TEST_F(ViewFixture, LinksShowTheHandCursor) {
  QWidget* vp = view.viewport();
  // The pointer alternates between text and links, so after the first check each one needs a real
  // change and cannot pass on the shape left by the step before.
  QTest::mouseMove(vp, At(1, 5));
  EXPECT_EQ(vp->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(vp, At(2, 3));
  EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(vp, At(1, 3));
  EXPECT_EQ(vp->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(vp, At(4, 2));
  EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
}

// One selected form field is copied as its picture besides the text.
TEST_F(ViewFixture, CopyingOneSelectedFieldPutsItsPicture) {
  TVellumXNData& d = view.XNData();
  // Pins the item number first: a change to the fixture's items fails here instead of selecting
  // something else.
  ASSERT_EQ(d.GetItemStyle(18), kXnStyleFieldText);
  // A field counts as one position, so the bounds 0 and 1 take it in whole.
  view.SetSelectionBounds(18, 0, 18, 1);
  ASSERT_TRUE(view.CopyDef());
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasImage());
  const QImage image = qvariant_cast<QImage>(mime->imageData());
  const CanvasImage* picture = d.GetItem(18)->AsImage();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(image.width(), picture->Width());
  EXPECT_EQ(image.height(), picture->Height());
  // Text and a field together: no picture.
  view.SetSelectionBounds(17, 1, 18, 1);
  ASSERT_TRUE(view.CopyDef());
  // The clipboard is asked again because the second copy has replaced the object that mime points
  // to.
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasImage());
}

// Each row runs against all three predicates, so it also shows that a key meant for one does not
// set off the others.
TEST(VellumViewShortcuts, CopyCutAndPasteKeys) {
  struct Case {
    Qt::KeyboardModifiers shift;
    int key;
    bool copy, cut, paste;
  } cases[] = {
      {Qt::ControlModifier, Qt::Key_C, true, false, false},
      {Qt::ControlModifier, Qt::Key_Insert, true, false, false},
      {Qt::ControlModifier | Qt::AltModifier, Qt::Key_C, false, false, false},
      {Qt::ControlModifier, Qt::Key_X, false, true, false},
      {Qt::ShiftModifier, Qt::Key_Delete, false, true, false},
      {Qt::ControlModifier, Qt::Key_V, false, false, true},
      {Qt::ShiftModifier, Qt::Key_Insert, false, false, true},
      {Qt::NoModifier, Qt::Key_C, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TXnVellum::IsCopyShortcut(c.shift, c.key), c.copy) << c.key;
    EXPECT_EQ(TXnVellum::IsCutShortcut(c.shift, c.key), c.cut) << c.key;
    EXPECT_EQ(TXnVellum::IsPasteShortcut(c.shift, c.key), c.paste) << c.key;
  }
}

// The view's own events: painting, scrolling, and handlers copied from
// another view.
TEST_F(ViewFixture, PaintScrollAndCopiedEvents) {
  int painted = 0, scrolled = 0;
  view.OnPaint = [&](Canvas&, bool prepaint) {
    EXPECT_FALSE(prepaint);
    ++painted;
  };
  view.XNData().OnVScrolled = [&] { ++scrolled; };
  // repaint draws before it returns, where update would only queue the work, so the count can be
  // read at once.
  view.viewport()->repaint();
  EXPECT_GT(painted, 0);
  // The view starts at position 0, so going to 5 is one change and one call.
  view.XNData().SetVPos(5, true);
  EXPECT_EQ(scrolled, 1);

  TXnVellum other(&sheet);
  int clicks = 0;
  // Set beforehand to show that AssignEvents overwrites a handler even with an empty one.
  other.OnClick = [&] { ++clicks; };
  other.AssignEvents(view);
  EXPECT_FALSE(other.OnClick);  // the source had none
  // The copied handler still refers to the fixture, so a jump in the other view lands in the
  // fixture's vector.
  other.XNData().DoJump(7);
  EXPECT_EQ(jumps, std::vector<int>{7});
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

TEST_F(ViewFixture, EveryPostedKindIsDispatched) {
  TVellumXNData& d = view.XNData();
  std::vector<std::string> got;
  // Builds a handler that writes its arguments as one string, so a whole call is compared at once:
  // "up 1 1 2 3,4" is button 1 (mbRight), Shift held, item 2, point 3,4. name is captured by value
  // because the handler outlives this call.
  auto mouse = [&](const char* name) {
    return [&got, name](TXNMouseButton b, TXNShiftState s, int item, int x, int y) {
      got.push_back(std::string(name) + " " + std::to_string(b) + " " +
                    std::to_string(s.Contains(ssShift)) + " " + std::to_string(item) + " " +
                    std::to_string(x) + "," + std::to_string(y));
    };
  };
  d.OnXNMouseDown = mouse("down");
  d.OnXNMouseUp = mouse("up");
  view.OnClick = [&] { got.push_back("click"); };
  // The messages carry a bare pointer to source, so it has to live until processEvents has
  // delivered them.
  QObject source;
  view.OnDragDrop = [&](QObject* o, int x, int y) {
    got.push_back("drop " + std::to_string(o == &source) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  view.OnEndDrag = [&](QObject* o, int x, int y) {
    got.push_back("end " + std::to_string(o == &source) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  // Fills the same fields whatever the kind, with values that differ, so a handler fed from the
  // wrong field shows up: 9 can only be the id, 2 the item.
  auto post = [&](TXNEventType kind) {
    TXNMessageData m;
    m.Event = kind;
    m.X = 3;
    m.Y = 4;
    m.ItemNo = 2;
    m.Button = mbRight;
    m.Shift.Include(ssShift);
    m.Obj = &source;
    m.ClickedWord = "fox";
    m.id = 9;
    view.PostXNEvent(m);
  };
  // Delivery keeps the order of posting. The double click and the jump go to the fixture's own
  // vectors, so of these seven kinds five appear in got.
  for (TXNEventType k : {xnetXNDblClick, xnetJump, xnetXNMouseUp, xnetXNMouseDown, xnetClick,
                         xnetDragDrop, xnetEndDrag})
    post(k);
  post(static_cast<TXNEventType>(42));  // unknown kinds are dropped
  EXPECT_TRUE(got.empty());
  QApplication::processEvents();
  EXPECT_EQ(words, (std::vector<std::string>{"fox"}));
  EXPECT_EQ(jumps, (std::vector<int>{9}));
  EXPECT_EQ(got, (std::vector<std::string>{"up 1 1 2 3,4", "down 1 1 2 3,4", "click",
                                           "drop 1 3,4", "end 1 3,4"}));
  // A posted double click reads the word under the mouse.
  words.clear();
  // This kind ignores the posted 3,4 and asks for the pointer's position on delivery, so the
  // pointer itself has to be moved.
  QCursor::setPos(view.viewport()->mapToGlobal(At(1, 6)));
  post(xnetDblClick);
  QApplication::processEvents();
  if (view.viewport()->mapFromGlobal(QCursor::pos()) == At(1, 6)) {  // the platform may not move it
    EXPECT_EQ(words, (std::vector<std::string>{"quick"}));
  }
}

TEST_F(ViewFixture, MouseEventsNameTheItemAndRightClickTheWord) {
  TVellumXNData& d = view.XNData();
  std::vector<int> downs, ups;
  d.OnXNMouseDown = [&](TXNMouseButton, TXNShiftState, int item, int, int) { downs.push_back(item); };
  d.OnXNMouseUp = [&](TXNMouseButton, TXNShiftState, int item, int, int) { ups.push_back(item); };
  std::string word;
  QPoint at;
  d.OnXNRightClick = [&](const std::string& w, int, int x, int y) {
    word = w;
    at = QPoint(x, y);
  };
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, At(1, 6));
  // A click near the lower left corner, away from the sentence, must be reported as well, which
  // makes two presses.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, view.viewport()->height() - 2));
  EXPECT_EQ(downs.front(), 1);
  EXPECT_EQ(ups.front(), 1);
  ASSERT_EQ(downs.size(), 2u);
  // The right-click handler gets screen coordinates, hence mapToGlobal in the check. The press is
  // also reported as an ordinary one, the third.
  QTest::mouseClick(view.viewport(), Qt::RightButton, {}, At(1, 12));
  EXPECT_EQ(word, "brown");
  EXPECT_EQ(at, view.viewport()->mapToGlobal(At(1, 12)));
  EXPECT_EQ(downs.size(), 3u);
}

TEST_F(ViewFixture, DraggingBelowTheWindowScrollsOnTheTimer) {
  TVellumXNData& d = view.XNData();
  QWidget* vp = view.viewport();
  const QPoint start = At(1, 1);
  QTest::mousePress(vp, Qt::LeftButton, {}, start);
  // 40 pixels below the edge is past the 20-pixel band where scrolling creeps by 1, so each tick
  // moves 10.
  const QPoint below(start.x(), vp->height() + 40);
  // The event names the left button among those held, as in a drag that has left the viewport.
  QMouseEvent move(QEvent::MouseMove, below, vp->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  const int before = d.VPos;
  // 10 units a tick, 100 ms apart; a slow machine gets more time.
  QElapsedTimer waited;
  waited.start();
  while (d.VPos - before < 20 && waited.elapsed() < 3000) QTest::qWait(50);
  EXPECT_GE(d.VPos - before, 20);
  int sn, en, so, eo;
  d.GetSelBounds(sn, en, so, eo, true);
  EXPECT_GT(en, d.GetFirstVisible(d.GetVOffs())) << "the selection follows the scroll";
  QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
  const int stopped = d.VPos;
  // 250 ms spans two timer periods, so a timer still running would have moved the position.
  QTest::qWait(250);
  EXPECT_EQ(d.VPos, stopped) << "release stops the timer";
}

TEST_F(ViewFixture, WheelAndKeysScrollInUnits) {
  TVellumXNData& d = view.XNData();
  ASSERT_GT(d.DocumentHeight, view.viewport()->height());
  QTest::keyClick(&view, Qt::Key_PageDown);
  // From position 0 one page down lands exactly on the page size. The next check shows that a move
  // made by key reaches the scroll bar too.
  EXPECT_EQ(d.VPos, d.VScrollPage());
  EXPECT_EQ(view.verticalScrollBar()->value(), d.VPos);
  QWheelEvent wheel(QPointF(50, 50), view.mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &wheel);
  EXPECT_EQ(d.VPos, d.VScrollPage() + d.WheelStep);
  Shot("vellum_view_scrolled.png");
  QTest::keyClick(&view, Qt::Key_End);
  // Positions advance by FSmallStep pixels, so the last one may leave up to a step of the document
  // below the edge.
  EXPECT_EQ(d.GetVOffs() + view.viewport()->height() >= d.DocumentHeight - d.FSmallStep, true);
}

// A form: an edit, the view holding plain text and two focusable items
// (items 1 and 3), another edit.
struct TabForm {
  explicit TabForm(bool alone) {
    view_testing::SetUpSheet(sheet);
    auto* layout = new QVBoxLayout(&form);
    if (!alone) layout->addWidget(before = new QLineEdit);
    // Made without a parent; the layout gives it to form, which deletes it. sheet is declared
    // ahead of form and so outlives the view.
    view = new TXnVellum(&sheet);
    layout->addWidget(view);
    if (!alone) layout->addWidget(after = new QLineEdit);
    TVellumXNData& d = view->XNData();
    layout_testing::AddFocusItems(d, focus);
    form.resize(300, 300);
    form.show();
    // focusWidget reports a widget only while its window is active, so the form is activated
    // before the tests read it.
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
  // The focus arrives with a Tab reason, so the view enters at its first focusable item, 1.
  QTest::keyClick(f.before, Qt::Key_Tab);
  EXPECT_EQ(f.Focused(), f.view);
  EXPECT_EQ(d.FocusedItemNo, 1);
  QTest::keyClick(f.view, Qt::Key_Tab);
  EXPECT_EQ(d.FocusedItemNo, 3);
  QTest::keyClick(f.view, Qt::Key_Return);
  EXPECT_EQ(f.focus[1]->executed, 1);
  // Item 3 is the last, so this Tab leaves the view and drops the item focus to -1.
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
  // Item 1 kept the item focus while the edit had the keyboard. Had the click reset it, the Tab
  // below would stop at 1 and not at 3.
  QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, QPoint(250, 250));
  EXPECT_EQ(f.Focused(), f.view);
  QTest::keyClick(f.view, Qt::Key_Tab);
  EXPECT_EQ(d.FocusedItemNo, 3);
}

TEST(VellumViewTab, AViewAloneWrapsRoundItsItems) {
  TabForm f(true);
  TVellumXNData& d = f.view->XNData();
  // setFocus on a widget that already has the focus sends no event, so the focus is cleared to
  // make the next call arrive as a Tab.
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
  // With a null sheet the view can still be painted, without formatting, and shows a message in
  // place of the document.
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
