/*
 * Puts the question of each flagged item to the user through the prompt service and hands the
 * answer to OnModifWarn, which acts on it. SetModif sets the flag that Activate tests, while
 * WarnCaption and WarnFlags turn an item's settings into the box's title and flag word. The
 * handler can end the walk by calling CancelLeaving, which Activate checks after each event.
 */
#include "editor/core/binding/modif_warn.h"

#include <stdexcept>

#include "editor/core/base/prompt_service.h"

namespace lumen {

void TXnModifWarn::SetModif(int Index, bool Modif) {
  if (Index < 0 || Index >= items_.Count()) return;
  TXnModifItem& item = items_.GetItem(Index);
  item.Modif = Modif;
  if (items_.OnItemChange) items_.OnItemChange(item);
}

std::string TXnModifWarn::WarnCaption(const TXnModifItem& item) {
  if (!item.CaptionWarn.empty()) return item.CaptionWarn;
  switch (item.WarnPict) {
    case xnmwpWARNING:
      return std::string(CAPTWARNING);
    case xnmwpINFORMATION:
      return std::string(CAPTINFORMATION);
    case xnmwpQUESTION:
      return std::string(CAPTQUESTION);
    default:
      return std::string();
  }
}

unsigned TXnModifWarn::WarnFlags(const TXnModifItem& item) {
  unsigned buttons = kMbOk;
  switch (item.WarnButtons) {
    case xnmwbNONE:
    case xnmwbOK:
      buttons = kMbOk;
      break;
    case xnmwbABORTRETRYIGNORE:
      buttons = kMbAbortRetryIgnore;
      break;
    case xnmwbOKCANCEL:
      buttons = kMbOkCancel;
      break;
    case xnmwbYESNO:
      buttons = kMbYesNo;
      break;
    case xnmwbYESNOCANCEL:
      buttons = kMbYesNoCancel;
      break;
  }
  // Both tables are indexed by enum value, so their order must match TXnModifWarnPict and
  // TXnModifWarnDefault. An item with default settings gives kMbYesNo + kMbIconQuestion +
  // kMbDefButton1.
  static constexpr unsigned kIcons[] = {0, kMbIconWarning, kMbIconInformation, kMbIconQuestion, kMbIconStop};
  static constexpr unsigned kDefaults[] = {kMbDefButton1, kMbDefButton2, kMbDefButton3, kMbDefButton4};
  return buttons + kIcons[item.WarnPict] + kDefaults[item.WarnDefault];
}

bool TXnModifWarn::Activate() {
  int answer = kIdOk;  // carried over to items that ask nothing
  // Reset here so that a cancel from an earlier call does not stop this walk.
  leaving_cancelled_ = false;
  for (int i = 0; i < items_.Count(); ++i) {
    TXnModifItem& item = items_.GetItem(i);
    if (!item.Modif) continue;
    if (item.ShowWarn && prompt_) {
      std::string text;
      for (size_t l = 0; l < item.MessageWarn.size(); ++l) text += (l ? "\n" : "") + item.MessageWarn[l];
      answer = prompt_->MessageBox(text, WarnCaption(item), WarnFlags(item));
    }
    // The flag goes by reference: the walk itself does not clear it, so it stays set unless the
    // handler changes it.
    if (OnModifWarn) OnModifWarn(*this, i, item.Modif, answer);
    if (leaving_cancelled_) return false;
  }
  return true;
}

void SetupDataModuleModifItems(TXnModifWarn& warn) {
  for (const TXnModifItemText& text : kXnModifItemTexts) {
    TXnModifItem& item = warn.ModifItems().Add();
    item.ObjectName = text.ObjectName;
    if (!text.MessageWarn.empty()) item.MessageWarn.emplace_back(text.MessageWarn);
    item.CaptionWarn = text.CaptionWarn;
  }
}

}  // namespace lumen
