#pragma once

#include <QWidget>
#include <string>

#include "editor/core/module/edit_frame.h"

class QAction;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace lumen {

class TDM;

// A folder of any object tree: its name, saved without a version step, and
// for a top-level folder the access context that decides which editor users
// see it. The context link is written as soon as it is chosen or cleared.
class TFrObjectFolder final : public QWidget, public TXnEditFrame {
 public:
  TFrObjectFolder(TDM& dm, QWidget* pane);

  void SetObjectName(const std::string& name) override;
  void SetLevel(int level) override { current_level_ = level; }
  void SetObjectId(int id) override { current_folder_id_ = id; }
  void Init() override;
  void ASaveToBase() override;

  void AGetContexts();
  void AGetItemContext();
  void ASetContext(int index);
  void AClearItemContext();

  int CurrentContext() const { return current_context_; }
  QLineEdit* Name() const { return name_; }
  QWidget* ContextPanel() const { return context_panel_; }
  QComboBox* ContextList() const { return contexts_; }
  QAction* SaveAction() const { return save_; }

 private:
  TDM& dm_;
  int current_folder_id_ = 0;
  int current_level_ = 0;
  int current_context_ = -1;
  QFormLayout* form_;
  QLineEdit* name_;
  QWidget* context_panel_;
  QComboBox* contexts_;
  QPushButton* clear_;
  QAction* save_;
};

}  // namespace lumen
