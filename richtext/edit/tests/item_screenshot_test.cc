// Lists made through the editor control, a rule, a stretched picture and a
// form field in its states, as a person sees them.

#include <QImage>

#include "edit_fixture.h"

namespace lumen::edit_testing {
namespace {

bool Ink(const QImage& img, int x, int y, QRgb back) { return img.pixel(x, y) != back; }

// Columns [x0, x1) of rows [y0, y1) hold ink.
bool InkIn(const QImage& img, int x0, int x1, int y0, int y1, QRgb back) {
  for (int y = std::max(y0, 0); y < std::min(y1, img.height()); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, img.width()); ++x)
      if (Ink(img, x, y, back)) return true;
  return false;
}

struct ListEditor {
  ListEditor() : ed((testing::OffscreenApp(), SetUpSheet(sheet), &sheet)) {
    ed.resize(460, 420);
    sheet.XnCanvas = ed.EditData().GetCanvas();
    sheet.HoverColor = 0x0000FF;  // red frame round the active field
    sheet.SelColor = 0x00A000;
    sheet.InactiveSelColor = 0x00A000;
  }
  TXNEditXNData& Data() { return ed.EditData(); }
  // The viewport as painted now (a full format here would move the caret).
  QImage Shot(const char* name) {
    QApplication::processEvents();
    QImage img = ed.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    img.save(QString::fromStdString(TestOutputDir() + "/" + name));
    return img;
  }
  TXNRStyle sheet;
  TXnVellumEdit ed;
};

// Paragraphs made lists by the editor's own command: each marker is drawn
// in its own room, left of its text, with clear pixels between.
TEST(ItemScreenshot, ListsMadeInTheEditorDoNotOverlapTheirText) {
  ListEditor e;
  TXNEditXNData& d = e.Data();
  AddText(d, "Shopping", 1, 0);
  for (const char* t : {"Apples", "Wide pears", "Plums"}) AddText(d, t, 0, 0);
  for (const char* t : {"Walk", "Mind the gap"}) AddText(d, t, 0, 0);
  e.ed.Format();
  e.ed.show();
  QApplication::processEvents();
  d.SetSelectionBounds(1, 1, 3, 6);
  e.ed.ApplyListStyle(0, 0, 1, false, false);
  // The numbered items gained markers: the bulleted ones now start at 7.
  d.SetSelectionBounds(7, 1, 8, 13);
  e.ed.ApplyListStyle(1, 0, 1, false, false);
  d.Deselect(true);
  const QImage img = e.Shot("edit_lists.png");
  const QRgb back = img.pixel(img.width() - 5, img.height() - 5);

  int checked = 0;
  for (int i = 0; i + 1 < d.DrawItems.Count(); ++i) {
    const TXNDrawLineInfo& m = d.DrawItems[i];
    if (d.GetItemStyle(m.ItemNo) != kXnStyleMarker) continue;
    const TXNDrawLineInfo& t = d.DrawItems[i + 1];
    SCOPED_TRACE(d.GetItemText(t.ItemNo));
    const int y0 = t.Top, y1 = t.Top + t.Height;
    EXPECT_GT(m.Width, 0);
    EXPECT_LE(m.Left + m.Width, t.Left);
    // The marker shows, left of the text.
    EXPECT_TRUE(InkIn(img, m.Left, t.Left - 1, y0, y1, back));
    // A clear column between the marker's last ink and the first letter.
    int lastMarkerInk = -1;
    for (int x = m.Left; x < t.Left; ++x)
      if (InkIn(img, x, x + 1, y0, y1, back)) lastMarkerInk = x;
    EXPECT_LT(lastMarkerInk, t.Left - 1);
    EXPECT_TRUE(InkIn(img, t.Left, t.Left + 12, y0, y1, back)) << "the first letter";
    ++checked;
  }
  EXPECT_EQ(checked, 5);
  // Numbers went to the numbered list.
  EXPECT_EQ(static_cast<TXNMarkerItemInfo*>(d.GetItem(1))->FDisplayString, "1.");
  EXPECT_EQ(static_cast<TXNMarkerItemInfo*>(d.GetItem(5))->FDisplayString, "3.");
}

TEST(ItemScreenshot, RuleAndPictureAtTwiceItsSize) {
  ListEditor e;
  TXNEditXNData& d = e.Data();
  AddText(d, "Above the rule", 0, 0);
  // Made without the document: its paragraph style would be looked up in
  // the sheet's CSS table, which the test sheet does not keep.
  d.AddItem("", TXNBreakItemInfo::CreateEx(nullptr, 100, 4, xnhaCenter, xnhtmlmPercent, true, 0x0000C0, nullptr));
  AddText(d, "A picture at twice its size: ", 0, 0);
  CanvasImage photo(32, 24, 0xF0C890);
  for (int y = 16; y < 24; ++y)
    for (int x = 0; x < 32; ++x) photo.SetPixel(x, y, 0x40A040);
  auto pic = TXnDBImageInfo::CreateEx(&d, nullptr, nullptr, nullptr, nullptr, false, 0, 48, 64, "", "", 0, 0, 0,
                                      0, 0, TXNHyperLinkType{}, "", "", TXNHyperLinkTarget{}, xnvaDefault);
  pic->Image = photo;
  AddObject(d, std::move(pic));
  e.ed.Format();
  e.ed.show();
  const QImage img = e.Shot("edit_rule_picture.png");

  const TXNDrawLineInfo& rule = d.DrawItems[1];
  int red = 0;
  for (int x = 0; x < img.width(); ++x)
    if (img.pixel(x, rule.Top + 5) == qRgb(0xC0, 0, 0)) ++red;
  EXPECT_GT(red, img.width() - 30) << "the rule spans the line";

  // The picture's pixels (smoothed where sky meets lawn) cover 64 x 48.
  auto nearPicture = [](QRgb p) {
    auto near = [p](int r, int g, int b) {
      return std::abs(qRed(p) - r) + std::abs(qGreen(p) - g) + std::abs(qBlue(p) - b) < 200;
    };
    return qRed(p) < 0xE0 && (near(0x90, 0xC8, 0xF0) || near(0x40, 0xA0, 0x40));
  };
  const TXNDrawLineInfo& slot = d.DrawItems[d.DrawItems.Count() - 1];
  ASSERT_EQ(slot.ItemNo, 3);
  int left = img.width(), right = -1, top = img.height(), bottom = -1, lawn = 0;
  for (int y = slot.Top - 4; y < slot.Top + slot.Height + 4; ++y)
    for (int x = slot.Left - 4; x < slot.Left + slot.Width + 4; ++x) {
      if (img.pixel(x, y) == qRgb(0x40, 0xA0, 0x40)) ++lawn;
      if (!nearPicture(img.pixel(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  EXPECT_EQ(right - left + 1, 64);
  EXPECT_EQ(bottom - top + 1, 48);
  EXPECT_GE(lawn, 64 * 15) << "8 rows of lawn drawn about 16 high";
}

TEST(ItemScreenshot, FormFieldPlainSelectedAndActive) {
  ListEditor e;
  TXNEditXNData& d = e.Data();
  AddText(d, "Name: ", 0, 0);
  AddObject(d, TXNDBFieldText::CreateEx(&d, "who", "Ann", nullptr, nullptr, nullptr, 12, 0, false, false, false));
  AddText(d, " and more text", 0, 0, true);
  AddText(d, "Another line", 0, 0);
  e.ed.Format();
  e.ed.show();
  e.ed.setFocus();
  QApplication::processEvents();
  struct Case {
    const char* name;
    std::function<void()> act;
    QRgb frame;
    int out;  // how far outside the field's line the frame stands
  } cases[] = {
      {"plain", [&] { d.SetCaretToItem(3, 1); }, 0, 0},
      {"selected", [&] { d.SetSelectionBounds(0, 7, 2, 1); }, qRgb(0, 0xA0, 0), 0},
      // The caret on the field, as after a click on it.
      {"active",
       [&] {
         d.Deselect(true);
         d.SetCaretToItem(1, 1);
       },
       qRgb(0xFF, 0, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    const QImage img = e.Shot((std::string("edit_field_") + c.name + ".png").c_str());
    const TXNDrawLineInfo& f = d.DrawItems[1];
    const int x = f.Left + 20;
    if (c.frame) {
      EXPECT_EQ(img.pixel(x, f.Top - c.out), c.frame);
      if (c.out) {
        EXPECT_EQ(d.FActiveItem, d.GetItem(1));
      }
    } else {
      EXPECT_NE(img.pixel(x, f.Top), qRgb(0xFF, 0, 0));
      EXPECT_NE(img.pixel(x, f.Top - 1), qRgb(0xFF, 0, 0));
    }
  }
}

}  // namespace
}  // namespace lumen::edit_testing
