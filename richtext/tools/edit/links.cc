// Text classes and hyperlinks of a selection: items split where the
// selection cuts them, styled, and joined again where they match.

#include <algorithm>

#include "richtext/layout/xn_unicode.h"
#include "richtext/model/style_sheet.h"
#include "richtext/model/web_objects.h"
#include "richtext/tools/edit/data.h"

namespace lumen {

namespace {

// The link of the kinds that carry one: text, pictures, HTML characters and
// query fields; null for the others.
std::unique_ptr<TXnHtmlLink>* LinkSlot(TCustomXNItemInfo* item) {
  if (auto* t = dynamic_cast<TXNTextItemInfo*>(item)) return &t->FHtmlLink;
  if (auto* p = dynamic_cast<TXnDBImageInfo*>(item)) return &p->FHtmlLink;
  if (auto* c = dynamic_cast<TXnHtmlCharacterInfo*>(item)) return &c->FHtmlLink;
  if (auto* q = dynamic_cast<TXnQueryField*>(item)) return &q->FHtmlLink;
  return nullptr;
}

bool Linked(const TXnHtmlLink* l) { return l && l->FLinkId != 0; }

// Equal links, pop-up window included, so that changing one to the other
// is no change at all.
bool SameLink(const TXnHtmlLink* a, const TXnHtmlLink* b) {
  if (!Linked(a) || !Linked(b)) return Linked(a) == Linked(b);
  return a->IsSuchLink(*b) && a->FLinkPageOutParams.IsSuch(b->FLinkPageOutParams);
}

// A link of the item's own, or none. The copy keeps the pop-up window's
// features: a part split off a pop-up link opens the same window.
std::unique_ptr<TXnHtmlLink> CopyOf(const TXnHtmlLink* l) {
  return Linked(l) ? std::make_unique<TXnHtmlLink>(*l) : nullptr;
}

// The item's former link object, put back whole by undo.
class TXNUndoHtmlLinkInfo : public TXNUndoItemNoInfo {
 public:
  void Undo(TXNEditXNData& d) override;
  std::unique_ptr<TXnHtmlLink> Link;
};

class TXNUndoUnicodeFlagInfo : public TXNUndoItemNoInfo {
 public:
  void Undo(TXNEditXNData& d) override { d.Do_UnicodeFlag(ItemNo, WasUnicode); }
  bool WasUnicode = false;
};

void PutLink(TXNEditXNData& d, int ItemNo, std::unique_ptr<TXnHtmlLink> Link) {
  std::unique_ptr<TXnHtmlLink>* slot = LinkSlot(d.GetItem(ItemNo));
  if (!slot) return;
  if (TXNUndoList* list = d.GetUndoList()) {
    auto r = std::make_unique<TXNUndoHtmlLinkInfo>();
    r->Action = xnuModifyItem;
    r->ItemNo = ItemNo;
    r->Link = std::move(*slot);
    list->AddInfo(std::move(r));
  }
  *slot = std::move(Link);
}

void TXNUndoHtmlLinkInfo::Undo(TXNEditXNData& d) { PutLink(d, ItemNo, std::move(Link)); }

}  // namespace

void TXNEditXNData::Do_HtmlLink(int ItemNo, const TXnHtmlLink* Link) {
  std::unique_ptr<TXnHtmlLink>* slot = LinkSlot(GetItem(ItemNo));
  if (!slot || SameLink(slot->get(), Link)) return;
  // An unlinked object is no link: the slot is left empty.
  if (!Linked(Link) && !*slot) return;
  PutLink(*this, ItemNo, CopyOf(Link));
}

void TXNEditXNData::Do_UnicodeFlag(int ItemNo, bool Unicode) {
  TCustomXNItemInfo* item = GetItem(ItemNo);
  if (item->FItemOptions.Contains(xnioUnicode) == Unicode) return;
  if (TXNUndoList* list = GetUndoList()) {
    auto r = std::make_unique<TXNUndoUnicodeFlagInfo>();
    r->Action = xnuModifyItem;
    r->ItemNo = ItemNo;
    r->WasUnicode = !Unicode;
    list->AddInfo(std::move(r));
  }
  item->FItemOptions.Set(xnioUnicode, Unicode);
}

namespace {

// One run of ApplyCssTextStyle over a selection: the steps on single items
// and the selection bounds (item positions) that follow their changes.
class CssTextRun {
 public:
  CssTextRun(TXNEditXNData& d, const TXnFieldStyle& HtmlStyle, const TXnHtmlLink* Link)
      : d_(d), style_(HtmlStyle), link_(Link) {}

  // The whole item.
  void W(int ItemNo) {
    if (link_) {
      if (Linked(link_) && !SameLink(d_.GetItem(ItemNo)->GetHtmlLink(), link_) && LinkSlot(d_.GetItem(ItemNo)))
        LinkChange = true;
      d_.Do_HtmlLink(ItemNo, link_);
    }
    // Only text, HTML characters and style -3 take a class; the others
    // would only add unused styles to the sheet.
    const int style = d_.GetItemStyle(ItemNo);
    if (style < 0 && style != kXnStyleCharacter && style != -3) return;
    const int NewStyleNo = NewStyle(ItemNo);
    Convert(ItemNo, NewStyleNo);
    d_.Do_StyleCss(ItemNo, NewStyleNo, ClassOf(ItemNo));
  }

  // The selected head, before EndOffs.
  void S(int ItemNo, int EndOffs) {
    if (d_.GetItemStyle(ItemNo) < 0) return;
    const int NewStyleNo = NewStyle(ItemNo);
    if (Unchanged(ItemNo, NewStyleNo)) return;
    TCustomXNItemInfo* item = d_.GetItem(ItemNo);
    const TXNItemOptions o = item->FItemOptions;
    const std::string H = XNU_Copy(d_.GetItemText(ItemNo), 1, EndOffs - 1, o);
    d_.Do_DeleteSubstring(ItemNo, 1, EndOffs - 1);
    if (H.empty()) return;
    TXnFieldStyle fs = item->FFieldStyle;
    const bool sameAsPrev = item->GetSameAsPrev(), br = item->GetBR();
    const bool pageBreak = item->GetPageBreakBefore();
    bool fr = false;
    TCustomXNItemInfo* head = d_.InsString(Converted(H, ItemNo, NewStyleNo), ItemNo, fs, sameAsPrev, br, fr);
    Part(head, *item, NewStyleNo);
    // The head begins where the item began, page break included.
    head->FItemOptions.Set(xnioPageBreakBefore, pageBreak);
    ++ItemsAdded;
    d_.Do_NewLine(ItemNo + 1, true, -1, fr);
    d_.GetItem(ItemNo + 1)->AutoSetItemParaState();
    EL = ItemNo;
    EO = d_.GetOffsAfterItem(ItemNo);
  }

  // The selected tail, from StartOffs.
  void E(int ItemNo, int StartOffs, bool OneItem) {
    if (d_.GetItemStyle(ItemNo) < 0) return;
    const int NewStyleNo = NewStyle(ItemNo);
    if (Unchanged(ItemNo, NewStyleNo)) return;
    TCustomXNItemInfo* item = d_.GetItem(ItemNo);
    const TXNItemOptions o = item->FItemOptions;
    const std::string& text = d_.GetItemText(ItemNo);
    const std::string T = XNU_Copy(text, StartOffs, XNU_Length(text, o) - StartOffs + 1, o);
    d_.Do_DeleteSubstring(ItemNo, StartOffs, -1);
    if (T.empty()) return;
    // Title, id, access key and tab index come from HtmlStyle.
    TXnFieldStyle fs = style_;
    fs.FStyleParaClass = item->FFieldStyle.FStyleParaClass;
    fs.FStyleParaFormat = item->FFieldStyle.FStyleParaFormat;
    bool fr = false;
    TCustomXNItemInfo* tail = d_.InsString(Converted(T, ItemNo, NewStyleNo), ItemNo + 1, fs, true, false, fr);
    Part(tail, *item, NewStyleNo);
    ++ItemsAdded;
    SL = ItemNo;
    SO = d_.GetOffsAfterItem(ItemNo);
    if (OneItem) {
      EL = ItemNo + 1;
      EO = d_.GetOffsAfterItem(ItemNo + 1);
    } else {
      ++EL;
    }
  }

  // The selected middle, StartOffs up to EndOffs.
  void M(int ItemNo, int StartOffs, int EndOffs) {
    const int NewStyleNo = NewStyle(ItemNo);
    if (Unchanged(ItemNo, NewStyleNo)) return;
    TCustomXNItemInfo* item = d_.GetItem(ItemNo);
    const TXNItemOptions o = item->FItemOptions;
    const std::string& text = d_.GetItemText(ItemNo);
    const std::string A = XNU_Copy(text, 1, StartOffs - 1, o);
    const std::string Z = XNU_Copy(text, EndOffs, XNU_Length(text, o) - EndOffs + 1, o);
    bool fr = false;
    TCustomXNItemInfo* a = d_.InsString2(A, ItemNo, *item, item->GetSameAsPrev(), item->GetBR(), fr);
    Copy(a, *item);
    a->FItemOptions.Set(xnioPageBreakBefore, item->GetPageBreakBefore());
    ++ItemsAdded;
    const int I = ItemNo + 1;
    d_.Do_NewLine(I, true, -1, fr);
    item->AutoSetItemParaState();
    if (!Z.empty()) {
      TCustomXNItemInfo* z = d_.InsString2(Z, I + 1, *item, true, false, fr);
      Copy(z, *item);
      ++ItemsAdded;
    }
    d_.Do_DeleteSubstring(I, EndOffs, -1);
    d_.Do_DeleteSubstring(I, 1, StartOffs - 1);
    if (link_) {
      if (Linked(link_) && !SameLink(item->GetHtmlLink(), link_)) LinkChange = true;
      d_.Do_HtmlLink(I, link_);
    }
    Convert(I, NewStyleNo);
    d_.Do_StyleCss(I, NewStyleNo, ClassOf(I));
    SL = I - 1;
    SO = d_.GetOffsAfterItem(I - 1);
    EL = I;
    EO = d_.GetOffsAfterItem(I);
  }

  // Joins the pieces again, with the items just outside the selection.
  void J() {
    const int count = d_.GetItemCount();
    const int from = EL == count - 1 ? EL : EL + 1;
    const int to = SL == 0 ? 1 : SL;
    for (int K = from; K >= to; --K) {
      if (K <= 0 || K >= d_.GetItemCount() || !d_.XN_CanConcateItems(K - 1, false)) continue;
      // Two texts in different encodings are never merged byte for byte.
      const bool u1 = d_.GetItemOptions(K - 1).Contains(xnioUnicode);
      const bool u2 = d_.GetItemOptions(K).Contains(xnioUnicode);
      if (u1 != u2 && !d_.GetItemText(K - 1).empty() && !d_.GetItemText(K).empty()) continue;
      --ItemsAdded;
      const int before = d_.ItemLength(K - 1);
      if (K == SL) {
        --SL;
        SO += before;
      }
      if (EL >= K) {
        if (EL == K) EO += before;
        --EL;
      }
      d_.Do_Concate(K - 1);
    }
  }

  int SL = 0, SO = 0, EL = 0, EO = 0;
  int ItemsAdded = 0;
  bool LinkChange = false;

 private:
  int NewStyle(int ItemNo) { return d_.GetNewCssStyle(ItemNo, style_.FStyleClassName, style_.FStyleTabId, link_); }

  // The item's field style with the command's class and table: an item
  // that has them already is left alone, unrecorded.
  TXnFieldStyle ClassOf(int ItemNo) const {
    TXnFieldStyle fs = d_.GetItemFieldStyle(ItemNo);
    fs.FStyleClassName = style_.FStyleClassName;
    fs.FStyleTabId = style_.FStyleTabId;
    return fs;
  }

  // The same style and the same link (or none given): the part stays whole.
  bool Unchanged(int ItemNo, int NewStyleNo) const {
    const TCustomXNItemInfo* item = d_.GetItem(ItemNo);
    return NewStyleNo == item->FStyleNo && (!link_ || SameLink(item->GetHtmlLink(), link_));
  }

  bool StyleUnicode(int StyleNo) const {
    const TXNRStyle* sheet = d_.GetXNStyle();
    return sheet && StyleNo >= 0 && StyleNo < sheet->TextStyles.Count() && sheet->TextStyles[StyleNo].Unicode;
  }

  // Text of item ItemNo re-encoded for text style NewStyleNo.
  std::string Converted(const std::string& s, int ItemNo, int NewStyleNo) const {
    const bool was = d_.GetItemOptions(ItemNo).Contains(xnioUnicode);
    const bool now = StyleUnicode(NewStyleNo);
    if (was && !now) return XNU_UnicodeToAnsi(static_cast<int>(d_.GetStyleCodePage(NewStyleNo)), s);
    if (!was && now) return XNU_AnsiToUnicode(static_cast<int>(d_.GetStyleCodePage(d_.GetItemStyle(ItemNo))), s);
    return s;
  }

  // A whole item's text in the encoding of its new style, its flag in step.
  void Convert(int ItemNo, int NewStyleNo) {
    if (d_.GetItemStyle(ItemNo) < 0) return;
    const bool now = StyleUnicode(NewStyleNo);
    if (d_.GetItemOptions(ItemNo).Contains(xnioUnicode) == now) return;
    d_.Do_ChangeText(ItemNo, Converted(d_.GetItemText(ItemNo), ItemNo, NewStyleNo));
    d_.Do_UnicodeFlag(ItemNo, now);
  }

  // A new part of Source for the selection: the command's class, Source's
  // paragraph, the link result. The part is new, so setting it directly
  // is undone by taking it away again.
  void Part(TCustomXNItemInfo* part, const TCustomXNItemInfo& Source, int NewStyleNo) {
    part->FFieldStyle.FStyleTabId = style_.FStyleTabId;
    part->FFieldStyle.FStyleClassName = style_.FStyleClassName;
    part->FFieldStyle.FStyleParaClass = Source.FFieldStyle.FStyleParaClass;
    part->FFieldStyle.FStyleParaFormat = Source.FFieldStyle.FStyleParaFormat;
    part->FStyleNo = NewStyleNo;
    part->FParaNo = Source.FParaNo;
    part->FItemOptions.Set(xnioUnicode, StyleUnicode(NewStyleNo));
    const TXnHtmlLink* result = link_ ? link_ : Source.GetHtmlLink();
    if (std::unique_ptr<TXnHtmlLink>* slot = LinkSlot(part)) *slot = CopyOf(result);
    if (Linked(result)) LinkChange = true;
  }

  // A new part outside the selection: as Source, with its own link copy.
  void Copy(TCustomXNItemInfo* part, const TCustomXNItemInfo& Source) {
    part->FItemOptions.Set(xnioUnicode, Source.FItemOptions.Contains(xnioUnicode));
    if (std::unique_ptr<TXnHtmlLink>* slot = LinkSlot(part)) *slot = CopyOf(Source.GetHtmlLink());
  }

  TXNEditXNData& d_;
  const TXnFieldStyle& style_;
  const TXnHtmlLink* link_;
};

}  // namespace

void TXNEditXNData::ApplyCssTextStyle(const TXnFieldStyle& HtmlStyle, const TCustomXNItemInfo* ANameItem) {
  ApplyCssTextStyle(HtmlStyle, ANameItem ? ANameItem->GetHtmlLink() : static_cast<const TXnHtmlLink*>(nullptr));
}

void TXNEditXNData::ApplyCssTextStyle(const TXnFieldStyle& HtmlStyle, const TXnHtmlLink* AHtmlLink) {
  PrepareForEdit();
  FPrevHtmlStyle = GetCurHtmlStyle();
  const TXnFieldStyle Saved = GetCurHtmlStyle();
  if (DrawItems.Count() == 0) return;
  if (!SelectionExists(false)) {
    const int ItemNo = GetCurItemNo();
    if (ItemNo >= 0 && GetItemStyle(ItemNo) >= 0 && GetItemText(ItemNo).empty()) {
      BeginUndoSequence(xnutCssStyleText, true);
      CssTextRun run(*this, HtmlStyle, AHtmlLink);
      run.W(ItemNo);
      FormatParas(CaretDrawItemNo, CaretDrawItemNo, 0);
      SetCaretToItem(ItemNo, GetOffsBeforeItem(ItemNo));
      SetCurStyleCss(HtmlStyle);
      ChangeCaret(false, true, true, true);
      if (TXNUndoList* list = GetUndoList()) list->PopIfEmpty();
      Change();
    }
    SetCurStyleCss(HtmlStyle);
    return;
  }

  BeginUndoSequence(xnutCssStyleText, true);
  int sdi = 0, edi = 0, sdo = 0, edo = 0;
  GetSelBounds(sdi, edi, sdo, edo, true);
  int StartNo = 0, EndNo = 0, StartOffs = 0, EndOffs = 0;
  StoreSelBounds(StartNo, EndNo, StartOffs, EndOffs, true);
  int asMadeNo = 0, asMadeEnd = 0, asMadeOffs = 0, asMadeEndOffs = 0;
  StoreSelBounds(asMadeNo, asMadeEnd, asMadeOffs, asMadeEndOffs, false);
  const bool Inverted = asMadeNo != StartNo || asMadeOffs != StartOffs;
  const int OldWidth = CalculateParaSectionsMinWidthDef(StartNo, EndNo);
  int firstDI = 0, lastDI = 0;
  GetParaBounds(sdi, edi, firstDI, lastDI);

  CssTextRun run(*this, HtmlStyle, AHtmlLink);
  run.SL = StartNo;
  run.SO = StartOffs;
  run.EL = EndNo;
  run.EO = EndOffs;
  if (StartNo == EndNo) {
    if (StartOffs <= GetOffsBeforeItem(StartNo) && EndOffs >= GetOffsAfterItem(StartNo))
      run.W(StartNo);
    else if (StartOffs > GetOffsBeforeItem(StartNo))
      EndOffs < GetOffsAfterItem(StartNo) ? run.M(StartNo, StartOffs, EndOffs) : run.E(StartNo, StartOffs, true);
    else
      run.S(StartNo, EndOffs);
  } else {
    if (EndOffs < GetOffsAfterItem(EndNo))
      run.S(EndNo, EndOffs);
    else
      run.W(EndNo);
    for (int i = EndNo - 1; i > StartNo; --i) run.W(i);
    if (StartOffs > GetOffsBeforeItem(StartNo))
      run.E(StartNo, StartOffs, false);
    else
      run.W(StartNo);
  }
  run.J();

  const int NewWidth = CalculateParaSectionsMinWidthDef(std::min(run.SL, run.EL), std::max(run.SL, run.EL));
  const bool FullFormat =
      (NewWidth != OldWidth && (OldWidth >= DocumentWidth || NewWidth >= DocumentWidth)) || run.LinkChange;
  Reformat_(FullFormat, firstDI, lastDI, run.ItemsAdded);

  if (Inverted)
    SetSelectionBounds(run.EL, run.EO, run.SL, run.SO);
  else
    SetSelectionBounds(run.SL, run.SO, run.EL, run.EO);
  int di = 0, dio = 0;
  Item2DrawItem(Inverted ? run.SL : run.EL, Inverted ? run.SO : run.EO, di, dio);
  CaretDrawItemNo = di;
  OnChangeCaretLine(dio - 2);
  SetCurHtmlStyle(Saved);
  ChangeCaret(false, true, true, true);
  if (TXNUndoList* list = GetUndoList()) list->PopIfEmpty();
  Change();
}

}  // namespace lumen
