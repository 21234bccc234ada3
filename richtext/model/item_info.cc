/*
 * Holds what text runs, rules and bullets share (style and paragraph numbers, field attributes,
 * events, line-break flags) and turns items into tagged text lines and back. Saving runs from
 * SaveXNF into the virtual PackItem, whose text and rule versions start with BeginItemLine, add
 * their own attributes and finish with EndItemLine. Their ReadXNF mirrors this: attach the tag
 * helper, decode the packed string, call UnPack, detach the helper. AfterReadXNF then matches the
 * item's classes against the style sheet, and HtmlStyleToItem turns them into style and paragraph
 * numbers.
 */
#include "richtext/model/item_info.h"

#include <algorithm>

#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "richtext/model/css_convert.h"
#include "richtext/model/text_lines.h"
#include "richtext/model/xn_data.h"
#include "richtext/model/xnf_format.h"

namespace lumen {
namespace {

// Enumerations read from stored text: anything outside the members reads as
// the default, so no value past the last member reaches the model.
template <typename E>
E EnumOr(int value, int last, E fallback) {
  // Last is itself a member and still accepted: with xnhltrTop (4) as last, a stored 4 stays and a
  // stored 5 becomes the fallback.
  return value >= 0 && value <= last ? static_cast<E>(value) : fallback;
}

// A stored byte: anything outside 0..255 reads as the default.
uint8_t ByteOr(int value, uint8_t fallback) { return value >= 0 && value <= 255 ? static_cast<uint8_t>(value) : fallback; }

// A decimal attribute that is always written, with the coding switched off.
void PrepAlways(TXnTagUtils& tu, int value, std::string_view name) {
  // A value equal to its default is left out, so the default passed is one the value cannot equal:
  // 1 for 0, and 0 for anything else.
  tu.PrepInteger(value, name, value == 0 ? 1 : 0);
}

}  // namespace

// --- TCustomXNItemInfo --------------------------------------------------------------

TCustomXNItemInfo::TCustomXNItemInfo(TCustomXNData*) : FStringsPack(std::make_unique<TXnStringsPack>()) {}

TCustomXNItemInfo::~TCustomXNItemInfo() = default;

// The empty tag makes SaveXNF write no line, so a class without its own PackItem leaves no trace
// in the stream.
void TCustomXNItemInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) { Tag.clear(); }

void TCustomXNItemInfo::Pack(TXnTagUtils& TagUtils) { PackCommon(TagUtils, true); }

// The defaults given here must agree with those in UnPackCommon, since a value left out on writing
// is replaced by the reader's default. WithRestrictions is false for text runs, which use the
// names from "60" on for their pop-up window.
void TCustomXNItemInfo::PackCommon(TXnTagUtils& tu, bool WithRestrictions) {
  const TXnFieldStyle& f = FFieldStyle;
  tu.PrepString(f.FStyleClassName, "50");
  tu.PrepString(f.FStyleParaClass, "51");
  tu.PrepInteger(f.FStyleParaFormat, "52", 1);
  tu.PrepInteger(f.GetStyleTabId(), "53", 0);
  tu.PrepString(f.FId, "54");
  tu.PrepInteger(f.FTabIndex, "55", -1);
  tu.PrepString(f.FTitle, "56");
  // Key 0 means no access key; without the test a string holding one zero byte would be written.
  if (f.FAccessKey != 0) tu.PrepString(std::string(1, f.FAccessKey), "57");
  tu.PrepInteger(FFieldLang.LangDirect(), "58", 0);
  tu.PrepInteger(FFieldLang.Language(), "59", 0);
  if (WithRestrictions) {
    tu.PrepInteger(f.FRestrictType, "60", 0);
    tu.PrepBoolean(f.FRequired, "61", "1");
    tu.PrepString(f.FRestrictFieldName, "62");
    tu.PrepInteger(f.FRestrictNumFrom, "63", 0);
    tu.PrepInteger(f.FRestrictNumTo, "64", 0);
    tu.PrepInteger(f.FFieldQueryType, "65", 0);
    tu.PrepString(f.FFieldQuery, "66");
  }
  // Events, list and group access do not become attributes here. They gather in the strings pack,
  // which SetPackedToItem later encodes into a single string; clearing first keeps an earlier save
  // out of it.
  if (FStringsPack) {
    FStringsPack->Clear();
    std::string events;
    FFieldEvents.PackEvent(events);
    FStringsPack->AddEvent(events);
    const std::vector<std::string> no_attributes;
    FStringsPack->AddList(FFieldList.PackList(), &no_attributes);
    FStringsPack->AddGroupAccess(FGroupAccess);
  }
}

void TCustomXNItemInfo::UnPack(const XnfElement& Source, TXnTagUtils& TagUtils) {
  UnPackCommon(Source, TagUtils, true);
}

// GetPackedFromItem has to run before this, because the events, list and group access are taken
// from the strings pack and not from the element.
void TCustomXNItemInfo::UnPackCommon(const XnfElement& s, TXnTagUtils&, bool WithRestrictions) {
  TXnFieldStyle& f = FFieldStyle;
  f.FStyleClassName = s.String("50");
  f.FStyleParaClass = s.String("51");
  f.FStyleParaFormat = EnumOr<TXNParaFormat>(s.Integer("52", 1), xnprfPre, xnprfP);
  f.FStyleTabId = s.Integer("53", 0);
  f.FId = s.String("54");
  // Without a stored "55" the tab index the item already has is kept.
  if (s.Raw("55")) f.FTabIndex = s.Integer("55", -1);
  f.FTitle = s.String("56");
  const std::string key = s.String("57");
  // One byte is kept as the key: a stored "ab" gives 'a', and an empty string gives 0.
  f.FAccessKey = key.empty() ? 0 : key[0];
  // Language and direction are the chooser's byte: 255 (nothing chosen)
  // is kept, so it comes back as it was written.
  FFieldLang.SetLangDirect(static_cast<TXnLangDirect>(ByteOr(s.Integer("58", 0), 0)));
  FFieldLang.SetLanguage(static_cast<TXnFieldLanguage>(ByteOr(s.Integer("59", 0), 0)));
  if (WithRestrictions) {
    f.FRestrictType = EnumOr<TXnRestrictType>(s.Integer("60", 0), xnrtNumberFrom, xnrtAnything);
    f.FRequired = s.Boolean("61");
    f.FRestrictFieldName = s.String("62");
    f.SetRestrictNumFrom(s.Integer("63", 0));
    f.SetRestrictNumTo(s.Integer("64", 0));
    f.FFieldQueryType = EnumOr<TXnFieldQueryType>(s.Integer("65", 0), xnfqPROFILE, xnfqNONE);
    f.FFieldQuery = s.String("66");
  }
  // An empty pack leaves events, list and group access as they were instead of clearing them.
  if (FStringsPack && !FStringsPack->Strings().empty()) {
    FFieldEvents.UnPackEvent(FStringsPack->Strings());
    std::vector<std::string> attributes;
    std::string list;
    FStringsPack->GetList(attributes, list);
    FFieldList.UnPackList(list);
    FStringsPack->GetGroupAccess(&FGroupAccess);
  }
}

void TCustomXNItemInfo::SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) {
  std::string tag;
  PackItem(XNData, Text, tag);
  if (!tag.empty()) XNFWriteLine(Stream, tag);
}

// The order matters: the fields need the tag helper before they pack, and old attributes must be
// gone before Pack adds new ones. On return FPackedString is fresh, so PackItem may write it only
// after this call. Without a strings pack the common attributes are skipped.
void TCustomXNItemInfo::BeginItemLine(TXnTagUtils& tu) {
  SetTguToFields(&tu);
  tu.SetHttpCode(xnhedEncode);
  tu.ClearPrepTagAttr();
  if (!FStringsPack) return;
  Pack(tu);
  SetPackedToItem();
}

void TCustomXNItemInfo::PrepLineFlags(TXnTagUtils& tu) const {
  tu.PrepBoolean(GetSameAsPrev(), "s", "1");
  tu.PrepBoolean(GetBR(), "b", "1");
}

// The helper is a local of PackItem, so the fields must let go of it here; otherwise they would
// keep a pointer to a destroyed object.
std::string TCustomXNItemInfo::EndItemLine(TXnTagUtils& tu, std::string_view Name, std::string_view Data) {
  std::string tag = tu.SetTagData(Name, Data, true);
  SetTguToFields(nullptr);
  return tag;
}

// Pairs with SetTguToFields(nullptr), which ReadXNF must call before its local helper goes out of
// scope.
void TCustomXNItemInfo::BeginReadItem(TXnTagUtils& tu) {
  tu.SetHttpCode(xnhedDecode);
  SetTguToFields(&tu);
}

bool TCustomXNItemInfo::ReadXNF(const XnfElement&, TCustomXNData*, std::string&) { return false; }

// With no sheet there is nothing to resolve styles against, so just the paragraph state is worked
// out.
void TCustomXNItemInfo::AfterReadXNF(TCustomXNData* XNData) {
  TXNRStyle* sheet = XNData ? XNData->GetXNStyle() : nullptr;
  if (!sheet) {
    AutoSetItemParaState();
    return;
  }
  // The tab id read from the file gives way to the sheet's current one, and this comes first
  // because CSS items are looked up by tab id.
  FFieldStyle.FStyleTabId = sheet->CurrentCssTabId;
  HtmlStyleToItem(*sheet);
}

// Restrictions, the field query, language, events and the field list are left alone.
void TCustomXNItemInfo::SetDefaultStyle() {
  FFieldStyle.FStyleClassName.clear();
  FFieldStyle.FStyleParaClass.clear();
  FFieldStyle.FTitle.clear();
  FFieldStyle.FId.clear();
  FFieldStyle.FStyleTabId = 0;
  FFieldStyle.FStyleParaFormat = xnprfNone;
  FFieldStyle.FAccessKey = 0;
  FFieldStyle.FTabIndex = 0;
}

// Moves the pack rather than copying it: once encoded, FPackedString holds the content and the
// pack is empty until GetPackedFromItem decodes it again.
void TCustomXNItemInfo::SetPackedToItem() {
  if (!FStringsPack) return;
  FPackedString = XNEncodeString(FStringsPack->Strings());
  FStringsPack->Clear();
}

void TCustomXNItemInfo::GetPackedFromItem() {
  if (FStringsPack) FStringsPack->SetPackStrings(XNDecodeString(FPackedString));
}

// The strings pack, field list and events share one helper, attached or, with null, detached
// together. An item without a strings pack attaches none of them.
void TCustomXNItemInfo::SetTguToFields(TXnTagUtils* TagUtils) {
  if (!FStringsPack) return;
  FStringsPack->SetXnTagUtils(TagUtils);
  FFieldList.SetXnTagUtils(TagUtils);
  FFieldEvents.SetXnTagUtils(TagUtils);
}

bool TCustomXNItemInfo::GetBoolValue(TXNItemBoolProperty Prop) const {
  return Prop == xnbpValid || Prop == xnbpRequiresXNFLines;
}

bool TCustomXNItemInfo::GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle*) const {
  return Prop == xnbpPrintToBMP;
}

// 20 screen pixels converted to the device: at 96 screen and 600 device pixels per inch the result
// is 20 * 600 / 96 = 125. Without device data it stays 20.
int TCustomXNItemInfo::GetMinWidth(const TXNScreenAndDevice* Sad, Canvas*, TCustomXNData*) const {
  return Sad ? MulDiv(20, Sad->ppixDevice, Sad->ppixScreen) : 20;
}

int TCustomXNItemInfo::GetImageWidth(const TXNRStyle*) const { return 0; }
int TCustomXNItemInfo::GetImageHeight(const TXNRStyle*) const { return 0; }

void TCustomXNItemInfo::Inserting(TCustomXNData* XNData, std::string& Text, bool) {
  if (XNData) XNData->ItemAction(xniaInserting, this, Text, XNData);
}

void TCustomXNItemInfo::Inserted(TCustomXNData*, int) {}

// No item text is at hand at this point, so ItemAction receives an empty string of its own to
// refer to.
void TCustomXNItemInfo::MovingToUndoList(int, TCustomXNData* XNData, TXNUndoInfo*) {
  std::string none;
  if (XNData) XNData->ItemAction(xniaMovingToUndoList, this, none, XNData);
}

// The field list, group access and packed string are not part of the copy. Derived classes call
// this for the shared part and copy their own fields themselves.
void TCustomXNItemInfo::Assign(const TCustomXNItemInfo& Source) {
  FStyleNo = Source.FStyleNo;
  FParaNo = Source.FParaNo;
  FFieldStyle.AssignFromSource(&Source.FFieldStyle);
  FFieldLang.AssignFromSource(&Source.FFieldLang);
  FFieldEvents.AssignFromSource(&Source.FFieldEvents);
  FItemOptions = Source.FItemOptions;
}

std::string TCustomXNItemInfo::AsText(int, TCustomXNData*, std::string_view, bool, bool) const { return {}; }

void TCustomXNItemInfo::MarkStylesInUse(std::vector<int>&, std::vector<int>& UsedParaStyles,
                                        std::vector<int>&) const {
  // The slot is set to 1 as a flag, not counted up; a paragraph number outside the vector is
  // ignored rather than written out of bounds.
  if (FParaNo >= 0 && FParaNo < static_cast<int>(UsedParaStyles.size())) UsedParaStyles[FParaNo] = 1;
}

// An item that continues the previous one cannot also start a line or a page, so setting this
// drops both other flags. Passing false clears this flag alone and brings neither of them back.
void TCustomXNItemInfo::SetSameAsPrev(bool Value) {
  if (Value) {
    FItemOptions.Include(xnioSameAsPrev);
    FItemOptions.Exclude(xnioPageBreakBefore);
    FItemOptions.Exclude(xnioBR);
  } else {
    FItemOptions.Exclude(xnioSameAsPrev);
  }
}

void TCustomXNItemInfo::SetBR(bool Value) {
  // A rule never takes the BR flag here: with kXnStyleBreak even a true Value lands in the else
  // branch and clears it.
  if (Value && FStyleNo != kXnStyleBreak) {
    FItemOptions.Exclude(xnioSameAsPrev);
    FItemOptions.Include(xnioBR);
  } else {
    FItemOptions.Exclude(xnioBR);
  }
}

// Setting the page break drops the other two flags, so the latest request wins; clearing it
// restores nothing.
void TCustomXNItemInfo::SetPageBreakBefore(bool Value) {
  if (Value) {
    FItemOptions.Exclude(xnioSameAsPrev);
    FItemOptions.Exclude(xnioBR);
    FItemOptions.Include(xnioPageBreakBefore);
  } else {
    FItemOptions.Exclude(xnioPageBreakBefore);
  }
}

TXnItemParaState TCustomXNItemInfo::AutoSetItemParaState() {
  if (GetSameAsPrev()) {
    FItemParaState = xnipsMiddle;
    return xnipsMiddle;
  }
  return GetBR() ? xnipsBR : xnipsStart;
}

// The typed checks start with R when the field is required and N when it is not, and replace the
// code set first. A required range from 1 to 10 gives "RinRange1:10"; a field that accepts
// anything gives "R" or an empty string.
void TCustomXNItemInfo::GetRestrict(std::string& Code) const {
  const TXnFieldStyle& f = FFieldStyle;
  Code = f.FRequired ? "R" : "";
  switch (f.FRestrictType) {
    case xnrtAnything:
      break;
    case xnrtNumber:
      Code = f.FRequired ? "RisNum" : "NisNum";
      break;
    case xnrtEmail:
      Code = f.FRequired ? "RisEmail" : "NisEmail";
      break;
    case xnrtNumberFrom:
      Code = std::string(f.FRequired ? "RinRange" : "NinRange") + std::to_string(f.FRestrictNumFrom) + ":" +
             std::to_string(f.FRestrictNumTo);
      break;
  }
}

void TCustomXNItemInfo::HtmlStyleToItem(const TXnFieldStyle& Source, TXNRStyle& Style, unsigned Mode) {
  // Source may be this item's own field style: the copies below are then
  // self-assignments, and every later read of it sees what it held.
  const TXnFieldStyle& fs = Source;
  TXnFieldStyle& own = FFieldStyle;
  if (Mode & xnhtsmClassName) own.FStyleClassName = fs.FStyleClassName;
  if (Mode & xnhtsmTabCssId) own.FStyleTabId = fs.FStyleTabId;
  if (Mode & xnhtsmParaFormat) own.FStyleParaFormat = fs.FStyleParaFormat;
  if (Mode & xnhtsmParaClass) own.FStyleParaClass = fs.FStyleParaClass;
  if (Mode & xnhtsmTitle) own.FTitle = fs.FTitle;
  if (Mode & xnhtsmId) own.FId = fs.FId;
  if (Mode & xnhtsmAccessKey) own.FAccessKey = fs.FAccessKey;
  if (Mode & xnhtsmTabIndex) own.FTabIndex = fs.FTabIndex;

  // The numbers depend on tab id and paragraph format, so both are copied here even when their own
  // Mode bits are off.
  if (Mode & xnhtsmStyleNo) {
    const int tab = fs.FStyleTabId;
    const bool has_para_class = !fs.FStyleParaClass.empty();
    own.FStyleParaFormat = fs.FStyleParaFormat;
    own.FStyleTabId = fs.FStyleTabId;
    // The key must hold every item-side input of the resolution below; an input missing from it
    // would let the memo return an answer worked out for a different item. The own-class flag
    // tests this item's class name after the copies above.
    const TXnStyleKey key{tab,
                          fs.FStyleParaFormat,
                          fs.FStyleParaClass,
                          fs.FStyleClassName,
                          HasStyleLink(),
                          !own.FStyleClassName.empty(),
                          Style.StyleStack};
    // The sheet may have no memo; the result is then worked out afresh on each call.
    TXnStyleMemo* memo = Style.ResolveMemo();
    const TXnResolvedStyle* known = memo ? memo->Find(key) : nullptr;
    TXnResolvedStyle resolved;
    if (known) {
      resolved = *known;
    } else {
      const TXNRStyle& sheet = Style;
      TXnHtmlFontStyle& scratch = Style.HtmlFs;
      // The scratch record belongs to the sheet and is reused between calls, so declarations from
      // the previous item must be wiped first.
      scratch.Clear();
      // Taken before FindOrAddAutoStyle can add a style, because the test for a newly created one
      // compares against this count.
      const int css_count = sheet.CssStyles.Count();
      auto overlay = [&](int index) {
        // Failed lookups may be passed in directly: -1 or an index past the end lays nothing on.
        if (index >= 0 && index < css_count) {
          scratch.SetStyleFromHtmlFontStyle(sheet.CssStyles.GetItem(index).CssStyle, false);
        }
      };
      // The first CSS item of the table whose declarations equal the scratch
      // record; -1.
      auto equal_item = [&]() {
        for (int i = 0; i < css_count; ++i) {
          const TXNCSSStyleItem& item = sheet.CssStyles.GetItem(i);
          if (item.CssId == tab && item.CssStyle.IsEqual(scratch)) return i;
        }
        return -1;
      };

      // A format lookup needs a positive tab id; without one, or when nothing matches, item 0
      // serves as the base layer. The layers then go on in a fixed order: format, style stack,
      // paragraph class, link, own class.
      int format_index = tab > 0 ? sheet.GetFormatStyle(fs) : -1;
      if (format_index < 0) format_index = 0;
      const int para_class_index = has_para_class ? sheet.GetCssStyleIndex(fs.FStyleParaClass, tab) : -1;
      overlay(format_index);
      int stack_index = -1;
      for (const int entry : sheet.StyleStack) {
        if (entry == -1) continue;
        overlay(entry);
        // Overwritten after every entry laid on, so what counts is the match for the whole stack.
        // For {3, -1, 5} the -1 is skipped and the index found after 5 stays, even if that is -1
        // and 3 had matched.
        stack_index = equal_item();
      }
      if (has_para_class && para_class_index != -1) overlay(para_class_index);
      if (key.Link) {
        const int a = sheet.GetCssStyleIndex("a", tab);
        // A match at 0 does not count as a link style, since item 0 is the fallback base.
        if (a > 0 && a < css_count) overlay(a);
      }
      if (key.OwnClass) overlay(sheet.GetCssStyleIndex(fs.FStyleClassName, tab));

      resolved.StyleNo =
          Style.FindOrAddAutoStyle(scratch, tab, fs.FStyleParaFormat, fs.FStyleParaClass, fs.FStyleClassName);
      // With 12 CSS items before the call, an answer of 7 is an existing style and 12 is one just
      // added.
      const bool created = resolved.StyleNo >= css_count;
      // The paragraph number is chosen by rank: a newly created style first, then the stack match,
      // then the found style when there is a paragraph class, then the format. With format 2,
      // stack match 5 and existing style 7 the result is 5; without the stack match and without a
      // paragraph class it is 2.
      resolved.ParaNo = has_para_class ? resolved.StyleNo : format_index;
      if (stack_index != -1) resolved.ParaNo = stack_index;
      if (created) {
        resolved.ParaNo = resolved.StyleNo;
      } else if (memo) {
        // A new style changes the lists, and the memo with them; an answer
        // found among the styles there are holds until they change.
        memo->Store(key, resolved);
      }
    }
    // Other items keep their style number because it tells their kind, as kXnStyleBreak does for
    // rules; they take just the paragraph number.
    if (IsText()) FStyleNo = resolved.StyleNo;
    FParaNo = resolved.ParaNo;
  }
  // Copied whatever Mode says, after the lookups above have used the source's value.
  own.FStyleParaClass = fs.FStyleParaClass;
  AutoSetItemParaState();
}

// --- TXNTextItemInfo --------------------------------------------------------------

void PackLinkWindow(TXnTagUtils& tu, const TXnPageOutParams& w) {
  // The names "60" to "69" overlap those of the restrictions, so an element may carry one set or
  // the other, not both. The size setters keep at least 10, so a size stored through them never
  // equals the default 0 and is written.
  tu.PrepInteger(w.FPageHeight, "60", 0);
  tu.PrepInteger(w.FPageWidth, "61", 0);
  tu.PrepBoolean(w.FPageDirectories, "62", "1");
  tu.PrepBoolean(w.FPageLocation, "63", "1");
  tu.PrepBoolean(w.FPageMenuBar, "64", "1");
  tu.PrepBoolean(w.FPageResizable, "65", "1");
  tu.PrepBoolean(w.FPageScrollbars, "66", "1");
  tu.PrepBoolean(w.FPageStatus, "67", "1");
  tu.PrepBoolean(w.FPageToolbar, "68", "1");
  tu.PrepBoolean(w.FShowYesParams, "69", "1");
}

void UnPackLinkWindow(const XnfElement& s, TXnPageOutParams& w) {
  // The setters apply their lower limit here too: a missing height reads as 0 and becomes 10, not
  // the 400 of a new object.
  w.SetPageHeight(s.Integer("60", 0));
  w.SetPageWidth(s.Integer("61", 0));
  w.FPageDirectories = s.Boolean("62");
  w.FPageLocation = s.Boolean("63");
  w.FPageMenuBar = s.Boolean("64");
  w.FPageResizable = s.Boolean("65");
  w.FPageScrollbars = s.Boolean("66");
  w.FPageStatus = s.Boolean("67");
  w.FPageToolbar = s.Boolean("68");
  w.SetShowYesParams(s.Boolean("69"));
}

void TXNTextItemInfo::Pack(TXnTagUtils& tu) {
  PackCommon(tu, false);
  // The window features are written just for pop-up links; other links save without them.
  if (FHtmlLink && FHtmlLink->FLinkPageOut) PackLinkWindow(tu, FHtmlLink->FLinkPageOutParams);
}

void TXNTextItemInfo::UnPack(const XnfElement& s, TXnTagUtils& tu) {
  UnPackCommon(s, tu, false);
  // The link object must exist by now, which is why ReadXNF handles the link attributes before it
  // calls UnPack.
  if (FHtmlLink) UnPackLinkWindow(s, FHtmlLink->FLinkPageOutParams);
}

void TXNTextItemInfo::PackItem(TCustomXNData*, std::string_view Text, std::string& Tag) {
  TXnTagUtils tu;
  BeginItemLine(tu);
  tu.PrepString(FAnchor, "1");
  tu.PrepBoolean(GetSameAsPrev(), "s", "1");
  // Id 0 means no link, both here and in ReadXNF, so the attributes "3" to "8" are written for a
  // real link or not at all.
  if (FHtmlLink && FHtmlLink->IsLinked()) {
    tu.PrepInteger(FHtmlLink->FLinkId, "3", 0);
    tu.PrepString(FHtmlLink->FLinkAnchor, "4");
    tu.PrepString(JoinLines(FHtmlLink->FTitle), "5");
    tu.PrepInteger(FHtmlLink->FLinkTarget, "6", 0);
    tu.PrepInteger(FHtmlLink->FLinkType, "7", 0);
    tu.PrepBoolean(FHtmlLink->FLinkPageOut, "8", "1");
  }
  tu.PrepString(FPackedString, "9");
  tu.PrepBoolean(FSymbol, "10", "1");
  tu.PrepBoolean(GetBR(), "b", "1");
  // The flag lets a UTF-16 text read back as UTF-16, not as its raw bytes.
  tu.PrepBoolean(FItemOptions.Contains(xnioUnicode), "u", "1");
  Tag = EndItemLine(tu, "h", XNEncodeString(Text));
}

bool TXNTextItemInfo::ReadXNF(const XnfElement& s, TCustomXNData*, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FAnchor = s.String("1");
  SetSameAsPrev(s.Boolean("s"));
  const int link_id = s.Integer("3", 0);
  if (link_id != 0) {
    if (!FHtmlLink) FHtmlLink = std::make_unique<TXnHtmlLink>();
    FHtmlLink->SetLinkId(link_id);
    FHtmlLink->FLinkAnchor = s.String("4");
    const std::string title = s.String("5");
    // An empty title gives a vector without lines; SplitLines is asked just for text that is
    // there.
    FHtmlLink->FTitle = title.empty() ? std::vector<std::string>() : SplitLines(title);
    FHtmlLink->FLinkTarget = EnumOr<TXNHyperLinkTarget>(s.Integer("6", 0), xnhltrTop, xnhltrNone);
    FHtmlLink->FLinkType = EnumOr<TXNHyperLinkType>(s.Integer("7", 0), xnhltWebfile, xnhltNone);
    FHtmlLink->FLinkPageOut = s.Boolean("8");
  } else {
    // Reading into an item that had a link removes it when the element has none.
    FHtmlLink.reset();
  }
  SetPackedString(s.String("9"));
  FSymbol = s.Boolean("10");
  // Comes after SetSameAsPrev, so if an element carries both flags BR wins, as SetBR(true) drops
  // the other.
  SetBR(s.Boolean("b"));
  // Decodes the string just read from "9" into the strings pack; UnPack on the next line takes
  // events, list and group access from there.
  GetPackedFromItem();
  UnPack(s, tu);
  SetTguToFields(nullptr);
  Text = XNDecodeString(s.Data());
  FItemOptions.Set(xnioUnicode, s.Boolean("u"));
  // A UTF-16 text is whole code units; a stray last byte cannot be one.
  if (FItemOptions.Contains(xnioUnicode) && Text.size() % 2 != 0) Text.pop_back();
  return true;
}

// Text answers false even for xnbpValid and xnbpRequiresXNFLines, which the base class answers
// with true.
bool TXNTextItemInfo::GetBoolValue(TXNItemBoolProperty) const { return false; }
bool TXNTextItemInfo::GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle* Style) const {
  // A run in a link style is a link that is drawn hot under the mouse and
  // under the caret; nothing else is asked of text.
  if (Prop != xnbpJump && Prop != xnbpHotColdJump) return false;
  // The style number is checked against the list first, so a run whose style is missing counts as
  // no link.
  return Style && FStyleNo >= 0 && FStyleNo < Style->TextStyles.Count() && Style->TextStyles[FStyleNo].Jump;
}

void TXNTextItemInfo::Assign(const TCustomXNItemInfo& Source) {
  TCustomXNItemInfo::Assign(Source);
  const auto* text = dynamic_cast<const TXNTextItemInfo*>(&Source);
  if (!text) return;
  FSymbol = text->FSymbol;
  // A link this item already has is kept; the source's link is cloned only into an item without
  // one.
  if (text->FHtmlLink && !FHtmlLink) {
    FHtmlLink = std::make_unique<TXnHtmlLink>();
    FHtmlLink->CloneLinkFromSource(text->FHtmlLink.get());
  }
}

std::string TXNTextItemInfo::AsText(int, TCustomXNData*, std::string_view ItemText, bool, bool) const {
  return std::string(ItemText);
}

// --- Rectangle items and bullets ------------------------------------------------------

void TXNRectItemInfo::Assign(const TCustomXNItemInfo& Source) {
  // A source of another kind leaves the alignment and shift alone, but the shared part is still
  // copied below.
  if (const auto* rect = dynamic_cast<const TXNRectItemInfo*>(&Source)) {
    FVAlign = rect->FVAlign;
    FVShift = rect->FVShift;
  }
  TCustomXNItemInfo::Assign(Source);
}

bool TXNBulletItemInfo::ReadXNF(const XnfElement&, TCustomXNData*, std::string&) { return true; }

void TXNBulletItemInfo::Assign(const TCustomXNItemInfo& Source) {
  if (const auto* bullet = dynamic_cast<const TXNBulletItemInfo*>(&Source)) {
    // Both bullets then point to the same image list, which neither owns, so it has to outlive the
    // copy as well.
    FImageList = bullet->FImageList;
    FImageIndex = bullet->FImageIndex;
  }
  TXNRectItemInfo::Assign(Source);
}

// --- TXNBreakItemInfo -----------------------------------------------------------------

TXNBreakItemInfo::TXNBreakItemInfo(TCustomXNData* XNData) : TXNFullLineItemInfo(XNData) {
  // This number marks the item as a rule, and SetBR relies on it to refuse the BR flag.
  FStyleNo = kXnStyleBreak;
}

std::unique_ptr<TXNBreakItemInfo> TXNBreakItemInfo::CreateEx(TCustomXNData* XNData, int ALineWidth,
                                                             int ALineHeight, TXnHAlign AHAlign,
                                                             TXnHTMLMeasure ALWMeasure, bool ANoShade,
                                                             TColor AColor,
                                                             const TXnFieldStyle* AFieldStyle) {
  auto rule = std::make_unique<TXNBreakItemInfo>(XNData);
  rule->FLineHeight = ALineHeight;
  rule->FRuleHAlign = AHAlign;
  rule->SetLWMeasure(ALWMeasure);
  rule->SetLineWidth(ALineWidth);
  rule->FNoShade = ANoShade;
  rule->FColor = AColor;
  // The field style must be in place before SetFullLineParaNo, which looks up the paragraph by the
  // tab id in it.
  if (AFieldStyle) rule->FFieldStyle.AssignFromSource(AFieldStyle);
  rule->SetFullLineParaNo(XNData ? XNData->GetXNStyle() : nullptr);
  return rule;
}

void TXNBreakItemInfo::SetLineWidth(int Value) {
  // A percentage stops at 100, so 150 percent becomes 100 while 150 in another unit stays.
  // Negative values pass unchanged, among them the -1 that stands for a missing width when read.
  FLineWidth = (FLWMeasure == xnhtmlmPercent && Value > 100) ? 100 : Value;
}

void TXNBreakItemInfo::SetLWMeasure(TXnHTMLMeasure Value) {
  FLWMeasure = Value;
  // The limit is repeated here because the unit can change after the width is set, as in ReadXNF;
  // either order of the two setters ends at 100 percent or less.
  if (FLWMeasure == xnhtmlmPercent && FLineWidth > 100) FLineWidth = 100;
}

void TXNBreakItemInfo::SetFullLineParaNo(TXNRStyle* Style) {
  // The paragraph is the centred one whatever FRuleHAlign says; without a sheet the number stays
  // as it was.
  if (Style) FParaNo = Style->GetParaStyleFromAlign(FFieldStyle.FStyleTabId, xnhaCenter);
}

void TXNBreakItemInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginItemLine(tu);
  PrepAlways(tu, kXnStyleBreak, "0");
  tu.PrepString(FAnchor, "1");
  // clNone is expressed by leaving the attribute out, and ReadXNF fills it in again. Other
  // colours, 0 included, must be written, or they would come back as clNone.
  if (FColor != clNone) PrepAlways(tu, FColor, "2");
  tu.PrepInteger(FRuleHAlign, "3", 0);
  tu.PrepInteger(FLineHeight, "4", -1);
  tu.PrepInteger(FLineWidth, "5", -1);
  tu.PrepInteger(FLWMeasure, "6", 0);
  tu.PrepBoolean(FNoShade, "7", "1");
  tu.PrepString(FPackedString, "8");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNBreakItemInfo::ReadXNF(const XnfElement& s, TCustomXNData*, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  FColor = s.Integer("2", clNone);
  FRuleHAlign = EnumOr<TXnHAlign>(s.Integer("3", 0), xnhaRight, xnhaDefault);
  FLineHeight = s.Integer("4", -1);
  // The width is read before its unit, so SetLWMeasure on the next line does the limiting for a
  // percentage.
  SetLineWidth(s.Integer("5", -1));
  SetLWMeasure(EnumOr<TXnHTMLMeasure>(s.Integer("6", 0), xnhtmlmPercent, xnhtmlmDefault));
  FNoShade = s.Boolean("7");
  FAnchor = s.String("1");
  SetPackedString(s.String("8"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  GetPackedFromItem();
  UnPack(s, tu);
  SetTguToFields(nullptr);
  Text.clear();
  return true;
}

bool TXNBreakItemInfo::GetBoolValue(TXNItemBoolProperty Prop) const {
  if (Prop == xnbpFullWidth) return true;
  // The rule fits wholly into its one tag, so it needs no further lines, unlike the base class's
  // default answer.
  if (Prop == xnbpRequiresXNFLines) return false;
  return TXNFullLineItemInfo::GetBoolValue(Prop);
}

bool TXNBreakItemInfo::GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle* Style) const {
  if (Prop == xnbpPrintToBMP) return false;
  return TXNFullLineItemInfo::GetBoolValueEx(Prop, Style);
}

void TXNBreakItemInfo::Assign(const TCustomXNItemInfo& Source) {
  if (const auto* rule = dynamic_cast<const TXNBreakItemInfo*>(&Source)) {
    FLineHeight = rule->FLineHeight;
    FRuleHAlign = rule->FRuleHAlign;
    // Unit and width are copied together as a matching pair, past the setters.
    FLWMeasure = rule->FLWMeasure;
    FLineWidth = rule->FLineWidth;
    FNoShade = rule->FNoShade;
    FColor = rule->FColor;
  }
  TXNFullLineItemInfo::Assign(Source);
}

std::string TXNBreakItemInfo::AsText(int LineWidth, TCustomXNData*, std::string_view, bool, bool) const {
  // At least one character comes out: a LineWidth of 0 or -5 gives 1, and a negative number never
  // reaches the unsigned cast, where it would turn into a huge length.
  return std::string(static_cast<size_t>(std::max(LineWidth, 1)), FLineWidth < 2 ? '-' : '=');
}

}  // namespace lumen
