/*
 * Drives real Qt widgets without a person at the screen. The prompt test hooks the message box as
 * it is shown, checks its looks and answers it, so the value returned by the call can be compared.
 * The geometry test saves one widget's place through a parameter store into an ini file, then
 * loads it into a second widget through a second store, so the file is what carries the values
 * across.
 */
#include "editor/ui/qt_prompt_service.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "editor/ui/qt_window_geometry.h"
#include "foundation/ini_file.h"
#include "testing/offscreen_app.h"

namespace lumen {
namespace {


TEST(QtPromptServiceTest, ButtonsIconsAndAnswers) {
  testing::OffscreenApp();
  struct Case {
    const char* name;
    unsigned flags;
    QMessageBox::StandardButton press;  // NoButton: Escape
    QMessageBox::Icon icon;
    QMessageBox::StandardButton default_button;
    int answer;
  } cases[] = {
      {"yes", kMbYesNo | kMbIconQuestion, QMessageBox::Yes, QMessageBox::Question, QMessageBox::Yes, kIdYes},
      {"no, second default", kMbYesNo | kMbIconWarning | kMbDefButton2, QMessageBox::No, QMessageBox::Warning,
       QMessageBox::No, kIdNo},
      {"escape gives cancel", kMbYesNoCancel, QMessageBox::NoButton, QMessageBox::NoIcon, QMessageBox::Yes,
       kIdCancel},
      {"escape on yes/no gives no", kMbYesNo, QMessageBox::NoButton, QMessageBox::NoIcon, QMessageBox::Yes, kIdNo},
      {"ok", kMbOk | kMbIconInformation, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, kIdOk},
      {"retry", kMbAbortRetryIgnore | kMbIconStop | kMbDefButton2, QMessageBox::Retry, QMessageBox::Critical,
       QMessageBox::Retry, kIdRetry},
  };
  for (const Case& c : cases) {
    TXnQtPromptService prompt;
    bool shown = false;
    // The hook runs inside the MessageBox call below and has to close the box itself, by reject()
    // or by a click.
    prompt.OnShow = [&](QMessageBox& box) {
      shown = true;
      EXPECT_EQ(box.windowTitle(), "Confirmation!") << c.name;
      EXPECT_EQ(box.text(), "Save changes?\nNow") << c.name;
      EXPECT_EQ(box.icon(), c.icon) << c.name;
      EXPECT_EQ(box.standardButton(box.defaultButton()), c.default_button) << c.name;
      // reject() closes the box with no button clicked, and the service still owes an answer:
      // kIdCancel where there is a Cancel button, kIdNo for a plain yes/no.
      if (c.press == QMessageBox::NoButton) {
        box.reject();
      } else {
        box.button(c.press)->click();
      }
    };
    EXPECT_EQ(prompt.MessageBox("Save changes?\nNow", std::string(CAPTQUESTION), c.flags), c.answer) << c.name;
    // Without this check a hook that was never called would skip its expectations unnoticed.
    EXPECT_TRUE(shown) << c.name;
  }
}

TEST(QtWindowGeometryTest, MainFormGeometryRoundTripsThroughTheIni) {
  testing::OffscreenApp();
  const std::string path = ::testing::TempDir() + "/geometry_test.ini";
  // A file left by an earlier run could add keys to the count below.
  std::remove(path.c_str());
  TCheckIniFile ini;
  ini.SetIniFileCatalog(::testing::TempDir());
  ini.SetIniFileName("geometry_test.ini");
  QWidget a;
  a.setGeometry(40, 50, 610, 420);
  TXnWidgetGeometry ga(a);
  TXnParamsStore store;
  SetupFormGeometryStore(store, "mainform", ini, ga);
  // SetStoreParameters writes the widget's values to the ini; GetStoreParameters, further down,
  // goes the other way.
  store.SetStoreParameters();
  const IniDocument doc = IniFile(path).Load();
  EXPECT_EQ(doc.ReadSection("mainform_Form").size(), 5u);

  QWidget b;
  // Starts from a different place and size, so a match below can only come from the ini.
  b.setGeometry(0, 0, 100, 100);
  TXnWidgetGeometry gb(b);
  TXnParamsStore store_b;
  SetupFormGeometryStore(store_b, "mainform", ini, gb);
  store_b.GetStoreParameters();
  EXPECT_EQ(b.width(), 610);
  EXPECT_EQ(b.height(), 420);
  EXPECT_EQ(b.x(), 40);
  EXPECT_EQ(b.y(), 50);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace lumen
