#pragma once

#include <memory>
#include <string>

#include "editor/core/binding/field_list_lang.h"
#include "editor/objects/builder/data_frame.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace lumen {

class TXnColorPair;
class TXnLangCombo;
class TXnPictureSlot;

// A poll: for every site language its own answer options (each with the
// colour of its result bar) and vote button, a caption or a picture. Only
// the language shown at the last save is a main value; the rest are kept
// per language and all of them are written at each save.
class TFrVotes final : public TXnDataFrame {
 public:
  TFrVotes(TDM& dm, QWidget* pane);
  ~TFrVotes() override;

  // The colour of the n-th option added (n from 1): a cycle of 20.
  static int CycleColor(int n);

  // Showing the language chosen in "Language:".
  void AChangeLang();
  void AAddQuestion();
  void AEditQuestion();
  void ADeleteQuestion();
  void AMoveQuestion(int by);

  TXnLangCombo* Lang() const { return lang_; }
  QListWidget* Questions() const { return list_; }
  QLineEdit* Question() const { return question_; }
  TXnColorPair* Color() const { return color_; }
  TXnPictureSlot* Picture() const { return picture_; }

 protected:
  void AfterShow() override;
  void BeforeCollect() override;

 private:
  void SubToForm(int item, const TXnDFMValue& value);
  void Report(int item, const std::string& value);
  void AUpdateDataframe();
  void ALBQuestionList();
  void ASetColorData();
  void PictureChanged();
  void EnableButtons();

  TXnFieldListLangSource langs_;
  TXnLangCombo* lang_;
  QListWidget* list_;
  QLineEdit* question_;
  QPushButton *add_, *edit_, *delete_;
  QToolButton *up_, *down_;
  TXnColorPair* color_;
  QLineEdit* button_text_;
  TXnPictureSlot* picture_;
  QSpinBox *width_, *height_;
  std::string quest_;  // the language's stored option texts while showing it
  bool showing_ = false;
};

const TXnFrameSpec& VotesSpec();

}  // namespace lumen
