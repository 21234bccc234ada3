// The body of a text under hostile text: each text of the free-text sweep,
// the text's own placeholders, tags and entities among them, typed into a
// text frame as a user does (the insert-text command, the keys, a paste
// from the clipboard), saved, and the text opened again: the document's
// plain text and its items come back exactly, or the save is refused with
// "Warning!" and nothing is stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <algorithm>
#include <string>
#include <vector>

#include "editor/app/tests/hostile_text.h"
#include "editor/app/tests/text_frame_fixture.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_re_actions.h"
#include "foundation/tag_utils.h"


namespace lumen {
namespace {

// How the text reaches the body.
enum class Way { kCommand, kKeys, kPaste };

const char* NameOf(Way way) {
  switch (way) {
    case Way::kCommand: return "insert-text command";
    case Way::kKeys: return "keys";
    case Way::kPaste: return "paste";
  }
  return "";
}

class TextBodyHostileTest : public testing::TextFrameFixture {
 protected:
  // A stored text "Kept words" whose first word has the class "big", made
  // in the frame; what it stores becomes every case's starting point.
  void SetUp() override {
    TextFrameFixture::SetUp();
    const int text = d_.AddRow("item", texts_, "Start", "htmobjtext", 1, 1);
    Open(text);
    Ed().setFocus();
    Ed().InsertTextW_(u"Kept words");
    Data().SetSelectionBounds(0, 1, 0, 5);
    const int big = Frame()->CssStyle()->findText("big");
    ASSERT_GE(big, 0);
    Frame()->CssStyle()->setCurrentIndex(big);
    emit Frame()->CssStyle()->activated(big);
    Data().Deselect(true);
    Save();
    Dm().Frames.DeleteCurrentFrame();
    start_ = Parts(text);
    ASSERT_FALSE(start_.empty());
    ASSERT_EQ(d_.Count("blb", "id_fk_rtree=" + std::to_string(text)), 1) << "the start text is one part";
  }

  // A new text holding what the start text stores.
  int NewText(const std::string& name) {
    const int id = d_.AddRow("item", texts_, name, "htmobjtext", 1, 1, "0002");
    d_.AddPart(id, "htmobjtext", start_);
    return id;
  }
  std::string Parts(int id) {
    return d_.db.Scalar(
        "SELECT COALESCE(GROUP_CONCAT(blb ORDER BY queue SEPARATOR ''),'') FROM blb WHERE id_fk_rtree=" +
        std::to_string(id));
  }
  std::string Row(int id) {
    return d_.db.Scalar("SELECT CONCAT(name,'|',sst,'|',vers) FROM rtree WHERE id=" + std::to_string(id));
  }
  // The document's plain text, lines ended by CR LF.
  QString PlainText() {
    std::string bytes;
    EXPECT_TRUE(Data().SaveTextToStream("", bytes, 80, false, false, true));
    return QString(reinterpret_cast<const QChar*>(bytes.data()), static_cast<qsizetype>(bytes.size() / 2));
  }
  // The document's items as stored, without layout.
  std::string Items() {
    std::string s;
    Data().SaveXNFToStream(s, clWhite, nullptr, nullptr, false);
    return s;
  }
  // A new paragraph after the text's last one, where `text` goes as `way`
  // brings it.
  void PutAtTheEnd(Way way, const QString& text) {
    Ed().setFocus();
    const int last = Data().GetItemCount() - 1;
    Data().SetCaretToItem(last, Data().GetOffsAfterItem(last));
    Key(Qt::Key_Return, "\r");
    switch (way) {
      case Way::kCommand:
        Ed().InsertTextW_(text.toStdU16String());
        break;
      case Way::kKeys:
        // A key per character, as a keyboard whose layout has it sends it.
        for (QChar c : text) Key(c.unicode() < 0x80 ? c.toUpper().unicode() : Qt::Key_unknown, QString(c));
        break;
      case Way::kPaste:
        QApplication::clipboard()->setText(text);
        A().UpdateAll();
        EXPECT_TRUE(Dm().AM.Execute("XnActionPaste1")) << "Paste is not offered";
        break;
    }
    QApplication::processEvents();
  }
  void Key(int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&Ed(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&Ed(), &release);
  }
  // `text` as the body holds it: a tab is the style sheet's blanks.
  QString Taken(QString text) {
    return text.replace('\t', QString(std::max(0, Dm().XNRStyle.Sheet().SpacesInTab), ' '));
  }

  std::string start_;  // the stored data of the start text
};

// The texts typed into the body, with the tags of every element of the
// stored text.
std::vector<testing::HostileText> BodyTexts(const std::string& stored) {
  std::vector<std::string> elements;
  TXnTagUtils().GetTagsList(stored, elements);
  std::erase_if(elements, [](const std::string& name) { return name.empty() || name[0] == '/' || name[0] == '#'; });
  return testing::BodyHostileTexts(elements);
}

// Whether the keys can type `text` as it is: printable characters alone (a
// Tab leaves the control, Enter starts a paragraph, no key types a control
// character), and short enough to be typed key by key.
bool KeysType(const QString& text) {
  if (text.size() > 200) return false;
  for (QChar c : text)
    if (c.unicode() < 0x20) return false;
  return true;
}

TEST_F(TextBodyHostileTest, TheBodyKeepsWhatIsTypedOrPastedOrRefusesIt) {
  const std::vector<testing::HostileText> texts = BodyTexts(start_);
  const std::vector<Way> ways = {Way::kCommand, Way::kKeys, Way::kPaste};
  int stored = 0, made = 0;
  for (const testing::HostileText& hostile : texts) {
    for (Way way : ways) {
      if (way == Way::kKeys && !KeysType(hostile.text)) continue;
      SCOPED_TRACE(std::string(hostile.name) + " by " + NameOf(way));
      const int id = NewText("Body " + std::to_string(++made));
      Open(id);
      ASSERT_EQ(PlainText().toStdString(), "Kept words");
      const std::string row = Row(id);
      boxes_.clear();
      PutAtTheEnd(way, hostile.text);
      // Text the site's code page lacks is refused as it comes: a key at a
      // time from the keyboard, whole from the command and the clipboard;
      // the frame's notice says so, no box takes the keys that follow.
      const bool refused = !Frame()->Notice()->isHidden();
      EXPECT_TRUE(boxes_.empty()) << Said();
      if (refused)
        EXPECT_EQ(Frame()->Notice()->text().toStdString(),
                  "The text holds characters that the site's code page (CP1251) can not store.");
      EXPECT_TRUE(!refused || !hostile.in_page) << "text the code page holds was refused: " << Said();
      QString taken = Taken(hostile.text);
      if (refused) {
        QString kept;
        if (way == Way::kKeys)
          for (QChar c : taken)
            if (FitsCodePage(QString(c))) kept += c;
        taken = kept;
      }
      const QString plain = PlainText();
      EXPECT_EQ(plain.toStdString(), ("Kept words\r\n" + taken).toStdString()) << "not taken as typed";
      if (refused && taken.isEmpty()) {
        // Closed unsaved, the text stores nothing.
        Dm().Frames.DeleteCurrentFrame();
        EXPECT_EQ(Parts(id), start_);
        EXPECT_EQ(Row(id), row);
        continue;
      }
      const std::string items = Items();
      boxes_.clear();
      Save();
      if (Warned()) {
        EXPECT_FALSE(hostile.in_page) << "text the code page holds was refused: " << Said();
        EXPECT_EQ(Parts(id), start_) << "refused, but written: " << Said();
        EXPECT_EQ(Row(id), row) << "refused, but written: " << Said();
        Dm().Frames.DeleteCurrentFrame();
        continue;
      }
      EXPECT_TRUE(boxes_.empty()) << Said();
      EXPECT_NE(Parts(id), start_) << "nothing stored";
      ++stored;
      testing::ReopenText(*app_, d_, id);
      EXPECT_EQ(PlainText().toStdString(), plain.toStdString()) << "the plain text changed";
      EXPECT_EQ(Items(), items) << "the items changed";
      Dm().Frames.DeleteCurrentFrame();
    }
  }
  EXPECT_GT(stored, 0);
}

}  // namespace
}  // namespace lumen
