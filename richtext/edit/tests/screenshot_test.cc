/*
 * Builds a page item by item in an editor, shows it, types into it with key events, then checks
 * the stored text and the pixels of the grabbed widget. Item order matters: the typing finds its
 * item by number, so one added ahead of it would shift the target.
 */
#include <QImage>

#include "edit_fixture.h"

namespace lumen::edit_testing {
namespace {

// The editor with a page of styles, lists, form fields and a picture, after
// typing into it, as a person would see it.
TEST(EditorScreenshot, ShowsAPageBeingEdited) {
  TXNRStyle sheet;
  // The comma operators run left to right: the application must exist before a widget is built,
  // then the sheet is filled, and its address is what the constructor gets. The sheet is declared
  // first so that it outlives the editor.
  TXnVellumEdit ed((testing::OffscreenApp(), SetUpSheet(sheet), &sheet));
  ed.resize(520, 600);
  TXNEditXNData& d = ed.EditData();
  sheet.XnCanvas = d.GetCanvas();
  AddText(d, "Contact form", 1, 1);
  AddText(d, "Fill in the fields below and press ", 0, 0);
  AddText(d, "Send", 2, 0, true);
  AddText(d, ". We answer within a day.", 0, 0, true);
  AddText(d, "A paragraph with a background, to show the paragraph styles.", 0, 2);
  for (const char* t : {"Name and address", "Your question", "How to reach you"}) view_testing::AddListItem(d, 0, t);
  for (const char* t : {"Answers by mail", "Answers by phone"}) view_testing::AddListItem(d, 1, t);
  AddText(d, "Name: ", 0, 0);
  AddObject(d, TXNDBFieldText::CreateEx(&d, "name", "", nullptr, nullptr, nullptr, 20, 0, false, false, false));
  AddText(d, "Question: ", 0, 0);
  AddObject(d, TXNDBFieldTextarea::CreateEx(&d, "q", "", nullptr, nullptr, nullptr, 30, 3, false, false,
                                            xntawDefault));
  AddText(d, "", 0, 0);
  AddObject(d, TXnDBFieldCheckBox::CreateEx(&d, "copy", "1", nullptr, nullptr, nullptr, false, true));
  AddText(d, " send me a copy  ", 0, 0, true);
  AddObject(d, TXNDBFieldButton::CreateEx(&d, "send", "Send", nullptr, nullptr, nullptr, false, xnfbpSubmit));
  AddText(d, "Our office: ", 0, 0);
  auto office = TXnDBImageInfo::CreateEx(&d, nullptr, nullptr, nullptr, nullptr, false, 0, 48, 64, "office", "",
                                         0, 0, 0, 0, 0, TXNHyperLinkType{}, "", "", TXNHyperLinkTarget{},
                                         xnvaDefault);
  // The picture as the database would give it: sky, a sun and a lawn.
  CanvasImage photo(64, 48, 0xF0C890);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // The circle around (48, 12) reaches 7 pixels each way, as 7 * 7 = 49 is below 50, so it
      // ends at row 19, clear of the lawn.
      if (y >= 32) photo.SetPixel(x, y, 0x40A040);
      else if ((x - 48) * (x - 48) + (y - 12) * (y - 12) < 50) photo.SetPixel(x, y, 0x30D0FF);
    }
  office->Image = photo;
  AddObject(d, std::move(office));
  ed.Format();
  ed.show();
  ed.setFocus();
  QApplication::processEvents();

  // Type a line at the end of the plain paragraph.
  d.SetCaretToItem(3, 26);
  // Items count from 0, so item 3 is the run after "Send"; it has 25 characters, and offset 26
  // lies behind the last.
  QTest::keyClicks(&ed, " Thank you!");
  QApplication::processEvents();
  EXPECT_EQ(d.GetItemText(3), ". We answer within a day. Thank you!");

  const QImage img = ed.grab().toImage();
  ASSERT_FALSE(img.isNull());
  // Saved ahead of the pixel checks, so the picture is there to look at when one fails.
  img.save(QString::fromStdString(TestOutputDir() + "/vellum_edit_page.png"));
  const view_testing::PageInk ink = view_testing::CountPageInk(img);
  EXPECT_GT(ink.tinted, 1000) << "the paragraph background";
  EXPECT_GT(ink.red, 20) << "the red heading";
  // The lawn fills rows 32 to 47, 16 * 64 = 1024 pixels; a picture drawn smaller or partly covered
  // falls short.
  int lawn = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == qRgb(0x40, 0xA0, 0x40)) ++lawn;
  EXPECT_GE(lawn, 64 * 16) << "the picture, drawn at its size";
}

}  // namespace
}  // namespace lumen::edit_testing
