/*
 * Connects texts and style combos with the CSS style sets in the database. ResolveTextStyle is the
 * main path: it makes sure a style object exists, finds or writes the text's link, and reloads the
 * shared sheet only if the id or version differs from the pair kept in the context.
 * SelectCssClassList has to run before SetClassListComboBox, which reads the selectors it stored.
 * The chooser's menu commands enter through the handlers set in BindActions.
 */
#include "editor/core/module/css_commands.h"

#include <algorithm>

#include <cstdlib>

#include "editor/core/admin/named_lists.h"
#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/dm_context.h"
#include "editor/core/module/edit_frame.h"
#include "editor/core/trees/tree_view.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "foundation/used_links.h"

namespace lumen {

std::string XnCssApplyLabel(int kind) {
  struct Row {
    TXnLUMGATEFrame kind;
    const char* label;
  };
  static const Row kRows[] = {
      {xnlumgateOBJECTTEXT, "csstext"},          {xnlumgateOBJECTTEXTTMPL, "csstext"},
      {xnlumgateSEARCHMACHINETMPL, "csssearcht"}, {xnlumgateSEARCHFORM, "csssearch"},
      {xnlumgateGALLERYTMPL, "cssgalleryt"},      {xnlumgateVIRTUALPATHTMPL, "cssvirtpath"},
      {xnlumgateVOTESTMPL, "cssvotetmpl"},
  };
  for (const Row& r : kRows) {
    if (r.kind == kind) return r.label;
  }
  return std::string();
}

// The handlers capture this object and test Chooser when they run, because it is null while the
// chooser is closed.
void TDmCssCommands::BindActions() {
  TXnActionList& am = *ctx_.AM;
  am.SetHandler("AEditStyle", [this] {
    if (Chooser) AEditStyle(*Chooser, EditStyle, AskFolderName);
  });
  am.SetHandler("ACssStyleApply", [this] {
    if (Chooser) {
      ++applies_;
      Chooser->ApplyStyleToPage();
    }
  });
  am.SetHandler("ACssStyleDone", [this] {
    // The chooser's tree is filled afresh next time.
    if (ctx_.ClearStatus) ctx_.ClearStatus(15);
    if (Chooser) {
      Chooser->SaveSettings();
      Chooser->Close();
    }
  });
  am.SetHandler("ACreateIfNoTabStyle", [this] { ACreateIfNoTabStyle(); });
}

void TDmCssCommands::ACreateIfNoTabStyle() {
  TXnRun& run = *ctx_.XnRun;
  if (!SelectRows(run, "select id from rtree where type = 'htmobjcss' and label = 'item'").empty()) return;
  TXnRows site = SelectRows(run, "select id from rtree where type = 'site'");
  // Needs exactly one site row: with none or several there is no single parent for the folder.
  if (site.size() != 1) return;
  // The values are positional, in the column order of rtree; tail supplies the last ones, which
  // differ between folder and item.
  auto insert = [&run](const std::string& label, const std::string& parent, const std::string& name,
                       const std::string& sst, const std::string& tail) {
    return run.SetInsertMode("rtree", "id",
                             "insert into rtree values (id.nextval," + run.GetEscapeString(label) + "," +
                                 run.GetEscapeString(parent) + "," + run.GetEscapeString(name) + "," +
                                 run.GetEscapeString("htmobjcss") + "," + run.GetEscapeString(sst) + tail);
  };
  // The folder goes in first because the id returned for it becomes the item's parent.
  const int folder = insert("folder", site[0][0], "CSS STYLES", "0001", ",0,1,1)");
  insert("item", std::to_string(folder), "Css Styles 1", "", ",1,1,1)");
}

int TDmCssCommands::ResolveTextStyle(int text_id, std::string& name) {
  name.clear();
  ACreateIfNoTabStyle();
  TXnRun& run = *ctx_.XnRun;
  // A negative id means that the text has no link yet.
  int css_id = ctx_.XnUsed->GetUid("csstext", text_id);
  if (css_id < 0) {
    // Linked before loading, so that the sheet shown is the text's own.
    TXnRows first = SelectRows(run, "select id,name from rtree where label = 'item' and type = 'htmobjcss' order by id");
    if (!first.empty()) {
      css_id = StringToInt(first[0][0]);
      ctx_.XnUsed->SetUsed("csstext", css_id, text_id);
    }
  }
  // Without a style the version is -1 too, the same pair ClearSheet stores, so nothing is loaded
  // into an emptied sheet.
  const int version = css_id < 0 ? -1 : SelectInt(run, "select vers from rtree where id = " + std::to_string(css_id), 0);
  // If id 7 was loaded at version 3 and the row now says 4, the sheet is emptied and loaded again;
  // with both unchanged the load is skipped.
  if (css_id != ctx_.CurrentCssId || version != ctx_.CurrentCssVersion) {
    if (sheet_ != nullptr) {
      sheet_->Reset();
      sheet_->LoadCSSFromBase(css_id, false);
    }
    ctx_.CurrentCssId = css_id;
    ctx_.CurrentCssVersion = version;
  }
  if (css_id >= 0) {
    TXnRows row = SelectRows(run, "select name from rtree where id = " + std::to_string(css_id));
    if (!row.empty()) name = row[0][0];
    if (sheet_ != nullptr) {
      // Done after a skipped load as well, so the sheet's current tab and default paragraph style
      // follow the text being resolved.
      sheet_->SetCurrentCssTab(css_id);
      sheet_->SetDefaultParaCssId(css_id);
    }
  }
  return css_id;
}

void TDmCssCommands::ClearSheet() {
  if (sheet_ != nullptr) sheet_->Reset();
  ctx_.CurrentCssId = -1;
  ctx_.CurrentCssVersion = -1;
}

std::string TDmCssCommands::SelectCssClassList(int id) {
  // The lists are the chosen set's only: one without parts has no classes.
  current_css_class_.clear();
  TXnRun& run = *ctx_.XnRun;
  TXnRows row = SelectRows(run, "select name from rtree where id = " + std::to_string(id));
  // An unknown id leaves the class list empty and skips the blob read.
  if (row.empty()) return std::string();
  std::string data;
  if (ctx_.XnBlobDataExchange != nullptr) {
    // The parameter preset is chosen before the read that uses it.
    ctx_.XnBlobDataExchange->SetParamsFromIndex(2);
    data = ctx_.XnBlobDataExchange->GetBlobData(id, "htmobjcss");
  }
  if (ctx_.XnTagUtils != nullptr) {
    const std::string css = ctx_.XnTagUtils->GetTagData(data, "css", 1, false);
    if (!css.empty()) {
      // A damaged count names no more entries than the stored text can hold.
      const int count = std::min(StringToInt(ctx_.XnTagUtils->GetTagAttr(css, "css", 1, "count")),
                                 static_cast<int>(css.size()));
      // Selectors are stored as attributes c0, c1 and so on, so a count of 3 reads c0 to c2.
      for (int i = 0; i < count; ++i) {
        current_css_class_.push_back(ctx_.XnTagUtils->GetTagAttr(css, "css", 1, "c" + std::to_string(i)));
      }
    }
  }
  return row[0][0];
}

void TDmCssCommands::SetClassListComboBox(TXnListControl& combo, bool add_no_style) const {
  combo.Clear();
  if (add_no_style) combo.Add("--NoStyle--", 0);
  for (const std::string& selector : current_css_class_) {
    // The selector ".lead" is added as "lead", while "h1" is left out because it names no class.
    if (!selector.empty() && selector.front() == '.') combo.Add(selector.substr(1), 0);
  }
  combo.SetItemIndex(add_no_style ? 0 : -1);
}

void TDmCssCommands::SetDataCss(TXnListControl& combo, const std::string& css_class) {
  // IndexOf compares exactly, so a class spelled in another case falls back to entry 0; on an
  // empty combo that index selects nothing.
  const int index = combo.IndexOf(css_class);
  combo.SetItemIndex(index >= 0 ? index : 0);
}

void TDmCssCommands::AEditStyle(TXnCssChooser& chooser, const std::function<void(int, const std::string&)>& edit_style,
                                const std::function<bool(std::string&)>& ask_folder_name) {
  // Reset first, so that every way out except the one for a style object leaves no style selected.
  chooser.SetSelectedStyleId(-1);
  TXnTreeView& tree = chooser.Tree();
  TXnTreeNode* node = tree.Selected();
  // A node without a parent is a root and cannot be edited; the same test covers an empty tree and
  // a missing selection.
  if (tree.Count() == 0 || node == nullptr || tree.Parent(node) == nullptr) {
    if (ctx_.AM != nullptr) ctx_.AM->Get("ADeleteStyle").SetEnabled(false);
    return;
  }
  // Node data may carry a sign; the row id is its magnitude.
  const int id = std::abs(tree.Data(node));
  // Image 0 marks a folder, which is renamed below; a node with another image is a style object
  // and goes to the editor.
  if (tree.ImageIndex(node) != 0) {
    chooser.SetSelectedStyleId(id);
    if (edit_style) edit_style(id, tree.Text(node));
    return;
  }
  std::string name = tree.Text(node);
  if (!ask_folder_name || !ask_folder_name(name)) return;
  // A folder's name follows the rule of every tree: a blank name or one the
  // column would cut is refused, any other is stored as typed.
  const std::string refusal = XnTreeNameRefusal(name);
  if (!refusal.empty()) {
    if (ctx_.Prompt != nullptr) ctx_.Prompt->MessageBox(refusal, std::string(CAPTWARNING), kMbOk | kMbIconWarning);
    return;
  }
  // The new name is kept: the tree alone would lose it on the next fill.
  TXnRun& run = *ctx_.XnRun;
  // Cleared so that the check after the update sees only that update's error.
  run.ClearLastError();
  run.SetUpdateMode("update rtree set name = " + run.GetEscapeString(name) + " where id = " + std::to_string(id));
  if (!run.LastError().empty()) {
    // The tree keeps the stored name.
    if (ctx_.Prompt != nullptr)
      ctx_.Prompt->MessageBox("The folder could not be renamed:\n" + run.LastError(), "Error", kMbOk | kMbIconStop);
    return;
  }
  tree.SetText(node, name);
}

}  // namespace lumen
