#pragma once

#include <functional>
#include <map>
#include <string>

namespace lumen {

class TXnActionEnableManage;
class TXnActionList;
class TXnMainWindow;
class TXnDBTreeViewExpand;
class TXnDbObjectService;
class TXnDragObject;
class TXnListControl;
class TXnPromptService;

class TXnAdml;
class TXnBlobDataExchange;
class TXnModifWarn;
class TXnParamsStore;
class TXnRun;
class TXnTagUtils;
class TXnTreeView;
class TXnUsed;

// What the data module's controllers share: references to the module's
// components (not owned; the module owns them and outlives the controllers)
// and the module's state that more than one controller reads or writes.
struct TDmContext {
  TXnRun* XnRun = nullptr;
  TXnRun* XnRunAlt = nullptr;  // for queries while XnRun holds rows
  TXnUsed* XnUsed = nullptr;
  TXnAdml* XnAdml = nullptr;
  TXnTagUtils* XnTagUtils = nullptr;
  TXnBlobDataExchange* XnBlobDataExchange = nullptr;
  TXnModifWarn* XnModifWarn = nullptr;
  TXnParamsStore* XnParamsStore = nullptr;
  TXnPromptService* Prompt = nullptr;
  TXnActionList* AM = nullptr;
  TXnActionEnableManage* XnAEM = nullptr;
  TXnMainWindow* Window = nullptr;  // null without a display
  TXnDbObjectService* XnDbObjectService = nullptr;
  TXnDBTreeViewExpand* XnDBTreeViewExpand = nullptr;
  TXnDragObject* XnDragObject = nullptr;

  // The main window's trees and lists by component name ("TVPages",
  // "LBSearchTemplate", ...); registered by the window, not owned.
  std::map<std::string, TXnTreeView*, std::less<>> Trees;
  std::map<std::string, TXnListControl*, std::less<>> Lists;
  TXnTreeView* Tree(const std::string& name) const {
    auto it = Trees.find(name);
    return it == Trees.end() ? nullptr : it->second;
  }
  TXnListControl* List(const std::string& name) const {
    auto it = Lists.find(name);
    return it == Lists.end() ? nullptr : it->second;
  }

  // Closes the editing frame shown (the frame controller's; none in tools
  // that show no frames). False when it stays: a save confirmed on leaving
  // it did not complete.
  std::function<bool()> DeleteCurrentFrame;
  // Marks a tree's or list's status item as not filled.
  std::function<void(int index)> ClearStatus;

  int currentSiteNum = 0;            // `rtree` id of the site row, 0 for none
  int CurrentSelectId = 0;           // object last selected in a tree or list
  TXnTreeView* TreeView = nullptr;   // tree last used to select an object
  TXnListControl* SelectedList = nullptr;  // list last used to select an object
  int CurrentTreeAbsoluteIndex = -1; // its selected node
  int CurrentSiteStruc = 0;
  int CurrentHtmlMenuStruc = 0;
  int CurrentCssId = -1;
  int CurrentCssVersion = -1;
  unsigned iAvailableFileSize = 0;   // KB
};

}  // namespace lumen
