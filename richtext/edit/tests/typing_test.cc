#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <functional>
#include <utility>
#include <vector>

#include "edit_fixture.h"
#include "richtext/layout/clipboard_payload.h"
#include "richtext/layout/xn_unicode.h"
#include "richtext/tools/rtf/properties.h"
#include "richtext/tools/testing/edit_script.h"

namespace lumen::edit_testing {
namespace {

struct Typing : EditorFixture {
  Typing() {
    ed.setFocus();
    QApplication::processEvents();
  }
  std::string Plain() { return Data().GetItemText(kPlain); }
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&ed, k, m); }
};

TEST_F(Typing, TypedCharactersGoInAtTheCaretAndUndoTakesThemBack) {
  CaretTo(kPlain, 4);  // after "A p"
  QTest::keyClicks(&ed, "xy");
  EXPECT_EQ(Plain(), "A pxylain paragraph of text.");
  EXPECT_TRUE(ed.Modified());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(ed.UndoAction(), xnutTyping);

  Key(Qt::Key_Backspace);
  EXPECT_EQ(Plain(), "A pxlain paragraph of text.");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Plain(), "A pxylain paragraph of text.");
  // Alt+Backspace is the other undo key.
  while (ed.UndoAction() != xnutNone) Key(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(Plain(), "A plain paragraph of text.");
  EXPECT_EQ(beeps, 0);
  // Redo with Ctrl+Shift+Z.
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_NE(Plain(), "A plain paragraph of text.");
}

// A restyle (after a link went in through the property dialog, or a style
// set was chosen) leaves the caret and the selection where they were.
TEST_F(Typing, RestylingKeepsTheCaretAndTheSelection) {
  CaretTo(kPlain, 4);
  ed.Restyle(0, true);
  EXPECT_EQ(ed.GetCurItemNo(), kPlain);
  EXPECT_EQ(Data().GetOffsetInCurItem(), 4);
  QTest::keyClicks(&ed, "x");
  EXPECT_EQ(Plain(), "A pxlain paragraph of text.");

  Data().SetSelectionBounds(kPlain, 3, kPlain, 8);
  ed.Restyle(0, true);
  EXPECT_EQ(Data().GetSelText(false), "pxlai");
  EXPECT_EQ(ed.GetCurItemNo(), kPlain);
}

// A stored text can hold a Unicode item in a single-byte style: what is
// typed into it goes in as UTF-16, in order, and undo takes it out again.
TEST_F(Typing, TypingIntoAUnicodeItemOfASingleByteStyleInsertsUtf16) {
  Data().SetItemText(kPlain, XNU_GetRawUnicode(u"\u041f\u0440\u0438"));
  Data().GetItem(kPlain)->FItemOptions.Include(xnioUnicode);
  ed.Format();
  CaretTo(kPlain, 3);  // after the second letter
  ASSERT_EQ(ed.GetCurTextStyleNo(), 0);
  ASSERT_FALSE(sheet.TextStyles[0].Unicode);
  QTest::keyClicks(&ed, "xy");
  // A letter of the keyboard's code page beyond ASCII.
  QKeyEvent zhe(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(u"\u0436"));
  QApplication::sendEvent(&ed, &zhe);
  EXPECT_EQ(Plain(), XNU_GetRawUnicode(u"\u041f\u0440xy\u0436\u0438"));
  EXPECT_EQ(beeps, 0);
  while (ed.UndoAction() != xnutNone) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Plain(), XNU_GetRawUnicode(u"\u041f\u0440\u0438"));
}

TEST_F(Typing, UndoKeysWithNothingToUndoBeepOnce) {
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(beeps, 1);
  Key(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(beeps, 2);
  EXPECT_FALSE(ed.Modified());
}

TEST_F(Typing, EnterSplitsTheParagraph) {
  const int items = Data().GetItemCount();
  CaretTo(kPlain, 8);  // after "A plain"
  Key(Qt::Key_Return);
  EXPECT_EQ(Data().GetItemCount(), items + 1);
  EXPECT_EQ(Data().GetItemText(kPlain), "A plain");
  EXPECT_EQ(Data().GetItemText(kPlain + 1), " paragraph of text.");
  EXPECT_TRUE(Data().IsFromNewLine(kPlain + 1));
  EXPECT_EQ(changes, 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Data().GetItemCount(), items);
  EXPECT_EQ(Plain(), "A plain paragraph of text.");
}

TEST_F(Typing, EnterOptionsRefuseOrIgnoreTheKey) {
  const std::string before = Xnf();
  CaretTo(kPlain, 7);
  ed.EditorOptions.Include(xnoDoNotWantReturns);
  Key(Qt::Key_Return);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Xnf(), before);
  ed.EditorOptions.Exclude(xnoDoNotWantReturns);
  ed.EditorOptions.Include(xnoDoNotWantShiftReturns);
  Key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(beeps, 1) << "silently";
  EXPECT_EQ(Xnf(), before);
}

TEST_F(Typing, ReadOnlyBeepsAtEveryKeyThatWouldChangeTheDocument) {
  const std::string before = Xnf();
  ed.SetReadOnly(true);
  CaretTo(kPlain, 3);
  QTest::keyClicks(&ed, "ab");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Delete);
  Key(Qt::Key_Return);
  EXPECT_EQ(beeps, 5);
  EXPECT_EQ(Xnf(), before);
  EXPECT_FALSE(ed.Modified());
  EXPECT_EQ(changes + changing, 0);
  // Moving the caret is no change.
  Key(Qt::Key_Right);
  EXPECT_EQ(beeps, 5);
}

// Typing over a selection: the deletion and the typing are two groups.
TEST_F(Typing, TypingReplacesTheSelection) {
  Data().SetSelectionBounds(kPlain, 3, kPlain, 8);  // "plain"
  ASSERT_TRUE(Data().SelectionExists(false));
  QTest::keyClicks(&ed, "b");
  EXPECT_EQ(Para(kPlain), "A b paragraph of text.") << Texts();
  EXPECT_EQ(Groups(), 2);
  EXPECT_NE(int(ed.UndoAction()), int(xnutDelete));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Para(kPlain), "A  paragraph of text.");
  EXPECT_EQ(int(ed.UndoAction()), int(xnutDelete));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Para(kPlain), "A plain paragraph of text.");
}

// Media, volume and browser keys type nothing and so keep the selection.
TEST_F(Typing, KeysThatTypeNothingKeepTheSelection) {
  Data().SetSelectionBounds(kPlain, 3, kPlain, 8);
  for (Qt::Key k : {Qt::Key_VolumeUp, Qt::Key_MediaPlay, Qt::Key_Back, Qt::Key_HomePage, Qt::Key_F5})
    Key(k);
  EXPECT_TRUE(Data().SelectionExists(false));
  EXPECT_EQ(Plain(), "A plain paragraph of text.");
  EXPECT_EQ(Groups(), 0);
}

TEST_F(Typing, CtrlTabTypesTheSheetsBlanksAfterTheKey) {
  sheet.SpacesInTab = 3;
  CaretTo(kPlain, 2);
  Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Plain(), "A plain paragraph of text.") << "posted";
  QApplication::processEvents();
  EXPECT_EQ(Para(kPlain), "A    plain paragraph of text.") << Texts();
  // A control that wants tabs types them at once.
  ed.EditorOptions.Include(xnoWantTabs);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Para(kPlain), "A       plain paragraph of text.") << Texts();
  EXPECT_TRUE(ed.hasFocus());
}

TEST_F(Typing, LeavingTheDocumentIsReported) {
  std::vector<TXNGetOutDirection> outs;
  ed.OnCaretGetOut = [&](TXNGetOutDirection d) { outs.push_back(d); };
  CaretTo(kHeading, 1);  // before the first character
  Key(Qt::Key_Left);
  Key(Qt::Key_Up);
  Key(Qt::Key_Home);  // plain Home never leaves
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(outs, (std::vector<TXNGetOutDirection>{xndLeft, xndUp, xndTop}));
}

TEST_F(Typing, InputMethodCommitInsertsTheComposedText) {
  CaretTo(kPlain, 2);
  QInputMethodEvent compose(QStringLiteral("ni"), {});
  QApplication::sendEvent(&ed, &compose);
  EXPECT_EQ(Plain(), "A plain paragraph of text.") << "composition is not text yet";
  EXPECT_EQ(ed.GetCurTextStyleNo(), 3) << "composition switches to the Unicode style";
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf16(u"\u4f60\u597d"));
  QApplication::sendEvent(&ed, &commit);
  EXPECT_EQ(Texts(), "Editor heading|A|~##| plain paragraph of text.|Name: |field| |visitor|poll");
  EXPECT_EQ(Para(kPlain), "A" + XNU_GetRawUnicode(u"\u4f60\u597d") + " plain paragraph of text.");
  EXPECT_EQ(ed.UndoAction(), xnutInsert);
  EXPECT_TRUE(ed.Modified());

  // Read-only: the commit is refused with a beep.
  ed.SetReadOnly(true);
  const std::string before = Xnf();
  QApplication::sendEvent(&ed, &commit);
  EXPECT_EQ(Xnf(), before);
  EXPECT_EQ(beeps, 1);
}

// --- Paste ---

std::string XnfOf(TXNRStyle& sheet, const char* text) {
  TXNEditXNData d(nullptr, &sheet);
  AddText(d, text, 0, 0);
  std::string s;
  d.SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
  return s;
}

QMimeData* Mime(std::initializer_list<std::pair<const char*, QByteArray>> formats, const QString& text = {},
                bool image = false) {
  auto* m = new QMimeData;
  for (const auto& [mime, bytes] : formats) m->setData(mime, bytes);
  if (!text.isNull()) m->setText(text);
  if (image) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    m->setImageData(img);
  }
  return m;
}

QByteArray Block(const std::string& xnf, const std::string& tail = {}) {
  const std::string b = XN_PackVellumFormat(xnf) + tail;
  return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

TEST_F(Typing, PasteTakesTheFirstFormatPresent) {
  struct Case {
    const char* name;
    std::function<QMimeData*()> clipboard;
    std::string expect;  // a text the document then holds; empty: unchanged
  };
  const std::string xnf = XnfOf(sheet, "from the editor");
  std::vector<Case> cases = {
      {"own format before text", [&] { return Mime({{kXnVellumMime, Block(xnf)}}, "plain text"); },
       "from the editor"},
      {"own format cut to its length word",
       [&] { return Mime({{kXnVellumMime, Block(xnf, "garbage that is no document")}}); }, "from the editor"},
      {"code-page text", [] { return Mime({}, "plain words"); }, "plain words"},
      {"a bitmap alone", [] { return Mime({}, {}, true); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().Clear();
    AddText(Data(), "Start.", 0, 0);
    ed.Format();
    CaretTo(0, 6);
    beeps = 0;
    const std::string before = Xnf();
    QApplication::clipboard()->setMimeData(c.clipboard());
    Key(Qt::Key_V, Qt::ControlModifier);
    if (c.expect.empty()) {
      EXPECT_EQ(Xnf(), before);
      EXPECT_EQ(Groups(), 0);
    } else {
      std::string all;
      for (int i = 0; i < Data().GetItemCount(); ++i) all += Data().GetItemText(i);
      EXPECT_NE(all.find(c.expect), std::string::npos) << all;
      EXPECT_EQ(ed.UndoAction(), xnutInsert);
    }
    EXPECT_EQ(beeps, 0);
  }
}

// Ctrl+C then Ctrl+V gives back what was selected, read as it was: the
// break before a later paragraph's head stays, and list items keep their
// markers on lines of their own.
TEST_F(Typing, ACopyPastesBackAsItWasCopied) {
  SetUpScriptSheet(sheet);
  struct Case {
    const char* name;
    bool list;                  // the two paragraphs made list items
    int fromItem, fromOffs;     // the selection, paragraph numbers before any list
    std::vector<std::string> paragraphs;  // after the paste at the end
  };
  const std::vector<Case> cases = {
      {"into a later paragraph", false, 0, 3, {"Alpha one", "Beta two", "Gamma", "pha one", "Beta"}},
      {"two list items whole", true, 0, 1, {"Alpha one", "Beta two", "Gamma", "Alpha one", "Beta two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().Clear();
    Data().UndoList.Clear();
    AddText(Data(), "Alpha one", 0, 0);
    AddText(Data(), "Beta two", 0, 0);
    AddText(Data(), "Gamma", 0, 0);
    ed.Format();
    if (c.list) {
      Data().SetCaretToItem(1, 3);
      Data().SetSelectionBounds(0, 1, 1, 3);
      ed.ApplyListStyle(0, 0, 1, false, false);
      ASSERT_EQ(Data().GetItemStyle(0), kXnStyleMarker);
      ASSERT_EQ(Data().GetItemStyle(2), kXnStyleMarker);
      // Both items whole: the first marker to the second item's end.
      Data().SetCaretToItem(3, 9);
      Data().SetSelectionBounds(0, 0, 3, 9);
    } else {
      Data().SetCaretToItem(1, 5);
      Data().SetSelectionBounds(c.fromItem, c.fromOffs, 1, 5);  // "pha one" and "Beta"
    }
    Key(Qt::Key_C, Qt::ControlModifier);
    const int last = Data().GetItemCount() - 1;
    Data().Deselect(false);
    CaretTo(last, Data().GetOffsAfterItem(last));
    Key(Qt::Key_Return);
    Key(Qt::Key_V, Qt::ControlModifier);
    std::vector<std::string> paras;
    std::vector<bool> markers;
    for (int i = 0; i < Data().GetItemCount(); ++i) {
      if (Data().IsParaStart(i)) {
        paras.emplace_back();
        markers.push_back(Data().GetItemStyle(i) == kXnStyleMarker);
      }
      paras.back() += Data().GetItemText(i);
    }
    EXPECT_EQ(paras, c.paragraphs);
    if (c.list) {
      EXPECT_EQ(markers, (std::vector<bool>{true, true, false, true, true}));
    }
    // What was laid out piecewise is what a full layout gives.
    const std::string partial = layout_testing::Lines(Data());
    Data().Format(false);
    EXPECT_EQ(partial, layout_testing::Lines(Data()));
    EXPECT_EQ(beeps, 0);
  }
}

// Ctrl+Z and Ctrl+Shift+Z after Ctrl+V of one long paragraph of styled runs
// into a line work in proportion to the paste, whatever the runs hold: the
// paragraph is laid out once and the page's width weighed once per step,
// with no walk of the paragraph per pasted item (the width of the line an
// item sat on, asked for every item, cost n * n). Four times the runs cost
// about four times the work; each step leaves what a full layout lays out
// and the document it should.
TEST_F(Typing, UndoAndRedoOfAPasteOfRunsWorkInProportion) {
  SetUpScriptSheet(sheet);
  struct Work {
    int64_t minWidthItems, laidOut;
  };
  struct Steps {
    Work undo, redo;
    int items;
  };
  auto workOf = [&](const RunsShape& shape, int runs) {
    const StoredRuns source = StoreRuns(shape, runs);
    Data().Clear();
    Data().UndoList.Clear();
    Data().RedoList.Clear();
    AddText(Data(), "ab", 0, 0);
    ed.Format();
    CaretTo(0, 3);
    const std::string before = Xnf();
    QApplication::clipboard()->setMimeData(Mime({{kXnVellumMime, Block(source.xnf)}}));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Data().GetItemCount(), source.items + 1);
    const std::string pasted = Xnf();
    auto step = [&](const char* name, Qt::KeyboardModifiers keys, const std::string& expected) {
      SCOPED_TRACE(name);
      Data().MinWidthItems = 0;
      Data().ItemsLaidOut = 0;
      Key(Qt::Key_Z, keys);
      const Work work{Data().MinWidthItems, Data().ItemsLaidOut};
      EXPECT_EQ(Xnf(), expected);
      const std::string partial = layout_testing::Lines(Data());
      Data().Format(false);
      EXPECT_EQ(partial, layout_testing::Lines(Data()));
      return work;
    };
    const Work undo = step("Undo", Qt::ControlModifier, before);
    const Work redo = step("Redo", Qt::ControlModifier | Qt::ShiftModifier, pasted);
    return Steps{undo, redo, Data().GetItemCount()};
  };
  for (const RunsShape& shape : RunsShapes()) {
    SCOPED_TRACE(shape.name);
    const Steps small = workOf(shape, 150), large = workOf(shape, 600);
    const struct {
      const char* name;
      Work Steps::*work;
    } steps[] = {{"Undo", &Steps::undo}, {"Redo", &Steps::redo}};
    for (const auto& s : steps) {
      SCOPED_TRACE(s.name);
      const Work a = small.*s.work, b = large.*s.work;
      ASSERT_GT(a.minWidthItems, 0);
      ASSERT_GT(a.laidOut, 0);
      EXPECT_LE(b.minWidthItems, 5 * a.minWidthItems)
          << a.minWidthItems << " minimum widths asked for 150 runs, " << b.minWidthItems << " for 600";
      EXPECT_LE(b.laidOut, 5 * a.laidOut) << a.laidOut << " items laid out for 150 runs, " << b.laidOut << " for 600";
      // Each item the step puts in or takes out is weighed and laid out a
      // few times at most, not with every other item of its line.
      EXPECT_LE(b.minWidthItems, 3 * large.items) << b.minWidthItems << " minimum widths for " << large.items;
      EXPECT_LE(b.laidOut, 3 * large.items) << b.laidOut << " items laid out for " << large.items;
    }
  }
}

// A format that cannot be read gives way to the next one, and the selection
// goes only when something takes its place.
TEST_F(Typing, PasteFallsBackAndNeverDeletesForNothing) {
  struct Case {
    const char* name;
    std::function<QMimeData*()> clipboard;
    const char* inserted;  // a text that replaced the selection; null: nothing changed
    int beeps;
  };
  const QByteArray rtf("{\\rtf1 from rtf}");
  // The reader takes the words in and then finds the group never closed.
  const QByteArray brokenRtf("{\\rtf1 rich words");
  const QByteArray brokenOwn("\x01", 1);  // shorter than its length word
  const std::vector<Case> cases = {
      {"rtf and text, failing reader: the text", [&] { return Mime({{kXnRtfMime, brokenRtf}}, "pasted"); },
       "pasted", 0},
      {"rtf and text, working reader: the rtf", [&] { return Mime({{kXnRtfMime, rtf}}, "pasted"); }, "from rtf",
       0},
      {"broken own format and text: the text", [&] { return Mime({{kXnVellumMime, brokenOwn}}, "pasted"); },
       "pasted", 0},
      {"rtf alone, failing reader: nothing deleted", [&] { return Mime({{kXnRtfMime, brokenRtf}}); }, nullptr, 1},
      {"broken own format alone: nothing deleted", [&] { return Mime({{kXnVellumMime, brokenOwn}}); }, nullptr,
       1},
      {"empty text: nothing deleted", [] { return Mime({}, QString("")); }, nullptr, 1},
      {"a picture alone: nothing deleted, no refusal", [] { return Mime({}, {}, true); }, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().Clear();
    Data().UndoList.Clear();
    AddText(Data(), "Editor heading", 1, 1);
    AddText(Data(), "A plain paragraph of text.", 0, 0);
    ed.Format();
    Data().SetCaretToItem(kPlain, 8);
    Data().SetSelectionBounds(kPlain, 3, kPlain, 8);  // "plain"
    beeps = 0;
    const std::string before = Xnf();
    QApplication::clipboard()->setMimeData(c.clipboard());
    Key(Qt::Key_V, Qt::ControlModifier);
    std::string all;
    for (int i = 0; i < Data().GetItemCount(); ++i) all += Data().GetItemText(i);
    if (!c.inserted) {
      EXPECT_EQ(Xnf(), before);
      EXPECT_EQ(Groups(), 0);
      EXPECT_TRUE(Data().SelectionExists(false)) << "the selection stays";
    } else {
      EXPECT_NE(all.find(c.inserted), std::string::npos) << all;
      EXPECT_EQ(all.find("plain"), std::string::npos) << "the selection was replaced: " << all;
      EXPECT_EQ(Groups(), 1);
      ed.Undo();
      EXPECT_EQ(Xnf(), before) << "one undo gives the selection back";
    }
    EXPECT_EQ(beeps, c.beeps);
  }
}

// Text the code page cannot hold goes in as Unicode, not as question marks.
TEST_F(Typing, PastedTextOutsideTheCodePageStaysUnicode) {
  CaretTo(kPlain, 3);
  QApplication::clipboard()->setMimeData(Mime({}, QString::fromUtf16(u"\u4f60\u597d")));
  ed.Paste();
  bool unicode = false;
  for (int i = 0; i < Data().GetItemCount(); ++i)
    if (Data().GetItemOptions(i).Contains(xnioUnicode) &&
        XNU_Units(Data().GetItemText(i)) == std::u16string(u"\u4f60\u597d"))
      unicode = true;
  EXPECT_TRUE(unicode) << Texts();
}

// Without a Unicode style, text that the style's code page lacks would go
// in with "?" for each such character: every way of bringing it refuses it
// whole, tells OnUnstorableText (without one, beeps) and leaves the
// document as it was; text the page holds still goes in.
TEST_F(Typing, TextTheCodePageLacksIsRefusedWithoutAUnicodeStyle) {
  sheet.DefUnicodeStyle = -1;
  int told = 0;
  ed.OnUnstorableText = [&told] { ++told; };
  const QString cjk = QString::fromUtf16(u"\u4f60\u597d");
  const std::vector<std::pair<const char*, std::function<void(const QString&)>>> ways = {
      {"insert command", [this](const QString& t) { ed.InsertTextW_(t.toStdU16String()); }},
      {"input method",
       [this](const QString& t) {
         QInputMethodEvent commit;
         commit.setCommitString(t);
         QApplication::sendEvent(&ed, &commit);
       }},
      {"paste",
       [this](const QString& t) {
         QApplication::clipboard()->setMimeData(Mime({}, t));
         ed.Paste();
       }},
      {"key",
       [this](const QString& t) {
         QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, t.left(1));
         QApplication::sendEvent(&ed, &key);
       }},
  };
  for (const auto& [name, put] : ways) {
    SCOPED_TRACE(name);
    CaretTo(kPlain, 3);
    ASSERT_EQ(ed.GetCurTextStyleNo(), 0);
    const std::string before = Xnf();
    const int was = told;
    put(cjk);
    EXPECT_EQ(Xnf(), before);
    EXPECT_EQ(told, was + 1);
  }
  EXPECT_EQ(beeps, 0);
  CaretTo(kPlain, 3);
  ed.InsertTextW_(u"\u0436ok");
  EXPECT_EQ(Plain(), "A \xE6okplain paragraph of text.");
  ed.OnUnstorableText = nullptr;
  ed.InsertTextW_(cjk.toStdU16String());
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Plain(), "A \xE6okplain paragraph of text.");
}

TEST_F(Typing, APasteHandlerCanTakeThePasteOver) {
  const std::string before = Xnf();
  int asked = 0;
  ed.OnPaste = [&](bool& DoDefault) {
    ++asked;
    DoDefault = false;
  };
  QApplication::clipboard()->setMimeData(Mime({}, "text"));
  ed.Paste();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Xnf(), before);
  ed.SetReadOnly(true);
  ed.Paste();
  EXPECT_EQ(asked, 1) << "refused before the handler";
  EXPECT_EQ(beeps, 1);
}

// Insert… puts the deletion of the selection and the object in one group.
TEST_F(Typing, InsertingOverASelectionIsOneGroup) {
  Data().SetSelectionBounds(kPlain, 3, kPlain, 8);
  ASSERT_TRUE(ed.InsertDBFieldHidden("h", "anchor", "k", "v"));
  EXPECT_EQ(Groups(), 1);
  EXPECT_EQ(ed.UndoAction(), xnutInsert);
  int hidden = -1;
  for (int i = 0; i < Data().GetItemCount(); ++i)
    if (Data().GetItemStyle(i) == kXnStyleFieldHidden) hidden = i;
  ASSERT_GE(hidden, 0);
  EXPECT_EQ(Data().GetItem(hidden)->FAnchor, "anchor");
  std::string all;
  for (int i = 0; i < Data().GetItemCount(); ++i) all += Data().GetItemText(i);
  EXPECT_EQ(all.find("plain"), std::string::npos);
  ed.Undo();
  EXPECT_EQ(Plain(), "A plain paragraph of text.");
  EXPECT_EQ(Groups(), 0);
}

TEST_F(Typing, InsertRefusedInReadOnlyCreatesNothing) {
  const std::string before = Xnf();
  ed.SetReadOnly(true);
  EXPECT_FALSE(ed.InsertVotesInfo("v", "", 1, 1));
  EXPECT_EQ(Xnf(), before);
  EXPECT_EQ(beeps, 1);
}

TEST_F(Typing, AnInsertWhileACellIsEditedGoesIntoTheCell) {
  TXnVellumEdit cell(&sheet);
  TXNEditXNData& inner = cell.EditData();
  AddText(inner, "Cell", 0, 0);
  cell.resize(200, 60);
  cell.Format();
  inner.SetCaretToItem(0, 5);
  ed.SetInplaceEditor(&cell);
  const std::string outer = Xnf();
  ASSERT_TRUE(ed.InsertVotesInfo("v", "", 1, 1));
  EXPECT_EQ(Xnf(), outer);
  EXPECT_EQ(inner.GetItemCount(), 2);
  EXPECT_EQ(cell.UndoAction(), xnutInsert);
  EXPECT_EQ(Groups(), 0);
}

}  // namespace
}  // namespace lumen::edit_testing

namespace lumen::edit_testing {
namespace {

// The caret shows only while the control has the focus.
TEST_F(Typing, TheCaretIsDrawnWhileFocused) {
  CaretTo(kPlain, 4);
  QApplication::processEvents();
  auto caretInk = [&] {
    const QImage img = ed.viewport()->grab().toImage();
    TXNEditXNData& d = Data();
    const int x = d.CaretX - d.GetHOffs(), y = d.CaretY - d.GetVOffs() + d.CaretHeight / 2;
    return img.pixelColor(x, y).lightness();
  };
  ASSERT_TRUE(ed.hasFocus());
  EXPECT_LT(caretInk(), 100);
  QLineEdit other;
  other.show();
  other.setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(ed.hasFocus());
  EXPECT_GT(caretInk(), 200);
}

TEST_F(Typing, ShiftDeleteCutsTheSelection) {
  Data().SetSelectionBounds(kPlain, 3, kPlain, 8);
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "plain");
  EXPECT_EQ(Para(kPlain), "A  paragraph of text.");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Para(kPlain), "A plain paragraph of text.");
}

}  // namespace
}  // namespace lumen::edit_testing
