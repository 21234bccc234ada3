#include "editor/app/lumdesk_app.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "editor/app/admin_dialogs.h"
#include "editor/app/css_styles_dialog.h"
#include "editor/app/dialog_opener.h"
#include "editor/app/login_dialog.h"
#include "editor/app/main_window.h"
#include "editor/app/pending_frame.h"
#include "editor/app/start_window.h"
#include "editor/app/stat_frames.h"
#include "editor/core/admin/connection_profiles.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/properties/dialog.h"
#include "editor/objects/frames/content_frames.h"
#include "editor/objects/pickers/picture_picker.h"
#include "editor/objects/frames/menus/js_menu_template_frame.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/ui/edit_commands.h"
#include "editor/ui/action_binding.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_popup_menu.h"
#include "editor/ui/xn_re_actions.h"
#include "richtext/edit/vellum_edit.h"
#include "richtext/model/code_page_setting.h"
#include "platform/canvas_qt/qt_canvas.h"
#include "richtext/tools/table/item.h"

namespace lumen {

TLumdesk::TLumdesk() {
  QApplication::setApplicationName("Lumenforge");
  // Site text is bytes in the code page the ini names, or else in the one
  // the site's languages call for once a site is opened: it must be known
  // before the first text crosses into a widget.
  // (A missing or unreadable ini reads as empty: windows-1251 until then.)
  ini_.SetIniFile();
  const int named_code_page = NamedCodePage(ini_.Open());
  LoadCodePageSetting(ini_.Open());
  // Every reader of stored text (the editor, the read-only previews and
  // pickers, the synchronizing window's converters) makes its items through
  // one registry: the item classes beyond the fixed kinds go into it before
  // any document is read.
  RegisterXNTableItem();
  scoder_.SetCoder(xnctCosCode);
  main_ = std::make_unique<TFMain>(ini_);
  prompt_.SetParent(main_.get());
  dm_ = std::make_unique<TDM>(&prompt_, main_.get(), &ticker_);
  dm_->Languages.IniCodePage = named_code_page;
  // Page objects that show a caption (form buttons, fields) draw it with the
  // screen's fonts.
  picture_surface_ = std::make_unique<QtCanvas>();
  dm_->XNRStyle.Sheet().XnCanvas = picture_surface_.get();
  main_->AttachDataModule(*dm_);
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

  TXnAuthorization& auth = dm_->XnAuthorization;
  auth.SetXnSCoder(&scoder_);
  auth.SetRootKeyConnection(xnrrkINIFILE);
  dm_->RunLoginDialog = [this] {
    TFAuthorization dialog(*dm_, main_.get());
    if (OnLoginDialog) OnLoginDialog(dialog);
    dialog.exec();
  };
  dialogs_ = std::make_unique<TXnDialogOpener>(*dm_, prompt_, ini_, scoder_, main_.get());
  dm_->SetDialogs([this](const std::string& name) { dialogs_->Open(name); },
                  [this](const std::string& name) { return dialogs_->Missing(name); });
  dm_->Css.AskFolderName = [this](std::string& name) {
    TFFolderName dialog(name, &dm_->CheckIniFile, main_.get());
    if (dialog.exec() != QDialog::Accepted) return false;
    name = dialog.Name();
    return true;
  };
  // An object whose editing frame is not built yet says what it is and that
  // its editor comes later.
  dm_->Frames.Factory = [this](TXnLUMGATEFrame kind) -> std::unique_ptr<TXnEditFrame> {
    if (auto frame = MakeObjectFrame(*dm_, main_->EditingPane(), kind)) {
      if (auto* menu_template = dynamic_cast<TFrMenuTemplate*>(frame.get())) {
        menu_template->EditFonts = [this, menu_template](std::vector<std::string>& fonts) {
          return XnEditFontList(fonts, prompt_, &dm_->CheckIniFile, menu_template);
        };
      }
      if (auto* text = dynamic_cast<TFrObjectText*>(frame.get())) {
        TXnTextFrameTools tools;
        tools.Actions = editor_actions_.get();
        tools.EditorQActions = editor_qactions_.get();
        tools.ModuleQActions = main_->Actions();
        tools.Popup = editor_popup_.get();
        tools.PropertyDialog = [this] { return add_objects_.get(); };
        text->Bind(tools);
      }
      return frame;
    }
    if (auto frame = MakeStatFrame(*dm_, main_->EditingPane(), kind)) return frame;
    return std::make_unique<TFrPending>(kind, main_->EditingPane());
  };
  dm_->Dialogs.CloseMainWindow = [this] { main_->CloseAfterQuit(); };
  dm_->Dialogs.ReleasePropertyDialog = [this] {
    if (add_objects_) add_objects_->ReleaseBindings();
  };
  edit_ = std::make_unique<TXnEditCommands>(dm_->AM);
  main_->OnFocusOrEditMenu = [this] { edit_->Update(); };
  dm_->AM.SetHandler("AHelp", [this] { AHelp(); });

  editor_actions_ = std::make_unique<TXnEditorActions>(prompt_, main_.get());
  // Table and cell properties go to the property dialog once it exists.
  auto properties = [this](bool cell, TCustomXnVellumEdit* ed, int item_no, TXNTableItemInfo* table) {
    if (!add_objects_ || ed == nullptr) return;
    const bool ready = cell ? add_objects_->SetCell(ed, table, item_no) : add_objects_->SetTable(ed, table, item_no);
    if (!ready) return;
    add_objects_->ShowModal();
    bool ok = false;
    add_objects_->GetPressed(ok);
    if (ok) ed->Change();
  };
  editor_actions_->OnTableProperties = [properties](TCustomXnVellumEdit* ed, int item_no, TXNTableItemInfo* table) {
    properties(false, ed, item_no, table);
  };
  editor_actions_->OnCellProperties = [properties](TCustomXnVellumEdit* ed, int item_no, TXNTableItemInfo* table) {
    properties(true, ed, item_no, table);
  };
  editor_qactions_ = std::make_unique<TXnQActionBinding>(
      editor_actions_->AM(), main_.get(),
      [this](const std::string& what) { prompt_.MessageBox(what, "Error", kMbOk | kMbIconStop); });
  BindModuleEditorCommands();
  editor_popup_ = std::make_unique<TXnAPopupMenu>(main_.get());
  editor_popup_->SetActions(editor_actions_.get(), editor_qactions_.get());
  idle_.setInterval(250);
  QObject::connect(&idle_, &QTimer::timeout, [this] { editor_actions_->UpdateAll(); });
  idle_.start();
}

TLumdesk::~TLumdesk() {
  // The frame shown is bound to the editor commands, the property dialog
  // and the module: it goes before any of them.
  dm_->Frames.ReleaseFrame();
  // The window's controls and QActions are bound to the data module: they
  // are let go first, then the module, then the window.
  main_->OnFocusOrEditMenu = nullptr;
  main_->DetachDataModule();
  idle_.stop();
  dm_->Dialogs.SetPropertyDialog(nullptr);
  add_objects_.reset();
  editor_popup_.reset();
  editor_qactions_.reset();
  editor_actions_.reset();
  edit_.reset();
  dialogs_.reset();
  dm_.reset();
  picture_surface_.reset();
  main_.reset();
}

QUrl TLumdesk::HelpPage() {
  return QUrl::fromLocalFile(QApplication::applicationDirPath() + "/help/lumdesk.html");
}

void TLumdesk::AHelp() {
  const QUrl page = HelpPage();
  if (!QFileInfo::exists(page.toLocalFile())) {
    prompt_.MessageBox("The help page " + FromQString(page.toLocalFile()) + " is missing.", "Error",
                       kMbOk | kMbIconStop);
    return;
  }
  if (!OpenUrl(page)) {
    prompt_.MessageBox("No browser opened the help page " + FromQString(page.toLocalFile()) + ".", "Error",
                       kMbOk | kMbIconStop);
  }
}

void TLumdesk::BindModuleEditorCommands() {
  // The module's rich-text commands are the editor command set's: they run
  // on the editor it resolves (the text frame's) and show its state.
  TXnActionList& module = dm_->AM;
  TXnActionList& editor = editor_actions_->AM();
  for (int i = 0; i < module.Count(); ++i) {
    TXnAction& mine = module[i];
    TXnAction* theirs = editor.Find(mine.Name());
    if (theirs == nullptr || !mine.Category().starts_with("XnVellum")) continue;
    const std::string name(mine.Name());
    mine.SetMissing("");
    mine.SetHandler([this, name] { editor_actions_->Execute(name); });
    mine.SetEnabled(theirs->Usable());
    mine.SetChecked(theirs->Checked());
    theirs->OnChange = [&mine, shown = std::move(theirs->OnChange)](TXnAction& a) {
      if (shown) shown(a);
      mine.SetEnabled(a.Usable());
      mine.SetChecked(a.Checked());
    };
  }
  main_->UseEditorActions(*editor_qactions_);
  // The text menu's Edit shows the editor commands' state of the moment.
  for (QAction* top : main_->MainMenuText()->actions()) {
    if (top->menu() != nullptr && top->text() == "Edit") {
      QObject::connect(top->menu(), &QMenu::aboutToShow, top->menu(), [this] {
        if (editor_actions_) editor_actions_->UpdateAll();
      });
    }
  }
}

void TLumdesk::CreateAddObjectsToRich() {
  if (add_objects_) return;
  add_objects_ = std::make_unique<TFAddObjectsToRich>(*dm_, &ini_, main_.get());
  add_objects_->TableCommands = editor_actions_.get();
  add_objects_->EditCssStyle = [this](int id, const std::string& name) {
    TFCssStyles editor(dm_->XnRun, dm_->XnBlobDataExchange, &dm_->XnAdml, prompt_, &ini_, add_objects_.get());
    editor.SetStyle(id, name);
    editor.PickPicture() = [this](int current) { return TFLoadTriPict::Pick(*dm_, current, add_objects_.get()); };
    editor.LoadPicture() = [this](int picture, TXnImageControl& control) {
      dm_->Pictures.LoadPictFromBase(picture, &control);
    };
    editor.AInitialize();
    editor.exec();
  };
  dm_->Dialogs.SetPropertyDialog(add_objects_.get());
}

void TLumdesk::RunStart(const std::function<void(TFStart&)>& configure) {
  TFStart start(main_.get());
  // The dialog's creation is what lets the start window close.
  start.CreatePropertyDialog = [this](TFStart& s) {
    CreateAddObjectsToRich();
    s.CanStartprog = true;
  };
  if (configure) configure(start);
  start.exec();
  main_->LoadGeometry();
}

}  // namespace lumen
