#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/objects/builder/data_frame.h"

class QComboBox;
class QListWidget;
class QStackedWidget;
class QToolButton;

namespace lumen {

class TXnListWidgetAdapter;
class TXnObjectPicker;

// What the page server does with a submitted form: an ordered sequence of
// actions stored as "a17;b-1;c42;", each a letter and the id of its target
// (mail link, result pages, URLs, code, registration settings) or the fixed
// "b-1" save-to-database action. Every target is also a "faction" link.
class TFrHtmlFormAction final : public TXnDataFrame {
 public:
  TFrHtmlFormAction(TDM& dm, QWidget* pane);
  ~TFrHtmlFormAction() override;

  void Init() override;

  // The sequence text of the stored items.
  std::string SequencePack() const;
  // The stored items of `text`; targets missing or of another kind dropped.
  void SequenceUnpack(const std::string& text);
  // The object's "faction" links rewritten from the items.

  void AAddSequence();
  void ADeleteSequence();
  // Exchanges the selected entry with the one at `to`.
  void AMove(int to);

  const std::vector<std::string>& Items() const { return items_; }
  int CurrentElementId() const { return current_element_; }
  QListWidget* Sequence() const { return list_; }
  QComboBox* Action() const { return action_; }
  QToolButton* Button(const std::string& hint) const;

 protected:
  void AfterShow() override;
  void BeforeCollect() override;
  bool StageLinks() override;
  std::string Status(const std::string& stored) const override;

 private:
  void ACBoxActionChange();
  void AActionSequenceClick();
  void AGetSequenceItemClick();
  void Picked(int kind, int id);
  void Append(const std::string& item, const std::string& entry);
  void Changed();

  std::vector<std::string> items_;
  int current_element_ = 0;
  QListWidget* list_;
  QComboBox* action_;
  QStackedWidget* detail_;
  std::vector<class QLineEdit*> current_;  // per kind; null for "Save To Base"
  std::vector<TXnObjectPicker*> trees_;
  QListWidget* reg_list_;
  std::unique_ptr<TXnListWidgetAdapter> reg_adapter_;
  QToolButton *add_, *delete_, *first_, *up_, *down_, *last_;
};

const TXnFrameSpec& FormActionSpec();

}  // namespace lumen
