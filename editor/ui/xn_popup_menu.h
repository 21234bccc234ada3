#pragma once

// The editor's pop-up menu `TXnAPopupMenu`: it holds no fixed entries and
// rebuilds itself from the editor commands each time it opens, after what
// lies at the caret.

#include <QMenu>
#include <string>
#include <string_view>

namespace lumen {

class TCustomXnVellumEdit;
class TXnEditorActions;
class TXnQActionBinding;

// The caption of the properties entry for a caret kind (item style), or
// empty when the kind gets none.
std::string_view XnItemPropertiesCaption(int style);

class TXnAPopupMenu : public QMenu {
 public:
  explicit TXnAPopupMenu(QWidget* parent = nullptr) : QMenu(parent) {}
  // The command set and its QActions; both must outlive the menu. Null
  // (the default) leaves the menu closed.
  void SetActions(TXnEditorActions* actions, const TXnQActionBinding* binding);
  // Rebuilds the entries for `editor` (the control the menu opens on;
  // null: none).
  void Rebuild(TCustomXnVellumEdit* editor);
  // Rebuilds and opens the menu at the screen point; nothing without
  // commands.
  void Popup(int X, int Y, TCustomXnVellumEdit* editor);
  // Appends the command's entry (under `caption` when not empty); nothing
  // for a command the set does not have.
  void AddAction(std::string_view name, std::string_view caption = {});
  // Appends a separator unless the menu is empty or ends with one.
  void AddSeparator();

 private:
  TXnEditorActions* actions_ = nullptr;
  const TXnQActionBinding* binding_ = nullptr;
};

}  // namespace lumen
