#pragma once

#include <string>
#include <vector>

namespace lumen {

struct TDmContext;
class TXnTreeView;

// The data module's commands that create, delete and move site objects in
// the object trees: the new, "New Folder" and "Delete" entries of the trees'
// popup menus and dragging a node onto a folder with Alt held. Rows are
// written by the object service; this class decides what is created where,
// what is asked and what is refused.
//
// The context must outlive this object. Questions go through the context's
// prompt service; without one every question counts as answered No.
class TDmObjectCommands {
 public:
  explicit TDmObjectCommands(TDmContext& context);
  TDmObjectCommands(const TDmObjectCommands&) = delete;
  TDmObjectCommands& operator=(const TDmObjectCommands&) = delete;

  // Binds the new, new-folder and delete commands of the command set to
  // their handlers (the trees are looked up by name when a command runs).
  void BindActions();

  // A new item of `type` at the last mouse position of `tree`; without a
  // site row it offers to create one instead. The new item's id, or -1.
  int NewObject(TXnTreeView& tree, const std::string& type, const std::string& caption,
                 const std::string& root_name);
  // Offers to create the site record (runs AMPref on Yes).
  void NoSite();
  // A sub-folder in the folder under the last mouse position; nothing when
  // that is no folder.
  void NewObjectFolder(TXnTreeView& tree);
  // Deletes the node under the last mouse position with its subtree; after
  // a deletion closes the frame (when asked to) and clears the given
  // unsaved-change items.
  void DeleteHtmObjects(TXnTreeView& tree, const std::vector<int>& modif_items, bool close_frame);

  // --- Mouse and drag, called by the main window for every object tree ----
  // Runs the unsaved-change questions and records the cursor and the source
  // tree. True when a drag starts (left button with Alt on a node).
  // `refused` (when given) tells whether a save confirmed in the questions
  // did not complete: the press must then choose nothing.
  bool MouseDown(TXnTreeView& tree, bool left_button, bool alt, int x, int y, bool* refused = nullptr);
  void MouseMove(TXnTreeView& tree, int x, int y);
  // Whether a drop at (x, y) is accepted; the answer is kept for the drop.
  bool DragOver(TXnTreeView& tree, const TXnTreeView& source, int x, int y);
  bool IsDragValid(TXnTreeView& tree);
  // Writes an accepted move: the row goes under the target folder as its
  // last child, and so does its node. False when nothing was moved.
  bool DragDrop(TXnTreeView& tree, const TXnTreeView& source, int x, int y);

  // Answers of the object service's two checks.
  void OnEmptyFolder(int count, bool& stop);
  void OnObjectUse(const std::vector<std::string>& ids, bool& stop);
  // A delete refused because a read it needed failed.
  void TellDeleteReadFailed(const std::string& what);
  // A delete whose write failed: what it had not reached is kept.
  void TellDeleteFailed(const std::string& failure);
  // A "New" that made nothing (or only the kind's root folder).
  void TellNewFailed(const std::string& failure);

 private:
  bool Ask(const std::string& text, const std::string& caption);

  TDmContext& ctx_;
};

}  // namespace lumen
