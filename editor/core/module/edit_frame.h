#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/content/web_menu_items.h"

namespace lumen {

// The rich-text editor control of a text frame; opaque to the data module.
class TXnRichEditor;

// What the data module asks of an editing frame. The frames themselves (page,
// link, content, block, form, statistics and style editors) implement it;
// each step a frame has no use for keeps its empty default. The data module
// calls the steps in the fixed order of each frame kind's recipe.
class TXnEditFrame {
 public:
  virtual ~TXnEditFrame() = default;

  virtual void AInit() {}                          // once, right after creation
  virtual void Init() {}                           // reset to an empty object
  virtual void SetObjectId(int /*id*/) {}
  virtual void SetObjectName(const std::string& /*name*/) {}
  virtual void SetLevel(int /*level*/) {}          // folder frame
  virtual void SetFileType(const std::string& /*type*/) {}  // file-object frame
  // Link frame: kind 1..9 of "weblinkfile".."weblinkwais", the label of its
  // address field and whether its "more" command is enabled.
  virtual void SetLinkKind(int /*kind*/, const std::string& /*address_label*/, bool /*more*/) {}
  // Text frames and the search template: the CSS style object and its name.
  virtual void SetStyle(int /*css_id*/, const std::string& /*css_name*/) {}
  virtual void SetFormatFirst() {}                 // text frames' format list
  virtual void SelectTmplMenu(int /*id*/) {}       // JavaScript menu template
  // Picture frame: empties the picture, then gets the stored picture bytes.
  virtual void ClearPicture() {}
  virtual void SetPicture(const std::string& /*bytes*/) {}
  virtual void AImageSize() {}
  virtual void ClearPictureModified() {}
  virtual void AGetDataFromBase() {}               // load the object
  // A read failed while the frame was shown its object, in the frame's own
  // load or in the reads around it: the frame keeps what it could show but
  // stores nothing (every command that writes disabled) until an object
  // loads without a failure. The frame dispatch clears it as an object
  // starts to open and sets it when a read failed; setting it tells the
  // user.
  virtual bool ReadFailed() const { return false; }
  virtual void SetReadFailed(bool /*failed*/) {}
  virtual void ASaveToBase() {}                    // save (or the save-request command)
  virtual void ClearDocument() {}                  // text frames, before they go
  virtual TXnRichEditor* Editor() { return nullptr; }
  // Text frames: redraw the view from its cache with the view's own
  // table-border mode.
  virtual void RefreshFromCache() {}
  // A node of an object tree dragged over the frame (the tree's component
  // name and the node's `rtree` id): whether the frame takes it, and taking
  // it. Frames that refer to other objects (pages, menus, pictures) accept
  // the kinds they refer to; the default takes nothing.
  virtual bool AcceptsDrop(const std::string& /*tree*/, int /*id*/) { return false; }
  virtual void Drop(const std::string& /*tree*/, int /*id*/) {}

  // Item frames of the menus and structures.
  virtual void AGetData() {}                       // the frame's own lists
  virtual void SetCurrentItem(int /*index*/) {}
  // Index of the entry the frame shows and edits (-1: none).
  virtual int CurrentItem() const { return -1; }
  // JavaScript menu item: the item's values into the controls (the frame
  // writes control changes back only while filling is off), then the text
  // of its link panel when the item's link kind shows one.
  virtual void SetFilling(bool /*filling*/) {}
  virtual void ShowMenuItem(const TXnWebJSMenuItem& /*item*/) {}
  virtual void SetLinkPanel(const std::string& /*text*/) {}
  // Site structure and HTML menu items.
  virtual void SetPageId(int /*id*/) {}
  virtual void UrlToTextIndex(const std::string& /*url*/) {}
  virtual void ARefreshStrucItem() {}
};

// Creates the frame of a kind on the main window's editing pane; null when
// the editor has no frame of that kind (yet).
using TXnFrameFactory = std::function<std::unique_ptr<TXnEditFrame>(TXnLUMGATEFrame kind)>;

// The style sheet of the rich-text engine, as far as the data module drives
// it: reset, list styles, loading a CSS style object, and which style object
// new text uses.
class TXnStyleSheet {
 public:
  virtual ~TXnStyleSheet() = default;
  virtual void Reset() = 0;
  virtual void ResetListStyles() = 0;
  virtual void LoadCSSFromBase(int css_id, bool add) = 0;
  virtual void SetCurrentCssTab(int css_id) = 0;
  virtual void SetDefaultParaCssId(int css_id) = 0;
  // Table-view mode: cell borders drawn as a grid. Switching it fires the
  // sheet's change event, which the data module answers with
  // ARefreshForTableView.
  virtual bool TableView() const { return false; }
  virtual void SetTableView(bool /*on*/) {}
};

}  // namespace lumen
