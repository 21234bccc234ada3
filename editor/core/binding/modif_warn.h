#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/base/item_collection.h"

namespace lumen {

enum TXnModifWarnButtons {
  xnmwbNONE,
  xnmwbOK,
  xnmwbABORTRETRYIGNORE,
  xnmwbOKCANCEL,
  xnmwbYESNO,
  xnmwbYESNOCANCEL,
};
enum TXnModifWarnPict { xnmwpNONE, xnmwpWARNING, xnmwpINFORMATION, xnmwpQUESTION, xnmwpSTOP };
enum TXnModifWarnDefault { xnmwdBUT1, xnmwdBUT2, xnmwdBUT3, xnmwdBUT4 };

// One editable thing of the editor: its unsaved-change flag and the question
// asked before it is left.
struct TXnModifItem {
  std::string ObjectName;
  std::vector<std::string> MessageWarn;  // joined with line breaks
  std::string CaptionWarn;               // empty: the picture's own caption
  bool Modif = false;
  bool ModifAfterAction = false;  // stored only
  bool ShowWarn = true;
  TXnModifWarnButtons WarnButtons = xnmwbYESNO;
  TXnModifWarnPict WarnPict = xnmwpQUESTION;
  TXnModifWarnDefault WarnDefault = xnmwdBUT1;
};

// The owned items of a register, in index order.
class TXnModifCollection : public TXnItemCollection<TXnModifItem> {
 public:
  using TItemChangeEvent = std::function<void(TXnModifItem& item)>;
  // Fired after an item's flag was changed through the register.
  TItemChangeEvent OnItemChange;
};

class TXnPromptService;

// The unsaved-change register: one item per editable thing (a connection
// profile, the site preferences, each kind of editing frame), flagged by its
// owner while it holds unsaved changes.
//
// Not copyable. The prompt service is not owned and must outlive the
// register or be cleared with SetPromptService(nullptr).
class TXnModifWarn {
 public:
  // (register, item index, the item's Modif flag itself, answer code)
  using TXnModifWarnEvent =
      std::function<void(TXnModifWarn& sender, int Index, bool& DoModif, int WarnResult)>;

  TXnModifWarn() = default;
  TXnModifWarn(const TXnModifWarn&) = delete;
  TXnModifWarn& operator=(const TXnModifWarn&) = delete;

  TXnModifCollection& ModifItems() { return items_; }
  const TXnModifCollection& ModifItems() const { return items_; }

  // Sets item Index's flag; an index outside the items is ignored.
  void SetModif(int Index, bool Modif);
  // Item Index's flag; false for an index outside the items.
  bool IsModif(int Index) const { return Index >= 0 && Index < items_.Count() && items_.GetItem(Index).Modif; }

  TXnPromptService* PromptService() const { return prompt_; }
  void SetPromptService(TXnPromptService* prompt) { prompt_ = prompt; }

  // Asks about every flagged item in index order and fires OnModifWarn for
  // each with the answer: the box's answer code, or for an item that asks
  // nothing (ShowWarn off) the answer of the last box of this call, 1 (OK)
  // when none was shown. Without a prompt service nothing is shown, as
  // though every item had ShowWarn off.
  //
  // Returns whether what the caller is about to leave may be left: false
  // when the handler called CancelLeaving (a save the user confirmed did
  // not complete). The walk stops there; later items keep their flags and
  // are asked next time.
  bool Activate();

  // Called by the OnModifWarn handler when the save it ran for the item did
  // not complete: the edit is still only on screen, so whatever asked must
  // not go on and drop it.
  void CancelLeaving() { leaving_cancelled_ = true; }

  // The caption an item's box shows: CaptionWarn, or its icon's caption.
  static std::string WarnCaption(const TXnModifItem& item);
  // The flag word of an item's box: buttons + icon + default button.
  static unsigned WarnFlags(const TXnModifItem& item);

  TXnModifWarnEvent OnModifWarn;

 private:
  TXnModifCollection items_;
  TXnPromptService* prompt_ = nullptr;  // not owned
  bool leaving_cancelled_ = false;      // set by the handler during Activate
};

// Fills `warn` with the data module's 36 items (indexes as TXnModifIndex).
void SetupDataModuleModifItems(TXnModifWarn& warn);

}  // namespace lumen
