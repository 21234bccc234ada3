#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "richtext/model/item_info.h"
#include "richtext/model/list_style.h"

namespace lumen {

class TXNMarkerList;

// A list marker (style -11): it starts a list paragraph and names a list
// style of the sheet and a level in it. It holds the counter that numbering
// gives it and the text drawn for it. Every marker starts a paragraph.
class TXNMarkerItemInfo : public TXNRectItemInfo {
 public:
  // List 0, level 0, start 0, no reset (what the factory makes before
  // reading).
  explicit TXNMarkerItemInfo(TCustomXNData* XNData);
  static std::unique_ptr<TXNMarkerItemInfo> CreateEx(TCustomXNData* XNData, int AListNo, int ALevel,
                                                     int AStartFrom, bool AReset);
  TXNItemClass ItemClass() const override { return &XnItemClassOf<TXNMarkerItemInfo>; }

  // The level of the marker: null when the list or level is negative, the
  // sheet has no such list style or the style has no levels; a level beyond
  // the last gives the last.
  const TXNListLevel* GetLevelInfo(const TXNRStyle* Sheet) const;
  const TXNListLevel* GetLevelInfoEx(const TXNRStyle* Sheet, int LevelNo) const;
  // FDisplayString from the level's type: the bullet text, nothing for
  // pictures, or the multi-level number text, whose counters come from the
  // marker's chain of parents in List (its RecalcCounters places the marker
  // there first).
  void CalcDisplayString(const TXNRStyle* Sheet, TXNMarkerList& List);
  // -1 without a list; the cached index when still right, else found by
  // search (and cached).
  int GetIndexInList(const TXNMarkerList* List);

  // A marker in an undo record is out of the numbering until it returns.
  void MovingToUndoList(int ItemNo, TCustomXNData* XNData, TXNUndoInfo* Container) override;
  void MovingFromUndoList(int ItemNo, TCustomXNData* XNData) override;
  void PackItem(TCustomXNData* XNData, std::string_view Text, std::string& Tag) override;
  bool ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text) override;
  void AfterReadXNF(TCustomXNData* XNData) override;
  bool GetBoolValue(TXNItemBoolProperty Prop) const override;
  void Assign(const TCustomXNItemInfo& Source) override;
  void MarkStylesInUse(std::vector<int>& UsedTextStyles, std::vector<int>& UsedParaStyles,
                       std::vector<int>& UsedListStyles) const override;
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  int GetDescent() const override { return FDescent; }
  int GetLeftOverhang() const override { return FOverhang; }

  // --- Measuring and painting (marker_layout.cc) ---
  // The marker's size on Canvas: its picture, image or text, placed by the
  // level's marker alignment against the room from the marker indent to the
  // text indent. HShift moves the draw line (negative: left of the marker
  // indent), SpaceBefore moves the drawing inside it (right to left);
  // ForMinWidth sets only Width. Sad given: screen lengths are scaled to
  // the device. Everything 0 without a level. The canvas font changes.
  void CalcSize(Canvas* Canvas, TCustomXNData* XNData, int& SpaceBefore, int& HShift, bool ForMinWidth,
                const TXNScreenAndDevice* Sad, int& Overhang, int& Desc, int& Height, int& Width) const;
  // CalcSize into the draw line; the sizes are kept unless NoCaching.
  void OnDocWidthChange(int DocWidth, TXNDrawLineInfo& DrawLine, bool Printing, Canvas& Canvas,
                        TCustomXNData* XNData, const TXNScreenAndDevice* Sad, int& HShift,
                        bool NoCaching) override;
  int GetMinWidth(const TXNScreenAndDevice* Sad, Canvas* Canvas, TCustomXNData* XNData) const override;
  // The picture's or the image list's size; 0 for text markers.
  int GetImageWidth(const TXNRStyle* Style) const override;
  int GetImageHeight(const TXNRStyle* Style) const override;
  // Pictures and images print through a picture; the draw line keeps the
  // size the marker gave it.
  bool GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle* Style) const override;
  // The picture, image or text at (X + the draw line's SpaceBefore, Y).
  void Paint(int X, int Y, Canvas& Canvas, TXNItemDrawStates State, const TXNRStyle& Style,
             const TXNDrawLineInfo* DrawLine) const override;
  void Print(Canvas& Canvas, int X, int Y, int X2, bool Preview, bool Correction,
             const TXNScreenAndDevice& Sad, const TXNRStyle& Style, const TXNDrawLineInfo* DrawLine,
             int Part) const override;
  bool PrintToBitmap(CanvasImage& Bitmap, Canvas& Surface, bool Preview, const TXNRStyle& Style,
                     const TXNDrawLineInfo* DrawLine, int Part) const override;
  // The plain-text form: the display string and a blank for text markers
  // (Symbol bullets as "*" and arrows), "* " for pictures, nothing for none.
  std::string AsText(int LineWidth, TCustomXNData* XNData, std::string_view ItemText, bool TextOnly,
                     bool Unicode) const override;

  int FListNo = 0;       // < 0: no list
  int FLevel = 0;        // < 0: none
  int FStartFrom = 0;
  bool FReset = false;   // numbering restarts here with FStartFrom
  int FCounter = 1;
  std::string FDisplayString;
  int FCachedIndexInList = -1;
  // The marker's place on its list's chain of parents, set by the list's
  // RecalcCounters (never copied): its parent (the nearest earlier marker
  // of the list with a lower level; null for none), a marker further up
  // the chain (itself at the chain's top), the top, and how many stand
  // above it. The jumps find the ancestor at any level in a logarithmic
  // number of steps, however deep the list.
  TXNMarkerItemInfo* FParentMarker = nullptr;
  TXNMarkerItemInfo* FJumpMarker = nullptr;
  TXNMarkerItemInfo* FChainTop = nullptr;  // the first marker of the chain
  int FChainDepth = 0;
  bool FOnChain = false;
  int FWidth = 0;
  int FHeight = 0;
  int FDescent = 0;
  int FOverhang = 0;
};

// The markers of a root document in document order (not owned).
class TXNMarkerList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TXNMarkerItemInfo* Get(int Index) const { return items_[Index]; }
  // Inserts InsertMe right after AfterMe (at 0 for null), caches and
  // answers its index.
  int InsertAfter(TXNMarkerItemInfo* InsertMe, TXNMarkerItemInfo* AfterMe);
  void Delete(int Index);
  int IndexOf(const TXNMarkerItemInfo* Marker) const;
  bool Contains(const TXNMarkerItemInfo* Marker) const { return members_.count(Marker) != 0; }
  // Recounts the markers of StartFrom's list from StartFrom to the end.
  void RecalcCounters(int StartFrom, const TXNRStyle* Sheet);

  // Steps taken up chains of parents by the recounts (the caller resets
  // it): what numbering a deep list costs, counted where timing would flake.
  int64_t ChainSteps = 0;

 private:
  // Puts Marker on the chain after Prev, the list's marker before it (null:
  // none).
  void PlaceOnChain(TXNMarkerItemInfo* Marker, TXNMarkerItemInfo* Prev);
  std::vector<TXNMarkerItemInfo*> items_;
  std::unordered_set<const TXNMarkerItemInfo*> members_;  // the same markers, for lookups
};

// The counter text of Value in a list type: decimal, bijective base-26
// letters (empty for 0 or less) or Roman numerals ("?" for 0 or less, no
// upper limit); empty for the types that are not numbered.
std::string Number(int Value, TXNListType Type);

}  // namespace lumen
