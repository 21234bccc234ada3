// The labelled fields of the synchronizing window in lumdesk as shipped, as
// a screen reader finds them: each field is named by its label.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "demo/tests/sync_window_fixture.h"

namespace lumen {
namespace {

using F = TXnWebFamily;

struct LabelledField {
  const char* label;
  std::function<QWidget*(TFWebTalking&)> field;
  // A combo box is named by what it shows; its label is its relation.
  bool named_by_label;
};

const LabelledField kFields[] = {
    {"Password", [](TFWebTalking& w) -> QWidget* { return w.PasswordEdit(); }, true},
    {"Proxy Server", [](TFWebTalking& w) -> QWidget* { return w.ProxyServer(); }, true},
    {"Proxy Port", [](TFWebTalking& w) -> QWidget* { return w.ProxyPort(); }, true},
    {"Proxy User Name", [](TFWebTalking& w) -> QWidget* { return w.ProxyUser(); }, true},
    {"Proxy Password", [](TFWebTalking& w) -> QWidget* { return w.ProxyPassword(); }, true},
    {"Delay", [](TFWebTalking& w) -> QWidget* { return w.Delay(); }, true},
    {"Timeout", [](TFWebTalking& w) -> QWidget* { return w.Timeout(); }, true},
    {"Language", [](TFWebTalking& w) -> QWidget* { return w.Family(F::kPage).lang; }, false},
    {"Language", [](TFWebTalking& w) -> QWidget* { return w.Family(F::kVotes).lang; }, false},
};

class SyncWindowLabelsTest : public testing::SyncWindowTest {
 protected:
  void SetUp() override {
    SyncWindowTest::SetUp();
    UseDemoEditor(host_);
  }
};

TEST_F(SyncWindowLabelsTest, EveryLabelledFieldIsNamedByItsLabel) {
  TLumdesk app;
  LogIn(app);
  ASSERT_TRUE(WithSyncWindow(app, [&](TFWebTalking& w) {
    for (const LabelledField& f : kFields) {
      SCOPED_TRACE(f.label);
      QWidget* field = f.field(w);
      ASSERT_NE(field, nullptr);
      QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(field);
      ASSERT_NE(reader, nullptr);
      // The proxy fields are labelled by their group's title too.
      std::vector<std::string> labelled_by;
      for (const auto& [other, relation] : reader->relations(QAccessible::Label)) {
        if (other != nullptr) labelled_by.push_back(other->text(QAccessible::Name).toStdString());
      }
      EXPECT_NE(std::find(labelled_by.begin(), labelled_by.end(), f.label), labelled_by.end())
          << testing::Join(labelled_by);
      if (f.named_by_label) EXPECT_EQ(reader->text(QAccessible::Name).toStdString(), f.label);
    }
  }));
}

}  // namespace
}  // namespace lumen
