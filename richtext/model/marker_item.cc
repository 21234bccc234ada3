#include "richtext/model/marker_item.h"

#include <algorithm>

#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "richtext/model/stored_limits.h"
#include "richtext/model/xn_data.h"
#include "richtext/model/xnf_format.h"

namespace lumen {
namespace {

constexpr int kCounterSlots = 256;

// Format with "%s" and "%N:s" items naming counter texts by level ("%%" is
// a percent sign). Width and precision are accepted and ignored; an item
// that is not understood is copied as it stands, and a level with no text
// gives nothing.
template <class Counter>
std::string FormatCounters(std::string_view format, const Counter& counter) {
  std::string out;
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out.push_back(format[i]);
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    size_t j = i + 1;
    int index = next;
    size_t digits = j;
    while (digits < format.size() && digits - j < 9 && format[digits] >= '0' && format[digits] <= '9') ++digits;
    if (digits > j && digits < format.size() && format[digits] == ':') {
      index = StringToInt(format.substr(j, digits - j), -1);
      j = digits + 1;
    }
    while (j < format.size() && (format[j] == '-' || format[j] == '.' || (format[j] >= '0' && format[j] <= '9'))) ++j;
    if (j < format.size() && (format[j] == 's' || format[j] == 'S')) {
      if (index >= 0 && index < kCounterSlots) out += counter(index);
      next = index + 1;
      i = j;
      continue;
    }
    out.push_back('%');
  }
  return out;
}

std::string Roman(int value, bool lower) {
  if (value <= 0) return "?";
  static const struct {
    int value;
    const char* text;
  } kPairs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string out;
  for (const auto& pair : kPairs) {
    while (value >= pair.value) {
      out += pair.text;
      value -= pair.value;
    }
  }
  if (lower) {
    for (char& ch : out) ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

// The first of From and the markers above it on its chain whose level is
// below Level; null for none.
TXNMarkerItemInfo* FirstBelow(TXNMarkerItemInfo* From, int Level, int64_t& Steps) {
  TXNMarkerItemInfo* x = From;
  while (x && x->FLevel >= Level) {
    ++Steps;
    TXNMarkerItemInfo* jump = x->FJumpMarker;
    x = jump && jump != x && jump->FLevel >= Level ? jump : x->FParentMarker;
  }
  return x;
}

// The topmost of From and the markers above it on its chain whose level is
// at least Level; From's level is.
TXNMarkerItemInfo* TopmostFrom(TXNMarkerItemInfo* From, int Level, int64_t& Steps) {
  TXNMarkerItemInfo* x = From;
  while (x->FParentMarker && x->FParentMarker->FLevel >= Level) {
    ++Steps;
    TXNMarkerItemInfo* jump = x->FJumpMarker;
    x = jump && jump != x && jump->FLevel >= Level ? jump : x->FParentMarker;
  }
  return x;
}

}  // namespace

std::string Number(int Value, TXNListType Type) {
  switch (Type) {
    case xnlstDecimal:
    case xnlstImageListCounter:
      return std::to_string(Value);
    case xnlstLowerAlpha:
    case xnlstUpperAlpha: {
      std::string out;
      const char first = Type == xnlstLowerAlpha ? 'a' : 'A';
      int64_t v = Value;
      while (v > 0) {
        out.insert(out.begin(), static_cast<char>(first + (v - 1) % 26));
        v = (v - 1) / 26;
      }
      return out;
    }
    case xnlstLowerRoman:
      return Roman(Value, true);
    case xnlstUpperRoman:
      return Roman(Value, false);
    default:
      return {};
  }
}

// --- TXNMarkerItemInfo ----------------------------------------------------------------

TXNMarkerItemInfo::TXNMarkerItemInfo(TCustomXNData* XNData) : TXNRectItemInfo(XNData) {
  FStyleNo = kXnStyleMarker;
  SetSameAsPrev(false);
  // The marker's number or bullet is text: it stands on the line's
  // baseline (its descent is its font's), not centred across it, or the
  // number sits lower than the item's own text.
  FVAlign = xnvaBaseline;
}

std::unique_ptr<TXNMarkerItemInfo> TXNMarkerItemInfo::CreateEx(TCustomXNData* XNData, int AListNo, int ALevel,
                                                               int AStartFrom, bool AReset) {
  auto marker = std::make_unique<TXNMarkerItemInfo>(XNData);
  marker->FListNo = AListNo;
  marker->FLevel = ALevel;
  marker->FStartFrom = AStartFrom;
  marker->FReset = AReset;
  return marker;
}

const TXNListLevel* TXNMarkerItemInfo::GetLevelInfo(const TXNRStyle* Sheet) const {
  if (FListNo < 0 || FLevel < 0) return nullptr;
  return GetLevelInfoEx(Sheet, FLevel);
}

const TXNListLevel* TXNMarkerItemInfo::GetLevelInfoEx(const TXNRStyle* Sheet, int LevelNo) const {
  if (!Sheet || FListNo < 0 || LevelNo < 0 || FListNo >= Sheet->ListStyles.Count()) return nullptr;
  const TXNListLevelCollection& levels = Sheet->ListStyles.GetItem(FListNo).Levels;
  if (levels.Count() == 0) return nullptr;
  return &levels.GetItem(std::min(LevelNo, levels.Count() - 1));
}

void TXNMarkerItemInfo::CalcDisplayString(const TXNRStyle* Sheet, TXNMarkerList& List) {
  const TXNListLevel* level = GetLevelInfo(Sheet);
  if (!level) return;
  switch (level->ListType) {
    case xnlstBullet:
      FDisplayString = level->FormatString;
      return;
    case xnlstPicture:
    case xnlstImageList:
    case xnlstImageListCounter:
    case xnlstUnicodeBullet:
      FDisplayString.clear();
      return;
    default:
      break;
  }
  // The counter text of a level from 0 to the marker's own: the counter of
  // the marker or ancestor at that level (of the topmost of those at or
  // past the last slot), else the level's starting number. Only the levels
  // the format names are looked up, each in a few steps up the chain.
  const bool legal = level->Options.Contains(xnloLegalStyleNumbering);
  const int own = std::min(FLevel, kCounterSlots - 1);
  auto counter = [&](int slot) -> std::string {
    if (slot > own) return {};
    TXNMarkerItemInfo* at = nullptr;
    if (slot == kCounterSlots - 1) {
      at = TopmostFrom(this, slot, List.ChainSteps);
    } else if (FChainTop && FChainTop->FLevel == slot) {
      at = FChainTop;  // the outermost level, which most formats name
    } else {
      at = FirstBelow(this, slot + 1, List.ChainSteps);
      if (at && at->FLevel != slot) at = nullptr;
    }
    if (!at) {
      const TXNListLevel* info = GetLevelInfoEx(Sheet, slot);
      return info ? Number(info->StartFrom, info->ListType) : std::string();
    }
    const TXNListLevel* info = at->GetLevelInfo(Sheet);
    TXNListType type = info ? info->ListType : xnlsNone;
    if (slot < FLevel && legal && type >= xnlstLowerAlpha && type <= xnlstUpperRoman) type = xnlstDecimal;
    return Number(at->FCounter, type);
  };
  FDisplayString = FormatCounters(level->FormatString, counter);
}

int TXNMarkerItemInfo::GetIndexInList(const TXNMarkerList* List) {
  if (!List || !List->Contains(this)) return -1;
  if (FCachedIndexInList >= 0 && FCachedIndexInList < List->Count() && List->Get(FCachedIndexInList) == this) {
    return FCachedIndexInList;
  }
  FCachedIndexInList = List->IndexOf(this);
  return FCachedIndexInList;
}

void TXNMarkerItemInfo::MovingToUndoList(int ItemNo, TCustomXNData* XNData, TXNUndoInfo* Container) {
  TXNRectItemInfo::MovingToUndoList(ItemNo, XNData, Container);
  if (XNData) XNData->DeleteMarkerFromList(this, false);
}

void TXNMarkerItemInfo::MovingFromUndoList(int ItemNo, TCustomXNData* XNData) {
  TXNRectItemInfo::MovingFromUndoList(ItemNo, XNData);
  if (XNData) XNData->AddMarkerInList(ItemNo);
}

void TXNMarkerItemInfo::PackItem(TCustomXNData*, std::string_view, std::string& Tag) {
  TXnTagUtils tu;
  BeginItemLine(tu);
  tu.PrepInteger(kXnStyleMarker, "0", 0);
  tu.PrepInteger(FCachedIndexInList, "1", 0);
  tu.PrepInteger(FCounter, "2", 0);
  tu.PrepInteger(FDescent, "3", 0);
  tu.PrepString(FDisplayString, "4");
  tu.PrepInteger(FHeight, "5", 0);
  tu.PrepInteger(FLevel, "6", 0);
  tu.PrepInteger(FListNo, "7", 0);
  tu.PrepBoolean(FReset, "8", "1");
  tu.PrepInteger(FStartFrom, "9", 0);
  tu.PrepInteger(FWidth, "10", 0);
  tu.PrepString(FPackedString, "11");
  PrepLineFlags(tu);
  Tag = EndItemLine(tu, "h", "");
}

bool TXNMarkerItemInfo::ReadXNF(const XnfElement& s, TCustomXNData*, std::string& Text) {
  TXnTagUtils tu;
  BeginReadItem(tu);
  // Sizes are lengths of the line; numbers are what a list shows.
  FCachedIndexInList = s.Integer("1", 0);
  FCounter = XnClampListNumber(s.Integer("2", 0));
  FDescent = XnClampSize(s.Integer("3", 0));
  FDisplayString = s.String("4");
  FHeight = XnClampSize(s.Integer("5", 0));
  FLevel = s.Integer("6", 0);
  FListNo = s.Integer("7", 0);
  FReset = s.Boolean("8");
  FStartFrom = XnClampListNumber(s.Integer("9", 0));
  FWidth = XnClampSize(s.Integer("10", 0));
  SetPackedString(s.String("11"));
  SetSameAsPrev(s.Boolean("s"));
  SetBR(s.Boolean("b"));
  if (FStringsPack) {
    GetPackedFromItem();
    UnPack(s, tu);
  }
  SetTguToFields(nullptr);
  Text.clear();
  return true;
}

void TXNMarkerItemInfo::AfterReadXNF(TCustomXNData* XNData) {
  if (XNData) FFieldStyle.FStyleTabId = XNData->FCurrentCssTabId;
  AutoSetItemParaState();
}

bool TXNMarkerItemInfo::GetBoolValue(TXNItemBoolProperty Prop) const {
  if (Prop == xnbpDrawingChangesFont || Prop == xnbpCanSaveUnicode) return true;
  return TXNRectItemInfo::GetBoolValue(Prop);
}

void TXNMarkerItemInfo::Assign(const TCustomXNItemInfo& Source) {
  if (const auto* marker = dynamic_cast<const TXNMarkerItemInfo*>(&Source)) {
    FListNo = marker->FListNo;
    FLevel = marker->FLevel;
    FStartFrom = marker->FStartFrom;
    FReset = marker->FReset;
  }
  TXNRectItemInfo::Assign(Source);
}

void TXNMarkerItemInfo::MarkStylesInUse(std::vector<int>& UsedTextStyles, std::vector<int>& UsedParaStyles,
                                        std::vector<int>& UsedListStyles) const {
  TXNRectItemInfo::MarkStylesInUse(UsedTextStyles, UsedParaStyles, UsedListStyles);
  if (FListNo >= 0 && FListNo < static_cast<int>(UsedListStyles.size())) UsedListStyles[FListNo] = 1;
}

std::string TXNMarkerItemInfo::AsText(int, TCustomXNData* XNData, std::string_view, bool, bool) const {
  const TXNListLevel* level = GetLevelInfo(XNData ? XNData->GetXNStyle() : nullptr);
  if (!level) return {};
  switch (level->ListType) {
    case xnlsNone:
      return {};
    case xnlstPicture:
    case xnlstImageList:
    case xnlstImageListCounter:
      return "* ";
    case xnlstUnicodeBullet: {
      // Plain text is single-byte here: what has no byte form is a "*".
      std::string out;
      for (char16_t u : level->FormatStringW) out.push_back(u < 0x80 ? static_cast<char>(u) : '*');
      return out + " ";
    }
    default:
      break;
  }
  std::string text = FDisplayString;
  const FontDesc* font = level->FontIfAny();
  if (font && LowerAscii(font->face) == "symbol") {
    std::string out;
    for (const char ch : text) {
      switch (static_cast<unsigned char>(ch)) {
        case 0xA7: case 0xA8: case 0xA9: case 0xAA: case 0xB7: case 0xD7: case 0xE0:
          out += '*';
          break;
        case 0xDB: out += "<=>"; break;
        case 0xDC: out += "<="; break;
        case 0xDE: out += "=>"; break;
        case 0xAB: out += "<->"; break;
        case 0xAC: out += "<-"; break;
        case 0xAE: out += "->"; break;
        default: out += ch;
      }
    }
    text = out;
  }
  return text + " ";
}

// --- TXNMarkerList ----------------------------------------------------------------------

int TXNMarkerList::InsertAfter(TXNMarkerItemInfo* InsertMe, TXNMarkerItemInfo* AfterMe) {
  int at = 0;
  if (AfterMe) {
    const int after = AfterMe->GetIndexInList(this);
    at = after + 1;
  }
  items_.insert(items_.begin() + at, InsertMe);
  members_.insert(InsertMe);
  // The cached places are written with the document: keep them true.
  for (int i = at; i < Count(); ++i) items_[i]->FCachedIndexInList = i;
  return at;
}

void TXNMarkerList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  members_.erase(items_[Index]);
  items_.erase(items_.begin() + Index);
  for (int i = Index; i < Count(); ++i) items_[i]->FCachedIndexInList = i;
}

int TXNMarkerList::IndexOf(const TXNMarkerItemInfo* Marker) const {
  const auto it = std::find(items_.begin(), items_.end(), Marker);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TXNMarkerList::PlaceOnChain(TXNMarkerItemInfo* Marker, TXNMarkerItemInfo* Prev) {
  // The parent is on the chain of the marker before: whatever lies between
  // a marker and its parent is at least as deep as that marker.
  TXNMarkerItemInfo* parent = FirstBelow(Prev, Marker->FLevel, ChainSteps);
  Marker->FParentMarker = parent;
  Marker->FOnChain = true;
  if (!parent) {
    Marker->FJumpMarker = Marker->FChainTop = Marker;
    Marker->FChainDepth = 0;
    return;
  }
  Marker->FChainTop = parent->FChainTop;
  // Jumps of skew-binary lengths: a few of them reach any depth.
  Marker->FChainDepth = parent->FChainDepth + 1;
  TXNMarkerItemInfo* j = parent->FJumpMarker;
  const bool twice = j && j->FJumpMarker &&
                     parent->FChainDepth - j->FChainDepth == j->FChainDepth - j->FJumpMarker->FChainDepth;
  Marker->FJumpMarker = twice ? j->FJumpMarker : parent;
}

void TXNMarkerList::RecalcCounters(int StartFrom, const TXNRStyle* Sheet) {
  if (StartFrom < 0 || StartFrom >= Count() || items_[StartFrom]->FListNo < 0) return;
  const int list = items_[StartFrom]->FListNo;
  // The list's marker before StartFrom. Markers put into the list without a
  // recount (a copied document's) are not on a chain yet: all the list's
  // markers before StartFrom are placed then.
  TXNMarkerItemInfo* prev = nullptr;
  for (int j = StartFrom - 1; j >= 0 && !prev; --j)
    if (items_[j]->FListNo == list) prev = items_[j];
  if (prev && !prev->FOnChain) {
    prev = nullptr;
    for (int j = 0; j < StartFrom; ++j) {
      if (items_[j]->FListNo != list) continue;
      PlaceOnChain(items_[j], prev);
      prev = items_[j];
    }
  }
  for (int i = StartFrom; i < Count(); ++i) {
    TXNMarkerItemInfo* m = items_[i];
    if (m->FListNo != list) continue;
    m->FCachedIndexInList = i;
    PlaceOnChain(m, prev);
    prev = m;
    if (m->FReset) {
      m->FCounter = m->FStartFrom;
    } else {
      const TXNListLevel* v = m->GetLevelInfo(Sheet);
      const int start = v ? v->StartFrom : 1;
      const bool level_reset = v && v->Options.Contains(xnloLevelReset);
      m->FCounter = start;
      for (int j = i - 1; j >= 0; --j) {
        const TXNMarkerItemInfo* before = items_[j];
        if (before->FListNo != list) continue;
        if (before->FLevel == m->FLevel) {
          m->FCounter = before->FCounter + 1;
          break;
        }
        if (level_reset && before->FLevel < m->FLevel) {
          m->FCounter = start;
          break;
        }
        if (before->FLevel > m->FLevel) m->FCounter = start + 1;
      }
    }
    m->CalcDisplayString(Sheet, *this);
  }
}

}  // namespace lumen
