/*
 * Edits the database connection profiles kept in the ini file: choosing, creating, saving,
 * deleting and testing them. The window, its parameter panel and the test run share one parameter
 * set, kind_params_; it is filled for a database kind first, and the panel then builds one control
 * for each parameter. Values go from the controls to an ini section when saved, or into
 * kind_params_ when tested. Edits in the panel come back through OnChangeElements, which marks the
 * profile unsaved, so code that fills the controls has to clear that mark afterwards.
 */
#include "editor/app/connection_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/core/admin/connection_profiles.h"
#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/binding/modif_warn.h"
#include "editor/core/controls/list_helpers.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"
#include "foundation/authorization.h"
#include "foundation/ini_file.h"
#include "foundation/scrambler.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Splits at each semicolon and keeps empty pieces: "a;b;" gives "a", "b" and "", and an empty text
// gives one empty choice.
std::vector<std::string> Choices(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ';') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

}  // namespace

// ---- parameter panel ------------------------------------------------------------

TXnPanDBParams::TXnPanDBParams(QWidget* parent) : QWidget(parent) { setFixedHeight(50); }

// Deleting a child widget also takes it out of its Qt parent, so only the two lists are left to
// empty. Pointers got earlier from Element are invalid after this.
void TXnPanDBParams::DeleteElements() {
  for (QWidget* w : inputs_) delete w;
  for (QWidget* w : labels_) delete w;
  inputs_.clear();
  labels_.clear();
  setFixedHeight(50);
}

// Rebuilds the controls from ConnectParams, dropping whatever was typed. Control i belongs to
// parameter i, and saving, loading and testing all rely on that order. When IsValid fails, the old
// controls stay.
void TXnPanDBParams::Activate() {
  if (!IsValid()) return;
  DeleteElements();
  const TConParams& params = ConnectParams->ConParameters();
  setFixedHeight(params.Count() * Delta + 16);
  for (int i = 0; i < params.Count(); ++i) {
    const TConParam& p = params.GetItem(i);
    auto* label = new QLabel(ToQString(p.Caption()), this);
    label->setProperty("tag", 1000);
    label->move(LeftLabel, i * Delta + TopLabel);
    label->show();
    labels_.push_back(label);
    QWidget* input;
    if (p.ParamState() == TIniParClass::cpComboBox || p.ParamState() == TIniParClass::cpBoolean) {
      auto* box = new QComboBox(this);
      for (const std::string& choice : Choices(p.ValueActive())) box->addItem(ToQString(choice));
      // The default is selected before the signal is connected, so building the panel does not
      // count as an edit. A default that is not among the choices gives index -1, which leaves the
      // box with no selection.
      box->setCurrentIndex(box->findText(ToQString(p.DefValue())));
      connect(box, &QComboBox::currentIndexChanged, this, [this, i] {
        if (OnChangeElements) OnChangeElements(i);
      });
      input = box;
    } else {
      auto* edit = NewFreeTextEdit();
      edit->setParent(this);
      if (p.ParamState() == TIniParClass::cpEditPass) edit->setEchoMode(QLineEdit::Password);
      connect(edit, &QLineEdit::textChanged, this, [this, i] {
        if (OnChangeElements) OnChangeElements(i);
      });
      input = edit;
    }
    label->setBuddy(input);
    input->setProperty("tag", i);
    input->setGeometry(LeftLabel, i * Delta + TopElement, WidthElement, input->sizeHint().height());
    input->show();
    inputs_.push_back(input);
  }
}

// Returns the values in parameter order. Boxes and edits are converted differently: typed text
// becomes one byte a character, which is why AButSave checks it against Latin-1 first.
std::vector<std::string> TXnPanDBParams::Values() const {
  std::vector<std::string> out;
  for (QWidget* w : inputs_) {
    if (auto* box = qobject_cast<QComboBox*>(w)) out.push_back(FromQString(box->currentText()));
    else out.push_back(Latin1FromQString(static_cast<QLineEdit*>(w)->text()));
  }
  return out;
}

// Changes only the document in memory; the caller writes it to disk.
void TXnPanDBParams::SaveToIniFile(IniDocument& doc, const std::string& profile, int db_type) const {
  if (!IsValid()) return;
  SaveProfile(doc, profile, {db_type, Values()}, *XnSCoder);
}

void TXnPanDBParams::LoadFromIniFile(const IniDocument& doc, const std::string& profile) {
  // The controls are rebuilt first, so they match the current parameter set before values are put
  // in by index. The change signals are connected by then, so each value that differs from the
  // fresh control's is reported through OnChangeElements.
  Activate();
  if (!IsValid()) return;
  const std::string section = XnProfileSection(profile);
  const TConParams& params = ConnectParams->ConParameters();
  for (size_t i = 0; i < inputs_.size(); ++i) {
    const std::string key = params.GetItem(static_cast<int>(i)).ParamName();
    if (auto* box = qobject_cast<QComboBox*>(inputs_[i])) {
      const std::string v = XnSCoder->Decrypt(DecHexString(doc.ReadString(section, key, "-1")));
      // A stored value that is no longer among the choices leaves the box with no selection.
      box->setCurrentIndex(box->findText(ToQString(v)));
    } else {
      // A missing key reads as empty text. The decrypted bytes are taken as Latin-1, the
      // counterpart of Values.
      static_cast<QLineEdit*>(inputs_[i])->setText(
          Latin1ToQString(XnSCoder->Decrypt(DecHexString(doc.ReadString(section, key, "")))));
    }
  }
}

// ---- new profile --------------------------------------------------------------

TFNewConn::TFNewConn(const std::vector<std::string>& listed, TXnPromptService* prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  setWindowTitle("New Connection");
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addWidget(new QLabel("Connection Name"));
  name_ = NewFreeTextEdit();
  layout->addWidget(name_);
  auto* row = new QHBoxLayout;
  add_ = new QPushButton("Add New");
  add_->setDefault(true);
  add_->setEnabled(false);
  auto* cancel = new QPushButton("Cancel");
  row->addStretch(1);
  row->addWidget(add_);
  row->addWidget(cancel);
  layout->addLayout(row);
  TXnNamedEntries entries;
  for (const std::string& n : listed) entries.push_back({n, 0});
  // The entries are captured by copy, because the handler goes on running after the constructor's
  // local list is gone.
  connect(name_, &QLineEdit::textChanged, this, [this, entries] {
    TXnCheckNameExist check;
    check.SetStringName(FromQString(name_->text()));
    check.Action(-1, entries);
    // The profile's name is a section of the ini: kept as site text.
    add_->setEnabled(check.CanInsert() && FitsCodePage(name_->text()));
  });
  connect(add_, &QPushButton::clicked, this, &TFNewConn::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The last check on the name, made when the dialog is confirmed and not at each keystroke. An
// empty refusal means the name is accepted; otherwise the dialog stays open with the focus back on
// the name, silently if there is no prompt service.
void TFNewConn::accept() {
  const std::string refusal = XnProfileNameRefusal(FromQString(name_->text()));
  if (!refusal.empty()) {
    if (prompt_ != nullptr) prompt_->MessageBox(refusal, "Warning!", kMbOk | kMbIconWarning);
    name_->setFocus();
    return;
  }
  QDialog::accept();
}

// ---- profile window -------------------------------------------------------------

TFSetConnection::TFSetConnection(TCheckIniFile& ini, TXnSCoder& scoder, TXnPromptService& prompt, QWidget* parent)
    : QDialog(parent), ini_(ini), scoder_(scoder), prompt_(prompt) {
  setWindowTitle("SetConnection");
  // The run keeps working on kind_params_, so AButTest only has to fill that set before it tests.
  run_.SetConnectParams(&kind_params_);
  auto* layout = new QGridLayout(XnDialogPanel(this));
  // The window follows the parameter panel, whose height depends on the kind.
  // The window takes its panel's size: it follows the panel's content.
  this->layout()->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(new QLabel("Connection Name"), 0, 0);
  con_name_ = new QComboBox;
  layout->addWidget(con_name_, 0, 1);
  layout->addWidget(new QLabel("Database Type"), 1, 0);
  db_type_ = new QComboBox;
  for (const TXnDbKind& k : XnDbKinds()) db_type_->addItem(QString::fromUtf8(k.DriverEntry.data(), k.DriverEntry.size()));
  // Adding the first item selects it, so the selection is cleared here. The position in this list
  // serves as the database kind's number throughout the window.
  db_type_->setCurrentIndex(-1);
  db_type_->setEnabled(false);
  layout->addWidget(db_type_, 1, 1);
  default_ = new QCheckBox("Default Connection");
  layout->addWidget(default_, 2, 1);
  panel_ = new TXnPanDBParams;
  panel_->ConnectParams = &kind_params_;
  panel_->XnSCoder = &scoder_;
  panel_->setMinimumWidth(panel_->WidthElement + 2 * panel_->LeftLabel);
  layout->addWidget(panel_, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  new_ = new QPushButton("New");
  save_ = new QPushButton("Save");
  delete_ = new QPushButton("Delete");
  test_ = new QPushButton("Test");
  done_ = new QPushButton("Done");
  for (QPushButton* b : {new_, save_, delete_, test_, done_}) buttons->addWidget(b);
  layout->addLayout(buttons, 4, 0, 1, 2);
  save_->setEnabled(false);
  test_->setEnabled(false);

  connect(new_, &QPushButton::clicked, this, [this] { AButNew(); });
  connect(save_, &QPushButton::clicked, this, [this] { AButSave(); });
  connect(delete_, &QPushButton::clicked, this, [this] { AButDelete(); });
  connect(test_, &QPushButton::clicked, this, [this] { AButTest(); });
  connect(done_, &QPushButton::clicked, this, [this] { AButDone(); });
  // "activated" and "clicked" come from the user only. Selections and ticks set by code do not run
  // these handlers, so ChooseDefaultProfile calls CBConNameChange itself.
  connect(con_name_, &QComboBox::activated, this, [this] { CBConNameChange(); });
  connect(db_type_, &QComboBox::activated, this, [this] { CBoxDBTypeChange(); });
  connect(default_, &QCheckBox::clicked, this, [this] { SetUnsaved(true); });
  panel_->OnChangeElements = [this](int) { ParameterChanged(); };
  SetupFormGeometryStore(position_, "setconnectionform", ini_, geometry_);
}

TFSetConnection::~TFSetConnection() = default;

QPushButton* TFSetConnection::Button(const QString& caption) const {
  for (QPushButton* b : {new_, save_, delete_, test_, done_})
    if (b->text() == caption) return b;
  return nullptr;
}

std::string TFSetConnection::Profile() const { return FromQString(con_name_->currentText()); }

void TFSetConnection::ReadProfiles() {
  // The login's reader: the window lists exactly the profiles it offers.
  TXnAuthorization reader;
  std::vector<std::string> names;
  int db_type = 1;
  reader.ReadConnectionNames(names, db_type);
  con_name_->clear();
  for (const std::string& name : names) con_name_->addItem(ToQString(name));
}

// Rereads the profiles and shows the default one, or the first if the ini names none that is
// listed. With no profiles at all it goes straight to creating one.
void TFSetConnection::ChooseDefaultProfile() {
  ReadProfiles();
  if (con_name_->count() == 0) return AButNew();
  const IniDocument doc = ini_.Open().Load();
  // MatchFixedString ignores case, so a default stored as "main" finds the profile "Main".
  // CBConNameChange compares the names the same way.
  const int def = con_name_->findText(ToQString(lumen::DefaultConnection(doc)), Qt::MatchFixedString);
  con_name_->setCurrentIndex(def < 0 ? 0 : def);
  CBConNameChange();
}

void TFSetConnection::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (opened_) return;
  // Set before the work below, which may open the New Connection dialog. Showing the window again
  // later does not reload the profile over the user's edits.
  opened_ = true;
  ini_.Activate();  // the file exists from here on
  try {
    // Failing to restore the window's position must not keep the window from opening.
    position_.GetStoreParameters();
  } catch (const std::exception&) {
  }
  ChooseDefaultProfile();
}

// Keeps the Save button and the register's item in step. Without a register, the button's enabled
// state is the only record of unsaved edits, and closeEvent reads it.
void TFSetConnection::SetUnsaved(bool unsaved) {
  save_->setEnabled(unsaved);
  if (ModifWarn != nullptr) ModifWarn->SetModif(xnmiConnection, unsaved);
}

void TFSetConnection::ParameterChanged() {
  // Choosing another type would rebuild the panel and lose the edit, so the type is locked from
  // the first change on.
  db_type_->setEnabled(false);
  SetUnsaved(true);
  test_->setEnabled(true);
  delete_->setEnabled(!default_->isChecked());
}

// Loads the selected profile into the controls. If it can not be read, the message is shown and
// the controls keep their earlier contents.
void TFSetConnection::CBConNameChange() {
  const IniDocument doc = ini_.Open().Load();
  const std::string profile = Profile();
  int kind = -1;
  try {
    kind = LoadProfile(doc, profile, scoder_).DbType;
  } catch (const std::exception& e) {
    prompt_.MessageBox(e.what(), "Error", kMbOk | kMbIconStop);
    return;
  }
  // A kind outside the list shows as no type: with four kinds, a stored 7 becomes -1.
  db_type_->setCurrentIndex(kind >= 0 && kind < db_type_->count() ? kind : -1);
  // This has to come before the panel loads, because the panel builds its controls from
  // kind_params_.
  FillKindParams(kind, kind_params_);
  panel_->LoadFromIniFile(doc, profile);
  const bool is_default = EqualsIgnoreCase(lumen::DefaultConnection(doc), profile);
  default_->setChecked(is_default);
  // The default profile can not be unticked; it stops being the default when another profile is
  // saved as such.
  default_->setEnabled(!is_default);
  // Loading the values may have run ParameterChanged for each control, so the unsaved mark and the
  // Delete and Test buttons are set only now.
  SetUnsaved(false);
  delete_->setEnabled(!is_default);
  test_->setEnabled(true);
}

void TFSetConnection::CBoxDBTypeChange() {
  FillKindParams(db_type_->currentIndex(), kind_params_);
  // Activate keeps the old controls when the panel is not valid, so they are removed here in any
  // case.
  panel_->DeleteElements();
  panel_->Activate();
  // Picking a type is not yet an edit: Save and Test wait until a parameter is changed.
  SetUnsaved(false);
  test_->setEnabled(false);
}

void TFSetConnection::AButNew() {
  // The names come from the combo box and not from the ini, so a profile added but not yet saved
  // counts as taken too.
  std::vector<std::string> listed;
  for (int i = 0; i < con_name_->count(); ++i) listed.push_back(FromQString(con_name_->itemText(i)));
  TFNewConn dialog(listed, &prompt_, this);
  if (OnNewConnection) OnNewConnection(dialog);
  else dialog.exec();
  if (dialog.result() == QDialog::Accepted) {
    con_name_->addItem(dialog.Name()->text());
    // Selecting by code does not run CBConNameChange, so nothing is read for a profile that has no
    // section yet. The type starts empty and unlocked, and choosing one builds the panel.
    con_name_->setCurrentIndex(con_name_->count() - 1);
    db_type_->setEnabled(true);
    db_type_->setCurrentIndex(-1);
    panel_->DeleteElements();
  }
  // Saving a new profile always makes it the default.
  default_->setChecked(true);
  default_->setEnabled(false);
  test_->setEnabled(false);
  delete_->setEnabled(false);
  SetUnsaved(false);
}

// Returns true only once the file is written. The ini is loaded afresh, changed in memory and
// saved whole, so the other profiles' sections are carried over.
bool TFSetConnection::AButSave() {
  // The settings are kept one byte a character (Latin-1), as the login
  // reads them: a character Latin-1 lacks would come back as "?".
  for (int i = 0; i < panel_->ElementCount(); ++i) {
    // The cast gives null for combo boxes, so only typed text is checked.
    auto* edit = qobject_cast<QLineEdit*>(panel_->Element(i));
    if (edit != nullptr && !FitsLatin1(edit->text())) {
      prompt_.MessageBox("The connection settings can hold Latin-1 letters, digits and signs only.", "Warning!",
                         kMbOk | kMbIconWarning);
      edit->setFocus();
      return false;
    }
  }
  ini_.Activate();
  IniFile file = ini_.Open();
  IniDocument doc = file.Load();
  try {
    // A value the file can not hold as written throws before anything is
    // saved.
    panel_->SaveToIniFile(doc, Profile(), db_type_->currentIndex());
    if (default_->isChecked()) SetDefaultConnection(doc, Profile());
    file.Save(doc);
  } catch (const std::exception& e) {
    // The profile stays unsaved, so closing asks again.
    prompt_.MessageBox(std::string("The connection could not be saved:\n") + e.what(), "Error",
                       kMbOk | kMbIconStop);
    return false;
  }
  // The profile is now the stored default, which may be neither unticked nor deleted.
  if (default_->isChecked()) {
    default_->setEnabled(false);
    delete_->setEnabled(false);
  }
  SetUnsaved(false);
  new_->setEnabled(true);
  con_name_->setEnabled(true);
  return true;
}

void TFSetConnection::AButDelete() {
  try {
    ini_.Open().EraseSection(XnProfileSection(Profile()));
  } catch (const std::exception& e) {
    prompt_.MessageBox(std::string("The connection could not be deleted:\n") + e.what(), "Error",
                       kMbOk | kMbIconStop);
    return;
  }
  // Rebuilds the list without the erased profile and moves on to the default one, or to the New
  // Connection dialog if none is left.
  ChooseDefaultProfile();
}

// Tests the values on screen without saving them. The parameters are refilled for the chosen kind
// and then overwritten one by one from the panel.
void TFSetConnection::AButTest() {
  if (db_type_->currentIndex() >= 0) FillKindParams(db_type_->currentIndex(), kind_params_);
  TConParams& params = kind_params_.ConParameters();
  // The values are matched to parameters by index alone, so the counts must agree before the loop
  // reads them.
  if (panel_->ElementCount() != params.Count()) {
    prompt_.MessageBox("Parameters Error!", "Error of Database Parameters!", kMbOk);
    return;
  }
  const std::vector<std::string> values = panel_->Values();
  for (int i = 0; i < params.Count(); ++i) params.GetItem(i).SetParameter(values[static_cast<size_t>(i)]);
  bool ok = false;
  std::string reason;
  // Without this, a failure that gives no reason of its own could show the one from an earlier
  // test.
  run_.ClearLastError();
  try {
    ok = run_.TestConnection();
    reason = run_.LastError();
  } catch (const std::exception& e) {
    ok = false;
    reason = e.what();
  }
  if (ok) {
    prompt_.MessageBox("Connection is Succesful!", "Successful", kMbOk);
  } else {
    // The server's own words tell a wrong password from a wrong port.
    prompt_.MessageBox("Connection is Not Succesful!" + (reason.empty() ? std::string() : "\n" + reason),
                       "Not Succesful", kMbOk);
  }
}

// Goes through closeEvent, so Done and the close box ask the same questions.
void TFSetConnection::AButDone() { close(); }

void TFSetConnection::closeEvent(QCloseEvent* event) {
  if (ModifWarn != nullptr) {
    // The editor's questions; Yes to "Connection" saves this window. A save
    // that did not complete leaves the profile unsaved: the window stays
    // open with it, for a Save once the cause is gone. The questions' walk
    // may also stop at a later item, which is not this window's.
    if (!ModifWarn->Activate() && ModifWarn->IsModif(xnmiConnection)) {
      event->ignore();
      return;
    }
    // Edits that were not saved are given up here, so the register does not keep an item for a
    // closed window.
    SetUnsaved(false);
  } else if (save_->isEnabled() &&
             prompt_.MessageBox("Save current information on connection?", "Save Change?",
                                kMbYesNo | kMbIconQuestion) == kIdYes) {
    AButSave();
  }
  try {
    position_.SetStoreParameters();
  } catch (const std::exception&) {
  }
  event->accept();
}

}  // namespace lumen
