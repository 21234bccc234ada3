#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/binding/data_frame_manager.h"
#include "editor/core/module/edit_frame.h"
#include "editor/ui/rich_editor.h"
#include "foundation/field_language.h"
#include "richtext/model/xn_data.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace lumen {

class TDM;
class TFAddObjectsToRich;
class TXnAPopupMenu;
class TXnEditorActions;
class TXnQActionBinding;
class TXnHtmlLink;
class TXNTableItemInfo;
class TXnVellumEdit;

// What a text frame binds its tool bars, menus and property hooks to: the
// program's editor command set with its QActions and pop-up menu, the data
// module's QActions and the page-object property dialog. Everything here is
// owned by the program and outlives the frame; any may be null (its
// commands are then missing from the frame).
struct TXnTextFrameTools {
  TXnEditorActions* Actions = nullptr;
  const TXnQActionBinding* EditorQActions = nullptr;
  const TXnQActionBinding* ModuleQActions = nullptr;
  TXnAPopupMenu* Popup = nullptr;
  std::function<TFAddObjectsToRich*()> PropertyDialog;
};

// The stored value of a text built on a template: the document's `back`
// and `layout` elements and, per edit area, its two border markers (as `h`
// elements) around the area's section, each on a line of its own. `xnf` is
// the document's whole saved text; a missing piece is left out.
std::string XnTemplateTextValue(std::string_view xnf);
// The `sst` of a text or template whose data string is `stored`: "0002",
// but "" for a text that holds nothing (no item written with attributes,
// or one empty item of a text style).
std::string XnTextStatus(std::string_view stored);

// The editing frame of a text object ("htmobjtext") and, with `tmpl`, of a
// text template ("tmplobjtext"): the rich-text editor over the data
// module's style sheet, the style set's class lists, the paragraph formats,
// and the editor's commands on its tool bars and menus. The document is
// stored as its XNF text in the one stream item `data`; a text built on a
// template stores only its background, layout and edit areas.
//
// `dm` must outlive the frame; `pane` owns it. Call Bind before the first
// load so the tool bars and property hooks reach the program's commands.
class TFrObjectText : public QWidget, public TXnEditFrame {
 public:
  TFrObjectText(TDM& dm, QWidget* pane, bool tmpl = false);
  ~TFrObjectText() override;

  void Bind(const TXnTextFrameTools& tools);

  // --- The data module's recipe ---
  void SetObjectId(int id) override;
  void SetStyle(int css_id, const std::string& css_name) override;
  void SetFormatFirst() override;
  void Init() override;
  void AGetDataFromBase() override;
  bool ReadFailed() const override { return load_failed_; }
  void SetReadFailed(bool failed) override;
  void ASaveToBase() override;
  void ClearDocument() override;
  TXnRichEditor* Editor() override { return &rich_; }
  void RefreshFromCache() override { ARefreshFromCache(); }

  // --- Commands ---
  // Loads `text` (none: the empty document) into the editor.
  void InitAnLoad(const std::string* text);
  void IsModified();
  void ASelectCSS();
  void ACssChoice();
  void ACurParaStyleChange();
  void ACurTextStyleChange();
  void ABreakManage();
  void AClearHtmlLink();
  void ATableTech();
  void ARefreshFromCache();
  void ASetTemplate();
  // "Set Background Preview": the background picker on the current one.
  void ASetBackground();
  // "Snipped As Form": the form settings in their dialog. They are stored
  // with the text, and its "actiontext" link with them, by the next save.
  void AGetHtmlForm();
  // The property dialog for the caret's item (a special character: its own
  // dialog), link, table or cells. Tables and cells go through the
  // program's own table commands, given the text's style set.
  void DoItemPropertyForm(TCustomXNItemInfo* item, TCustomXnVellumEdit* editor);
  void DoHtmlLinkForm(const TXnHtmlLink* link, TCustomXnVellumEdit* editor);
  void DoTablePropertyForm(TCustomXnVellumEdit* editor, int item_no, TXNTableItemInfo* table);
  void DoCellPropertyForm(TCustomXnVellumEdit* editor, int item_no, TXNTableItemInfo* table);

  // The text template picker: the chosen id (0 none) for the current one
  // and the text's style set. The frame starts with the program's picker
  // dialog; without one, "Choose Template" is disabled.
  using TemplatePicker = std::function<int(int current, int css_id)>;
  void SetTemplatePicker(TemplatePicker pick);

  // --- State ---
  int currObjText = 0;
  int IndexStyle = -1;
  int CurrTemplateId = 0;
  int currBackgroundId = 0, LastBackgroundId = 0;
  std::string LastName;
  int HtmlAction = 0, HtmlActionM = 0;
  std::string HtmlTarget, HtmlTargetM, HtmlEncoder, HtmlEncoderM, HtmlMethod, HtmlMethodM;
  bool IsHtmlForm = false, IsHtmlFormM = false;
  bool NotEditArea = false;
  bool ApplyTemplate = false;
  bool TableTech = false;

  // --- Controls, for the program's menus and the tests ---
  TXnVellumEdit* Vellum() const { return edit_; }
  QLineEdit* Header() const { return name_; }
  QLineEdit* CssName() const { return css_name_; }
  QComboBox* Format() const { return format_; }
  QComboBox* ParaStyle() const { return para_style_; }
  QComboBox* CssStyle() const { return css_style_; }
  QMenu* ItemMenu() const { return item_menu_; }
  QMenu* TableMenu() const { return table_menu_; }
  // The line above the text that says why a typed or pasted text was
  // refused; hidden until then.
  QLabel* Notice() const { return notice_; }
  QAction* Action(std::string_view name) const;
  TXnDataFrameManager& Manager() { return manager_; }
  bool IsTemplateFrame() const { return tmpl_; }

 private:
  void BuildBars();
  // Save and every command that writes the text follow whether it was read.
  void EnableWriters();
  void FillItemMenu();
  void FillTableMenu();
  // Enables every entry of `menu` down to `depth` levels as the caret
  // allows (entries named in `keep` are left alone).
  void EnableMenu(QMenu& menu, bool enabled, int depth);
  void OnFormat();
  void OnParaStyle();
  void OnCssStyle();
  void OnLayout(TXNLayoutInfo& layout, TXnDataSaveMode mode);
  void ShowBackground();
  void SetHooks(bool on);
  // The "tmpltext" and "actiontext" rows as `tmpl` and `action` say.
  void WriteLinks(int tmpl, int action);
  // The links of a save, written aside for the manager's switch; false
  // when a write failed.
  bool StageLinks(int tmpl, int action);
  std::string CollectValue();
  bool Changed();
  int CssTab() const { return IndexStyle < 0 ? 0 : IndexStyle; }
  std::string ChosenClass(const QComboBox& combo) const;
  // A refused text: a beep, and why in the notice.
  void TellRefused(const std::string& why);

  TDM& dm_;
  const bool tmpl_;
  const int modif_index_;
  TXnDataFrameManager manager_;
  TXnTextFrameTools tools_;
  TXnVellumEdit* edit_ = nullptr;
  TXnRichEditor rich_;
  QLineEdit* name_ = nullptr;
  QLineEdit* css_name_ = nullptr;
  QLabel* notice_ = nullptr;
  // The languages of the pages the text is placed in, read when it loads:
  // what their pages would show as other characters is refused.
  std::vector<TXnFieldLanguage> reached_;
  QComboBox* format_ = nullptr;
  QComboBox* para_style_ = nullptr;
  QComboBox* css_style_ = nullptr;
  QToolBar* upper_ = nullptr;
  QToolBar* lower_ = nullptr;
  QMenu* item_menu_ = nullptr;
  QMenu* table_menu_ = nullptr;
  QAction* save_ = nullptr;
  QAction* css_choice_ = nullptr;
  QAction* set_background_ = nullptr;
  QAction* set_template_ = nullptr;
  QAction* html_form_ = nullptr;
  QAction* refresh_ = nullptr;
  QAction* clear_link_ = nullptr;
  QAction* table_tech_ = nullptr;
  bool filling_ = false;
  bool load_failed_ = false;
  bool hooks_set_ = false;
  // The program's table and cell property commands, run by this frame's
  // hooks and put back when the frame lets the editor commands go.
  using TableHook = std::function<void(TCustomXnVellumEdit*, int, TXNTableItemInfo*)>;
  TableHook program_table_, program_cell_;
  TemplatePicker pick_template_;
};

// The text template frame: the text frame without a template of its own,
// whose edit areas are editable items.
class TFrObjectTextTmpl final : public TFrObjectText {
 public:
  TFrObjectTextTmpl(TDM& dm, QWidget* pane) : TFrObjectText(dm, pane, true) {}
};

}  // namespace lumen
