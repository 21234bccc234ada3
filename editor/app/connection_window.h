#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "editor/ui/qt_window_geometry.h"
#include "foundation/connect_params.h"
#include "foundation/params_store.h"
#include "foundation/run.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace lumen {

class TXnModifWarn;
class TXnPromptService;
class TXnSCoder;
class IniDocument;

// `TXnPanDBParams`: one labelled input per parameter of ConnectParams (a
// line edit, masked for passwords; a drop-down of the choices otherwise),
// laid out by the design's offsets. ConnectParams and XnSCoder are not
// owned and must outlive the panel while set.
class TXnPanDBParams : public QWidget {
 public:
  explicit TXnPanDBParams(QWidget* parent = nullptr);

  int LeftLabel = 8, TopLabel = 8, TopElement = 24, Delta = 48, WidthElement = 193;
  TConnectParams* ConnectParams = nullptr;
  TXnSCoder* XnSCoder = nullptr;
  // Fired by each input's change with the input's parameter index.
  std::function<void(int index)> OnChangeElements;

  bool IsValid() const { return ConnectParams != nullptr && XnSCoder != nullptr; }
  // Rebuilds the inputs for the parameters (nothing when not valid).
  void Activate();
  // Frees every input; the height becomes 50.
  void DeleteElements();
  int ElementCount() const { return static_cast<int>(inputs_.size()); }
  QWidget* Element(int index) const { return inputs_.at(static_cast<size_t>(index)); }
  // The text of each input (the chosen entry of a drop-down).
  std::vector<std::string> Values() const;
  // Writes profile `profile` of kind `db_type` with the inputs' values.
  void SaveToIniFile(IniDocument& doc, const std::string& profile, int db_type) const;
  // Activate, then each input takes its stored value.
  void LoadFromIniFile(const IniDocument& doc, const std::string& profile);

 private:
  std::vector<QWidget*> inputs_;
  std::vector<QWidget*> labels_;
};

// `TFNewConn`: names a new profile; "Add New" is on for a name that is not
// empty and not listed, compared without case.
class TFNewConn : public QDialog {
 public:
  // `prompt` (when given) tells why a name is refused.
  TFNewConn(const std::vector<std::string>& listed, TXnPromptService* prompt = nullptr, QWidget* parent = nullptr);
  QLineEdit* Name() const { return name_; }
  QPushButton* AddNew() const { return add_; }

  // Closes with the name only when it can name a profile; otherwise the
  // reason is told and the dialog stays open.
  void accept() override;

 private:
  QLineEdit* name_;
  QPushButton* add_;
  TXnPromptService* prompt_;
};

// `TFSetConnection`: the connection profiles of the editor's ini file.
// The ini file, the scrambler and the prompt service are not owned and must
// outlive the window.
class TFSetConnection : public QDialog {
 public:
  TFSetConnection(TCheckIniFile& ini, TXnSCoder& scoder, TXnPromptService& prompt, QWidget* parent = nullptr);
  ~TFSetConnection() override;

  QComboBox* ConName() const { return con_name_; }
  QComboBox* DbType() const { return db_type_; }
  QCheckBox* DefaultConnection() const { return default_; }
  TXnPanDBParams* Panel() const { return panel_; }
  QPushButton* Button(const QString& caption) const;
  // Runs instead of the modal "New Connection" dialog (tests name profiles).
  std::function<void(TFNewConn& dialog)> OnNewConnection;
  // The editor's unsaved-change register (not owned; may be null): a change
  // not saved marks its item "Connection", and closing asks through it,
  // whose Yes runs the save; a save answered Yes there that did not
  // complete keeps the window open. Without it the window asks itself.
  TXnModifWarn* ModifWarn = nullptr;

  void AButNew();
  // Writes the profile shown to the ini file; false, with a message and the
  // profile left unsaved, when a setting was refused or the file could not
  // be written.
  bool AButSave();
  void AButDelete();
  void AButTest();
  void AButDone();
  void CBConNameChange();
  void CBoxDBTypeChange();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReadProfiles();
  // Lists the profiles and chooses the default one; "New" when none is left.
  void ChooseDefaultProfile();
  void ParameterChanged();
  void SetUnsaved(bool unsaved);
  std::string Profile() const;

  TCheckIniFile& ini_;
  TXnSCoder& scoder_;
  TXnPromptService& prompt_;
  TConnectParams kind_params_;  // the parameter set of the chosen driver
  TXnRun run_;                  // the window's own runner for "Test"
  QComboBox* con_name_;
  QComboBox* db_type_;
  QCheckBox* default_;
  TXnPanDBParams* panel_;
  QPushButton *new_, *save_, *delete_, *test_, *done_;
  bool opened_ = false;
  TXnWidgetGeometry geometry_{*this};
  TXnParamsStore position_;  // "setconnectionform"
};

}  // namespace lumen
