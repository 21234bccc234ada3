#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/edit_frame.h"

namespace lumen {

struct TDmContext;
class TDmCssCommands;
class TXnListControl;
class TXnModifWarn;
class TXnTreeView;

// Turns a click on a tree node or list entry into the one editing frame for
// that object's kind, closes it again, and answers the unsaved-change
// questions with the right save. At most one frame exists at a time.
//
// Frames come from the factory (the editor's frames, or fakes in tests);
// the context and the CSS commands must outlive this object.
class TDmFrames {
 public:
  TDmFrames(TDmContext& context, TDmCssCommands& css);
  TDmFrames(const TDmFrames&) = delete;
  TDmFrames& operator=(const TDmFrames&) = delete;
  ~TDmFrames();

  TXnFrameFactory Factory;
  // Shows the main menu (false) or the one with the text editor's commands.
  std::function<void(bool text_menu)> OnMenuChange;
  // The number of site languages (a page needs at least one).
  std::function<int()> LanguageCount;
  // Saves of the unsaved-change items that belong to dialogs, not frames.
  // Each answers whether it stored everything (the window said why when
  // not: its item then stays set).
  std::function<bool()> SaveConnection;      // item 0
  std::function<bool()> ApplyPreferences;    // item 1
  // The rich-text editor of the text frame shown (`rve`), or null.
  TXnRichEditor* rve = nullptr;

  TXnLUMGATEFrame CurrentLUMGATEFrame() const { return current_kind_; }
  TXnEditFrame* CurrentFrame() const { return frame_.get(); }

  // ASelectObject / ASelectObjectList.
  void ASelectObject(TXnTreeView& tree);
  void ASelectObjectList(TXnListControl& list);
  // Opens the frame for an `rtree` row (label and type as stored).
  void SelectByRow(int id, const std::string& label, const std::string& type, const std::string& name, int level);
  // Asks about unsaved changes, then frees the frame shown. False, with the
  // frame left as it is, when a save the user confirmed did not complete:
  // whatever was about to replace the frame must not go on.
  bool DeleteCurrentFrame();
  // Frees the frame shown without a question: the program is going, and
  // the frame's collaborators with it.
  void ReleaseFrame();
  // Makes the frame of `kind` current (reusing it when already shown).
  TXnEditFrame* ShowFrame(TXnLUMGATEFrame kind);
  // A tree node dragged into the editing pane, handed to the frame shown:
  // whether it is accepted there, and dropping it (false: nothing taken).
  bool FrameDragOver(const std::string& tree, int id);
  bool FrameDragDrop(const std::string& tree, int id);
  // The register's answer handler (TDM.XnModifWarnModifWarn). False when
  // the save that Yes ran did not complete (the flag is left set).
  bool ModifWarnAnswer(int index, bool& modif, int answer);
  // The answer handler bound to a register.
  void BindModifWarn(TXnModifWarn& warn);

 private:
  // The object chosen could not be looked up: says so, shows no frame.
  void NotRead();
  // A selection refused because the object shown could not be left: the
  // control clicked goes back to that object (or to nothing, when the object
  // was chosen elsewhere), and the data module's tree and list are again
  // the ones it was chosen in.
  void KeepSelection(TXnTreeView* clicked_tree, TXnListControl* clicked_list);
  void RunRecipe(TXnLUMGATEFrame kind, int id, const std::string& type, const std::string& name, int level);
  void LoadPicture(TXnEditFrame& frame, int id, const std::string& name);
  bool SiteHasLanguage();

  TDmContext& ctx_;
  TDmCssCommands& css_;
  std::unique_ptr<TXnEditFrame> frame_;
  TXnLUMGATEFrame current_kind_ = xnlumgateNONE;
  // Where the object of CurrentSelectId was chosen: a tree or a list (the
  // main window's, not owned).
  TXnTreeView* chosen_tree_ = nullptr;
  TXnListControl* chosen_list_ = nullptr;
};

}  // namespace lumen
