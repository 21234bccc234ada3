// The style editor's value boxes and hand-typed colours given hostile text,
// as lumdesk shows them: opened from Tools > "CSS Styles" over a real
// database. A value goes into an attribute of the stored tag form and from
// there into the CSS lumgate serves, so each is stored and shown again
// exactly, or OK refuses it with a warning and the stored set is unchanged.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "editor/app/css_choice_dialog.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/tests/hostile_text.h"
#include "editor/core/module/data_module.h"
#include "testing/offscreen_app.h"
#include "testing/schema_fixture.h"

namespace lumen {
namespace {

using testing::HostileText;
using testing::HostileTexts;

// Value boxes of one declaration page typed into together (so that one
// value read as the end of another would show), beside a box given an
// ordinary value that must come back unchanged.
struct FieldGroup {
  const char* name;
  int page;
  std::vector<const char*> keys;
  bool colour;  // shown back with "#" in front, its Latin letters in capitals
  const char* other;
  const char* other_value;
};

const FieldGroup kGroups[] = {
    // An editable choice, a box with its measure and a choice with its measure.
    {"values", 3, {"bltextalign", "bltextindent", "blwordspacing"}, false, "blwhitespace", "nowrap"},
    {"colours typed by hand", 9, {"facecolor", "shadowcolor"}, true, "arrowcolor", "#00AA00"},
};

// The editor's look of a typed colour once stored.
QString ShownColour(const QString& typed) {
  if (typed.isEmpty() || typed == "#") return "#";
  QString shown;
  for (QChar c : typed) shown += c.unicode() < 128 ? c.toUpper() : c;
  return shown.startsWith('#') ? shown : "#" + shown;
}

// A site with the style set "Plain" (a rule for h1) and the administrator
// "webmaster".
class CssStyleValuesHostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::OffscreenApp();
    testing::LoadLocalSchema(db_, "webmaster");
    const int site = Insert("", 0, "Demo", "site", "", 0);
    const int folder = Insert("folder", site, "CSS STYLES", "htmobjcss", "0001", 0);
    plain_ = Insert("item", folder, "Plain", "htmobjcss", "0002", 1);
    db_.Exec("INSERT INTO blb (label,id_fk_rtree,blb,queue) VALUES ('htmobjcss'," + std::to_string(plain_) +
             ",'<css c0=\"h1\" count=\"1\" /><h1><fontstyle fontcolor=\"#0000FF\" /></h1>',1)");
    ini_ = std::make_unique<testing::LumdeskIni>(db_);
  }
  void TearDown() override { ini_.reset(); }

  int Insert(const std::string& label, int parent, const std::string& name, const std::string& type,
             const std::string& sst, int level) {
    db_.Exec("INSERT INTO rtree (label,id_fk_rtree,name,type,sst,level,queue,vers) VALUES ('" + label + "'," +
             std::to_string(parent) + ",'" + name + "','" + type + "','" + sst + "'," + std::to_string(level) +
             ",1,1)");
    return std::stoi(db_.Scalar("SELECT MAX(id) FROM rtree"));
  }

  void LogIn(TLumdesk& app) {
    app.RunStart([](TFStart& s) { s.Timer.setInterval(10); });
    testing::ScriptLogin(app, "webmaster", "webmaster");
    app.DM().AM.Execute("AAuthorization");
    app.Prompt().OnShow = [this](QMessageBox& box) {
      messages_.push_back(box.text().toStdString());
      box.accept();
    };
  }

  // Runs `with` on the style editor opened as a user does: Tools > "CSS
  // Styles", the set "Plain" clicked, "Edit", its rule h1 clicked.
  bool WithEditor(TLumdesk& app, const std::function<void(TFCssStyles&)>& with) {
    bool opened = false;
    testing::WithModal<TFCSSChoice>(
        [&] { app.FMain().Actions()->Action("ACssStyleChoice")->trigger(); },
        [&](TFCSSChoice& chooser) {
          QTreeWidget& tree = *chooser.TreeWidget();
          QTreeWidgetItem* folder = testing::FindItem(tree, "CSS STYLES");
          ASSERT_NE(folder, nullptr);
          folder->setExpanded(true);
          QTreeWidgetItem* set = testing::FindItem(tree, "Plain");
          ASSERT_NE(set, nullptr);
          testing::ClickItem(tree, set);
          opened = testing::WithModal<TFCssStyles>([&] { chooser.ButtonEdit()->click(); },
                                                   [&](TFCssStyles& editor) {
                                                     QTreeWidget* rules =
                                                         editor.findChild<QTreeWidget*>("TVTagClassList");
                                                     QTreeWidgetItem* h1 = testing::FindItem(*rules, "h1");
                                                     ASSERT_NE(h1, nullptr);
                                                     rules->scrollToItem(h1);
                                                     testing::ClickItem(*rules, h1);
                                                     with(editor);
                                                     if (editor.isVisible()) editor.reject();
                                                   });
          chooser.reject();
        });
    return opened;
  }

  std::string Parts() const {
    std::string text;
    for (const auto& row : db_.Query("SELECT blb FROM blb WHERE label='htmobjcss' AND id_fk_rtree=" +
                                     std::to_string(plain_) + " ORDER BY queue")) {
      text += row[0];
    }
    return text;
  }

  testing::ScratchDatabase db_;
  std::unique_ptr<testing::LumdeskIni> ini_;
  std::vector<std::string> messages_;
  int plain_ = 0;
};

QWidget& Field(TFCssStyles& editor, const char* key) {
  QWidget* w = editor.findChild<QStackedWidget*>()->currentWidget()->findChild<QWidget*>(key);
  EXPECT_NE(w, nullptr) << key;
  return *w;
}

QString Shown(QWidget& w) {
  if (auto* combo = qobject_cast<QComboBox*>(&w)) return combo->currentText();
  if (auto* edit = qobject_cast<QLineEdit*>(&w)) return edit->text();
  return "<?>";
}

// Each hostile text typed into each group of boxes, and OK pressed. The
// element rows hold the tag names the stored set is made of. A refused text
// also keeps the editor on its page when another page is asked for.
TEST_F(CssStyleValuesHostileTest, AValueIsStoredExactlyOrRefusedWithNothingStored) {
  TLumdesk app;
  LogIn(app);
  for (const FieldGroup& group : kGroups) {
    SCOPED_TRACE(group.name);
    for (const HostileText& hostile : HostileTexts({"h1", "css", "block", "scrollbar"})) {
      SCOPED_TRACE(hostile.name);
      const std::string before = Parts();
      messages_.clear();
      std::vector<QString> typed;
      bool stored = false;
      ASSERT_TRUE(WithEditor(app, [&](TFCssStyles& editor) {
        editor.LBCategoryClick(group.page);
        for (const char* key : group.keys) {
          QWidget& w = Field(editor, key);
          testing::PutAsTyped(w, hostile.text);
          // A line edit keeps what fits its length: that is what was typed.
          typed.push_back(Shown(w));
        }
        testing::PutAsTyped(Field(editor, group.other), group.other_value);
        stored = editor.AOk();
        if (!stored && hostile.in_page) {
          editor.LBCategoryClick(1);
          EXPECT_EQ(editor.LastPage(), group.page) << "the refused text went into the record";
        }
      }));
      if (!hostile.in_page) EXPECT_FALSE(stored) << "text the code page lacks was stored";
      if (!stored) {
        EXPECT_FALSE(messages_.empty()) << "refused without a warning";
        EXPECT_EQ(Parts(), before) << "a refused edit was stored";
        continue;
      }
      EXPECT_TRUE(messages_.empty()) << messages_.front();
      EXPECT_EQ(Parts().rfind("<css c0=\"h1\" count=\"1\" />", 0), 0u) << Parts().substr(0, 200);
      ASSERT_TRUE(WithEditor(app, [&](TFCssStyles& editor) {
        editor.LBCategoryClick(group.page);
        for (size_t i = 0; i < group.keys.size(); ++i) {
          const QString expected = group.colour ? ShownColour(typed[i]) : typed[i];
          EXPECT_EQ(Shown(Field(editor, group.keys[i])).toStdString(), expected.toStdString()) << group.keys[i];
        }
        EXPECT_EQ(Shown(Field(editor, group.other)), group.other_value);
      }));
    }
  }
  app.FMain().close();
}

}  // namespace
}  // namespace lumen
