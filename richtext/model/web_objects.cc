#include "richtext/model/web_objects.h"

#include <algorithm>

#include "foundation/hex_runtime.h"
#include "foundation/tag_utils.h"
#include "foundation/web_color.h"
#include "platform/canvas/fixed_metrics_canvas.h"
#include "richtext/model/ctrl_image.h"
#include "richtext/model/html_attrs.h"
#include "richtext/model/stored_picture.h"
#include "richtext/model/xn_data.h"
#include "richtext/model/xnf_format.h"

namespace lumen {
namespace {

template <typename E>
E EnumOr(int value, int last, E fallback) {
  return value >= 0 && value <= last ? static_cast<E>(value) : fallback;
}

TXNRStyle* SheetOf(TCustomXNData* XNData) { return XNData ? XNData->GetXNStyle() : nullptr; }

// The first label of greatest length among the options.
std::string LongestLabel(const TXnFieldList& List) {
  std::string longest;
  for (const TXnFieldListItem& item : List.FFieldListItems.Items()) {
    if (item.ItemLabel.size() > longest.size()) longest = item.ItemLabel;
  }
  return longest;
}

// A form field's tag builder: quoting on, no HTTP coding.
TXnTagUtils HtmlTags() {
  TXnTagUtils tu;
  tu.SetQuoted(true);
  tu.SetHttpCode(0);
  return tu;
}

void PrepEscaped(TXnTagUtils& tu, std::string_view value, std::string_view name) {
  tu.PrepString(XnHtmlEscape(value), name);
}

// Style, direction, language and events of a form field; the CSS table id.
int FormFieldAttributes(const TCustomXNItemInfo& item, TXnTagUtils& tu) {
  const int css = StyleToTagAttribute(item.FFieldStyle, tu);
  ItemLangEventsToTagAttribute(item, tu);
  return css;
}

// The options of a list or menu, one line each.
std::string OptionLines(const TXnFieldList& List) {
  std::string out;
  for (const TXnFieldListItem& item : List.FFieldListItems.Items()) {
    TXnTagUtils tu = HtmlTags();
    PrepEscaped(tu, item.ItemValue, "value");
    if (item.IsSelection) tu.AddPrepAttr("selected");
    out += tu.SetTagData("option", XnHtmlEscape(item.ItemLabel), true) + "\r\n";
  }
  return out;
}

// A text field's value or a textarea's content: the query placeholder or
// the escaped value.
std::string ValueOrQuery(const TCustomXNItemInfo& item) {
  if (item.FFieldStyle.FFieldQueryType != xnfqNONE) return QueryTypePlaceholder(item.FFieldStyle);
  return XnHtmlEscape(item.FFieldValue);
}

std::string RestrictPlaceholder(const TCustomXNItemInfo& item) {
  std::string code;
  item.GetRestrict(code);
  if (code.empty()) return {};
  return "<#restr" + XnHtmlEscape(item.FFieldName) + "=" + code + ">";
}

// Style, direction, language and events when any applies; the CSS id.
bool HasItemAttributes(const TCustomXNItemInfo& item, TXnTagUtils& tu, int* css) {
  ItemLangEventsToTagAttribute(item, tu);
  const int id = StyleToTagAttribute(item.FFieldStyle, tu);
  if (css) *css = id;
  return tu.GetPrepTagAttrCount() > 0;
}

void PrepLinkKeys(TXnTagUtils& tu, const TXnHtmlLink* link, int first) {
  if (!link || link->FLinkId == 0) return;
  tu.PrepString(link->FLinkAnchor, std::to_string(first));
  tu.PrepInteger(link->FLinkId, std::to_string(first + 1), 0);
  tu.PrepBoolean(link->FLinkPageOut, std::to_string(first + 2), "1");
  tu.PrepInteger(link->FLinkTarget, std::to_string(first + 3), 0);
  tu.PrepInteger(link->FLinkType, std::to_string(first + 4), 0);
}

// A link is made when the id key is not 0, dropped when it is.
void ReadLinkKeys(const XnfElement& s, std::unique_ptr<TXnHtmlLink>& link, int first) {
  const int id = s.Integer(std::to_string(first + 1), 0);
  if (id == 0) {
    link.reset();
    return;
  }
  if (!link) link = std::make_unique<TXnHtmlLink>();
  link->SetLinkAnchor(s.String(std::to_string(first)));
  link->SetLinkId(id);
  link->FLinkPageOut = s.Boolean(std::to_string(first + 2));
  link->SetLinkTarget(EnumOr<TXNHyperLinkTarget>(s.Integer(std::to_string(first + 3), 0), xnhltrTop, xnhltrNone));
  link->SetLinkType(EnumOr<TXNHyperLinkType>(s.Integer(std::to_string(first + 4), 0), xnhltWebfile, xnhltNone));
}

std::string Num(int value) { return std::to_string(value); }

}  // namespace

Canvas& XnPictureSurface(TCustomXNData* XNData) {
  if (TXNRStyle* sheet = SheetOf(XNData); sheet && sheet->XnCanvas) return *sheet->XnCanvas;
  static FixedMetricsCanvas fallback;
  return fallback;
}

CanvasImage XnItemImageFromDB(TCustomXNData* XNData, int Id) {
  TXNRStyle* sheet = SheetOf(XNData);
  if (!sheet) return {};
  if (Id == 0 || !sheet->XnRun || !sheet->XnBlobDE) return sheet->InvalidPicture();
  try {
    return GetImageFromDB(*sheet->XnRun, *sheet->XnBlobDE, Id, sheet->InvalidPicture());
  } catch (const std::exception&) {
    // A runner without a connection shows the invalid picture.
    return sheet->InvalidPicture();
  }
}

bool XnOwnBoolValue(const TXnDBCustomField& Item, TXNItemBoolProperty Prop, bool& Answer) {
  switch (Prop) {
    case xnbpValid: Answer = !Item.Image.IsNull(); return true;
    case xnbpDisplayActiveState:
    case xnbpDrawingChangesFont: Answer = true; return true;
    default: return false;
  }
}

// --- TXnWebObject ---------------------------------------------------------------------

void TXnWebObject::SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) {
  std::string tag;
  PackItem(XNData, Text, tag);
  if (!tag.empty()) XNFWriteLine(Stream, tag);
}

void TXnWebObject::Assign(const TCustomXNItemInfo& Source) {
  TXnDBCustomField::Assign(Source);
  const auto* source = dynamic_cast<const TXnWebObject*>(&Source);
  if (!source || source->ItemClass() != ItemClass()) return;
  // Writing the line refreshes only the source's packed string, which
  // stands for the values it already has.
  std::string line;
  const_cast<TXnWebObject*>(source)->PackItem(nullptr, "", line);
  std::string text;
  if (!line.empty()) ReadXNF(XnfElement(line), nullptr, text);
  FFieldStyle.AssignFromSource(&source->FFieldStyle);
  FFieldName = source->FFieldName;
  FFieldValue = source->FFieldValue;
  FItemOptions = source->FItemOptions;
  FVAlign = source->FVAlign;
  FFieldWidth = source->FFieldWidth;
  FFieldHeight = source->FFieldHeight;
  Image = source->Image;
}

void TXnWebObject::BeginLine(TXnTagUtils& tu, bool Common) {
  if (Common) {
    BeginItemLine(tu);
    return;
  }
  SetTguToFields(&tu);
  tu.SetHttpCode(xnhedEncode);
  tu.ClearPrepTagAttr();
}

void TXnWebObject::FinishRead(const XnfElement& s, TXnTagUtils& tu, bool Common) {
  if (Common) {
    GetPackedFromItem();
    UnPack(s, tu);
  }
  SetTguToFields(nullptr);
}

void TXnWebObject::CopyStyle(const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
                             const TXnFieldHtmlEvents* AFieldEvents) {
  if (AFieldStyle) FFieldStyle.AssignFromSource(AFieldStyle);
  if (AFieldLang) FFieldLang.AssignFromSource(AFieldLang);
  if (AFieldEvents) FFieldEvents.AssignFromSource(AFieldEvents);
}

bool TXnDBFormField::GetBoolValue(TXNItemBoolProperty Prop) const {
  bool answer = false;
  return XnOwnBoolValue(*this, Prop, answer) ? answer : TXnWebObject::GetBoolValue(Prop);
}

bool TXnDBBlockObject::GetBoolValue(TXNItemBoolProperty Prop) const {
  bool answer = false;
  return XnOwnBoolValue(*this, Prop, answer) ? answer : TXnWebObject::GetBoolValue(Prop);
}

// --- Hidden field -----------------------------------------------------------------------

TXNDBFieldHidden::TXNDBFieldHidden(TCustomXNData* XNData) : TXnDBFormField(XNData) {
  FStyleNo = kXnStyleFieldHidden;
}

std::unique_ptr<TXNDBFieldHidden> TXNDBFieldHidden::CreateEx(TCustomXNData* XNData, std::string_view AFieldName,
                                                             std::string_view AFieldValue) {
  auto item = std::make_unique<TXNDBFieldHidden>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->MakePicture(XNData);
  return item;
}

void TXNDBFieldHidden::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawHidden(); }

void TXNDBFieldHidden::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepString(FPackedString, "4");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBFieldHidden::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  SetPackedString(s.String("4"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBFieldHidden::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("type", "hidden");
  PrepEscaped(tu, FFieldName, "name");
  // The request's own values; the converted text is kept as the value.
  static const std::pair<const char*, const char*> kEngineValues[] = {
      {"#unique", "<#unique=0>"}, {"#date", "<#date=0>"}, {"#time", "<#time=0>"}};
  bool engine = false;
  for (const auto& [word, placeholder] : kEngineValues) {
    std::string lower = FFieldValue;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == word) FFieldValue = placeholder;
    if (FFieldValue == placeholder) engine = true;
  }
  tu.PrepString(engine ? FFieldValue : XnHtmlEscape(FFieldValue), "value");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false);
}

// --- Text field ------------------------------------------------------------------------

TXNDBFieldText::TXNDBFieldText(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldText; }

std::unique_ptr<TXNDBFieldText> TXNDBFieldText::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    int AFieldSize, int AFieldMaxSize, bool AFieldReadOnly, bool AFieldDisable, bool AFieldPassword) {
  auto item = std::make_unique<TXNDBFieldText>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FFieldSize = AFieldSize < 1 ? 24 : AFieldSize;
  item->FFieldMaxSize = AFieldMaxSize < 1 ? 0 : AFieldMaxSize;
  item->FFieldReadOnly = AFieldReadOnly;
  item->FFieldDisable = AFieldDisable;
  item->FFieldPassword = AFieldPassword;
  item->MakePicture(XNData);
  return item;
}

void TXNDBFieldText::MakePicture(TCustomXNData* XNData) {
  CtrlSettings edit;
  edit.width = ConvertCharWidthToPixel(FFieldSize);
  edit.text = FFieldValue;
  edit.enabled = !FFieldDisable;
  edit.password_char = FFieldPassword ? '*' : 0;
  Image = CtrlImage::DrawEdit(XnPictureSurface(XNData), edit);
}

void TXNDBFieldText::PackItem(TCustomXNData*, std::string_view Text, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepBoolean(FFieldDisable, "4", "1");
  tu.PrepInteger(FFieldMaxSize, "5", 0);
  tu.PrepBoolean(FFieldPassword, "6", "1");
  tu.PrepBoolean(FFieldReadOnly, "7", "1");
  tu.PrepInteger(FFieldSize, "8", 0);
  tu.PrepString(FPackedString, "9");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", Text.empty() ? std::string() : XNEncodeString(Text));
}

bool TXNDBFieldText::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FFieldDisable = s.Boolean("4");
  FFieldMaxSize = s.Integer("5", 0);
  FFieldPassword = s.Boolean("6");
  FFieldReadOnly = s.Boolean("7");
  FFieldSize = s.Integer("8", 0);
  SetPackedString(s.String("9"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text = XNDecodeString(s.Data());
  return true;
}

void TXNDBFieldText::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("type", FFieldPassword ? "password" : "text");
  PrepEscaped(tu, FFieldName, "name");
  tu.PrepString(ValueOrQuery(*this), "value");
  tu.PrepInteger(FFieldSize, "size", 24);
  tu.PrepInteger(FFieldMaxSize, "maxlength", 0);
  tu.PrepBoolean(FFieldDisable, "disabled", "true");
  tu.PrepBoolean(FFieldReadOnly, "readonly", "true");
  PrepEscaped(tu, FFieldStyle.FRestrictFieldName, "id");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false) + RestrictPlaceholder(*this);
}

// --- Textarea --------------------------------------------------------------------------

TXNDBFieldTextarea::TXNDBFieldTextarea(TCustomXNData* XNData) : TXnDBFormField(XNData) {
  FStyleNo = kXnStyleFieldTextarea;
}

std::unique_ptr<TXNDBFieldTextarea> TXNDBFieldTextarea::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    int AFieldColumn, int AFieldRow, bool AFieldReadOnly, bool AFieldDisable, TXNTextAreaWrap AFieldWrap) {
  auto item = std::make_unique<TXNDBFieldTextarea>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FFieldColumn = AFieldColumn < 1 ? 24 : AFieldColumn;
  item->FFieldRow = AFieldRow < 1 ? 3 : AFieldRow;
  item->FFieldReadOnly = AFieldReadOnly;
  item->FFieldDisable = AFieldDisable;
  item->FFieldWrap = AFieldWrap;
  item->MakePicture(XNData);
  return item;
}

void TXNDBFieldTextarea::MakePicture(TCustomXNData* XNData) {
  CtrlSettings memo;
  memo.width = FFieldColumn;
  memo.height = FFieldRow;
  memo.text = FFieldValue;
  memo.enabled = !FFieldDisable;
  Image = CtrlImage::DrawMemo(XnPictureSurface(XNData), memo);
}

void TXNDBFieldTextarea::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepInteger(FFieldColumn, "4", 0);
  tu.PrepBoolean(FFieldDisable, "5", "1");
  tu.PrepBoolean(FFieldReadOnly, "6", "1");
  tu.PrepInteger(FFieldRow, "7", 0);
  tu.PrepInteger(FFieldWrap, "8", 0);
  tu.PrepString(FPackedString, "9");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBFieldTextarea::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FFieldColumn = s.Integer("4", 0);
  FFieldDisable = s.Boolean("5");
  FFieldReadOnly = s.Boolean("6");
  FFieldRow = s.Integer("7", 0);
  FFieldWrap = EnumOr<TXNTextAreaWrap>(s.Integer("8", 0), xntawPhysical, xntawDefault);
  SetPackedString(s.String("9"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBFieldTextarea::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  PrepEscaped(tu, FFieldName, "name");
  tu.PrepInteger(FFieldColumn, "cols", 0);
  tu.PrepInteger(FFieldRow, "rows", 0);
  tu.PrepBoolean(FFieldDisable, "disabled", "disabled");
  tu.PrepBoolean(FFieldReadOnly, "readonly", "readonly");
  static const char* const kWraps[] = {nullptr, "off", "virtual", "physical"};
  if (FFieldWrap != xntawDefault) tu.AddPrepAttr("wrap", kWraps[FFieldWrap]);
  PrepEscaped(tu, FFieldStyle.FRestrictFieldName, "id");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("textarea", ValueOrQuery(*this), true) + RestrictPlaceholder(*this);
}

// --- Check box and option button -------------------------------------------------------

TXnDBFieldCheckBox::TXnDBFieldCheckBox(TCustomXNData* XNData) : TXnDBFieldCheck(XNData) {
  FStyleNo = kXnStyleFieldCheckBox;
}

TXNDBFieldRadio::TXNDBFieldRadio(TCustomXNData* XNData) : TXnDBFieldCheck(XNData) {
  FStyleNo = kXnStyleFieldRadio;
}

namespace {
CanvasImage CheckPicture(int style, bool disabled, bool checked) {
  CtrlSettings box;
  box.enabled = !disabled;
  box.checked = checked;
  return style == kXnStyleFieldRadio ? CtrlImage::DrawRadioButton(box) : CtrlImage::DrawCheckBox(box);
}

template <typename T>
std::unique_ptr<T> MakeCheck(TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
                             const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
                             const TXnFieldHtmlEvents* AFieldEvents, bool AFieldDisable, bool AFieldChecked) {
  auto item = std::make_unique<T>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  if (AFieldStyle) item->FFieldStyle.AssignFromSource(AFieldStyle);
  if (AFieldLang) item->FFieldLang.AssignFromSource(AFieldLang);
  if (AFieldEvents) item->FFieldEvents.AssignFromSource(AFieldEvents);
  item->FFieldDisable = AFieldDisable;
  item->FFieldChecked = AFieldChecked;
  item->Image = CheckPicture(item->FStyleNo, AFieldDisable, AFieldChecked);
  return item;
}
}  // namespace

std::unique_ptr<TXnDBFieldCheckBox> TXnDBFieldCheckBox::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, bool AFieldChecked) {
  return MakeCheck<TXnDBFieldCheckBox>(XNData, AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents,
                                       AFieldDisable, AFieldChecked);
}

std::unique_ptr<TXNDBFieldRadio> TXNDBFieldRadio::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, bool AFieldChecked) {
  return MakeCheck<TXNDBFieldRadio>(XNData, AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents,
                                    AFieldDisable, AFieldChecked);
}

void TXnDBFieldCheck::MakePicture(TCustomXNData*) { Image = CheckPicture(FStyleNo, FFieldDisable, FFieldChecked); }

void TXnDBFieldCheck::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepBoolean(FFieldChecked, "4", "1");
  tu.PrepBoolean(FFieldDisable, "5", "1");
  tu.PrepString(FPackedString, "6");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnDBFieldCheck::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FFieldChecked = s.Boolean("4");
  FFieldDisable = s.Boolean("5");
  SetPackedString(s.String("6"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnDBFieldCheck::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("type", FStyleNo == kXnStyleFieldRadio ? "radio" : "checkbox");
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  tu.PrepBoolean(FFieldDisable, "disabled", "true");
  if (FFieldChecked) tu.AddPrepAttr("checked");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false);
}

// --- List ------------------------------------------------------------------------------

TXNDBFieldList::TXNDBFieldList(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldList; }

std::unique_ptr<TXNDBFieldList> TXNDBFieldList::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, const TXnFieldList* AFieldList, bool AFAllowMultiple, int AFLineCount) {
  auto item = std::make_unique<TXNDBFieldList>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  if (AFieldList) item->FFieldList.AssignFromSource(AFieldList);
  item->FFieldDisable = AFieldDisable;
  item->FAllowMultiple = AFAllowMultiple;
  item->SetLineCount(AFLineCount);
  item->MakePicture(XNData);
  return item;
}

void TXNDBFieldList::MakePicture(TCustomXNData* XNData) {
  CtrlSettings list;
  list.enabled = !FFieldDisable;
  Image = CtrlImage::DrawListBox(XnPictureSurface(XNData), list, FLineCount, LongestLabel(FFieldList));
  FListWidth = Image.Width();
}

void TXNDBFieldList::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepBoolean(FAllowMultiple, "4", "1");
  tu.PrepBoolean(FFieldDisable, "5", "1");
  tu.PrepInteger(FLineCount, "6", 0);
  tu.PrepInteger(FListWidth, "7", 0);
  tu.PrepString(FPackedString, "8");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBFieldList::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FAllowMultiple = s.Boolean("4");
  FFieldDisable = s.Boolean("5");
  SetLineCount(s.Integer("6", 0));
  FListWidth = s.Integer("7", 0);
  SetPackedString(s.String("8"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBFieldList::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  tu.AddPrepAttr("size", Num(FLineCount));
  tu.PrepBoolean(FFieldDisable, "disabled", "disabled");
  tu.PrepBoolean(FAllowMultiple, "multiple", "multiple");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("select", OptionLines(FFieldList), true);
}

// --- Menu ------------------------------------------------------------------------------

TXNDBFieldMenu::TXNDBFieldMenu(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldMenu; }

std::unique_ptr<TXNDBFieldMenu> TXNDBFieldMenu::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, const TXnFieldList* AFieldList) {
  auto item = std::make_unique<TXNDBFieldMenu>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  if (AFieldList) item->FFieldList.AssignFromSource(AFieldList);
  item->FFieldDisable = AFieldDisable;
  item->MakePicture(XNData);
  return item;
}

void TXNDBFieldMenu::MakePicture(TCustomXNData* XNData) {
  CtrlSettings combo;
  combo.text = FFieldValue;
  combo.enabled = !FFieldDisable;
  Image = CtrlImage::DrawComboBox(XnPictureSurface(XNData), combo, LongestLabel(FFieldList));
  FComboWidth = Image.Width();
}

void TXNDBFieldMenu::SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) {
  if (FTemplateIndex != 0 && (!XNData || FTemplateIndex != XNData->FCurrentDBId)) return;
  TXnWebObject::SaveXNF(Stream, XNData, Text);
}

void TXNDBFieldMenu::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepInteger(FComboWidth, "4", 0);
  tu.PrepBoolean(FFieldDisable, "5", "1");
  tu.PrepString(FPackedString, "6");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBFieldMenu::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FComboWidth = s.Integer("4", 0);
  FFieldDisable = s.Boolean("5");
  SetPackedString(s.String("6"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBFieldMenu::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  tu.PrepBoolean(FFieldDisable, "disabled", "disabled");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("select", OptionLines(FFieldList), true);
}

// --- Image field -----------------------------------------------------------------------

TXNDBFieldImage::TXNDBFieldImage(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldImage; }

std::unique_ptr<TXNDBFieldImage> TXNDBFieldImage::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, int AFieldImageId, std::string_view AFieldAlt, int AFieldWidth, int AFieldHeight,
    int AFieldVSpace, int AFieldHSpace, int AFieldMapId, int AFieldBorder, TXNVAlign AVAlign) {
  auto item = std::make_unique<TXNDBFieldImage>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FFieldDisable = AFieldDisable;
  item->FFieldImageId = AFieldImageId;
  item->FFieldAlt = AFieldAlt;
  item->FFieldImgWidth = AFieldWidth;
  item->FFieldImgHeight = AFieldHeight;
  item->FFieldVSpace = AFieldVSpace;
  item->FFieldHSpace = AFieldHSpace;
  item->FFieldMapId = AFieldMapId;
  item->FFieldBorder = AFieldBorder;
  item->FVAlign = AVAlign;
  item->MakePicture(XNData);
  // Made by the editor, the picture takes the size given.
  if (!item->Image.IsNull() && (AFieldWidth != 0 || AFieldHeight != 0)) {
    const int w = AFieldWidth != 0 ? AFieldWidth : item->Image.Width();
    const int h = AFieldHeight != 0 ? AFieldHeight : item->Image.Height();
    std::unique_ptr<Canvas> scaled = XnPictureSurface(XNData).NewImageCanvas(w, h);
    scaled->StretchDraw(Rect{0, 0, w, h}, item->Image);
    item->Image = scaled->Image();
  }
  return item;
}

void TXNDBFieldImage::MakePicture(TCustomXNData* XNData) { Image = XnItemImageFromDB(XNData, FFieldImageId); }

void TXNDBFieldImage::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepString(FFieldAlt, "4");
  tu.PrepInteger(FFieldBorder, "5", 2);
  tu.PrepBoolean(FFieldDisable, "6", "1");
  tu.PrepInteger(FFieldImgHeight, "7", 0);
  tu.PrepInteger(FFieldHSpace, "8", 0);
  tu.PrepInteger(FFieldImageId, "9", 0);
  tu.PrepInteger(FFieldMapId, "10", 0);
  tu.PrepInteger(FFieldVSpace, "11", 0);
  tu.PrepInteger(FFieldImgWidth, "12", 0);
  tu.PrepString(FPackedString, "13");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBFieldImage::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FFieldAlt = s.String("4");
  FFieldBorder = s.Integer("5", 2);
  FFieldDisable = s.Boolean("6");
  FFieldImgHeight = s.Integer("7", 0);
  FFieldHSpace = s.Integer("8", 0);
  FFieldImageId = s.Integer("9", 0);
  FFieldMapId = s.Integer("10", 0);
  FFieldVSpace = s.Integer("11", 0);
  FFieldImgWidth = s.Integer("12", 0);
  SetPackedString(s.String("13"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBFieldImage::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("type", "image");
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  PrepEscaped(tu, FFieldAlt, "alt");
  tu.PrepInteger(FFieldBorder, "border", 2);
  tu.PrepBoolean(FFieldDisable, "disabled", "true");
  tu.PrepInteger(FFieldImgHeight, "height", 0);
  tu.PrepInteger(FFieldHSpace, "hspace", 0);
  tu.AddPrepAttr("src", "img?n=" + Num(FFieldImageId));
  if (FFieldMapId != 0) tu.AddPrepAttr("usemap", "#map" + Num(FFieldMapId));
  tu.PrepInteger(FFieldVSpace, "vspace", 0);
  tu.PrepInteger(FFieldImgWidth, "width", 0);
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false);
}

// --- File field ------------------------------------------------------------------------

TXNDBFieldFile::TXNDBFieldFile(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldFile; }

std::unique_ptr<TXNDBFieldFile> TXNDBFieldFile::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, int AFieldSize, int AFieldMaxSize) {
  auto item = std::make_unique<TXNDBFieldFile>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FFieldDisable = AFieldDisable;
  item->FFieldSize = AFieldSize;
  item->FFieldMaxSize = AFieldMaxSize;
  item->MakePicture(XNData);
  return item;
}

void TXNDBFieldFile::MakePicture(TCustomXNData* XNData) {
  CtrlSettings edit;
  edit.text = FFieldValue;
  edit.width = FFieldSize;
  edit.enabled = !FFieldDisable;
  Image = CtrlImage::DrawFile(XnPictureSurface(XNData), edit);
}

void TXNDBFieldFile::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepBoolean(FFieldDisable, "4", "1");
  tu.PrepInteger(FFieldMaxSize, "5", 0);
  tu.PrepInteger(FFieldSize, "6", 0);
  tu.PrepString(FPackedString, "7");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBFieldFile::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FFieldDisable = s.Boolean("4");
  FFieldMaxSize = s.Integer("5", 0);
  FFieldSize = s.Integer("6", 0);
  SetPackedString(s.String("7"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBFieldFile::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("type", "file");
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  tu.PrepInteger(FFieldSize, "size", 0);
  tu.PrepInteger(FFieldMaxSize, "maxlength", 0);
  tu.PrepBoolean(FFieldDisable, "disabled", "true");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false);
}

// --- Button ----------------------------------------------------------------------------

TXNDBFieldButton::TXNDBFieldButton(TCustomXNData* XNData) : TXnDBFormField(XNData) {
  FStyleNo = kXnStyleFieldButton;
}

std::unique_ptr<TXNDBFieldButton> TXNDBFieldButton::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, TXNFieldButtonPurpose APurposeButton) {
  auto item = std::make_unique<TXNDBFieldButton>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FFieldDisable = AFieldDisable;
  item->FPurposeButton = APurposeButton;
  item->MakePicture(XNData);
  return item;
}

void TXNDBFieldButton::MakePicture(TCustomXNData* XNData) {
  CtrlSettings button;
  button.text = FFieldValue;
  button.enabled = !FFieldDisable;
  Image = CtrlImage::DrawButton(XnPictureSurface(XNData), button);
}

void TXNDBFieldButton::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepBoolean(FFieldDisable, "4", "1");
  tu.PrepInteger(FPurposeButton, "5", 0);
  tu.PrepString(FPackedString, "6");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBFieldButton::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FFieldDisable = s.Boolean("4");
  // Kept as stored: a purpose outside the three writes no type.
  FPurposeButton = static_cast<TXNFieldButtonPurpose>(std::clamp(s.Integer("5", 0), 0, 255));
  SetPackedString(s.String("6"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBFieldButton::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  static const char* const kTypes[] = {"button", "submit", "reset"};
  if (FPurposeButton <= xnfbpReset) tu.AddPrepAttr("type", kTypes[FPurposeButton]);
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  tu.PrepBoolean(FFieldDisable, "disabled", "true");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false);
}

// --- Picture ---------------------------------------------------------------------------

TXnDBImageInfo::TXnDBImageInfo(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleImage; }

std::unique_ptr<TXnDBImageInfo> TXnDBImageInfo::CreateEx(
    TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
    const TXnFieldHtmlEvents* AFieldEvents, const TXnPageOutParams* AFieldPageOutParams, bool ALinkPageOut,
    int ADBid, int AHeight, int AWidth, std::string_view AAlt, std::string_view AHint, int AVSpace, int AHSpace,
    int AMapId, int ASwapImageId, int ALinkId, TXNHyperLinkType ALinkType, std::string_view ALinkAnchor,
    std::string_view AAnchor, TXNHyperLinkTarget ALinkTarget, TXNVAlign AVAlign) {
  auto item = std::make_unique<TXnDBImageInfo>(XNData);
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  if (ALinkId != 0) {
    item->FHtmlLink = std::make_unique<TXnHtmlLink>();
    if (AFieldPageOutParams) item->FHtmlLink->SetLinkPageOutParams(*AFieldPageOutParams);
    item->FHtmlLink->FLinkPageOut = ALinkPageOut;
    item->FHtmlLink->SetLinkId(ALinkId);
    item->FHtmlLink->SetLinkType(ALinkType);
    item->FHtmlLink->SetLinkAnchor(std::string(ALinkAnchor));
    item->FHtmlLink->SetLinkTarget(ALinkTarget);
  }
  item->FDBid = ADBid;
  item->FFieldHeight = AHeight;
  item->FFieldWidth = AWidth;
  item->FAlt = AAlt;
  item->FHint = AHint;
  item->FVSpace = AVSpace;
  item->FHSpace = AHSpace;
  item->FMapId = AMapId;
  item->FSwapImageId = ASwapImageId;
  item->FAnchor = AAnchor;
  item->FVAlign = AVAlign;
  item->MakePicture(XNData);
  return item;
}

void TXnDBImageInfo::MakePicture(TCustomXNData* XNData) { Image = XnItemImageFromDB(XNData, FDBid); }

bool TXnDBImageInfo::GetBoolValue(TXNItemBoolProperty Prop) const {
  bool answer = false;
  return XnOwnBoolValue(*this, Prop, answer) ? answer : TXnWebObject::GetBoolValue(Prop);
}

void TXnDBImageInfo::Pack(TXnTagUtils& tu) {
  PackCommon(tu, false);
  if (FHtmlLink && FHtmlLink->FLinkId != 0) PackLinkWindow(tu, FHtmlLink->FLinkPageOutParams);
}

void TXnDBImageInfo::UnPack(const XnfElement& s, TXnTagUtils& tu) {
  UnPackCommon(s, tu, false);
  if (FHtmlLink) UnPackLinkWindow(s, FHtmlLink->FLinkPageOutParams);
}

void TXnDBImageInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepString(FAlt, "4");
  tu.PrepInteger(FDBid, "5", 0);
  tu.PrepString(FHint, "6");
  tu.PrepInteger(FHSpace, "7", 0);
  PrepLinkKeys(tu, FHtmlLink.get(), 8);
  tu.PrepInteger(FMapId, "13", 0);
  tu.PrepInteger(FSwapImageId, "14", 0);
  tu.PrepInteger(FVSpace, "15", 0);
  tu.PrepString(FPackedString, "16");
  tu.PrepInteger(FFieldWidth, "17", 0);
  tu.PrepInteger(FFieldHeight, "18", 0);
  tu.PrepInteger(FVAlign, "19", 0);
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnDBImageInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FAlt = s.String("4");
  FDBid = s.Integer("5", 0);
  FHint = s.String("6");
  FHSpace = s.Integer("7", 0);
  ReadLinkKeys(s, FHtmlLink, 8);
  FMapId = s.Integer("13", 0);
  FSwapImageId = s.Integer("14", 0);
  FVSpace = s.Integer("15", 0);
  SetPackedString(s.String("16"));
  FFieldWidth = s.Integer("17", 0);
  FFieldHeight = s.Integer("18", 0);
  FVAlign = EnumOr<TXNVAlign>(s.Integer("19", 0), xnvaRight, xnvaDefault);
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnDBImageInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("src=\"img?n=" + Num(FDBid) + "\"");
  tu.AddPrepAttr("border", "0");
  tu.AddPrepAttr("width", Num(FFieldWidth));
  tu.AddPrepAttr("height", Num(FFieldHeight));
  tu.PrepInteger(FHSpace, "hspace", 0);
  tu.PrepInteger(FVSpace, "vspace", 0);
  PrepEscaped(tu, FAlt, "alt");
  std::string unused;
  GetHTMLImageAlign(FVAlign, tu, unused);
  if (FMapId > 0) tu.AddPrepAttr("usemap=#map" + Num(FMapId));
  if (FSwapImageId > 0) tu.AddPrepAttr("<#swap=" + Num(FSwapImageId) + ">");
  ItemLangEventsToTagAttribute(*this, tu);
  StyleToTagAttribute(FFieldStyle, tu);
  CssId = FFieldStyle.FStyleTabId > 0 ? FFieldStyle.FStyleTabId : 0;
  Html = tu.SetTagData("img", "", false);
}

// --- Flash movie -----------------------------------------------------------------------

TXNShockwaveFlashInfo::TXNShockwaveFlashInfo(TCustomXNData* XNData) : TXnWebObject(XNData) {
  FStyleNo = kXnStyleFlash;
}

std::unique_ptr<TXNShockwaveFlashInfo> TXNShockwaveFlashInfo::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    std::string_view AAnchor, int AHeight, int AWidth, int AObjectId, bool ALoop, bool AAutoPlay, int AVSpace,
    int AHSpace, TXNFlashQuality AQuality, TXNFlashScale AScale, TXNVAlign AVAlign, TColor ABgColor,
    std::string_view AVersion, const TXnFieldList* AFieldList) {
  auto item = std::make_unique<TXNShockwaveFlashInfo>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->FAnchor = AAnchor;
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->SetHeight(AHeight);
  item->SetWidth(AWidth);
  item->FObjectId = AObjectId;
  item->FLoop = ALoop;
  item->FAutoPlay = AAutoPlay;
  item->FVSpace = AVSpace;
  item->FHSpace = AHSpace;
  item->FQuality = AQuality;
  item->FScale = AScale;
  item->FFlashVAlign = AVAlign;
  item->FBgColor = ABgColor;
  item->FVersion = AVersion;
  if (AFieldList) item->FFieldList.AssignFromSource(AFieldList);
  item->MakePicture(XNData);
  return item;
}

void TXNShockwaveFlashInfo::MakePicture(TCustomXNData* XNData) {
  Image = CtrlImage::DrawShockwaveFlash(XnPictureSurface(XNData), FWidth, FHeight, FHSpace, FVSpace);
}

bool TXNShockwaveFlashInfo::GetBoolValue(TXNItemBoolProperty Prop) const {
  bool answer = false;
  return XnOwnBoolValue(*this, Prop, answer) ? answer : TXnWebObject::GetBoolValue(Prop);
}

// The movie's name and value are kept under "15" and "16" so that they
// survive a save.
void TXNShockwaveFlashInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepBoolean(FAutoPlay, "2", "1");
  tu.PrepInteger(FBgColor, "3", 0);
  tu.PrepInteger(FHSpace, "4", 0);
  tu.PrepBoolean(FLoop, "5", "1");
  tu.PrepInteger(FObjectId, "6", 0);
  tu.PrepInteger(FQuality, "7", 0);
  tu.PrepInteger(FScale, "8", 0);
  tu.PrepInteger(FFlashVAlign, "9", 0);
  tu.PrepString(FVersion, "10");
  tu.PrepInteger(FVSpace, "11", 0);
  tu.PrepInteger(FHeight, "12", 0);
  tu.PrepInteger(FWidth, "13", 0);
  tu.PrepString(FPackedString, "14");
  tu.PrepString(FFieldName, "15");
  tu.PrepString(FFieldValue, "16");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNShockwaveFlashInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FAutoPlay = s.Boolean("2");
  FBgColor = s.Integer("3", 0);
  FHSpace = s.Integer("4", 0);
  FLoop = s.Boolean("5");
  FObjectId = s.Integer("6", 0);
  FQuality = EnumOr<TXNFlashQuality>(s.Integer("7", 0), xnflqHight, xnflqLow);
  FScale = EnumOr<TXNFlashScale>(s.Integer("8", 0), xnfsExactFit, xnfsScaleDefault);
  FFlashVAlign = EnumOr<TXNVAlign>(s.Integer("9", 0), xnvaRight, xnvaDefault);
  FVersion = s.String("10");
  FVSpace = s.Integer("11", 0);
  SetHeight(s.Integer("12", 0));
  SetWidth(s.Integer("13", 0));
  SetPackedString(s.String("14"));
  FFieldName = s.String("15");
  FFieldValue = s.String("16");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNShockwaveFlashInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  // The player's download addresses are left out: a page names no place to
  // fetch code from.
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("classid", "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000");
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldName, "id");
  tu.PrepInteger(FWidth, "width", 0);
  tu.PrepInteger(FHeight, "height", 0);
  tu.PrepInteger(FHSpace, "hspace", 0);
  tu.PrepInteger(FVSpace, "vspace", 0);
  std::string unused;
  GetHTMLImageAlign(FFlashVAlign, tu, unused);
  CssId = StyleToTagAttribute(FFieldStyle, tu);
  ItemLangEventsToTagAttribute(*this, tu);

  auto param = [](std::string_view name, std::string_view value) {
    TXnTagUtils p = HtmlTags();
    PrepEscaped(p, name, "name");
    PrepEscaped(p, value, "value");
    return p.SetTagData("param", "", false) + "\r\n";
  };
  const std::string movie = "wobj?id=" + Num(FObjectId);
  std::string content = param("movie", movie);
  for (const TXnFieldListItem& option : FFieldList.FFieldListItems.Items()) {
    content += param(option.ItemLabel, option.ItemValue);
  }
  if (!FLoop) content += param("loop", "false");
  if (!FAutoPlay) content += param("play", "false");
  if (FBgColor != clNone) content += param("bgcolor", TXnWebColor().WinToWeb(FBgColor));
  static const char* const kQualities[] = {"low", "autolow", nullptr, "high"};
  if (FQuality != xnflqAutoHight) content += param("quality", kQualities[FQuality]);
  if (FScale == xnfsNoBorder) content += param("scale", "noborder");
  if (FScale == xnfsExactFit) content += param("scale", "exactfit");

  TXnTagUtils embed = HtmlTags();
  embed.AddPrepAttr("src", movie);
  embed.AddPrepAttr("width", Num(FWidth));
  embed.AddPrepAttr("height", Num(FHeight));
  embed.AddPrepAttr("type", "application/x-shockwave-flash");
  PrepEscaped(embed, FFieldName, "name");
  if (!FLoop) embed.AddPrepAttr("loop", "false");
  if (!FAutoPlay) embed.AddPrepAttr("play", "false");
  embed.PrepInteger(FHSpace, "hspace", 0);
  embed.PrepInteger(FVSpace, "vspace", 0);
  content += embed.SetTagData("embed", "", true) + "\r\n";
  Html = tu.SetTagData("object", content, true);
}

// --- Anchor ----------------------------------------------------------------------------

TXNDBAnchorInfo::TXNDBAnchorInfo(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleAnchor; }

std::unique_ptr<TXNDBAnchorInfo> TXNDBAnchorInfo::CreateEx(TCustomXNData* XNData, std::string_view AAnchor) {
  auto item = std::make_unique<TXNDBAnchorInfo>(XNData);
  item->FAnchor = AAnchor;
  item->MakePicture(XNData);
  return item;
}

void TXNDBAnchorInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawObjectAnchor(); }

void TXNDBAnchorInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBAnchorInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBAnchorInfo::SaveToHTMLString(int&, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  PrepEscaped(tu, FAnchor, "name");
  Html = tu.SetTagData("a", "", true);
}

// --- Character -------------------------------------------------------------------------

TXnHtmlCharacterInfo::TXnHtmlCharacterInfo(TCustomXNData* XNData) : TXnWebObject(XNData) {
  FStyleNo = kXnStyleCharacter;
}

std::unique_ptr<TXnHtmlCharacterInfo> TXnHtmlCharacterInfo::CreateEx(
    TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
    const TXnFieldHtmlEvents* AFieldEvents, const TXnHtmlLink* AHtmlLink, std::string_view AHtmlCharacter) {
  auto item = std::make_unique<TXnHtmlCharacterInfo>(XNData);
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FHtmlLink = std::make_unique<TXnHtmlLink>();
  if (AHtmlLink) item->FHtmlLink->CloneLinkFromSource(AHtmlLink);
  item->FHtmlCharacter = AHtmlCharacter;
  item->MakePicture(XNData);
  return item;
}

void TXnHtmlCharacterInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawCharacter(0); }

void TXnHtmlCharacterInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FHtmlCharacter, "1");
  tu.PrepString(FPackedString, "2");
  PrepLinkKeys(tu, FHtmlLink.get(), 3);
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnHtmlCharacterInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FHtmlCharacter = s.String("1");
  SetPackedString(s.String("2"));
  ReadLinkKeys(s, FHtmlLink, 3);
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnHtmlCharacterInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  CssId = 0;
  if (!HasItemAttributes(*this, tu, nullptr)) {
    Html = FHtmlCharacter;
    return;
  }
  Html = tu.SetTagData("span", FHtmlCharacter, true);
}

// --- Text object -----------------------------------------------------------------------

TXNDBObjectVellumInfo::TXNDBObjectVellumInfo(TCustomXNData* XNData) : TXnWebObject(XNData) {
  FStyleNo = kXnStyleObjectVellum;
}

std::unique_ptr<TXNDBObjectVellumInfo> TXNDBObjectVellumInfo::CreateEx(
    TCustomXNData* XNData, int AObjectId, const std::vector<std::string>& AGroupAccess) {
  auto item = std::make_unique<TXNDBObjectVellumInfo>(XNData);
  item->FObjectId = AObjectId;
  item->FGroupAccess = AGroupAccess;
  item->MakePicture(XNData);
  return item;
}

void TXNDBObjectVellumInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawObjectVellum(); }

void TXNDBObjectVellumInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepInteger(FObjectId, "4", 0);
  PrepLineFlags(tu);
  tu.PrepString(FPackedString, "p");
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBObjectVellumInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FObjectId = s.Integer("4", 0);
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  SetPackedString(s.String("p"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBObjectVellumInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  if (FGroupAccess.empty()) {
    Html = "<#page=" + Num(FObjectId) + ">";
    return;
  }
  std::string lines;
  for (const std::string& group : FGroupAccess) lines += group + "\r\n";
  Html = "<#pgeg=" + Num(FObjectId) + ";" + TXnHexRuntime::StringToHex(lines) + ";>";
}

// --- HTML snippet ----------------------------------------------------------------------

TXnHtmlCodeInfo::TXnHtmlCodeInfo(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleHtmlCode; }

std::unique_ptr<TXnHtmlCodeInfo> TXnHtmlCodeInfo::CreateEx(TCustomXNData* XNData, int AHtmlCodeId) {
  auto item = std::make_unique<TXnHtmlCodeInfo>(XNData);
  item->FHtmlCodeId = AHtmlCodeId;
  item->MakePicture(XNData);
  return item;
}

void TXnHtmlCodeInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawHtmlCode(); }

void TXnHtmlCodeInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, false);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepInteger(FHtmlCodeId, "1", 0);
  tu.PrepString(FAnchor, "2");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnHtmlCodeInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FHtmlCodeId = s.Integer("1", 0);
  FAnchor = s.String("2");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, false);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnHtmlCodeInfo::SaveToHTMLString(int&, std::string& Html) { Html = "<#misc=" + Num(FHtmlCodeId) + ">"; }

// --- Gallery container -----------------------------------------------------------------

TXnContainerInfo::TXnContainerInfo(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleContainer; }

std::unique_ptr<TXnContainerInfo> TXnContainerInfo::CreateEx(TCustomXNData* XNData) {
  auto item = std::make_unique<TXnContainerInfo>(XNData);
  item->MakePicture(XNData);
  return item;
}

void TXnContainerInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawContainer(); }

void TXnContainerInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, false);
  tu.PrepInteger(FStyleNo, "0", 0);
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnContainerInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, false);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnContainerInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  Html = "<#container=0>";
}

// --- Table viewer ----------------------------------------------------------------------

TXnTableViewer::TXnTableViewer(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleTableViewer; }

void TXnTableViewer::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawTableViewer(); }

bool TXnTableViewer::GetBoolValue(TXNItemBoolProperty Prop) const {
  bool answer = false;
  return XnOwnBoolValue(*this, Prop, answer) ? answer : TXnWebObject::GetBoolValue(Prop);
}

void TXnTableViewer::PackItem(TCustomXNData*, std::string_view, std::string& Tag) { Tag.clear(); }

void TXnTableViewer::SaveXNF(std::string&, TCustomXNData*, std::string_view) {}

bool TXnTableViewer::ReadXNF(const XnfElement&, TCustomXNData* XNData, std::string& Text) {
  SetSameAsPrev(false);
  SetBR(false);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnTableViewer::SaveToHTMLString(int&, std::string& Html) { Html.clear(); }

// --- Search box and results ------------------------------------------------------------

TXNDBObjectSearchInfo::TXNDBObjectSearchInfo(TCustomXNData* XNData) : TXnDBBlockObject(XNData) {
  FStyleNo = kXnStyleSearch;
}

std::unique_ptr<TXNDBObjectSearchInfo> TXNDBObjectSearchInfo::CreateEx(TCustomXNData* XNData, int AObjectId) {
  auto item = std::make_unique<TXNDBObjectSearchInfo>(XNData);
  item->FObjectId = AObjectId;
  item->MakePicture(XNData);
  return item;
}

void TXNDBObjectSearchInfo::MakePicture(TCustomXNData* XNData) { SetObjectImage(FObjectId, XNData); }

void TXNDBObjectSearchInfo::SetObjectImage(int Index, TCustomXNData* XNData) {
  std::string settings;
  TXNRStyle* sheet = SheetOf(XNData);
  if (sheet && sheet->XnRun) XnReadObjectBlb(*sheet->XnRun, Index, settings);
  TXnTagUtils tags;
  CtrlSettings button;
  button.text = tags.GetTagData(settings, "buttontext", 1);
  if (button.text.empty()) button.text = "Search";
  const std::string width_text = tags.GetTagData(settings, "fieldwidth", 1);
  int width = 24;
  if (!width_text.empty()) {
    try {
      size_t used = 0;
      width = std::stoi(width_text, &used);
      if (used != width_text.size()) width = 24;
    } catch (const std::exception&) {
      width = 24;
    }
  }
  CtrlSettings edit;
  edit.width = ConvertCharWidthToPixel(width);
  Image = CtrlImage::DrawObjectSearch(XnPictureSurface(XNData), edit, button);
}

void TXNDBObjectSearchInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  tu.PrepInteger(FObjectId, "4", 0);
  tu.PrepString(FPackedString, "5");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBObjectSearchInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  FObjectId = s.Integer("4", 0);
  SetPackedString(s.String("5"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBObjectSearchInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  Html = "<#searchfield=" + Num(FObjectId) + ">";
}

TXNDBObjectSearchResultInfo::TXNDBObjectSearchResultInfo(TCustomXNData* XNData) : TXnDBBlockObject(XNData) {
  FStyleNo = kXnStyleSearchResult;
}

std::unique_ptr<TXNDBObjectSearchResultInfo> TXNDBObjectSearchResultInfo::CreateEx(TCustomXNData* XNData) {
  auto item = std::make_unique<TXNDBObjectSearchResultInfo>(XNData);
  item->MakePicture(XNData);
  return item;
}

void TXNDBObjectSearchResultInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawObjectSearchResult(); }

void TXNDBObjectSearchResultInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, false);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FFieldName, "2");
  tu.PrepString(FFieldValue, "3");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNDBObjectSearchResultInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  FFieldName = s.String("2");
  FFieldValue = s.String("3");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, false);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXNDBObjectSearchResultInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  Html = "<#outputsearch=0>";
}

// --- Blocks named by an object and a template ------------------------------------------


#define LUMEN_ID_TEMPLATE_KIND(Class, Style, Id, Tmpl, Picture, Name)                              \
  Class::Class(TCustomXNData* XNData) : TXnDBBlockObject(XNData) { FStyleNo = Style; }             \
  std::unique_ptr<Class> Class::CreateEx(TCustomXNData* XNData, int AId, int ATmpl) {              \
    auto item = std::make_unique<Class>(XNData);                                                   \
    item->Id = AId;                                                                                \
    item->Tmpl = ATmpl;                                                                            \
    item->MakePicture(XNData);                                                                     \
    return item;                                                                                   \
  }                                                                                                \
  void Class::MakePicture(TCustomXNData*) { Image = CtrlImage::Picture(); }                        \
  void Class::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {                       \
    TXnTagUtils tu;                                                                                \
    BeginLine(tu, true);                                                                           \
    tu.PrepInteger(FStyleNo, "0", 0);                                                              \
    tu.PrepInteger(Id, "1", 0);                                                                    \
    tu.PrepInteger(Tmpl, "2", 0);                                                                  \
    tu.PrepString(FAnchor, "3");                                                                   \
    PrepLineFlags(tu);                                                                             \
    Tag = EndItemLine(tu, "h", "");                                                                \
  }                                                                                                \
  bool Class::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {              \
    TXnTagUtils tu;                                                                                \
    BeginReadItem(tu);                                                                             \
    Id = s.Integer("1", 0);                                                                        \
    Tmpl = s.Integer("2", 0);                                                                      \
    FAnchor = s.String("3");                                                                       \
    SetSameAsPrev(s.Boolean("s"));                                                                 \
    SetBR(s.Boolean("b"));                                                                         \
    FinishRead(s, tu, true);                                                                       \
    MakePicture(XNData);                                                                           \
    Text.clear();                                                                                  \
    return true;                                                                                   \
  }                                                                                                \
  void Class::SaveToHTMLString(int&, std::string& Html) {                                          \
    Html = std::string("<#" Name "=") + Num(Id) + ";" + Num(Tmpl) + ";>";                          \
  }

LUMEN_ID_TEMPLATE_KIND(TXnGalleryInfo, kXnStyleGallery, FGalleryId, FGalleryTmpl, DrawGallery, "gallery")
LUMEN_ID_TEMPLATE_KIND(TXnVirtualPathInfo, kXnStyleVirtualPath, FVirtualPath, FVirtualPathTempl, DrawVirtualPath,
                       "virt")
LUMEN_ID_TEMPLATE_KIND(TXnVotesInfo, kXnStyleVotes, FVotesId, FVotesTmpl, DrawVotes, "votes")
LUMEN_ID_TEMPLATE_KIND(TXnVotesResultInfo, kXnStyleVotesResult, FVotesId, FVotesTmpl, DrawVotesResult,
                       "votesresult")
#undef LUMEN_ID_TEMPLATE_KIND

// The menu's line carries no common keys; they are still read.
TXnMenuInfo::TXnMenuInfo(TCustomXNData* XNData) : TXnDBBlockObject(XNData) { FStyleNo = kXnStyleHtmlMenu; }

std::unique_ptr<TXnMenuInfo> TXnMenuInfo::CreateEx(TCustomXNData* XNData, int AMenuStructureId,
                                                   int AMenuTemplateId) {
  auto item = std::make_unique<TXnMenuInfo>(XNData);
  item->FMenuStructureId = AMenuStructureId;
  item->FMenuTemplateId = AMenuTemplateId;
  item->MakePicture(XNData);
  return item;
}

void TXnMenuInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawHtmlMenu(); }

void TXnMenuInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, false);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepInteger(FMenuStructureId, "1", 0);
  tu.PrepInteger(FMenuTemplateId, "2", 0);
  tu.PrepString(FAnchor, "3");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnMenuInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FMenuStructureId = s.Integer("1", 0);
  FMenuTemplateId = s.Integer("2", 0);
  FAnchor = s.String("3");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnMenuInfo::SaveToHTMLString(int&, std::string& Html) {
  Html = "<#htmlmenu=" + Num(FMenuStructureId) + ";" + Num(FMenuTemplateId) + ";>";
}

// --- Announcement ----------------------------------------------------------------------

TXnAnnonceInfo::TXnAnnonceInfo(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleAnnonce; }

std::unique_ptr<TXnAnnonceInfo> TXnAnnonceInfo::CreateEx(TCustomXNData* XNData, int AAnnonceId, bool AShowInText) {
  auto item = std::make_unique<TXnAnnonceInfo>(XNData);
  item->FAnnonceId = AAnnonceId;
  item->FShowInText = AShowInText;
  item->MakePicture(XNData);
  return item;
}

void TXnAnnonceInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawAnnonce(); }

void TXnAnnonceInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "3");
  tu.PrepInteger(FAnnonceId, "4", 0);
  tu.PrepBoolean(FShowInText, "5", "1");
  PrepLineFlags(tu);
  tu.PrepString(FPackedString, "p");
  Tag = EndItemLine(tu, "h", "");
}

// Class, id, title and events written with the line are read back too.
bool TXnAnnonceInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("3");
  FAnnonceId = s.Integer("4", 0);
  FShowInText = s.Boolean("5");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  SetPackedString(s.String("p"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnAnnonceInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  Html = "<#annonce=" + Num(FAnnonceId) + (FShowInText ? ";1;" : ";0;") + ">";
}

// --- Counter ---------------------------------------------------------------------------

TXnCounterItemInfo::TXnCounterItemInfo(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleCounter; }

std::unique_ptr<TXnCounterItemInfo> TXnCounterItemInfo::CreateEx(TCustomXNData* XNData,
                                                                 const TXnFieldStyle* AFieldStyle,
                                                                 const TXnFieldLang* AFieldLang,
                                                                 const TXnFieldHtmlEvents* AFieldEvents,
                                                                 TXnCounterType ACounterType) {
  auto item = std::make_unique<TXnCounterItemInfo>(XNData);
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FCounterType = ACounterType;
  item->MakePicture(XNData);
  return item;
}

void TXnCounterItemInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawCounter(); }

void TXnCounterItemInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "3");
  tu.PrepInteger(FCounterType, "4", 0);
  PrepLineFlags(tu);
  tu.PrepString(FPackedString, "p");
  Tag = EndItemLine(tu, "h", "");
}

bool TXnCounterItemInfo::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("3");
  FCounterType = EnumOr<TXnCounterType>(s.Integer("4", 0), xnctTotal, xnctTrafIncHour);
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  SetPackedString(s.String("p"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnCounterItemInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  const std::string placeholder = "<#counter=" + Num(FCounterType) + ">";
  TXnTagUtils tu = HtmlTags();
  Html = HasItemAttributes(*this, tu, nullptr) ? tu.SetTagData("span", placeholder, true) : placeholder;
}

// --- Logout ----------------------------------------------------------------------------

TXnLogOut::TXnLogOut(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleLogOut; }

std::unique_ptr<TXnLogOut> TXnLogOut::CreateEx(TCustomXNData* XNData, std::string_view ALogoutText,
                                               const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
                                               const TXnFieldHtmlEvents* AFieldEvents, int ALogoutImg,
                                               int ALogoutImgSwap, int ALImgWidth, int ALImgHeight,
                                               int ALImgSpaceHor, int ALImgSpaceVert, TXNVAlign AVAlign) {
  auto item = std::make_unique<TXnLogOut>(XNData);
  item->FLogoutText = ALogoutText;
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FLogoutImg = ALogoutImg;
  item->FLogoutImgSwap = ALogoutImgSwap;
  item->FLImgWidth = ALImgWidth;
  item->FLImgHeight = ALImgHeight;
  item->FLImgSpaceHor = ALImgSpaceHor;
  item->FLImgSpaceVert = ALImgSpaceVert;
  item->FVAlign = AVAlign;
  item->MakePicture(XNData);
  return item;
}

void TXnLogOut::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawLogout(); }

void TXnLogOut::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FLogoutText, "1");
  tu.PrepInteger(FLogoutImg, "2", 0);
  tu.PrepInteger(FLogoutImgSwap, "3", 0);
  tu.PrepInteger(FLImgWidth, "4", 0);
  tu.PrepInteger(FLImgHeight, "5", 0);
  tu.PrepInteger(FLImgSpaceHor, "6", 0);
  tu.PrepInteger(FLImgSpaceVert, "7", 0);
  tu.PrepString(FAnchor, "8");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnLogOut::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FLogoutText = s.String("1");
  FLogoutImg = s.Integer("2", 0);
  FLogoutImgSwap = s.Integer("3", 0);
  FLImgWidth = s.Integer("4", 0);
  FLImgHeight = s.Integer("5", 0);
  FLImgSpaceHor = s.Integer("6", 0);
  FLImgSpaceVert = s.Integer("7", 0);
  FAnchor = s.String("8");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnLogOut::SaveToHTMLString(int& CssId, std::string& Html) {
  static const char kLogout[] = "<#serverpath>/logout?uid=<#uid>";
  CssId = FFieldStyle.FStyleTabId > 0 ? FFieldStyle.FStyleTabId : 0;
  const std::string text = XnHtmlEscape(FLogoutText);
  if (FLogoutImg <= 0) {
    TXnTagUtils a = HtmlTags();
    ItemLangEventsToTagAttribute(*this, a);
    StyleToTagAttribute(FFieldStyle, a);
    a.AddPrepAttr("href", kLogout);
    Html = a.SetTagData("a", text, true);
    return;
  }
  TXnTagUtils img = HtmlTags();
  img.AddPrepAttr("src=\"img?n=" + Num(FLogoutImg) + "\"");
  img.AddPrepAttr("border", "0");
  img.AddPrepAttr("width", Num(FLImgWidth));
  img.AddPrepAttr("height", Num(FLImgHeight));
  img.PrepInteger(FLImgSpaceHor, "hspace", 0);
  img.PrepInteger(FLImgSpaceVert, "vspace", 0);
  img.PrepString(text, "alt");
  img.PrepString(text, "title");
  if (FLogoutImgSwap > 0) img.AddPrepAttr("<#swap=" + Num(FLogoutImgSwap) + ">");
  ItemLangEventsToTagAttribute(*this, img);
  StyleToTagAttribute(FFieldStyle, img);
  TXnTagUtils a = HtmlTags();
  a.AddPrepAttr("href", kLogout);
  Html = a.SetTagData("a", img.SetTagData("img", "", false), true);
}

// --- Current visitor -------------------------------------------------------------------

TXnCurrentUser::TXnCurrentUser(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleCurrentUser; }

std::unique_ptr<TXnCurrentUser> TXnCurrentUser::CreateEx(TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle,
                                                         const TXnFieldLang* AFieldLang,
                                                         const TXnFieldHtmlEvents* AFieldEvents,
                                                         TXnCurrentUserFormat ANameType, std::string_view AGuestName,
                                                         int ALinkToUserProfilePage, int ALinkToRegisterPage) {
  auto item = std::make_unique<TXnCurrentUser>(XNData);
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FNameType = ANameType;
  item->FGuestName = AGuestName;
  item->FLinkToUserProfilePage = ALinkToUserProfilePage;
  item->FLinkToRegisterPage = ALinkToRegisterPage;
  item->MakePicture(XNData);
  return item;
}

void TXnCurrentUser::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawCurrentUser(); }

void TXnCurrentUser::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepInteger(FNameType, "1", 0);
  tu.PrepString(FGuestName, "2");
  tu.PrepInteger(FLinkToUserProfilePage, "3", 0);
  tu.PrepInteger(FLinkToRegisterPage, "4", 0);
  tu.PrepString(FAnchor, "5");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnCurrentUser::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FNameType = EnumOr<TXnCurrentUserFormat>(s.Integer("1", 0), xncufLastFirst, xncufFirstMiddleLast);
  FGuestName = s.String("2");
  FLinkToUserProfilePage = s.Integer("3", 0);
  FLinkToRegisterPage = s.Integer("4", 0);
  FAnchor = s.String("5");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnCurrentUser::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = FFieldStyle.FStyleTabId > 0 ? FFieldStyle.FStyleTabId : 0;
  TXnTagUtils a = HtmlTags();
  ItemLangEventsToTagAttribute(*this, a);
  StyleToTagAttribute(FFieldStyle, a);
  a.AddPrepAttr("href", "<#serverpath>/page?id=<#culinkid>");
  // lumgate takes the four fields after the template from the right; in the
  // guest name a ';' may only close a character reference.
  std::string guest;
  for (char c : FGuestName) guest += c == ';' ? std::string("&#59;") : XnHtmlEscape(std::string_view(&c, 1));
  const std::string parameter = a.SetTagData("a", "<#culink>", true) + ";" + guest + ";" +
                                Num(FLinkToUserProfilePage) + ";" + Num(FLinkToRegisterPage) + ";" +
                                Num(FNameType) + ";";
  Html = "<#curuser=" + TXnHexRuntime::StringToHex(parameter) + ">";
}

// --- Visitor profile -------------------------------------------------------------------

TXnUserProfile::TXnUserProfile(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleUserProfile; }

std::unique_ptr<TXnUserProfile> TXnUserProfile::CreateEx(TCustomXNData* XNData, int ATmplId) {
  auto item = std::make_unique<TXnUserProfile>(XNData);
  item->FTmplId = ATmplId;
  item->MakePicture(XNData);
  return item;
}

void TXnUserProfile::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawUserProfile(); }

void TXnUserProfile::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, false);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepInteger(FTmplId, "1", 0);
  tu.PrepString(FAnchor, "2");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnUserProfile::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FTmplId = s.Integer("1", 0);
  FAnchor = s.String("2");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, false);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnUserProfile::SaveToHTMLString(int&, std::string& Html) { Html = "<#uprofile=" + Num(FTmplId) + ">"; }

// --- Navigation ------------------------------------------------------------------------

TXnNavigation::TXnNavigation(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleNavigation; }

std::unique_ptr<TXnNavigation> TXnNavigation::CreateEx(TCustomXNData* XNData, int ANavObjectId,
                                                       TXnNavPosition ANavPosition) {
  auto item = std::make_unique<TXnNavigation>(XNData);
  item->FNavObjectId = ANavObjectId;
  item->FNavPosition = ANavPosition;
  item->MakePicture(XNData);
  return item;
}

void TXnNavigation::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawNavigation(FNavPosition); }

void TXnNavigation::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, false);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepInteger(FNavObjectId, "1", 0);
  tu.PrepInteger(static_cast<int>(FNavPosition), "2", 0);
  tu.PrepString(FAnchor, "3");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnNavigation::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FNavObjectId = s.Integer("1", 0);
  FNavPosition = static_cast<TXnNavPosition>(std::clamp(s.Integer("2", 0), 0, 2));
  FAnchor = s.String("3");
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, false);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnNavigation::SaveToHTMLString(int&, std::string& Html) {
  static const char* const kNames[] = {"<#navprev=", "<#navmiddle=", "<#navnext="};
  Html = kNames[static_cast<int>(FNavPosition)] + Num(FNavObjectId) + ">";
}

// --- Query field -----------------------------------------------------------------------

TXnQueryField::TXnQueryField(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleQueryField; }

std::unique_ptr<TXnQueryField> TXnQueryField::CreateEx(TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle,
                                                       const TXnFieldLang* AFieldLang,
                                                       const TXnFieldHtmlEvents* AFieldEvents,
                                                       const TXnHtmlLink* AHtmlLink) {
  auto item = std::make_unique<TXnQueryField>(XNData);
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  item->FHtmlLink = std::make_unique<TXnHtmlLink>();
  if (AHtmlLink) item->FHtmlLink->CloneLinkFromSource(AHtmlLink);
  item->MakePicture(XNData);
  return item;
}

void TXnQueryField::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawQuery(); }

void TXnQueryField::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginLine(tu, true);
  tu.PrepInteger(FStyleNo, "0", 0);
  tu.PrepString(FAnchor, "1");
  tu.PrepString(FPackedString, "2");
  PrepLinkKeys(tu, FHtmlLink.get(), 3);
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXnQueryField::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  SetPackedString(s.String("2"));
  ReadLinkKeys(s, FHtmlLink, 3);
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  FinishRead(s, tu, true);
  MakePicture(XNData);
  Text.clear();
  return true;
}

void TXnQueryField::SaveToHTMLString(int&, std::string& Html) { Html = QueryTypePlaceholder(FFieldStyle); }

}  // namespace lumen
