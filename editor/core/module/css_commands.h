#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumen {

struct TDmContext;
class TXnListControl;
class TXnStyleSheet;
class TXnTreeView;

// The CSS style chooser as the data module sees it (the chooser dialog
// implements it): its tree of style objects and the style it has selected.
class TXnCssChooser {
 public:
  virtual ~TXnCssChooser() = default;
  virtual TXnTreeView& Tree() = 0;
  virtual void SetSelectedStyleId(int id) = 0;
  // Writes the link of the chooser's kind from its page to the selected style.
  virtual void ApplyStyleToPage() {}
  virtual void SaveSettings() {}
  virtual void Close() {}
};

// The `used` label by which an object edited in a frame of `kind` names
// its CSS style set ("csstext", "csssearcht", ...); empty for frames whose
// objects use no style set.
std::string XnCssApplyLabel(int kind);

// The data module's style commands: making sure a CSS style object exists,
// resolving the style of a text (with the loaded style sheet cached by the
// style object's id and version), class lists for the frames' style combos
// and the chooser's edit command.
//
// The context must outlive this object; the style sheet may be null (no
// rich-text engine), then only the database side runs.
class TDmCssCommands {
 public:
  TDmCssCommands(TDmContext& context, TXnStyleSheet* sheet) : ctx_(context), sheet_(sheet) {}

  // Creates the folder "CSS STYLES" and the style "Css Styles 1" under the
  // site row when the database holds no style object; nothing without a
  // site row.
  void ACreateIfNoTabStyle();

  // The style object of text `text_id` (its "csstext" link; a text without
  // one is linked to the first style object) loaded into the style sheet
  // unless that id and version are loaded already. Returns the style id (-1
  // when there is none) and sets `name` to its name.
  int ResolveTextStyle(int text_id, std::string& name);

  // Reads style object `id`'s selectors into CurrentCssClass; returns its
  // name ("" when there is no such row).
  std::string SelectCssClassList(int id);
  // Fills a style combo with the class selectors (those beginning with ".")
  // without their dot; with `add_no_style` "--NoStyle--" comes first and is
  // selected.
  void SetClassListComboBox(TXnListControl& combo, bool add_no_style) const;
  // Selects the entry equal to `css_class`, or entry 0.
  static void SetDataCss(TXnListControl& combo, const std::string& css_class);
  const std::vector<std::string>& CurrentCssClass() const { return current_css_class_; }
  TXnStyleSheet* Sheet() const { return sheet_; }
  // Empties the style sheet (at logout). The set loaded last is forgotten
  // with it, so the next text to resolve its style loads its set again,
  // though its id and version are the same.
  void ClearSheet();
  // The rich-text engine's sheet, once there is one (not owned).
  void SetSheet(TXnStyleSheet* sheet) { sheet_ = sheet; }

  // The chooser's "Edit": a style object opens the style editor; a folder is
  // renamed through the folder-name question, in the tree and in the
  // database. `edit_style` (id, name) opens the editor; `ask_folder_name`
  // (in/out name) answers whether OK was pressed.
  // The chooser while it is open (set and cleared by the chooser dialog).
  TXnCssChooser* Chooser = nullptr;
  // The style editor (id, name) and the folder-name question used by Edit.
  std::function<void(int, const std::string&)> EditStyle;
  std::function<bool(std::string&)> AskFolderName;

  // Binds "Edit", "Apply" and "Done" of the chooser's popup menu.
  void BindActions();
  // How many times the chooser's "Apply" ran: a frame that opened the
  // chooser learns from it whether a set was applied before it closed.
  int Applies() const { return applies_; }

  void AEditStyle(TXnCssChooser& chooser, const std::function<void(int, const std::string&)>& edit_style,
                  const std::function<bool(std::string&)>& ask_folder_name);

 private:
  TDmContext& ctx_;
  TXnStyleSheet* sheet_;  // not owned; may be null
  std::vector<std::string> current_css_class_;
  int applies_ = 0;
};

}  // namespace lumen
