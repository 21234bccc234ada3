#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/field_language.h"
#include "platform/canvas/canvas.h"
#include "richtext/model/draw_line.h"
#include "richtext/model/field_events.h"
#include "richtext/model/field_list.h"
#include "richtext/model/field_style.h"
#include "richtext/model/html_link.h"
#include "richtext/model/image_list.h"
#include "richtext/model/para_style.h"
#include "richtext/model/style_sheet.h"

namespace lumen {

class TCustomXNData;
// A platform control, compared by identity only.
using TXNControlHandle = const void*;
class TXNUndoInfo;
class TXnTagUtils;
class XnfElement;

// Style numbers of the item kinds that are not text.
inline constexpr int kXnStyleBreak = -1;
inline constexpr int kXnStyleBullet = -6;
inline constexpr int kXnStyleMarker = -11;
inline constexpr int kXnStyleTable = -60;
inline constexpr int kXnStyleEditArea = -1111;
inline constexpr int kXnStyleCharacter = -1114;
inline constexpr int kXnStyleTableViewer = -1115;

// Line and paragraph structure and encoding of an item. The first three are
// mutually exclusive (the setters below keep them so).
enum TXNItemOption : uint8_t { xnioSameAsPrev = 0, xnioPageBreakBefore, xnioBR, xnioUnicode };
using TXNItemOptions = TXnSmallSet<TXNItemOption>;

// What an item asks of the line before it when it is appended.
enum TXnItemParaState : uint8_t { xnipsStart = 0, xnipsMiddle, xnipsBR, xnipsEnd, xnipsUnknown };

enum TXNItemBoolProperty : uint8_t {
  xnbpValid, xnbpRequiresXNFLines, xnbpFullWidth, xnbpDisplayActiveState, xnbpDrawingChangesFont,
  xnbpCanSaveUnicode, xnbpAlwaysInText, xnbpImmediateControlOwner, xnbpAllowsFocus,
};
// With the sheet: prints through a picture; the draw line keeps the size the
// item gave it at layout; the focus is drawn as an inverted frame; the item
// is a link; the link is drawn hot while the mouse or the caret is on it.
enum TXNItemBoolPropertyEx : uint8_t {
  xnbpPrintToBMP, xnbpActualPrintSize, xnbpXORFocus, xnbpJump, xnbpHotColdJump,
};

// What a document tells its owner about an item (TCustomXNData::ItemAction).
enum TXNItemAction : uint8_t { xniaInserting = 0, xniaTextModifying, xniaDestroying, xniaMovingToUndoList };

// Parts of a field style that HtmlStyleToItem takes over; readers pass all.
enum TXnHtmlToStyleMode : unsigned {
  xnhtsmClassName = 1, xnhtsmTabCssId = 2, xnhtsmParaFormat = 4, xnhtsmParaClass = 8,
  xnhtsmTitle = 16, xnhtsmId = 32, xnhtsmAccessKey = 64, xnhtsmTabIndex = 128, xnhtsmStyleNo = 256,
};
inline constexpr unsigned kXnHtmlToStyleAll = 511;

// Vertical alignment of an item drawn in a rectangle; the ordinals are
// stored data.
enum TXNVAlign : uint8_t {
  xnvaDefault = 0, xnvaBaseline, xnvaTop, xnvaMiddle, xnvaBottom, xnvaTextTop, xnvaAbsMiddle,
  xnvaAbsBottom, xnvaLeft, xnvaRight,
};

// How a rule's width is measured; the ordinals are stored data.
enum TXnHTMLMeasure : uint8_t { xnhtmlmDefault = 0, xnhtmlmAbsolute = 1, xnhtmlmPercent = 2 };

// The item states a painter is given.
enum TXNItemDrawStateBit : uint8_t {
  xnidsSelected, xnidsCurrent, xnidsHover, xnidsControlFocused, xnidsPrinting, xnidsPreview, xnidsPreviewCorrection,
};
using TXNItemDrawStates = TXnSmallSet<TXNItemDrawStateBit>;

// Where GetSubXNData looks among the documents an item holds: the first or
// the last, the corner of the item's own selection on the caret's way up or
// down, or the one after or before a cursor.
enum TXNSubXNDataPos : uint8_t { xndFirst = 0, xndLast, xndChosenUp, xndChosenDown, xndNext, xndPrev };
// The side from which the caret enters an item.
enum TXNEnterDirection : uint8_t { xnedLeft = 0, xnedRight, xnedTop, xnedBottom };

// The cursor an item hands out while the documents it holds are walked; the
// item's own subclass says where it stands.
class TXNStoreSubXNData {
 public:
  virtual ~TXNStoreSubXNData() = default;
  // A copy of the cursor; none in the base.
  virtual std::unique_ptr<TXNStoreSubXNData> Duplicate() const { return nullptr; }
};

class TCustomXNItemInfo;
// The "class" of an item as the registry keeps it: a function that makes a
// new item of that class with its values at creation.
using TXNItemClass = std::unique_ptr<TCustomXNItemInfo> (*)(TCustomXNData* XNData);
template <typename T>
std::unique_ptr<TCustomXNItemInfo> XnItemClassOf(TCustomXNData* XNData) {
  return std::make_unique<T>(XNData);
}

// One item of a document: a run of text, a rule, a list marker, a web object
// or a table. It carries the common HTML field values (field style, language,
// events, option list, visitor groups), its line options and its style and
// paragraph numbers, which the style sheet derives from its field style.
//
// Each kind writes and reads its own element of the stored text and has its
// own class; the document owns its items. Not copyable: duplicate through
// XN_DuplicateItem.
class TCustomXNItemInfo {
 public:
  explicit TCustomXNItemInfo(TCustomXNData* XNData);
  virtual ~TCustomXNItemInfo();
  TCustomXNItemInfo(const TCustomXNItemInfo&) = delete;
  TCustomXNItemInfo& operator=(const TCustomXNItemInfo&) = delete;

  // The class of this item, for the registry and for duplicating.
  virtual TXNItemClass ItemClass() const = 0;
  bool IsText() const { return FStyleNo >= 0; }

  // --- Stored form ---
  // The item's element of the stored text (one line, without line end); the
  // base has none.
  virtual void PackItem(TCustomXNData* XNData, std::string_view Text, std::string& Tag);
  // Adds the common keys "50" to "66" (defaults left out) to the prepared
  // attributes and refills the strings pack from events, option list and
  // groups.
  virtual void Pack(TXnTagUtils& TagUtils);
  // Reads the common keys and, when the pack holds text, events, option
  // list and groups back.
  virtual void UnPack(const XnfElement& Source, TXnTagUtils& TagUtils);
  // Writes the item's element (PackItem) as a line; nothing when it has
  // none.
  virtual void SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text);
  // Reads the item's values from its element; `Text` receives the item's
  // text. Answers false when nothing was read (the base). Adding the item to
  // the document is the reader's caller's work (TCustomXNData).
  virtual bool ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text);
  // After reading: the CSS table id of the sheet, then the style mapping.
  virtual void AfterReadXNF(TCustomXNData* XNData);

  // The CSS class, paragraph class, title and id empty, CSS table id 0,
  // paragraph format none, no access key, tab index 0.
  virtual void SetDefaultStyle();
  // FPackedString = upper-case hex of the strings pack's text, which is then
  // emptied. GetPackedFromItem: the pack's text from FPackedString.
  void SetPackedToItem();
  void GetPackedFromItem();
  // Points the strings pack, option list and events at TagUtils (null
  // clears them).
  void SetTguToFields(TXnTagUtils* TagUtils);

  // --- Capabilities ---
  virtual bool GetBoolValue(TXNItemBoolProperty Prop) const;
  virtual bool GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle* Style) const;
  // 20 pixels, scaled to the device when Sad is given.
  virtual int GetMinWidth(const TXNScreenAndDevice* Sad, Canvas* Canvas, TCustomXNData* XNData) const;
  virtual int GetImageWidth(const TXNRStyle* Style) const;
  virtual int GetImageHeight(const TXNRStyle* Style) const;
  // The frame around a picture printed through PrintToBitmap: 1 pixel, none
  // for the items that take a whole line.
  virtual int GetBorderWidth() const { return 1; }
  virtual int GetBorderHeight() const { return 1; }

  // --- Sizing at layout, painting, printing ---
  // Layout tells the item the width it may take (DocWidth, pixels of the
  // formatting surface) and the draw line made for it. An item that sizes
  // itself there (a list marker) writes the line's SpaceBefore, Width and
  // Height and, unless NoCaching, keeps its sizes; HShift moves the line.
  // Sad is null on the screen. The base only sets HShift to 0.
  virtual void OnDocWidthChange(int DocWidth, TXNDrawLineInfo& DrawLine, bool Printing, Canvas& Canvas,
                                TCustomXNData* XNData, const TXNScreenAndDevice* Sad, int& HShift,
                                bool NoCaching);
  // The picture the item shows, for copying one selected item as an image;
  // null in the base.
  virtual const CanvasImage* AsImage() const { return nullptr; }
  // An item that takes a whole line draws between Left and Right at Y
  // (ClipRect: the area being painted). Nothing in the base.
  virtual void PaintFullWidth(int Left, int Right, int Y, Canvas& Canvas, TXNItemDrawStates State,
                              const TXNRStyle& Style, const Rect& ClipRect,
                              const TXNDrawLineInfo* DrawLine) const;
  // An item inside a line draws with its draw line's top-left at (X, Y).
  // Nothing in the base.
  virtual void Paint(int X, int Y, Canvas& Canvas, TXNItemDrawStates State, const TXNRStyle& Style,
                     const TXNDrawLineInfo* DrawLine) const;
  // Printing through a picture: Bitmap holds what lies under the item, at
  // the item's screen size; the item draws itself into it (and may give it
  // another size). Surface makes the image surfaces. Part is the piece of an
  // item split across pages, -1 for the whole. False: nothing drawn (the
  // base).
  virtual bool PrintToBitmap(CanvasImage& Bitmap, Canvas& Surface, bool Preview, const TXNRStyle& Style,
                             const TXNDrawLineInfo* DrawLine, int Part) const;
  // Printing on the printer's surface with the top-left at (X, Y); X2 is the
  // right edge of a full-width item (0 for others). Nothing in the base.
  virtual void Print(Canvas& Canvas, int X, int Y, int X2, bool Preview, bool Correction,
                     const TXNScreenAndDevice& Sad, const TXNRStyle& Style, const TXNDrawLineInfo* DrawLine,
                     int Part) const;
  // The draw line of the item in a document laid out for printing at the
  // scale Sad; null (the base): a plain draw line. An item that can be cut
  // across pages answers a draw line that knows how.
  virtual std::unique_ptr<TXNDrawLineInfo> CreatePrintingDrawItem(TCustomXNData* XNData,
                                                                  const TXNScreenAndDevice& Sad) {
    (void)XNData, (void)Sad;
    return nullptr;
  }
  // The mouse cursor over the item's link: the sheet's jump cursor.
  virtual int GetHypertextCursor(const TXNRStyle* Style) const;

  // --- Life in a document ---
  // Tells XNData that the item is being inserted (it may change Text).
  virtual void Inserting(TCustomXNData* XNData, std::string& Text, bool Safe);
  virtual void Inserted(TCustomXNData* XNData, int ItemNo);
  // Copies style and paragraph numbers, field style, language, events and
  // options (text items also a link they lack).
  virtual void Assign(const TCustomXNItemInfo& Source);
  // --- Undo ---
  // The item leaves the document for an undo record, which holds it from
  // now on (Container: that record); the base tells the document. A list
  // marker also leaves the marker list, and comes back to it when it
  // returns from the record.
  virtual void MovingToUndoList(int ItemNo, TCustomXNData* XNData, TXNUndoInfo* Container);
  virtual void MovingFromUndoList(int ItemNo, TCustomXNData* XNData) { (void)ItemNo, (void)XNData; }
  // Closes an undo group the item keeps for itself (a table's cell editor)
  // before the document opens its next one.
  virtual void FinalizeUndoGroup() {}
  // Around undo setting one of the item's properties by name.
  virtual void BeforeUndoChangeProperty() {}
  virtual void AfterUndoChangeProperty() {}

  // The item's plain text; empty in the base.
  virtual std::string AsText(int LineWidth, TCustomXNData* XNData, std::string_view ItemText,
                             bool TextOnly, bool Unicode) const;
  // Marks its paragraph style (and a marker its list style) in use.
  virtual void MarkStylesInUse(std::vector<int>& UsedTextStyles, std::vector<int>& UsedParaStyles,
                               std::vector<int>& UsedListStyles) const;
  // Documents held inside the item (table cells), in reading order.
  // Keyboard focus: an item that moves the focus among parts of its own
  // (a table among its cells) answers true from MoveFocus and names where
  // the focus went.
  virtual void Focusing() {}
  virtual bool MoveFocus(bool GoForward, TCustomXNData*& TopLevelXNData, int& TopLevelItemNo) {
    (void)GoForward, (void)TopLevelXNData, (void)TopLevelItemNo;
    return false;
  }
  virtual void ClearFocus() {}
  virtual void Execute(TCustomXNData* XNData) { (void)XNData; }
  // A platform control embedded in an item (a field's edit box) is known
  // here only by its identity.
  // Whether Control is the item's own or lies in a document it holds.
  virtual bool OwnsControl(TXNControlHandle Control) {
    (void)Control;
    return false;
  }
  // Control took the keyboard focus: the item makes what owns it its
  // focused part and names the item holding the focus (TopLevelItemNo in
  // TopLevelXNData). False when Control is none of its own.
  virtual bool AdjustFocusToControl(TXNControlHandle Control, TCustomXNData*& TopLevelXNData, int& TopLevelItemNo) {
    (void)Control, (void)TopLevelXNData, (void)TopLevelItemNo;
    return false;
  }

  virtual int SubXNDataCount() const { return 0; }
  virtual TCustomXNData* SubXNData(int Index) const {
    (void)Index;
    return nullptr;
  }
  // The same documents through a cursor: xndFirst and xndLast make a new
  // StoreState, xndNext and xndPrev move the one given; null (and no
  // cursor) past the end and in the base.
  virtual TCustomXNData* GetSubXNData(std::unique_ptr<TXNStoreSubXNData>& StoreState, TXNSubXNDataPos Position) {
    (void)Position;
    StoreState.reset();
    return nullptr;
  }
  // The document held at item coordinates (X, Y); none in the base.
  virtual TCustomXNData* GetSubXNDataAt(int X, int Y) {
    (void)X, (void)Y;
    return nullptr;
  }
  // Makes the document at the cursor the active one, and lets it go again.
  virtual void ChooseSubXNData(const TXNStoreSubXNData& StoreState) { (void)StoreState; }
  virtual void CleanUpChosen() {}
  // Forgets the screen coordinates the held documents were placed at.
  virtual void ResetSubCoords() {}
  // (X, Y), a point of the item relative to its top-left corner over Sub
  // (a document GetSubXNDataAt answered), becomes Sub's client point.
  virtual void SubXNDataPoint(TCustomXNData& Sub, int& X, int& Y) { (void)Sub, (void)X, (void)Y; }
  // The caret arrives from From (Coord: its x or y there); true when the
  // item took it into a document of its own.
  virtual bool EnterItem(TXNEnterDirection From, int Coord) {
    (void)From, (void)Coord;
    return false;
  }
  // A selection inside the item (cells of a table), apart from the
  // document's own selection.
  virtual bool PartiallySelected() const { return false; }
  virtual void DeselectPartial() {}
  virtual bool CanDeletePartiallySelected() { return false; }
  virtual void DeletePartiallySelected() {}
  // The document holding the item writes itself out (stored text, HTML,
  // plain text) between the two calls; they nest.
  virtual void StartExport() {}
  virtual void EndExport() {}
  // True when the item has a hyperlink that styles it (text items).
  virtual bool HasStyleLink() const { return false; }
  // The item's own hyperlink (text, character, picture, query field); null
  // for none.
  virtual const TXnHtmlLink* GetHtmlLink() const { return nullptr; }
  // The item's HTML and the CSS table id it uses; the base gives nothing
  // and leaves CssId as it is.
  virtual void SaveToHTMLString(int& CssId, std::string& Html) {
    (void)CssId;
    Html.clear();
  }

  // --- Options ---
  bool GetSameAsPrev() const { return FItemOptions.Contains(xnioSameAsPrev); }
  // Setting clears page break before and line break.
  void SetSameAsPrev(bool Value);
  bool GetBR() const { return FItemOptions.Contains(xnioBR); }
  // Setting (never for a rule) clears same-as-previous.
  void SetBR(bool Value);
  bool GetPageBreakBefore() const { return FItemOptions.Contains(xnioPageBreakBefore); }
  void SetPageBreakBefore(bool Value);
  bool CanBeBorderStart() const { return !GetSameAsPrev() && !GetBR(); }
  // xnipsStart or xnipsBR from the options (state unchanged); for a
  // same-as-previous item sets and answers xnipsMiddle.
  TXnItemParaState AutoSetItemParaState();
  void SetItemParaState(TXnItemParaState Value) { FItemParaState = Value; }
  void SetItemProtected(bool Value) { FItemProtected = Value; }
  void SetTemplateIndex(int Value) { FTemplateIndex = Value; }
  void SetPackedString(std::string Value) { FPackedString = std::move(Value); }

  // The validation code of a form field for the page's script.
  void GetRestrict(std::string& Code) const;

  // Maps FieldStyle (its class, paragraph class and format in its CSS table,
  // under the sheet's style stack) to a CSS item of the sheet, adding an
  // automatic "#n" item when none matches, and takes over the parts Mode
  // selects. FieldStyle may be the item's own.
  void HtmlStyleToItem(const TXnFieldStyle& FieldStyle, TXNRStyle& Style, unsigned Mode);
  void HtmlStyleToItem(TXNRStyle& Style) { HtmlStyleToItem(FFieldStyle, Style, kXnHtmlToStyleAll); }

  std::string FAnchor;
  std::string FFieldName;
  std::string FFieldValue;
  TXnFieldStyle FFieldStyle;
  TXnFieldLang FFieldLang;
  TXnFieldList FFieldList;
  TXnFieldHtmlEvents FFieldEvents;
  int FTemplateIndex = 0;   // id of the object whose text the item was read from
  int FStyleNo = 0;
  int FParaNo = 0;
  TXNItemOptions FItemOptions;
  int FJumpID = 0;
  intptr_t FTag = 0;
  int FDrawItemNo = -1;
  std::string FPackedString;                  // upper-case hex of the strings pack
  std::unique_ptr<TXnStringsPack> FStringsPack;
  TXnHAlign FHAlign = xnhaDefault;
  bool FItemProtected = false;                // comes from a page template
  TXnItemParaState FItemParaState = xnipsUnknown;
  std::vector<std::string> FGroupAccess;      // visitor groups that may see the item

 protected:
  // The start of the item's element: TagUtils in encoding mode, pointed at
  // by the strings pack, with the common keys and the packed string.
  void BeginItemLine(TXnTagUtils& TagUtils);
  // "s" and "b" as most kinds end their keys.
  void PrepLineFlags(TXnTagUtils& TagUtils) const;
  // The element closed; the tag utilities are let go.
  std::string EndItemLine(TXnTagUtils& TagUtils, std::string_view Name, std::string_view Data);
  // TagUtils in decoding mode, pointed at by the strings pack.
  void BeginReadItem(TXnTagUtils& TagUtils);

  // Pack without the restriction and query keys "60" to "66" (text items use
  // those numbers for their link's window).
  void PackCommon(TXnTagUtils& TagUtils, bool WithRestrictions);
  void UnPackCommon(const XnfElement& Source, TXnTagUtils& TagUtils, bool WithRestrictions);
};

// The window keys "60" to "69" of a link that opens a pop-up window (text
// items and pictures, whose common keys leave those numbers free).
void PackLinkWindow(TXnTagUtils& TagUtils, const TXnPageOutParams& Window);
void UnPackLinkWindow(const XnfElement& Source, TXnPageOutParams& Window);

// A run of text: single-byte text in its style's code page, or UTF-16 code
// units when the item has xnioUnicode.
class TXNTextItemInfo : public TCustomXNItemInfo {
 public:
  explicit TXNTextItemInfo(TCustomXNData* XNData) : TCustomXNItemInfo(XNData) {}
  TXNItemClass ItemClass() const override { return &XnItemClassOf<TXNTextItemInfo>; }

  void PackItem(TCustomXNData* XNData, std::string_view Text, std::string& Tag) override;
  void Pack(TXnTagUtils& TagUtils) override;
  void UnPack(const XnfElement& Source, TXnTagUtils& TagUtils) override;
  bool ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text) override;
  bool GetBoolValue(TXNItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle* Style) const override;
  void Assign(const TCustomXNItemInfo& Source) override;
  bool HasStyleLink() const override { return FHtmlLink && FHtmlLink->FLinkId != 0; }
  const TXnHtmlLink* GetHtmlLink() const override { return FHtmlLink.get(); }
  std::string AsText(int LineWidth, TCustomXNData* XNData, std::string_view ItemText, bool TextOnly,
                     bool Unicode) const override;

  // Present only while the item is a hyperlink.
  std::unique_ptr<TXnHtmlLink> FHtmlLink;
  bool FSymbol = false;  // never merged with its neighbours
};

class TXNNonTextItemInfo : public TCustomXNItemInfo {
 public:
  using TCustomXNItemInfo::TCustomXNItemInfo;
  virtual int GetHeight() const { return 0; }
  virtual int GetWidth() const { return 0; }
  virtual int GetLeftOverhang() const { return 0; }
};

// Items that occupy a whole line.
class TXNFullLineItemInfo : public TXNNonTextItemInfo {
 public:
  using TXNNonTextItemInfo::TXNNonTextItemInfo;
  virtual void SetFullLineParaNo(TXNRStyle* Style) { (void)Style; }
  int GetBorderWidth() const override { return 0; }
  int GetBorderHeight() const override { return 0; }
};

// Items drawn in a rectangle inside a line.
class TXNRectItemInfo : public TXNNonTextItemInfo {
 public:
  using TXNNonTextItemInfo::TXNNonTextItemInfo;
  virtual int GetDescent() const { return 1; }
  void Assign(const TCustomXNItemInfo& Source) override;

  TXNVAlign FVAlign = xnvaDefault;
  int FVShift = 0;
  bool FVShiftAbs = false;
  int FMinHeightOnPage = 0;
};

// A horizontal rule (style -1).
class TXNBreakItemInfo : public TXNFullLineItemInfo {
 public:
  explicit TXNBreakItemInfo(TCustomXNData* XNData);
  TXNItemClass ItemClass() const override { return &XnItemClassOf<TXNBreakItemInfo>; }
  // A rule with these values; AFieldStyle is copied when given, and the
  // paragraph style comes from the sheet (centre alignment in its table).
  static std::unique_ptr<TXNBreakItemInfo> CreateEx(TCustomXNData* XNData, int ALineWidth,
                                                    int ALineHeight, TXnHAlign AHAlign,
                                                    TXnHTMLMeasure ALWMeasure, bool ANoShade,
                                                    TColor AColor, const TXnFieldStyle* AFieldStyle);

  void PackItem(TCustomXNData* XNData, std::string_view Text, std::string& Tag) override;
  bool ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text) override;
  bool GetBoolValue(TXNItemBoolProperty Prop) const override;
  bool GetBoolValueEx(TXNItemBoolPropertyEx Prop, const TXNRStyle* Style) const override;
  void SetFullLineParaNo(TXNRStyle* Style) override;
  void Assign(const TCustomXNItemInfo& Source) override;
  // A self-closed "hr" element: size, width, align, class, colour, noshade.
  void SaveToHTMLString(int& CssId, std::string& Html) override;
  // LineWidth characters (at least 1): "-" for a rule whose width is below
  // 2, else "=".
  std::string AsText(int LineWidth, TCustomXNData* XNData, std::string_view ItemText, bool TextOnly,
                     bool Unicode) const override;
  // Draws the rule between Left and Right at Y, framed in the selection
  // colour when selected. A width over 100 is drawn as 100 percent but stays
  // stored as it is.
  void PaintFullWidth(int Left, int Right, int Y, Canvas& Canvas, TXNItemDrawStates State,
                      const TXNRStyle& Style, const Rect& ClipRect,
                      const TXNDrawLineInfo* DrawLine) const override;
  // A line of the rule's thickness from X to X2, 5 screen pixels in from
  // both ends and down from Y, scaled to the printer.
  void Print(Canvas& Canvas, int X, int Y, int X2, bool Preview, bool Correction,
             const TXNScreenAndDevice& Sad, const TXNRStyle& Style, const TXNDrawLineInfo* DrawLine,
             int Part) const override;

  int LineWidth() const { return FLineWidth; }
  // While the measure is percent the width never exceeds 100.
  void SetLineWidth(int Value);
  void SetLWMeasure(TXnHTMLMeasure Value);

  int FLineWidth = -1;   // length; -1 unset
  int FLineHeight = -1;  // thickness; -1 unset
  TXnHAlign FRuleHAlign = xnhaDefault;
  TXnHTMLMeasure FLWMeasure = xnhtmlmDefault;
  bool FNoShade = false;
  TColor FColor = clNone;
};

// An image-list bullet (style -6). It has no stored form and no HTML; the
// editor makes none.
class TXNBulletItemInfo : public TXNRectItemInfo {
 public:
  using TXNRectItemInfo::TXNRectItemInfo;
  TXNItemClass ItemClass() const override { return &XnItemClassOf<TXNBulletItemInfo>; }
  bool ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text) override;
  void Assign(const TCustomXNItemInfo& Source) override;
  // Valid only with an image list; shows its active state.
  bool GetBoolValue(TXNItemBoolProperty Prop) const override;
  // The image with a one-pixel margin round it.
  int GetWidth() const override;
  int GetHeight() const override;
  int GetImageWidth(const TXNRStyle* Style) const override;
  int GetImageHeight(const TXNRStyle* Style) const override;
  int GetMinWidth(const TXNScreenAndDevice* Sad, Canvas* Canvas, TCustomXNData* XNData) const override;
  virtual int GetImageIndex(bool Hot) const {
    (void)Hot;
    return FImageIndex;
  }
  // The image at (X + 1, Y + 1), blended with the selection colour when
  // selected, framed in the hover colour when hovered.
  void Paint(int X, int Y, Canvas& Canvas, TXNItemDrawStates State, const TXNRStyle& Style,
             const TXNDrawLineInfo* DrawLine) const override;
  bool PrintToBitmap(CanvasImage& Bitmap, Canvas& Surface, bool Preview, const TXNRStyle& Style,
                     const TXNDrawLineInfo* DrawLine, int Part) const override;

  const TXNImageList* FImageList = nullptr;  // not owned
  int FImageIndex = 0;
};

}  // namespace lumen
