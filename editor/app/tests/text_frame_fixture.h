#pragma once

// Lumdesk as main builds it, logged in as the webmaster, with a site that
// has a style set "Plain", a TEXTS folder and a TEMPLATES folder: the
// ground of the tests that open a text in its frame and edit it as a user
// does.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/lumdesk_app.h"
#include "editor/app/main_window.h"
#include "editor/app/testing/lumdesk_fixture.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/testing/dm_fixture.h"
#include "richtext/edit/vellum_edit.h"
#include "testing/offscreen_app.h"

namespace lumen::testing {

// Opens object `id` of the editor database `d` in lumdesk from the tree
// `tree_name` (texts or text templates), as a user's click does.
inline void OpenFromTree(TLumdesk& app, DmDatabase& d, int id, const char* tree_name = "TVTextObjects") {
  QTreeWidget* tree = app.FMain().TreeWidget(tree_name);
  ASSERT_NE(tree, nullptr);
  ShowControl(app.FMain(), tree);
  // The tree is filled afresh, so rows added since show.
  const bool texts = tree_name == std::string("TVTextObjects");
  app.DM().Trees.ClearStatusControl(texts ? xnsiTVTextObject : xnsiTTTextObjectTmpl);
  app.DM().AM.Execute(texts ? "AFillTVTextObject" : "AFillTVTextTmplObject");
  for (int pass = 0; pass < 2; ++pass)
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) (*it)->setExpanded(true);
  const QString name = QString::fromStdString(d.db.Scalar("SELECT name FROM rtree WHERE id=" + std::to_string(id)));
  QTreeWidgetItem* item = FindItem(*tree, name);
  ASSERT_NE(item, nullptr) << name.toStdString();
  ClickItem(*tree, item);
}

// The text frame `app` shows, or null.
inline TFrObjectText* TextFrameOf(TLumdesk& app) {
  return dynamic_cast<TFrObjectText*>(app.DM().Frames.CurrentFrame());
}
// Closes the frame shown and opens text `id` afresh from its tree, so that
// it shows what is stored.
inline void ReopenText(TLumdesk& app, DmDatabase& d, int id) {
  app.DM().Frames.DeleteCurrentFrame();
  OpenFromTree(app, d, id);
  ASSERT_NE(TextFrameOf(app), nullptr);
}
// The open text's own Save, as its toolbar button runs it.
inline void SaveText(TLumdesk& app) {
  TFrObjectText* frame = TextFrameOf(app);
  ASSERT_NE(frame, nullptr);
  QAction* save = frame->findChild<QAction*>("ASaveToBase");
  ASSERT_NE(save, nullptr);
  save->trigger();
}

class TextFrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OffscreenApp();
    app_ = std::make_unique<TLumdesk>();
    site_ = d_.AddSite("Demo");
    const int styles = d_.AddRoot(site_, "CSS STYLES", "htmobjcss");
    css_ = d_.AddRow("item", styles, "Plain", "htmobjcss", 1, 1, "0002");
    d_.AddPart(css_, "htmobjcss",
               "<css c0=\".big\" c1=\".note\" c2=\"h1\" count=\"3\" />"
               "<big><fontstyle fontsize=\"24\" fontcolor=\"#0000FF\" /></big>");
    texts_ = d_.AddRoot(site_, "TEXTS", "htmobjtext");
    tmpls_ = d_.AddRoot(site_, "TEMPLATES", "tmplobjtext");
    RecordBoxesAnsweringOkOrNo(*app_, boxes_);
    StartAndLogIn(*app_, "webmaster");
  }
  void TearDown() override { app_.reset(); }

  TFMain& W() { return app_->FMain(); }
  TDM& Dm() { return app_->DM(); }
  TXnEditorActions& A() { return app_->EditorActions(); }
  TFrObjectText* Frame() { return TextFrameOf(*app_); }
  TXnVellumEdit& Ed() { return *Frame()->Vellum(); }
  TXNEditXNData& Data() { return Ed().EditData(); }

  // Opens object `id` from its tree as a user does.
  void Open(int id, const char* tree_name = "TVTextObjects") {
    OpenFromTree(*app_, d_, id, tree_name);
    ASSERT_NE(Frame(), nullptr);
  }
  void Save() { SaveText(*app_); }
  // The QAction of a program command in one of the frame's menus.
  static QAction* InMenu(QMenu& menu, const std::string& name) {
    for (QAction* a : menu.actions()) {
      if (a->objectName().toStdString() == name) return a;
      if (a->menu() != nullptr)
        if (QAction* inner = InMenu(*a->menu(), name)) return inner;
    }
    return nullptr;
  }

  // Whether a box titled "Warning!" was shown, and every box shown.
  bool Warned() const {
    for (const std::string& b : boxes_)
      if (b.rfind("Warning!: ", 0) == 0) return true;
    return false;
  }
  std::string Said() const {
    std::string out;
    for (const std::string& b : boxes_) out += "[" + b + "] ";
    return out;
  }

  DmDatabase d_;
  LumdeskIni ini_{d_.db};
  std::unique_ptr<TLumdesk> app_;
  std::vector<std::string> boxes_;
  int site_ = 0, css_ = 0, texts_ = 0, tmpls_ = 0;
};

}  // namespace lumen::testing
