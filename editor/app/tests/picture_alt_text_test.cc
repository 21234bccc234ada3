// The alternative text of a picture and of an image input, typed in the
// property dialog that the text frame's item menu opens: every hostile text
// is stored in the text exactly, or refused with a warning and nothing
// stored. A stored text shows again as typed in the dialog opened on the
// picture.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "editor/app/tests/hostile_text.h"
#include "editor/app/tests/text_frame_fixture.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/properties/media.h"
#include "editor/objects/properties/sections.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/action_binding.h"
#include "editor/ui/xn_re_actions.h"
#include "foundation/tag_utils.h"
#include "richtext/model/web_objects.h"

namespace lumen {
namespace {

using testing::HostileText;
using testing::WithModal;

class PictureAltTextTest : public testing::TextFrameFixture {
 protected:
  void SetUp() override {
    TextFrameFixture::SetUp();
    const int images = d_.AddRoot(site_, "IMAGES", "htmobjimg");
    const int red = d_.AddRow("item", images, "Red", "htmobjimg", 1, 1, "0002");
    d_.AddPart(red, "htmobjimg", testing::BmpHex());
    text_ = d_.AddRow("item", texts_, "Pictures", "htmobjtext", 1, 1);
    d_.AddLink("csstext", css_, text_);
  }

  // The text's stored parts, joined.
  std::string Stored() {
    return d_.db.Scalar("SELECT COALESCE(GROUP_CONCAT(blb ORDER BY queue SEPARATOR ''),'') FROM blb "
                        "WHERE label='htmobjtext' AND id_fk_rtree=" + std::to_string(text_));
  }
  // The element names of the text's stored data string.
  std::vector<std::string> StoredElements() {
    std::vector<std::string> names;
    TXnTagUtils().GetTagsList(Stored(), names);
    std::erase_if(names, [](const std::string& n) { return n.empty() || n[0] == '/'; });
    return names;
  }
  bool HasError() const {
    for (const std::string& box : boxes_)
      if (box.rfind("Error", 0) == 0) return true;
    return false;
  }
  // The alternative text of the first picture item of kind `page`, or null
  // when the text holds none.
  const std::string* AltOf(int page) {
    for (int i = 0; i < Data().GetItemCount(); ++i) {
      TCustomXNItemInfo* item = Data().GetItem(i);
      if (page == xnpoObjImage)
        if (auto* image = dynamic_cast<TXnDBImageInfo*>(item)) return &image->FAlt;
      if (page == xnpoFieldImage)
        if (auto* field = dynamic_cast<TXNDBFieldImage*>(item)) return &field->FFieldAlt;
    }
    return nullptr;
  }
  // The alternative text the property dialog shows, opened by the editor's
  // Properties command on the first picture item of kind `page`, its lines
  // as the text keeps them; "no picture" when the text holds none.
  std::string ShownAlt(int page) {
    int at = -1;
    for (int i = 0; i < Data().GetItemCount() && at < 0; ++i) {
      TCustomXNItemInfo* item = Data().GetItem(i);
      if ((page == xnpoObjImage && dynamic_cast<TXnDBImageInfo*>(item) != nullptr) ||
          (page == xnpoFieldImage && dynamic_cast<TXNDBFieldImage*>(item) != nullptr))
        at = i;
    }
    if (at < 0) return "no picture";
    Ed().setFocus();
    Data().SetCaretToItem(at, 0);
    app_->EditorActions().UpdateAll();
    QAction* properties = app_->EditorQActions().Action("XnActionItemProperties1");
    if (properties == nullptr || !properties->isEnabled()) return "no Properties command";
    std::string shown = "no dialog";
    WithModal<TFAddObjectsToRich>([&] { properties->trigger(); }, [&](TFAddObjectsToRich& d) {
      TXnFieldControls& c = *d.Controls(page);
      if (auto* alt = qobject_cast<QPlainTextEdit*>(c.Control(c.RowOf("alt"))))
        shown = FromQString(alt->toPlainText().replace("\n", "\r\n"));
      d.CancelButton()->click();
    });
    return shown;
  }
  // Picks the picture "Red" on page `page` of the dialog.
  void PickRed(TFAddObjectsToRich& d, int page) {
    QPushButton* select = d.Media().Front(page)->SelectButton();
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(WithModal<TFLoadTriPict>([&] { select->click(); }, [&](TFLoadTriPict& picker) {
      picker.Tree()->expandAll();
      QTreeWidgetItem* item = testing::FindItem(*picker.Tree(), "Red");
      ASSERT_NE(item, nullptr);
      testing::ClickItem(*picker.Tree(), item);
      picker.DoneButton()->click();
    }));
  }

  int text_ = 0;
};

struct AltPage {
  const char* name;
  const char* command;  // in the text frame's item menu
  int page;
  const char* field_name;  // typed first where the page needs a name, else null
};

// Each page's alternative text given each hostile text: the picture goes in
// by the item menu's command, OK, and the text's Save; opened again, the
// text holds a picture whose alternative text is what the field held, or
// the dialog or the save refused it with a warning and the stored text is
// as it was, and the dialog opened again on the stored picture shows the
// text as typed. Text the site's code page can not hold is refused.
TEST_F(PictureAltTextTest, AnAltTextIsStoredExactlyOrRefused) {
  const AltPage pages[] = {{"picture", "AAddObjImage", xnpoObjImage, nullptr},
                           {"image input", "AAddFieldImage", xnpoFieldImage, "go"}};
  // The text's own elements, as a first save writes them.
  Open(text_);
  Ed().setFocus();
  Ed().InsertTextW_(u"See ");
  Save();
  const std::vector<std::string> elements = StoredElements();
  ASSERT_FALSE(elements.empty()) << Stored();
  Dm().Frames.DeleteCurrentFrame();

  int stored = 0;
  for (const AltPage& p : pages) {
    for (const HostileText& hostile : testing::HostileTexts(elements)) {
      SCOPED_TRACE(std::string(p.name) + ", " + hostile.name);
      // Each try starts on an empty text.
      d_.db.Exec("DELETE FROM blb WHERE label='htmobjtext' AND id_fk_rtree=" + std::to_string(text_));
      boxes_.clear();
      Open(text_);
      Ed().setFocus();
      const std::string before = Stored();
      QAction* action = InMenu(*Frame()->ItemMenu(), p.command);
      ASSERT_NE(action, nullptr) << p.command;
      bool refused = false;
      std::string typed;
      ASSERT_TRUE(WithModal<TFAddObjectsToRich>([&] { action->trigger(); }, [&](TFAddObjectsToRich& d) {
        struct Close {
          TFAddObjectsToRich& d;
          ~Close() {
            if (d.isVisible()) d.CancelButton()->click();
          }
        } close{d};
        TXnFieldControls& c = *d.Controls(p.page);
        if (p.field_name != nullptr) {
          auto* name = qobject_cast<QLineEdit*>(c.Control(c.RowOf("name")));
          ASSERT_NE(name, nullptr);
          name->setText(p.field_name);
          emit name->textEdited(name->text());
        }
        PickRed(d, p.page);
        auto* alt = qobject_cast<QPlainTextEdit*>(c.Control(c.RowOf("alt")));
        ASSERT_NE(alt, nullptr);
        alt->setPlainText(hostile.text);
        // What the field holds, its lines as the text keeps them.
        typed = FromQString(alt->toPlainText().replace("\n", "\r\n"));
        if (!d.OkButton()->isEnabled()) {
          refused = true;
          return;
        }
        d.OkButton()->click();
        refused = Warned();
      }));
      if (!refused) {
        ASSERT_NE(AltOf(p.page), nullptr) << "OK put no picture in";
        boxes_.clear();
        Save();
        refused = Warned();
      }
      EXPECT_FALSE(HasError()) << Said();
      const std::string said = Said();
      Dm().Frames.DeleteCurrentFrame();
      boxes_.clear();
      Open(text_);
      if (refused) {
        EXPECT_EQ(Stored(), before) << "refused, but written: " << said;
        EXPECT_EQ(AltOf(p.page), nullptr) << said;
      } else {
        ++stored;
        const std::string* alt = AltOf(p.page);
        ASSERT_NE(alt, nullptr) << "the picture was not stored";
        EXPECT_EQ(*alt, typed) << "not read back as typed";
        // And the dialog opened on it again shows it as typed.
        EXPECT_EQ(ShownAlt(p.page), typed) << "the reopened dialog shows another text";
        EXPECT_FALSE(HasError()) << Said();
      }
      if (!hostile.in_page) EXPECT_TRUE(refused) << "text the code page can not hold was not refused";
      Dm().Frames.DeleteCurrentFrame();
    }
  }
  EXPECT_GT(stored, 0);
}

}  // namespace
}  // namespace lumen
