#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/app/testing/screenshot.h"
#include "editor/core/admin/site_preferences.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/content_frames.h"
#include "editor/publishing/publishing_families.h"
#include "editor/publishing/testing/local_site.h"
#include "editor/objects/favicon_frame.h"
#include "editor/objects/file_frame.h"
#include "editor/objects/folder_frame.h"
#include "editor/objects/html_menu_item_frame.h"
#include "editor/objects/keywords_frame.h"
#include "editor/objects/picture_frame.h"
#include "editor/objects/refresh_frame.h"
#include "editor/objects/virt_path_frame.h"
#include "editor/objects/search_form_frame.h"
#include "editor/objects/css_class_lists.h"
#include "editor/app/css_choice_dialog.h"
#include "editor/objects/shared_widgets.h"
#include "editor/objects/site_struc_item_frame.h"
#include "editor/objects/picture_picker.h"
#include "editor/objects/picture_view.h"
#include "editor/testing/dm_fixture.h"
#include "editor/ui/action_binding.h"
#include "testing/offscreen_app.h"
#include "testing/image_pictures.h"
#include "testing/scratch_dir.h"
#include "testing/smtp_sink.h"

#ifdef LUMEN_HAVE_QTEST
#include <QTest>
#endif

namespace lumen {
namespace {

// What a user sets in one control: its object name and the text typed, the
// entry chosen (lists) or "true"/"false" (check boxes).
using Edits = std::vector<std::pair<std::string, std::string>>;

// One frame kind as a user reaches it: the command that makes a new object,
// the tree it shows in, what is typed before the first save, the data
// string and status that save stores, and values a user then sets.
struct FrameCase {
  const char* name;
  const char* command;
  const char* tree;
  const char* type;
  const char* frame;
  Edits first;
  std::string golden;
  std::string golden_sst;
  Edits later;
  std::string later_sst;
};

const std::vector<FrameCase>& Cases() {
  static const std::vector<FrameCase> kCases = {
      {"link",
       "ANewLinkMailto",
       "TVLinks",
       "weblinkmailto",
       "FrHtmlLink",
       {{"LELinkText", "Home"}},
       "<linktext>Home</linktext><link>#</link><smtphost></smtphost><smtpport>smtp</smtpport><from></from>"
       "<charset>29</charset><cc></cc><encoding>0</encoding><subject></subject><sign></sign>"
       "<username></username><pass></pass><priority>2</priority><confirm>false</confirm><authent>1</authent>",
       "0002",
       {{"LELink", "someone@example.org"},
        {"LEHost", "mail.example.org"},
        {"LESmtpPort", "2525"},
        {"LEFrom", "Site"},
        {"CBoxCharset", "windows-1251"},
        {"LECc", "other@example.org"},
        {"CBoxDefaultEncoding", "smtpEncBase64"},
        {"LESubject", "Hello <b>there</b>"},
        {"LESign", "lumen.test"},
        {"LEUserName", "mailer"},
        {"LEPass", "s3cr<et>&x"},
        {"CBoxPriority", "Highest"},
        {"ChBoxConfirm", "true"},
        {"CBoxAuthent", "SASL"}},
       "0002"},
      {"description",
       "ANewMetaDescription",
       "TVMeta",
       "htmetadesc",
       "FrMetaDescription",
       {},
       "<desc></desc>",
       "",
       {{"MetaDescription", "A site about <b>light</b>\nand its uses"}},
       "0002"},
      {"custom",
       "ANewMetaCustom",
       "TVMeta",
       "htmetacustom",
       "FrMetaCustom",
       {},
       "<attr>0</attr><value></value><content></content>",
       "",
       {{"CBMetaAttribute", "HTTP-equivalent"}, {"EditMetaValue", "refresh"}, {"MetaContent", "5; url=/"}},
       "0002"},
      {"code",
       "ANewMiscHtmlCode",
       "TVMisc",
       "htmmisccode",
       "FrHtmlCode",
       {},
       "<htmlcode></htmlcode><pl>0</pl>",
       "",
       {{"fsSyntaxMemo", "ab"}, {"CBoxProglang", "JavaScript"}},
       "0002"},
      {"background",
       "ANewBackground",
       "TVBack",
       "htmlback",
       "FrBackground",
       {},
       "<color>536870911</color><repeat></repeat><img>-1</img><left></left><leftm>0</leftm><right></right>"
       "<rightm>0</rightm><top></top><topm>0</topm><bottom></bottom><bottomm>0</bottomm>",
       "",
       {{"EColor", "#FF8000"},
        {"CBRepeat", "repeat-x"},
        {"LELeft", "12"},
        {"CBLeftM", "cm"},
        {"LETop", "5em"},
        {"LEBottom", "3"},
        {"CBBottomM", "%"}},
       "0002"},
      {"search box",
       "ANewSearch",
       "TVSearchMachine",
       "search",
       "FrSearchForm",
       {},
       "<cssid>0</cssid><fieldclass></fieldclass><buttonclass></buttonclass><searchtmplid>0</searchtmplid>"
       "<buttontext>Search</buttontext><fieldwidth>24</fieldwidth><imgid>0</imgid><imgwidth>1</imgwidth>"
       "<imgheight>1</imgheight><butlay>-1</butlay><butindent>5</butindent><butalt></butalt><buttitle></buttitle>",
       "0002",
       {{"LEButtonText", "Find <it>"},
        {"SEFieldWidth", "1000"},
        {"CBButtonPlace", "Top - Align Center"},
        {"SEIndent", "0"},
        {"LEButtonAlt", "Go"},
        {"LEButtonTitle", "Start the search"}},
       "0002"},
  };
  return kCases;
}

// The shipped program on an editor database with a site that has one
// language, logged in as the administrator.
class ObjectFramesTest : public ::testing::Test {
 protected:
  void TearDown() override { app_.reset(); }
  void SetUp() override {
    testing::OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    const int site = d_.AddSite("Demo");
    d_.AddPart(site, "site",
               "<lang>" + PackSiteLangs({{"en English", "Western European", true}}) + "</lang><fsizelim>1</fsizelim>");
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      box.button(QMessageBox::Ok) != nullptr ? box.button(QMessageBox::Ok)->click()
                                             : box.button(QMessageBox::No)->click();
    };
    testing::StartAndLogIn(*app_, "webmaster");
  }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }

  // Questions take the next of `answers` (1: Yes, else No; none left: No);
  // messages are confirmed. Every box is noted in boxes_.
  void AnswerInTurn(std::vector<int>& answers) {
    app_->Prompt().OnShow = [this, &answers](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      if (box.button(QMessageBox::Ok) != nullptr) {
        box.button(QMessageBox::Ok)->click();
        return;
      }
      const bool yes = !answers.empty() && answers.front() == 1;
      if (!answers.empty()) answers.erase(answers.begin());
      box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    };
  }

  // Makes a new object through its command and opens it from its tree as a
  // user does; the id of the object.
  int NewAndOpen(const FrameCase& c) {
    QTreeWidget* tree = W().TreeWidget(c.tree);
    testing::ShowControl(W(), tree);
    Dm().AM.Execute(c.command);
    const int id = std::stoi(d_.db.Scalar(std::string("SELECT MAX(id) FROM rtree WHERE label='item' AND type='") +
                                          c.type + "'"));
    Open(c, id);
    return id;
  }

  // Opens object `id` from its tree: its folders unfolded, a click on it.
  void Open(const FrameCase& c, int id) {
    QTreeWidget* tree = W().TreeWidget(c.tree);
    testing::ShowControl(W(), tree);
    const QString name = QString::fromStdString(d_.db.Scalar("SELECT name FROM rtree WHERE id = " + std::to_string(id)));
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
    QTreeWidgetItem* item = testing::FindItem(*tree, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    testing::ClickItem(*tree, item);
  }

  TXnDataFrame* Frame() { return dynamic_cast<TXnDataFrame*>(Dm().Frames.CurrentFrame()); }

  template <class T>
  T* Control(const std::string& name) {
    return Frame()->findChild<T*>(QString::fromStdString(name));
  }

  // Sets a control as a user does, so that its change reaches the frame.
  void UserSets(const std::string& name, const std::string& value) {
    QWidget* w = Frame()->findChild<QWidget*>(QString::fromStdString(name));
    ASSERT_NE(w, nullptr) << name;
    const QString text = QString::fromStdString(value);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setFocus();
      edit->selectAll();
#ifdef LUMEN_HAVE_QTEST
      if (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
      QTest::keyClicks(edit, text);
#else
      edit->setText(text);
      emit edit->textEdited(text);
#endif
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      const int index = list->findText(text);
      ASSERT_GE(index, 0) << name << " has no " << value;
      list->setCurrentIndex(index);
      emit list->activated(index);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      if (check->isChecked() != (value == "true")) check->click();
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
      spin->setValue(text.toInt());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
      memo->setPlainText(text);
    } else if (auto* code = qobject_cast<QsciScintilla*>(w)) {
      code->setText(text);
    }
  }

  // What a control shows, in the form UserSets takes.
  std::string Shown(const std::string& name) {
    QWidget* w = Frame()->findChild<QWidget*>(QString::fromStdString(name));
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* list = qobject_cast<QComboBox*>(w)) return list->currentText().toStdString();
    if (auto* check = qobject_cast<QCheckBox*>(w)) return check->isChecked() ? "true" : "false";
    if (auto* spin = qobject_cast<QSpinBox*>(w)) return std::to_string(spin->value());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText().toStdString();
    if (auto* code = qobject_cast<QsciScintilla*>(w)) return code->text().toStdString();
    return "?";
  }

  // Ctrl+S in the frame, as a user presses it.
  void PressSave() {
#ifdef LUMEN_HAVE_QTEST
    QApplication::setActiveWindow(&W());
    Frame()->Header()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(Frame()->Header(), Qt::Key_S, Qt::ControlModifier);
#else
    Frame()->SaveAction()->trigger();
#endif
    QApplication::processEvents();
  }

  // Ctrl+S in a frame that is no table frame.
  void PressSaveIn(QWidget& frame) {
#ifdef LUMEN_HAVE_QTEST
    QApplication::setActiveWindow(&W());
    frame.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
#else
    frame.findChild<QAction*>("ASaveToBase")->trigger();
#endif
    QApplication::processEvents();
  }

  // The frame's choose button opens the style chooser; the set `name` is
  // clicked and applied to the object shown.
  bool ApplyStyle(QPushButton& choose, const QString& name) {
    bool applied = false;
    const bool opened = testing::WithModal<TFCSSChoice>([&] { choose.click(); }, [&](TFCSSChoice& chooser) {
      QTreeWidget& tree = *chooser.TreeWidget();
      for (QTreeWidgetItemIterator it(&tree); *it; ++it) (*it)->setExpanded(true);
      QTreeWidgetItem* set = testing::FindItem(tree, name);
      if (set != nullptr) testing::ClickItem(tree, set);
      applied = set != nullptr && chooser.ButtonApply()->isEnabled();
      if (applied) chooser.ButtonApply()->click();
      if (chooser.isVisible()) chooser.reject();
    });
    return opened && applied;
  }

  std::string Data(int id, const std::string& type) {
    return d_.db.Scalar("SELECT COALESCE(GROUP_CONCAT(blb ORDER BY queue SEPARATOR ''),'') FROM blb WHERE label='" +
                        type + "' AND id_fk_rtree=" + std::to_string(id));
  }
  std::string Sst(int id) { return d_.db.Scalar("SELECT sst FROM rtree WHERE id=" + std::to_string(id)); }
  int Vers(int id) { return std::stoi(d_.db.Scalar("SELECT vers FROM rtree WHERE id=" + std::to_string(id))); }

  testing::DmDatabase d_;
  testing::LumdeskIni ini_{d_.db};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
};

TEST_F(ObjectFramesTest, EachFrameOpensFromItsTreeSavesItsDefaultsAndRoundTripsValues) {
  for (const FrameCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const int id = NewAndOpen(c);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->objectName().toStdString(), c.frame);
    const int v0 = Vers(id);

    // A new object saved at once stores its defaults, every tag.
    if (c.command == std::string("ANewLinkMailto")) Control<QPushButton>("AMore")->click();
    for (const auto& [name, value] : c.first) UserSets(name, value);
    PressSave();
    EXPECT_EQ(Data(id, c.type), c.golden);
    EXPECT_EQ(Sst(id), c.golden_sst);
    EXPECT_EQ(Vers(id), v0 + 1);

    // Values a user sets come back equal in a fresh frame.
    for (const auto& [name, value] : c.later) UserSets(name, value);
    EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(kXnFrameModifIndex[Dm().Frames.CurrentLUMGATEFrame()]).Modif);
    testing::Screenshot(W(), QString("frame_%1.png").arg(c.frame));
    PressSave();
    EXPECT_EQ(Sst(id), c.later_sst);
    EXPECT_EQ(Vers(id), v0 + 2);
    Dm().Frames.DeleteCurrentFrame();
    Open(c, id);
    ASSERT_NE(Frame(), nullptr);
    for (const auto& [name, value] : c.later) EXPECT_EQ(Shown(name), value) << name;

    // An unchanged save writes nothing.
    PressSave();
    EXPECT_EQ(Vers(id), v0 + 2);
    Dm().Frames.DeleteCurrentFrame();
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(ObjectFramesTest, StoredFormsOfTheLinkAndTheCodeSnippet) {
  const FrameCase& link = Cases()[0];
  const int id = NewAndOpen(link);
  UserSets("LELinkText", "Home");
  UserSets("LEPass", "s3cr<et>&x");
  PressSave();
  const std::string data = Data(id, link.type);
  EXPECT_NE(data.find("<pass>s3cr<et>&x</pass>"), std::string::npos) << data;
  EXPECT_EQ(Control<QLineEdit>("LEPass")->echoMode(), QLineEdit::Password);

  const FrameCase& code = Cases()[3];
  const int code_id = NewAndOpen(code);
  UserSets("fsSyntaxMemo", "ab");
  UserSets("CBoxProglang", "VBScript");
  PressSave();
  EXPECT_EQ(Data(code_id, code.type), "<htmlcode>61620D0A</htmlcode><pl>7</pl>");
  EXPECT_EQ(Sst(code_id), "0002");
  // Emptied, the snippet stores no code and no status.
  UserSets("fsSyntaxMemo", "");
  PressSave();
  EXPECT_EQ(Data(code_id, code.type), "<htmlcode></htmlcode><pl>7</pl>");
  EXPECT_EQ(Sst(code_id), "");
}

TEST_F(ObjectFramesTest, StoredValuesOutsideTheirListsAndEmptyPortShowAsTheLinkFrameSays) {
  const FrameCase& link = Cases()[0];
  const int id = NewAndOpen(link);
  UserSets("LELinkText", "Home");
  PressSave();
  d_.db.Exec("UPDATE blb SET blb = REPLACE(REPLACE(blb,'<authent>1</authent>','<authent>7</authent>'),"
             "'<smtpport>smtp</smtpport>','<smtpport></smtpport>') WHERE id_fk_rtree=" + std::to_string(id));
  Dm().Frames.DeleteCurrentFrame();
  Open(link, id);
  EXPECT_EQ(Shown("CBoxAuthent"), "SASL");
  EXPECT_EQ(Shown("LESmtpPort"), "smtp");
  // A snippet language outside the list chooses none.
  const FrameCase& code = Cases()[3];
  const int code_id = NewAndOpen(code);
  d_.AddPart(code_id, "htmmisccode", "<htmlcode>6162</htmlcode><pl>12</pl>");
  Dm().Frames.DeleteCurrentFrame();
  Open(code, code_id);
  EXPECT_EQ(Control<QComboBox>("CBoxProglang")->currentIndex(), -1);
  EXPECT_EQ(Shown("fsSyntaxMemo"), "ab");
}

TEST_F(ObjectFramesTest, RefusedSavesWarnAndStoreNothing) {
  struct Refusal {
    const char* name;
    int case_index;
    Edits edits;
    std::string warning;
  };
  const std::vector<Refusal> refusals = {
      {"empty link text", 0, {{"LELink", "someone@example.org"}}, "Warning!: Text of the Link can not be empty!"},
      {"own closing tag", 1, {{"MetaDescription", "cut </desc> here"}}, "Warning!: The text can not hold \"</desc>\"."},
      {"own opening tag", 2, {{"EditMetaValue", "x<value>y"}}, "Warning!: The text can not hold \"<value>\"."},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const FrameCase& c = Cases()[static_cast<size_t>(r.case_index)];
    const int id = NewAndOpen(c);
    const int v0 = Vers(id);
    for (const auto& [name, value] : r.edits) UserSets(name, value);
    boxes_.clear();
    PressSave();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], r.warning);
    EXPECT_EQ(Data(id, c.type), "");
    EXPECT_EQ(Vers(id), v0);
    Dm().Frames.DeleteCurrentFrame();
    boxes_.clear();
  }
}

TEST_F(ObjectFramesTest, RenamingInTheFrameRenamesTheTreeNodeAndIsSaved) {
  const FrameCase& c = Cases()[1];
  const int id = NewAndOpen(c);
  UserSets("LEheader", "Site description");
  QTreeWidget* tree = W().TreeWidget(c.tree);
  EXPECT_NE(testing::FindItem(*tree, "Site description"), nullptr);
  PressSave();
  EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)), "Site description");
}

TEST_F(ObjectFramesTest, MoreIsOnlyForMailLinksAndShowsTheMailParameters) {
  const int id = NewAndOpen(Cases()[0]);
  (void)id;
  auto* more = Control<QPushButton>("AMore");
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(more->isEnabled());
  EXPECT_FALSE(Control<QLineEdit>("LEHost")->isVisible());
  more->click();
  EXPECT_TRUE(Control<QLineEdit>("LEHost")->isVisible());
  more->click();
  EXPECT_FALSE(Control<QLineEdit>("LEHost")->isVisible());
  Dm().Frames.DeleteCurrentFrame();
  // An http link has no mail parameters to show.
  QTreeWidget* tree = W().TreeWidget("TVLinks");
  testing::ShowControl(W(), tree);
  Dm().AM.Execute("ANewLinkHttp");
  FrameCase http = Cases()[0];
  http.type = "weblinkhttp";
  const int http_id =
      std::stoi(d_.db.Scalar("SELECT MAX(id) FROM rtree WHERE label='item' AND type='weblinkhttp'"));
  Open(http, http_id);
  EXPECT_FALSE(Control<QPushButton>("AMore")->isEnabled());
  auto* label = qobject_cast<QLabel*>(Frame()->Fields().Label(1));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "http://[http]");
}

TEST_F(ObjectFramesTest, BackgroundColourTextAndMarginUnits) {
  const FrameCase& c = Cases()[4];
  const int id = NewAndOpen(c);
  UserSets("EColor", "#FF8000");
  UserSets("LELeft", "12");
  EXPECT_TRUE(Control<QComboBox>("CBLeftM")->isEnabled());
  UserSets("CBLeftM", "cm");
  UserSets("LELeft", "12px");
  EXPECT_FALSE(Control<QComboBox>("CBLeftM")->isEnabled());
  EXPECT_EQ(Shown("CBLeftM"), "pixels");
  UserSets("LERight", "7");
  UserSets("LERight", "");
  EXPECT_FALSE(Control<QComboBox>("CBRightM")->isEnabled());
  PressSave();
  const std::string data = Data(id, c.type);
  // Red in the low byte: #FF8000 is 0x0080FF.
  EXPECT_NE(data.find("<color>33023</color>"), std::string::npos) << data;
  EXPECT_NE(data.find("<left>12px</left><leftm>0</leftm>"), std::string::npos) << data;
  // An emptied colour text is no colour.
  UserSets("EColor", "");
  UserSets("LELeft", "");
  PressSave();
  EXPECT_EQ(Data(id, c.type), c.golden);
  EXPECT_EQ(Sst(id), "");
}

// A picture object holding a small BMP; its id.
int AddPicture(testing::DmDatabase& d, QImage::Format format = QImage::Format_RGB32) {
  const int site = std::stoi(d.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  int root = std::stoi(d.db.Scalar("SELECT COALESCE(MAX(id),0) FROM rtree WHERE label='folder' AND "
                                   "type='htmobjimg' AND level=0"));
  if (root == 0) root = d.AddRoot(site, "Images", "htmobjimg");
  const int id = d.AddRow("item", root, "Red", "htmobjimg", 1, 1, "0002");
  QImage image(16, 12, format);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  d.AddPart(id, "htmobjimg", bytes.toHex().toUpper().toStdString());
  return id;
}

TEST_F(ObjectFramesTest, PicturePickerKeepsTheCallersValueChoosesAndClears) {
  const int picture = AddPicture(d_);
  const FrameCase& c = Cases()[4];
  const int id = NewAndOpen(c);
  auto* slot = Frame()->findChild<QPushButton*>("ASelectImage");
  ASSERT_NE(slot, nullptr);

  // A click on the picture chooses it and shows it.
  bool picked = testing::WithModal<TFLoadTriPict>([&] { slot->click(); }, [&](TFLoadTriPict& picker) {
    EXPECT_EQ(picker.windowTitle(), "Select Image");
    EXPECT_EQ(picker.Value(), -1);
    picker.Tree()->expandAll();
    QTreeWidgetItem* item = testing::FindItem(*picker.Tree(), "Red");
    ASSERT_NE(item, nullptr);
    testing::ClickItem(*picker.Tree(), item);
    EXPECT_EQ(picker.Value(), picture);
    EXPECT_EQ(picker.Preview()->PictureWidth(), 16);
    testing::Screenshot(picker, "picture_picker.png");
    picker.DoneButton()->click();
  });
  ASSERT_TRUE(picked);
  PressSave();
  EXPECT_NE(Data(id, c.type).find("<img>" + std::to_string(picture) + "</img>"), std::string::npos);
  EXPECT_EQ(Sst(id), "0002");

  // Closed without a choice, the caller's value stays.
  ASSERT_TRUE(testing::WithModal<TFLoadTriPict>([&] { slot->click(); }, [&](TFLoadTriPict& picker) {
    EXPECT_EQ(picker.Value(), picture);
    picker.DoneButton()->click();
  }));
  testing::Screenshot(W(), "frame_FrBackground_picture.png");
  PressSave();
  EXPECT_NE(Data(id, c.type).find("<img>" + std::to_string(picture) + "</img>"), std::string::npos);

  // "Not Use Image" gives -1.
  ASSERT_TRUE(testing::WithModal<TFLoadTriPict>([&] { slot->click(); }, [&](TFLoadTriPict& picker) {
    picker.NotUseButton()->click();
    EXPECT_EQ(picker.Value(), -1);
    picker.DoneButton()->click();
  }));
  PressSave();
  EXPECT_NE(Data(id, c.type).find("<img>-1</img>"), std::string::npos);
}

TEST_F(ObjectFramesTest, DownloadableFilesAreStoredWholeUpToTheLimitAndByNameAbove) {
  testing::ScratchDir dir;
  FrameCase text{"text", "ANewSimpleText", "TVWebObjects", "webobjtxt", "FrWebObjFlash", {}, "", "", {}, ""};
  struct Case {
    const char* name;
    size_t size;
    std::string sst;
    bool warned;
  };
  // The site's limit is 1 KB.
  const Case cases[] = {{"exactly the limit", 1024, "0002", false}, {"one byte more", 1025, "0003", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = NewAndOpen(text);
    auto* frame = dynamic_cast<TFrWebObjFlash*>(Frame());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->SaveToFileButton()->isEnabled());
    std::string bytes(c.size, 'a');
    bytes[0] = '\x00';
    bytes.back() = '\xFF';
    const std::string file = dir.Write(std::string("f") + std::to_string(c.size) + ".txt", bytes);
    std::string title, filter;
    app_->Prompt().OnFileDialog = [&](TXnFileDialog& d) {
      title = d.Title;
      filter = d.Filter;
      d.FileName = file;
      return true;
    };
    boxes_.clear();
    frame->OpenButton()->click();
    EXPECT_EQ(title, "Text");
    EXPECT_EQ(filter, "Text (*.txt)|*.txt");
    EXPECT_EQ(boxes_.size(), c.warned ? 1u : 0u);
    EXPECT_EQ(frame->SizeLabel()->text().toStdString(), std::to_string(c.size));
    testing::Screenshot(W(), QString("frame_FrWebObjFlash_%1.png").arg(c.size));
    PressSave();
    EXPECT_EQ(Sst(id), c.sst);
    const std::string name = "f" + std::to_string(c.size) + ".txt";
    EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)), name);
    if (c.sst == "0002") {
      const std::string hex = Data(id, text.type);
      EXPECT_EQ(hex.substr(0, 4), "0061");
      EXPECT_EQ(hex.size(), 2 * c.size);
      EXPECT_EQ(hex.substr(hex.size() - 2), "FF");
    } else {
      EXPECT_EQ(Data(id, text.type), "<file></file><type>7</type><storage>1</storage><path>" + name + "</path>");
    }
    // Reopened, it shows what was stored; cleared and saved, it is empty.
    Dm().Frames.DeleteCurrentFrame();
    Open(text, id);
    frame = dynamic_cast<TFrWebObjFlash*>(Frame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->PathLabel()->text().toStdString(), name);
    EXPECT_EQ(Shown("CBoxStorageType"), c.sst == "0002" ? "In Database" : "Store File Path");
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      box.button(QMessageBox::Yes)->click();
    };
    frame->ClearButton()->click();
    PressSave();
    EXPECT_EQ(Sst(id), "");
    EXPECT_EQ(d_.Count("blb", "id_fk_rtree=" + std::to_string(id)), 0);
    app_->Prompt().OnShow = [this](QMessageBox& box) {
      boxes_.push_back(box.windowTitle().toStdString() + ": " + box.text().toStdString());
      box.button(QMessageBox::Ok)->click();
    };
    Dm().Frames.DeleteCurrentFrame();
  }
}

QStringList Items(QListWidget& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
  return out;
}

TEST_F(ObjectFramesTest, KeywordsAreTypedInTheirDialogOrderedAndStoredAsLines) {
  FrameCase keyw{"keywords", "ANewMetaKeywords", "TVMeta", "htmetakeyw", "FrMetaKeywords", {}, "", "", {}, ""};
  const int id = NewAndOpen(keyw);
  auto* frame = dynamic_cast<TFrMetaKeywords*>(Frame());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(testing::WithModal<TFAddKeyword>([&] { frame->AddButton()->click(); }, [&](TFAddKeyword& dialog) {
    EXPECT_TRUE(dialog.NotAddExist()->isChecked());
    for (const char* word : {"alpha", "beta", "alpha"}) {
      dialog.Keyword()->setText(word);
      dialog.AddButton()->click();
      EXPECT_TRUE(dialog.Keyword()->text().isEmpty());
    }
    testing::Screenshot(dialog, "dialog_TFAddKeyword.png");
    dialog.DoneButton()->click();
  }));
  EXPECT_EQ(Items(*frame->List()), QStringList({"alpha", "beta"}));
  testing::Screenshot(W(), "frame_FrMetaKeywords.png");
  PressSave();
  EXPECT_EQ(Data(id, keyw.type), "<keyw>alpha\r\nbeta\r\n</keyw>");
  EXPECT_EQ(Sst(id), "0002");

  // The last keyword can only go up; moved, the order is stored.
  frame->List()->setCurrentRow(1);
  EXPECT_FALSE(frame->UpButton()->isEnabled());
  emit frame->List()->itemClicked(frame->List()->item(1));
  EXPECT_TRUE(frame->UpButton()->isEnabled());
  EXPECT_FALSE(frame->DownButton()->isEnabled());
  frame->UpButton()->click();
  PressSave();
  Dm().Frames.DeleteCurrentFrame();
  Open(keyw, id);
  frame = dynamic_cast<TFrMetaKeywords*>(Frame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Items(*frame->List()), QStringList({"beta", "alpha"}));

  // Unchecked, a keyword may be listed twice; an emptied list has no status.
  ASSERT_TRUE(testing::WithModal<TFAddKeyword>([&] { frame->AddButton()->click(); }, [&](TFAddKeyword& dialog) {
    dialog.NotAddExist()->click();
    dialog.Keyword()->setText("beta");
    dialog.AddButton()->click();
    dialog.DoneButton()->click();
  }));
  EXPECT_EQ(frame->List()->count(), 3);
  while (frame->List()->count() > 0) {
    frame->List()->setCurrentRow(0);
    frame->DeleteButton()->click();
  }
  PressSave();
  EXPECT_EQ(Data(id, keyw.type), "<keyw></keyw>");
  EXPECT_EQ(Sst(id), "");
}

TEST_F(ObjectFramesTest, PicturesAreStoredAtOnceABitmapAsJpegAGifAsItIs) {
  testing::ScratchDir dir;
  test_pictures::BmpSpec bmp;
  bmp.width = 20;
  bmp.height = 10;
  bmp.raw = [](int x, int) { return x < 10 ? 0xFF0000u : 0x0000FFu; };
  const std::string bmp_bytes = test_pictures::MakeBmp(bmp);
  const std::string bmp_file = dir.Write("photo.bmp", bmp_bytes);
  test_pictures::GifSpec gif;
  gif.screen_width = gif.width = 8;
  gif.screen_height = gif.height = 6;
  gif.palette = {{255, 0, 0}, {0, 0, 255}};
  gif.index = [](int x, int) { return x % 2; };
  const std::string gif_bytes = test_pictures::MakeGif(gif);
  const std::string gif_file = dir.Write("dots.gif", gif_bytes);

  FrameCase pict{"picture", "ANewImage", "TVImageObjects", "htmobjimg", "FrObjectImg", {}, "", "", {}, ""};
  const int id = NewAndOpen(pict);
  auto* frame = dynamic_cast<TFrObjectImg*>(Dm().Frames.CurrentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->LabV()->text(), "V: 0 px");
  const int v0 = Vers(id);
  struct Case {
    const char* name;
    std::string file;
    std::string head;  // the stored hex begins so
    int width;
    size_t boxes;
  };
  const Case cases[] = {{"bitmap", bmp_file, "FFD8", 20, 1}, {"gif", gif_file, "47494638", 8, 0}};
  int saves = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_->Prompt().OnFileDialog = [&](TXnFileDialog& d) {
      d.FileName = c.file;
      return true;
    };
    boxes_.clear();
    frame->Action("AInsertPicture")->trigger();
    EXPECT_EQ(boxes_.size(), c.boxes);
    const std::string hex = Data(id, pict.type);
    EXPECT_EQ(hex.substr(0, c.head.size()), c.head);
    EXPECT_EQ(Sst(id), "0002");
    EXPECT_EQ(Vers(id), v0 + ++saves);
    EXPECT_EQ(frame->LabV()->text(), QString("W: %1 px").arg(c.width));
    EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)),
              std::filesystem::path(c.file).filename().string());
  }
  // The GIF is stored byte for byte; the bitmap file was left alone.
  EXPECT_EQ(Data(id, pict.type), QByteArray::fromStdString(gif_bytes).toHex().toUpper().toStdString());
  std::ifstream in(bmp_file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bmp_bytes);
  testing::Screenshot(W(), "frame_FrObjectImg.png");

  // Reopened, the picture shows; cleared and saved, its parts go.
  Dm().Frames.DeleteCurrentFrame();
  Open(pict, id);
  frame = dynamic_cast<TFrObjectImg*>(Dm().Frames.CurrentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->View()->PictureWidth(), 8);
  frame->Action("AClearImage")->trigger();
  PressSaveIn(*frame);
  EXPECT_EQ(Sst(id), "");
  EXPECT_EQ(d_.Count("blb", "id_fk_rtree=" + std::to_string(id)), 0);
  // An unreadable picture says "Stop" and changes nothing.
  const std::string bad = dir.Write("bad.gif", "GIF89a-not-really");
  app_->Prompt().OnFileDialog = [&](TXnFileDialog& d) {
    d.FileName = bad;
    return true;
  };
  boxes_.clear();
  const int v1 = Vers(id);
  frame->Action("AInsertPicture")->trigger();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Error: Stop");
  EXPECT_EQ(Vers(id), v1);
}

TEST_F(ObjectFramesTest, AFaviconKeepsItsIconFileAndPictureByteForByte) {
  testing::ScratchDir dir;
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  QByteArray ico;
  QBuffer buffer(&ico);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(icon.save(&buffer, "ICO"));
  const std::string ico_file = dir.Write("site.ico", ico.toStdString());
  test_pictures::GifSpec gif;
  gif.screen_width = gif.width = 4;
  gif.screen_height = gif.height = 4;
  gif.palette = {{0, 255, 0}, {0, 0, 0}};
  gif.index = [](int x, int y) { return (x + y) % 2; };
  const std::string gif_bytes = test_pictures::MakeGif(gif);
  const std::string gif_file = dir.Write("site.gif", gif_bytes);

  FrameCase fav{"favicon", "ANewFavicon", "TVFavoritIcons", "htmfavicon", "FrFavicon", {}, "", "", {}, ""};
  const int id = NewAndOpen(fav);
  auto* frame = dynamic_cast<TFrFavicon*>(Frame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Image(0).lab_w->text(), "V: 0 px");
  for (auto [which, file] : {std::pair{0, ico_file}, std::pair{1, gif_file}}) {
    app_->Prompt().OnFileDialog = [file = file](TXnFileDialog& d) {
      d.FileName = file;
      return true;
    };
    frame->Image(which).insert->trigger();
  }
  EXPECT_EQ(frame->Image(0).lab_w->text(), "W: 16 px");
  EXPECT_EQ(frame->Image(1).lab_h->text(), "H: 4 px");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiFavicon).Modif);
  testing::Screenshot(W(), "frame_FrFavicon.png");
  PressSave();
  const std::string hex = [](const std::string& b) { return QByteArray::fromStdString(b).toHex().toUpper().toStdString(); }(ico.toStdString());
  EXPECT_EQ(Data(id, fav.type), "<icon>" + hex + "</icon><pict>" +
                                    QByteArray::fromStdString(gif_bytes).toHex().toUpper().toStdString() + "</pict>");
  EXPECT_EQ(Sst(id), "0002");

  Dm().Frames.DeleteCurrentFrame();
  Open(fav, id);
  frame = dynamic_cast<TFrFavicon*>(Frame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Image(0).view->PictureWidth(), 16);
  EXPECT_EQ(frame->Image(1).view->PictureWidth(), 4);
  frame->Image(0).clear->trigger();
  frame->Image(1).clear->trigger();
  EXPECT_EQ(frame->Image(0).lab_w->text(), "W: 0 px");
  PressSave();
  EXPECT_EQ(Data(id, fav.type), "<icon></icon><pict></pict>");
  EXPECT_EQ(Sst(id), "");
}

TEST_F(ObjectFramesTest, ARefreshGoesToALinkChosenInItsSectionTree) {
  QTreeWidget* links = W().TreeWidget("TVLinks");
  testing::ShowControl(W(), links);
  Dm().AM.Execute("ANewLinkHttp");
  const int link = std::stoi(d_.db.Scalar("SELECT MAX(id) FROM rtree WHERE label='item' AND type='weblinkhttp'"));
  const std::string link_name = d_.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(link));
  d_.AddPart(link, "weblinkhttp", "<linktext>Home</linktext><link>example.org</link>");

  FrameCase refresh{"refresh", "ANewMetaRefresh", "TVMeta", "htmetarefresh", "FrMetaRefresh", {}, "", "", {}, ""};
  const int id = NewAndOpen(refresh);
  auto* frame = dynamic_cast<TFrMetaRefresh*>(Frame());
  ASSERT_NE(frame, nullptr);
  ASSERT_GE(frame->Sections()->count(), 1);
  frame->Tree()->expandAll();
  QTreeWidgetItem* item = testing::FindItem(*frame->Tree(), QString::fromStdString(link_name));
  ASSERT_NE(item, nullptr);
  // A folder gives no link; the link shows its caption.
  testing::ClickItem(*frame->Tree(), frame->Tree()->topLevelItem(0));
  EXPECT_EQ(frame->currentLink(), 0);
  testing::ClickItem(*frame->Tree(), item);
  EXPECT_EQ(frame->currentLink(), link);
  EXPECT_TRUE(frame->CurrentLink()->text().contains("example.org")) << frame->CurrentLink()->text().toStdString();
  auto* delay = Control<QSpinBox>("EdDelay");
  ASSERT_NE(delay, nullptr);
  delay->setValue(5);
  testing::Screenshot(W(), "frame_FrMetaRefresh.png");
  PressSave();
  EXPECT_EQ(Data(id, refresh.type),
            "<linkid>" + std::to_string(link) + "</linkid><delay>5</delay><action>false</action>");
  EXPECT_EQ(Sst(id), "0002");

  Dm().Frames.DeleteCurrentFrame();
  Open(refresh, id);
  frame = dynamic_cast<TFrMetaRefresh*>(Frame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->currentLink(), link);
  EXPECT_EQ(Control<QSpinBox>("EdDelay")->value(), 5);
  EXPECT_TRUE(frame->SelectedLink()->isChecked());
  frame->CurrentPage()->click();
  PressSave();
  EXPECT_NE(Data(id, refresh.type).find("<action>true</action>"), std::string::npos);
}

TEST_F(ObjectFramesTest, AMailLinksPasswordReachesTheLinkConverterAsTyped) {
  const int id = NewAndOpen(Cases()[0]);
  Control<QPushButton>("AMore")->click();
  // The converter writes attributes unescaped: a password holding '"', '<',
  // '>' or '&' does not reach the server intact (a known fault of the
  // publishing converter, left to its owner).
  const std::string password = "S3cr3t!pw#1$(x)";
  for (const auto& [name, value] : Edits{{"LELinkText", "Mail us"},
                                         {"LELink", "to@example.org"},
                                         {"LEHost", "mail.example.org"},
                                         {"LEPass", password}})
    UserSets(name, value);
  PressSave();
  const std::string stored = Data(id, "weblinkmailto");
  ASSERT_NE(stored.find("<pass>" + password + "</pass>"), std::string::npos) << stored;

  EditorServices services(d_.db);
  TXnWebTalking sender;
  services.Bind(sender, TXnWebFamily::kLinks, "localhost", "");
  sender.RepId = id;
  std::string sent = stored;
  sender.OnConvertUpload(sender, sent);
  EXPECT_EQ(services.tags.GetTagAttr(sent, "link", "pass", 1), password) << sent;
  EXPECT_EQ(services.tags.GetTagAttr(sent, "link", "smtphost", 1), "mail.example.org") << sent;
}

TEST(LinkTestMailPort, ANumberOrElse25) {
  const std::pair<std::string, int> cases[] = {{"smtp", 25}, {"2525", 2525}, {"", 25}, {"70000", 25}, {"-1", 25}};
  for (const auto& [text, port] : cases) EXPECT_EQ(TFrHtmlLink::PortOf(text), port) << text;
}

// Processes events until `done` or `ms` pass.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  return done();
}

TEST_F(ObjectFramesTest, TestMailGoesToTheServerWithCcGreetingAndHtmlAndNoPasswordInTheLog) {
  testing::SmtpSink sink;
  const int id = NewAndOpen(Cases()[0]);
  (void)id;
  auto* frame = dynamic_cast<TFrHtmlLink*>(Frame());
  ASSERT_NE(frame, nullptr);
  Control<QPushButton>("AMore")->click();
  const Edits edits = {{"LELinkText", "Write to us"},
                       {"LELink", "to@example.org"},
                       {"LECc", "cc@example.org"},
                       {"LEHost", "127.0.0.1"},
                       {"LESmtpPort", std::to_string(sink.port())},
                       {"LEFrom", "Site <site@example.org>"},
                       {"LESubject", "Test"},
                       {"LESign", "lumen.test"},
                       {"LEUserName", "mailer"},
                       {"LEPass", "s3cr<et>pw"},
                       {"CBoxAuthent", "None"}};
  for (const auto& [name, value] : edits) UserSets(name, value);
  frame->Message()->setPlainText("Hello <b>there</b>");
  frame->TestButton()->click();
  EXPECT_FALSE(frame->TestButton()->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return frame->TestButton()->isEnabled(); }, 10000)) << frame->Log()->toPlainText().toStdString();
  const auto mails = sink.WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].recipients, (std::vector<std::string>{"to@example.org", "cc@example.org"}));
  EXPECT_EQ(mails[0].helo, "lumen.test");
  EXPECT_NE(mails[0].Header("Content-Type").find("text/html"), std::string::npos);
  EXPECT_NE(mails[0].DecodedBody().find("Hello <b>there</b>"), std::string::npos);
  const std::string log = frame->Log()->toPlainText().toStdString();
  EXPECT_NE(log.find("Message sent."), std::string::npos) << log;
  EXPECT_NE(log.find("250"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cr<et>pw"), std::string::npos);
  testing::Screenshot(W(), "frame_FrHtmlLink_test_mail.png");
}

TEST_F(ObjectFramesTest, AbortDuringAConnectToASilentServerReturnsAtOnce) {
  // A server that accepts connections and never says a word.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);

  NewAndOpen(Cases()[0]);
  auto* frame = dynamic_cast<TFrHtmlLink*>(Frame());
  ASSERT_NE(frame, nullptr);
  Control<QPushButton>("AMore")->click();
  for (const auto& [name, value] : Edits{{"LELinkText", "x"},
                                         {"LELink", "to@example.org"},
                                         {"LEHost", "127.0.0.1"},
                                         {"LESmtpPort", std::to_string(ntohs(addr.sin_port))}})
    UserSets(name, value);
  frame->TestButton()->click();
  WaitFor([] { return false; }, 300);
  EXPECT_TRUE(frame->TestRunning());
  // A second Test while the first runs only says so.
  frame->TestButton()->setEnabled(true);
  frame->TestButton()->click();
  EXPECT_NE(frame->Log()->toPlainText().indexOf("Please quit or abort the connection first."), -1);
  QElapsedTimer timer;
  timer.start();
  frame->AbortButton()->click();
  EXPECT_LT(timer.elapsed(), 100);
  EXPECT_TRUE(frame->TestButton()->isEnabled());
  EXPECT_FALSE(frame->AbortButton()->isEnabled());
  EXPECT_TRUE(WaitFor([&] { return !frame->TestRunning(); }, 5000));
  ::close(silent);
}

TEST_F(ObjectFramesTest, TheTestMailLogKeepsItsLastLines) {
  NewAndOpen(Cases()[0]);
  auto* frame = dynamic_cast<TFrHtmlLink*>(Frame());
  ASSERT_NE(frame, nullptr);
  Control<QPushButton>("AMore")->click();
  // Each Test while none can start adds lines; the log never passes 201.
  UserSets("LELink", "to@example.org");
  UserSets("LEHost", "bad host name");
  for (int i = 0; i < 150; ++i) {
    frame->TestButton()->setEnabled(true);
    frame->TestButton()->click();
  }
  WaitFor([&] { return !frame->TestRunning(); }, 5000);
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(frame->Log()->blockCount(), TFrHtmlLink::kLogLines + 1);
  EXPECT_NE(frame->Log()->toPlainText().indexOf("Connection Error!"), -1);
  frame->findChild<QPushButton*>("AClearLog")->click();
  EXPECT_TRUE(frame->Log()->toPlainText().isEmpty());
}

// ---- Search boxes -------------------------------------------------------------

TEST_F(ObjectFramesTest, ASearchBoxChoosesItsTemplateAndStyleClassesAndKeepsAGoneTemplatesId) {
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int results = d_.AddRow("item", site, "Results", "searcht", 1, 1, "0002");
  d_.AddRow("item", site, "Other", "searcht", 1, 2, "0002");
  d_.AddRow("folder", site, "Not a template", "searcht", 0, 3, "0001");
  const int folder = d_.AddRow("folder", site, "CSS STYLES", "htmobjcss", 0, 4, "0001");
  const int forms = d_.AddRow("item", folder, "Forms", "htmobjcss", 1, 1, "0002");
  d_.AddPart(forms, "htmobjcss",
             "<css c0=\".box\" c1=\".go\" count=\"2\" /><box><fontstyle fontcolor=\"#0000FF\" /></box>"
             "<go><fontstyle fontcolor=\"#FF0000\" /></go>");
  const FrameCase& c = Cases()[5];
  ASSERT_EQ(c.type, std::string("search"));
  const int id = NewAndOpen(c);
  auto* frame = dynamic_cast<TFrSearchForm*>(Frame());
  ASSERT_NE(frame, nullptr);
  // Templates are the "searcht" items only, none chosen on a new box.
  QStringList names;
  for (int i = 0; i < frame->Templates()->count(); ++i) names << frame->Templates()->itemText(i);
  EXPECT_EQ(names, QStringList({"Results", "Other"}));
  EXPECT_EQ(frame->Templates()->currentIndex(), -1);
  EXPECT_EQ(Control<QComboBox>("CBFieldStyle")->count(), 0);

  ASSERT_TRUE(ApplyStyle(*frame->Css().Button(), "Forms"));
  EXPECT_EQ(frame->Css().Name()->text(), "Forms");
  EXPECT_EQ(Shown("CBFieldStyle"), "--NoStyle--");
  UserSets("CBFieldStyle", "box");
  UserSets("CBButtonStyle", "go");
  UserSets("CBSearchTmpl", "Results");
  testing::Screenshot(W(), "frame_FrSearchForm_styled.png");
  PressSave();
  const std::string saved = Data(id, "search");
  EXPECT_EQ(saved.substr(0, saved.find("<buttontext>")),
            "<cssid>" + std::to_string(forms) + "</cssid><fieldclass>box</fieldclass><buttonclass>go</buttonclass>"
            "<searchtmplid>" + std::to_string(results) + "</searchtmplid>");
  Dm().Frames.DeleteCurrentFrame();
  Open(c, id);
  EXPECT_EQ(Shown("CBFieldStyle"), "box");
  EXPECT_EQ(Shown("CBButtonStyle"), "go");
  EXPECT_EQ(Shown("CBSearchTmpl"), "Results");

  // A class the set lacks shows and stores "--NoStyle--"; a stored width of
  // 0 shows 24; a template gone leaves nothing chosen but its id stored.
  d_.db.Exec("UPDATE blb SET blb=REPLACE(REPLACE(blb,'>box<','>gone<'),'<fieldwidth>24<','<fieldwidth>0<') "
             "WHERE id_fk_rtree=" + std::to_string(id));
  d_.db.Exec("DELETE FROM rtree WHERE id=" + std::to_string(results));
  Dm().Frames.DeleteCurrentFrame();
  Open(c, id);
  EXPECT_EQ(Shown("CBFieldStyle"), "--NoStyle--");
  EXPECT_EQ(Shown("SEFieldWidth"), "24");
  EXPECT_EQ(frame = dynamic_cast<TFrSearchForm*>(Frame()), Frame());
  EXPECT_EQ(frame->Templates()->currentIndex(), -1);
  UserSets("LEButtonAlt", "Go");
  PressSave();
  const std::string again = Data(id, "search");
  EXPECT_NE(again.find("<fieldclass>--NoStyle--</fieldclass>"), std::string::npos) << again;
  EXPECT_NE(again.find("<searchtmplid>" + std::to_string(results) + "</searchtmplid>"), std::string::npos) << again;
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// ---- Virtual-path templates -------------------------------------------------

// A template as a user reaches it: the "Template" list of the structures
// band, a click on its entry.
class VirtPathFrameTest : public ObjectFramesTest {
 protected:
  int site() { return std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'")); }

  void OpenTemplate(const std::string& name) {
    QListWidget* list = W().ListWidget("LBSiteStrucTmpl");
    ASSERT_NE(list, nullptr);
    testing::ShowControl(W(), list);
    Dm().AM.Execute("AFillVirtTmplList");
    const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    list->scrollToItem(found[0]);
    const QPoint at = list->visualItemRect(found[0]).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    QApplication::processEvents();
    ASSERT_NE(dynamic_cast<TFrVirtPathTmpl*>(Frame()), nullptr);
  }

  TFrVirtPathTmpl* Tmpl() { return dynamic_cast<TFrVirtPathTmpl*>(Frame()); }
  void Reopen(const std::string& name) {
    Dm().Frames.DeleteCurrentFrame();
    OpenTemplate(name);
  }
  int Spin(const std::string& name) { return Control<QSpinBox>(name)->value(); }
  void SetSpin(const std::string& name, int value) { Control<QSpinBox>(name)->setValue(value); }
  QStringList Entries(const std::string& name) {
    QStringList items;
    auto* combo = Control<QComboBox>(name);
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
};

TEST_F(VirtPathFrameTest, ANewTemplateStoresItsDefaultsAndValuesComeBack) {
  const int id = d_.AddRow("item", site(), "Path look", "sitestructmpl", 1, 1);
  OpenTemplate("Path look");
  EXPECT_EQ(Frame()->objectName(), "FrVirtPathTmpl");
  EXPECT_EQ(Frame()->Header()->text(), "Path look");
  EXPECT_EQ(Shown("LERootName"), "HOME");
  EXPECT_EQ(Shown("LETextDelim"), " > ");
  const int v0 = Vers(id);
  PressSave();
  EXPECT_EQ(Data(id, "sitestructmpl"),
            "<cssid>0</cssid><linkstyle></linkstyle><imgid>0</imgid><triwidth>1</triwidth><triheight>1</triheight>"
            "<sphoriz>0</sphoriz><spvert>0</spvert><rootname>484F4D45</rootname><textdelim>203E20</textdelim>"
            "<asmap>false</asmap><utextdelim>false</utextdelim><downoffset>2</downoffset>"
            "<rightindent>10</rightindent><firstitem>false</firstitem><nolinkstyle></nolinkstyle>"
            "<lastitem>false</lastitem><lastnolink>false</lastnolink><linemenu>false</linemenu>"
            "<spaceitem>1</spaceitem>");
  EXPECT_EQ(Sst(id), "0002");
  EXPECT_EQ(Vers(id), v0 + 1);

  // Texts holding markup are hex-coded, so they read back as typed.
  const Edits edits = {{"LERootName", "<b>Start</b> & </rootname>"}, {"LETextDelim", " | "},
                       {"ChBAsMap", "true"},  {"ChBTextDelim", "true"},
                       {"ChBFirstItem", "true"}, {"ChBLastItem", "true"},
                       {"ChBLastNoLink", "true"}, {"ChBLineMenu", "true"}};
  for (const auto& [name, value] : edits) UserSets(name, value);
  const std::vector<std::pair<std::string, int>> spins = {{"SEHoriz", 4},       {"SEVert", 3},
                                                          {"SEDownOffset", 7},  {"SERightIndent", 25},
                                                          {"SESpaceItem", 100}};
  for (const auto& [name, value] : spins) SetSpin(name, value);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiVirtPath).Modif);
  testing::Screenshot(W(), "frame_FrVirtPathTmpl.png");
  PressSave();
  EXPECT_EQ(Vers(id), v0 + 2);
  EXPECT_NE(Data(id, "sitestructmpl").find("<textdelim>207C20</textdelim>"), std::string::npos);
  Reopen("Path look");
  for (const auto& [name, value] : edits) EXPECT_EQ(Shown(name), value) << name;
  for (const auto& [name, value] : spins) EXPECT_EQ(Spin(name), value) << name;
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiVirtPath).Modif);
  PressSave();
  EXPECT_EQ(Vers(id), v0 + 2);  // unchanged: nothing written

  // An empty root name is stored empty.
  UserSets("LERootName", "");
  PressSave();
  EXPECT_NE(Data(id, "sitestructmpl").find("<rootname></rootname>"), std::string::npos);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(VirtPathFrameTest, StoredNumbersOutsideTheirRangesShowTheNearestEnd) {
  const int id = d_.AddRow("item", site(), "Odd", "sitestructmpl", 1, 1, "0002");
  // No spaceitem and downoffset at all; sizes beyond 100; a negative space.
  d_.AddPart(id, "sitestructmpl",
             "<triwidth>500</triwidth><triheight>0</triheight><sphoriz>-4</sphoriz><rightindent>101</rightindent>");
  OpenTemplate("Odd");
  const std::vector<std::pair<std::string, int>> cases = {{"SEWidth", 100},      {"SEHeight", 1},
                                                          {"SEHoriz", 0},        {"SERightIndent", 100},
                                                          {"SESpaceItem", 1},    {"SEDownOffset", 1}};
  for (const auto& [name, value] : cases) EXPECT_EQ(Spin(name), value) << name;
  // A template with data lacking the texts shows them empty, not the defaults.
  EXPECT_EQ(Shown("LERootName"), "");
}

TEST_F(VirtPathFrameTest, TheChosenStyleFillsTheClassListsAndUnknownClassesLoadAsEachListSays) {
  const int folder = d_.AddRow("folder", site(), "CSS STYLES", "htmobjcss", 0, 1, "0001");
  const int nav = d_.AddRow("item", folder, "Nav", "htmobjcss", 1, 1, "0002");
  d_.AddPart(nav, "htmobjcss",
             "<css c0=\".crumb\" c1=\"h1\" c2=\".here\" count=\"3\" /><crumb><fontstyle fontcolor=\"#0000FF\" />"
             "</crumb><h1><fontstyle fontcolor=\"#FF0000\" /></h1><here><fontstyle fontcolor=\"#00FF00\" /></here>");
  const int id = d_.AddRow("item", site(), "Styled", "sitestructmpl", 1, 1);
  OpenTemplate("Styled");
  EXPECT_EQ(Entries("CBLinkStyle"), QStringList());
  ASSERT_TRUE(ApplyStyle(*Tmpl()->CssButton(), "Nav"));
  EXPECT_EQ(d_.db.Scalar("SELECT uid FROM used WHERE label='cssvirtpath' AND did=" + std::to_string(id)),
            std::to_string(nav));
  EXPECT_EQ(Tmpl()->CssName()->text(), "Nav");
  const QStringList classes = {"--NoStyle--", "crumb", "here"};
  EXPECT_EQ(Entries("CBLinkStyle"), classes);
  EXPECT_EQ(Entries("CBNoLinkStyle"), classes);
  EXPECT_EQ(Shown("CBNoLinkStyle"), "--NoStyle--");
  UserSets("CBLinkStyle", "crumb");
  UserSets("CBNoLinkStyle", "here");
  testing::Screenshot(W(), "frame_FrVirtPathTmpl_styled.png");
  PressSave();
  const std::string saved = Data(id, "sitestructmpl");
  EXPECT_EQ(saved.substr(0, saved.find("<imgid>")),
            "<cssid>" + std::to_string(nav) + "</cssid><linkstyle>crumb</linkstyle>");
  EXPECT_NE(saved.find("<nolinkstyle>here</nolinkstyle>"), std::string::npos);
  Reopen("Styled");
  EXPECT_EQ(Tmpl()->CssName()->text(), "Nav");
  EXPECT_EQ(Shown("CBLinkStyle"), "crumb");
  EXPECT_EQ(Shown("CBNoLinkStyle"), "here");

  // Classes the set does not define: the link class shows as stored, the
  // other falls back to "--NoStyle--" and is stored so at the next save.
  d_.db.Exec("UPDATE blb SET blb=REPLACE(REPLACE(blb,'>crumb<','>gone<'),'>here<','>lost<') WHERE id_fk_rtree=" +
             std::to_string(id));
  Reopen("Styled");
  EXPECT_EQ(Shown("CBLinkStyle"), "gone");
  EXPECT_EQ(Shown("CBNoLinkStyle"), "--NoStyle--");
  PressSave();
  EXPECT_NE(Data(id, "sitestructmpl").find("<linkstyle>gone</linkstyle>"), std::string::npos);
  EXPECT_NE(Data(id, "sitestructmpl").find("<nolinkstyle>--NoStyle--</nolinkstyle>"), std::string::npos);
}

TEST_F(VirtPathFrameTest, AFailedReadShowsAnErrorAndNeverSavesOverTheStoredTemplate) {
  const int id = d_.AddRow("item", site(), "Kept", "sitestructmpl", 1, 1, "0002");
  const std::string stored = "<rootname>4B455054</rootname><spaceitem>9</spaceitem>";
  d_.AddPart(id, "sitestructmpl", stored);
  const int v0 = Vers(id);
  // The parts table unreadable: the read of the data fails, not just finds none.
  d_.db.Exec("RENAME TABLE blb TO blb_away");
  OpenTemplate("Kept");
  EXPECT_TRUE(Frame()->LoadFailed());
  EXPECT_FALSE(Frame()->SaveAction()->isEnabled());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].rfind("Error: The object could not be read from the database:", 0), 0u) << boxes_[0];
  UserSets("LERootName", "Lost");
  Frame()->ASaveToBase();  // as the data module's save command would
  d_.db.Exec("RENAME TABLE blb_away TO blb");
  EXPECT_EQ(Data(id, "sitestructmpl"), stored);
  EXPECT_EQ(Vers(id), v0);

  // Opened again with the database whole, it loads and saves as usual.
  Reopen("Kept");
  EXPECT_FALSE(Frame()->LoadFailed());
  EXPECT_TRUE(Frame()->SaveAction()->isEnabled());
  EXPECT_EQ(Shown("LERootName"), "KEPT");
  EXPECT_EQ(Spin("SESpaceItem"), 9);
  UserSets("LERootName", "Start");
  PressSave();
  EXPECT_NE(Data(id, "sitestructmpl").find("<rootname>5374617274</rootname>"), std::string::npos);
}

// Opens a template from its list in the band column as a user does.
void OpenFromList(TFMain& window, const std::string& list_name, const QString& name) {
  QListWidget* list = window.ListWidget(list_name);
  ASSERT_NE(list, nullptr) << list_name;
  testing::ShowControl(window, list);
  const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list->scrollToItem(found[0]);
  const QPoint at = list->visualItemRect(found[0]).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &release);
  QApplication::processEvents();
}

TEST_F(ObjectFramesTest, HtmlMenuTemplateShowsItsStoredOptionAndSavesItBack) {
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int fresh = d_.AddRow("item", site, "Plain look", "htmlmenutmpl", 0, 1, "");
  const int loaded = d_.AddRow("item", site, "Preloading look", "htmlmenutmpl", 0, 2, "0002");
  d_.AddPart(loaded, "htmlmenutmpl", "<preload>true</preload>");

  // A stored "true" shows ticked; the option and the name are shown, not edited.
  OpenFromList(W(), "LBHtmlMenuTemplate", "Preloading look");
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Frame()->objectName().toStdString(), "FrHtmlMenuItemTmpl");
  EXPECT_EQ(Shown("LEheader"), "Preloading look");
  EXPECT_TRUE(Control<QLineEdit>("LEheader")->isReadOnly());
  auto* preload = Control<QCheckBox>("ChBoxPreLoadHidden");
  ASSERT_NE(preload, nullptr);
  EXPECT_TRUE(preload->isChecked());
  EXPECT_FALSE(preload->isEnabled());
  EXPECT_EQ(preload->text().toStdString(), "Preload Hidden parts of Menu");
  testing::Screenshot(W(), "frame_FrHtmlMenuItemTmpl.png");
  const int loaded_vers = Vers(loaded);
  PressSave();
  EXPECT_EQ(Vers(loaded), loaded_vers);
  EXPECT_EQ(Data(loaded, "htmlmenutmpl"), "<preload>true</preload>");

  // The next template without data shows the default, not the last value,
  // and its first save stores it with the status a template always has.
  OpenFromList(W(), "LBHtmlMenuTemplate", "Plain look");
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Shown("LEheader"), "Plain look");
  EXPECT_EQ(Shown("ChBoxPreLoadHidden"), "false");
  const int fresh_vers = Vers(fresh);
  PressSave();
  EXPECT_EQ(Data(fresh, "htmlmenutmpl"), "<preload>false</preload>");
  EXPECT_EQ(Sst(fresh), "0002");
  EXPECT_EQ(Vers(fresh), fresh_vers + 1);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlMenuItemTmpl).Modif);
  PressSave();
  EXPECT_EQ(Vers(fresh), fresh_vers + 1);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Replaces a line edit's text by typing, as a user does.
void UserSetsIn(QLineEdit& edit, const QString& text) {
  edit.setFocus();
  edit.selectAll();
#ifdef LUMEN_HAVE_QTEST
  QTest::keyClicks(&edit, text);
#else
  edit.setText(text);
  emit edit.textEdited(text);
#endif
  QApplication::processEvents();
}

QStringList Entries(QComboBox& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.itemText(i);
  return out;
}

// Page folders: "News" at the top (with context "Shop"), "Deep" inside it.
struct FolderSite {
  int news = 0, deep = 0;
  explicit FolderSite(testing::DmDatabase& d) {
    const int site = std::stoi(d.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
    const int root = d.AddRoot(site, "HTMLPAGES", "htmlpage");
    news = d.AddRow("folder", root, "News", "htmlpage", 1, 1);
    deep = d.AddRow("folder", news, "Deep", "htmlpage", 2, 1);
    d.db.Exec("insert into contexts (id,name) values (3,'Staff'),(4,'Shop')");
    d.AddLink("itemcontx", 4, news);
  }
};

TFrObjectFolder* OpenFolder(TFMain& window, const QString& name) {
  QTreeWidget* pages = window.TreeWidget("TVPages");
  testing::ShowControl(window, pages);
  for (QTreeWidgetItemIterator it(pages); *it != nullptr; ++it) (*it)->setExpanded(true);
  QTreeWidgetItem* item = testing::FindItem(*pages, name);
  if (item == nullptr) return nullptr;
  testing::ClickItem(*pages, item);
  return window.EditingPane()->findChild<TFrObjectFolder*>();
}

TEST_F(ObjectFramesTest, FolderRenameKeepsTheVersionAndItsContextIsWrittenAtOnce) {
  FolderSite f(d_);
  TFrObjectFolder* frame = OpenFolder(W(), "News");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Name()->text(), "News");
  EXPECT_TRUE(frame->ContextPanel()->isVisible());
  // The administrator is offered every context; the folder's own is chosen.
  EXPECT_EQ(Entries(*frame->ContextList()), (QStringList{"Staff", "Shop"}));
  EXPECT_EQ(frame->ContextList()->currentText(), "Shop");
  testing::Screenshot(W(), "frame_FrObjectFolder.png");

  // Choosing and clearing the context write the link before any save.
  frame->ContextList()->setCurrentIndex(0);
  emit frame->ContextList()->activated(0);
  const std::string news = std::to_string(f.news);
  EXPECT_EQ(d_.db.Scalar("SELECT GROUP_CONCAT(uid) FROM used WHERE label='itemcontx' AND did=" + news), "3");
  frame->findChild<QPushButton*>("AClearItemContext")->click();
  EXPECT_EQ(d_.Count("used", "label='itemcontx' AND did=" + news), 0);
  EXPECT_EQ(frame->ContextList()->currentIndex(), -1);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectFolder).Modif);

  // A rename shows in the tree at once and is saved without a new version.
  const int v0 = Vers(f.news);
  frame->Name()->setFocus();
  frame->Name()->selectAll();
#ifdef LUMEN_HAVE_QTEST
  QTest::keyClicks(frame->Name(), "Latest");
#else
  frame->Name()->setText("Latest");
  emit frame->Name()->textEdited("Latest");
#endif
  EXPECT_NE(testing::FindItem(*W().TreeWidget("TVPages"), "Latest"), nullptr);
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectFolder).Modif);
  PressSaveIn(*frame);
  EXPECT_EQ(d_.db.Scalar("SELECT name FROM rtree WHERE id=" + news), "Latest");
  EXPECT_EQ(Vers(f.news), v0);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiObjectFolder).Modif);

  // A folder below the top has no context.
  frame = OpenFolder(W(), "Deep");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Name()->text(), "Deep");
  EXPECT_FALSE(frame->ContextPanel()->isVisible());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(ObjectFramesTest, FolderContextsFollowTheUsersRights) {
  FolderSite f(d_);
  testing::AddLoginOnlyUser(d_.db, 2, "editor", "pw2", "Editor");
  d_.db.Exec("INSERT INTO adml (label,fkr,fke,priv,stat) VALUES ('Contexts',0,2,'applycontx','y')");
  d_.AddLink("usercontx", 4, 2);
  testing::AddLoginOnlyUser(d_.db, 3, "reader", "pw3", "Reader");
  d_.AddLink("usercontx", 4, 3);
  struct Case {
    const char* login;
    const char* password;
    bool panel;
    QStringList offered;
  };
  const Case cases[] = {
      {"editor", "pw2", true, {"Shop"}},  // only the contexts linked to him
      {"reader", "pw3", false, {}},       // no right to apply contexts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login);
    app_.reset();
    app_ = std::make_unique<TLumdesk>();
    app_->RunStart([](TFStart& s) { s.Timer.setInterval(10); });
    app_->FMain().resize(1100, 800);
    testing::ScriptLogin(*app_, c.login, c.password);
    app_->FMain().Actions()->Action("AAuthorization")->trigger();
    TFrObjectFolder* frame = OpenFolder(W(), "News");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ContextPanel()->isVisible(), c.panel);
    if (c.panel) {
      EXPECT_EQ(Entries(*frame->ContextList()), c.offered);
      EXPECT_EQ(frame->ContextList()->currentText(), "Shop");
    }
  }
}

TEST_F(ObjectFramesTest, SiteStructureEntryLinksEachPageOnceAndRefusesFieldBreaks) {
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int root = d_.AddRoot(site, "HTMLPAGES", "htmlpage");
  const int home = d_.AddRow("item", root, "Home", "htmlpage", 1, 1, "0002");
  const int about = d_.AddRow("item", root, "About", "htmlpage", 1, 2, "0002");
  const std::string h = std::to_string(home), a = std::to_string(about);
  const int map = d_.AddRow("item", site, "Map", "sitestruc", 1, 1, "0002");
  d_.AddPart(map, "sitestruc", "Start;1;" + h + ";-1;\r\nInfo;2;" + a + ";-1;\r\nContact;3;-1;-1;\r\n");
  std::vector<int> answers;
  AnswerInTurn(answers);

  QTreeWidget* struc = W().TreeWidget("XnSiteStrucTreeView");
  ASSERT_NE(struc, nullptr);
  testing::ShowControl(W(), struc);
  QTreeWidgetItem* contact = testing::FindItem(*struc, "Contact");
  ASSERT_NE(contact, nullptr);
  testing::ClickItem(*struc, contact);
  auto* frame = W().EditingPane()->findChild<TFrSiteStrucItem*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Caption()->text(), "Contact");
  EXPECT_EQ(frame->LinkPanel()->text(), "");
  for (int pass = 0; pass < 2; ++pass)
    for (QTreeWidgetItemIterator it(frame->Pages()); *it != nullptr; ++it) (*it)->setExpanded(true);
  QTreeWidgetItem* home_node = testing::FindItem(*frame->Pages(), "Home");
  ASSERT_NE(home_node, nullptr);
  const int v0 = Vers(map);
  const std::string question =
      "Warning!: Selected page already exists\nin this structure!\ncontinuation to this operations is removed "
      "existing path\nthis page! Continue?";

  // "Home" stands in "Start": No leaves both entries as they were.
  answers = {0};
  testing::ClickItem(*frame->Pages(), home_node);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], question);
  EXPECT_EQ(frame->PageId(), -1);
  EXPECT_EQ(Dm().XnWebSiteStruc.SiteStrucItems().GetItem(0).URL, h);
  EXPECT_EQ(Dm().XnWebSiteStruc.SiteStrucItems().GetItem(2).URL, "-1");
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSiteStrucItem).Modif);

  // Yes moves the link: "Start" keeps its caption without a page.
  answers = {1};
  boxes_.clear();
  testing::ClickItem(*frame->Pages(), home_node);
  EXPECT_EQ(boxes_, std::vector<std::string>{question});
  EXPECT_EQ(frame->PageId(), home);
  EXPECT_EQ(frame->LinkPanel()->text(), "Home");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSiteStrucItem).Modif);

  // A caption holding a field or line break is refused and the last one kept.
  boxes_.clear();
  QApplication::clipboard()->setText("Reach;us");
  frame->Caption()->selectAll();
  frame->Caption()->paste();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Warning!: The text of a link can not hold \";\" or a line break.");
  EXPECT_EQ(frame->Caption()->text(), "Contact");
  EXPECT_EQ(Dm().XnWebSiteStruc.SiteStrucItems().GetItem(2).Caption, "Contact");
  for (const char* text : {"a;b", "a\nb", "a\rb"}) EXPECT_FALSE(XnEntryTextStorable(text)) << text;
  EXPECT_TRUE(XnEntryTextStorable("Reach us, \"now\""));
  UserSetsIn(*frame->Caption(), "Reach us");
  EXPECT_NE(testing::FindItem(*struc, "Reach us"), nullptr);
  testing::Screenshot(W(), "frame_FrSiteStrucItem.png");

  PressSaveIn(*frame);
  EXPECT_EQ(Data(map, "sitestruc"), "Start;1;;-1;\r\nInfo;2;" + a + ";-1;\r\nReach us;3;" + h + ";-1;\r\n");
  EXPECT_EQ(Vers(map), v0 + 1);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSiteStrucItem).Modif);

  // Clear unlinks the page; the structure differs from the saved copy again.
  frame->findChild<QAction*>("AClear")->trigger();
  EXPECT_EQ(frame->LinkPanel()->text(), "");
  EXPECT_EQ(Dm().XnWebSiteStruc.SiteStrucItems().GetItem(2).URL, "-1");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiSiteStrucItem).Modif);
}

TEST_F(ObjectFramesTest, HtmlMenuLinksAreReadAsTwoIds) {
  struct Case {
    const char* url;
    int first, second;
  };
  const Case cases[] = {{"12_-1_", 12, -1}, {"-1_-1_", -1, -1}, {"x_3_", 0, 3}, {"12_", -1, -1},
                        {"1_2_3_", -1, -1}, {"", -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(TFrHtmlMenuItem::ParseLink(c.url), std::make_pair(c.first, c.second)) << c.url;
  }
}

TEST_F(ObjectFramesTest, HtmlMenuEntryChoosesItsTextsAndMovesATextUsedElsewhereOnlyOnYes) {
  const int site = std::stoi(d_.db.Scalar("SELECT MIN(id) FROM rtree WHERE type='site'"));
  const int root = d_.AddRoot(site, "TEXT", "htmobjtext");
  const int logo = d_.AddRow("item", root, "Logo text", "htmobjtext", 1, 1, "0002");
  const int plain = d_.AddRow("item", root, "Plain text", "htmobjtext", 1, 2, "0002");
  const std::string l = std::to_string(logo), p = std::to_string(plain);
  const int menu = d_.AddRow("item", site, "Top", "htmlmenu", 1, 1, "0002");
  d_.AddPart(menu, "htmlmenu", "First;1;" + l + "_-1_;-1;\r\nSecond;2;-1_-1_;-1;\r\n");
  std::vector<int> answers;
  AnswerInTurn(answers);
  QTreeWidget* menu_tree = W().TreeWidget("XnWebMenuTreeView");
  ASSERT_NE(menu_tree, nullptr);
  testing::ShowControl(W(), menu_tree);
  auto open_entry = [&](const QString& caption) -> TFrHtmlMenuItem* {
    QTreeWidgetItem* node = testing::FindItem(*menu_tree, caption);
    if (node == nullptr) return nullptr;
    // The band column is not laid out offscreen, so the row is chosen as a
    // click chooses it: made current, then the tree's click signal.
    menu_tree->setCurrentItem(node);
    emit menu_tree->itemClicked(node, 0);
    QApplication::processEvents();
    return W().EditingPane()->findChild<TFrHtmlMenuItem*>();
  };
  const TXnWebSiteStrucCollection& items = Dm().XnHtmlMenuStruc.SiteStrucItems();
  TFrHtmlMenuItem* frame = open_entry("First");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Caption()->text(), "First");
  EXPECT_EQ(frame->LinkPanel()->text(), "Logo text");
  EXPECT_EQ(frame->LinkPanelCurr()->text(), "");
  for (int pass = 0; pass < 2; ++pass)
    for (QTreeWidgetItemIterator it(frame->Texts()); *it != nullptr; ++it) (*it)->setExpanded(true);
  auto choose = [&](int tab, const QString& text) {
    frame->Tabs()->setCurrentIndex(tab);
    QTreeWidgetItem* node = testing::FindItem(*frame->Texts(), text);
    ASSERT_NE(node, nullptr) << text.toStdString();
    testing::ClickItem(*frame->Texts(), node);
  };

  // The second tab sets the text shown on the entry's own page.
  choose(1, "Logo text");
  EXPECT_EQ(items.GetItem(0).URL, l + "_" + l + "_");
  EXPECT_EQ(frame->LinkPanelCurr()->text(), "Logo text");
  EXPECT_TRUE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlMenuItem).Modif);
  testing::Screenshot(W(), "frame_FrHtmlMenuItem.png");

  // An entry without a text takes one used elsewhere without a question.
  frame = open_entry("Second");
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->Caption()->text(), "Second");
  choose(0, "Logo text");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(items.GetItem(1).URL, l + "_-1_");
  choose(0, "Plain text");
  EXPECT_EQ(items.GetItem(1).URL, p + "_-1_");

  // With a text of its own, taking one that "First" shows asks: No keeps both.
  const std::string question =
      "Warning!: Selected Text Snipped already exists\r\nin this structure!\r\ncontinuation to this operations is "
      "removed existing path\r\nthis page! Continue?";
  answers = {0};
  choose(0, "Logo text");
  EXPECT_EQ(boxes_, std::vector<std::string>{question});
  EXPECT_EQ(items.GetItem(0).URL, l + "_" + l + "_");
  EXPECT_EQ(items.GetItem(1).URL, p + "_-1_");
  EXPECT_EQ(frame->TextIndex(), -1);
  EXPECT_EQ(frame->TextIndexCurr(), -1);

  // Yes empties the other entry's link and moves the text.
  frame = open_entry("Second");
  ASSERT_NE(frame, nullptr);
  answers = {1};
  boxes_.clear();
  choose(0, "Logo text");
  EXPECT_EQ(boxes_, std::vector<std::string>{question});
  EXPECT_EQ(items.GetItem(0).URL, "");
  EXPECT_EQ(items.GetItem(1).URL, l + "_-1_");

  const int v0 = Vers(menu);
  PressSaveIn(*frame);
  EXPECT_EQ(Data(menu, "htmlmenu"), "First;1;;-1;\r\nSecond;2;" + l + "_-1_;-1;\r\n");
  EXPECT_EQ(Vers(menu), v0 + 1);
  EXPECT_FALSE(Dm().XnModifWarn.ModifItems().GetItem(xnmiHtmlMenuItem).Modif);

  // "Clear" on the first panel drops the entry's text.
  frame->findChild<QAction*>("AClear")->trigger();
  EXPECT_EQ(items.GetItem(1).URL, "-1_-1_");
  EXPECT_EQ(frame->LinkPanel()->text(), "");
}

}  // namespace
}  // namespace lumen
