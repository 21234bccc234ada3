#include <QImage>

#include "edit_fixture.h"
#include "richtext/model/marker_item.h"

namespace lumen::edit_testing {
namespace {

// A list item: its marker of list `list` and the text on its line.
void AddListItem(TCustomXNData& d, TXNRStyle& sheet, int list, std::string text) {
  auto* m = static_cast<TXNMarkerItemInfo*>(d.AddItem("", TXNMarkerItemInfo::CreateEx(&d, list, 0, 1, false)));
  m->FWidth = 16;
  m->FHeight = 14;
  m->FDescent = 3;
  TXNMarkerList* markers = d.GetMarkers(true);
  if (!markers->Contains(m))
    markers->InsertAfter(m, markers->Count() ? markers->Get(markers->Count() - 1) : nullptr);
  markers->RecalcCounters(markers->IndexOf(m), &sheet);
  AddText(d, std::move(text), 0, 0, true);
}

// The editor with a page of styles, lists, form fields and a picture, after
// typing into it, as a person would see it.
TEST(EditorScreenshot, ShowsAPageBeingEdited) {
  TXNRStyle sheet;
  TXnVellumEdit ed((testing::OffscreenApp(), SetUpSheet(sheet), &sheet));
  ed.resize(520, 600);
  TXNEditXNData& d = ed.EditData();
  sheet.XnCanvas = d.GetCanvas();
  AddText(d, "Contact form", 1, 1);
  AddText(d, "Fill in the fields below and press ", 0, 0);
  AddText(d, "Send", 2, 0, true);
  AddText(d, ". We answer within a day.", 0, 0, true);
  AddText(d, "A paragraph with a background, to show the paragraph styles.", 0, 2);
  for (const char* t : {"Name and address", "Your question", "How to reach you"}) AddListItem(d, sheet, 0, t);
  for (const char* t : {"Answers by mail", "Answers by phone"}) AddListItem(d, sheet, 1, t);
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
  AddObject(d, TXnDBImageInfo::CreateEx(&d, nullptr, nullptr, nullptr, nullptr, false, 0, 48, 64, "office", "",
                                        0, 0, 0, 0, 0, TXNHyperLinkType{}, "", "", TXNHyperLinkTarget{},
                                        xnvaDefault));
  ed.Format();
  ed.show();
  ed.setFocus();
  QApplication::processEvents();

  // Type a line at the end of the plain paragraph.
  d.SetCaretToItem(3, 26);
  QTest::keyClicks(&ed, " Thank you!");
  QApplication::processEvents();
  EXPECT_EQ(d.GetItemText(3), ". We answer within a day. Thank you!");

  const QImage img = ed.grab().toImage();
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(TestOutputDir() + "/vellum_edit_page.png"));
  int tinted = 0, red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c == QColor(0xFF, 0xF0, 0xD0)) ++tinted;
      if (c.red() > 150 && c.green() < 60 && c.blue() < 60) ++red;
    }
  EXPECT_GT(tinted, 1000) << "the paragraph background";
  EXPECT_GT(red, 20) << "the red heading";
}

}  // namespace
}  // namespace lumen::edit_testing
