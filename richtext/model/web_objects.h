/*
 * Declares the web-object item kinds of the rich-text model as small classes that hold settings,
 * while the work sits in shared code. TXnWebObject packs, reads and copies an item by walking the
 * layout that the kind returns from LineLayout, and turns the current values into a picture
 * through the kind's MakePicture. Export is separate: SaveToHTMLString is written per kind or, for
 * check boxes and radio buttons, once for the pair. A new stored field therefore has to enter the
 * layout as well as the class, or it is lost on saving and on Assign. Callers build an item with
 * its constructor or, where there is one, with the static CreateEx, which hands ownership to them
 * through a unique_ptr.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/model/ctrl_image.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/html_link.h"

namespace lumen {

// The web-object kinds: form fields, content objects and the blocks the
// page server builds per request. Each is drawn as a placeholder picture,
// stored as one "h" item line and exported as HTML or as a "<#...>"
// placeholder that lumgate expands. Author-typed values are HTML-escaped at
// export; the engine's placeholders and the author's scripts are not.

// Style numbers of the kinds.
inline constexpr int kXnStyleObjectVellum = -1000;
// The numbers have gaps (-1004, -1007 and -1010 have no name here), so a test for a form field has
// to compare single constants and cannot assume that a range is full.
inline constexpr int kXnStyleFieldHidden = -1001;
inline constexpr int kXnStyleFieldText = -1002;
inline constexpr int kXnStyleFieldTextarea = -1003;
inline constexpr int kXnStyleFieldCheckBox = -1005;
inline constexpr int kXnStyleFieldRadio = -1006;
inline constexpr int kXnStyleFieldList = -1008;
inline constexpr int kXnStyleFieldMenu = -1009;
inline constexpr int kXnStyleFieldImage = -1011;
inline constexpr int kXnStyleFieldFile = -1012;
inline constexpr int kXnStyleFieldButton = -1013;
inline constexpr int kXnStyleFlash = -1100;
inline constexpr int kXnStyleImage = -1106;
inline constexpr int kXnStyleHtmlCode = -1107;
inline constexpr int kXnStyleSearch = -1108;
inline constexpr int kXnStyleSearchResult = -1109;
inline constexpr int kXnStyleAnchor = -1110;
inline constexpr int kXnStyleGallery = -1112;
inline constexpr int kXnStyleContainer = -1113;
inline constexpr int kXnStyleAnnonce = -1116;
inline constexpr int kXnStyleCounter = -1117;
inline constexpr int kXnStyleVirtualPath = -1118;
inline constexpr int kXnStyleVotes = -1119;
inline constexpr int kXnStyleVotesResult = -1120;
inline constexpr int kXnStyleHtmlMenu = -1121;
inline constexpr int kXnStyleLogOut = -1122;
inline constexpr int kXnStyleCurrentUser = -1123;
inline constexpr int kXnStyleUserProfile = -1124;
inline constexpr int kXnStyleNavigation = -1125;
inline constexpr int kXnStyleQueryField = -1126;

// The surface the placeholder pictures of XNData's kinds measure text on:
// the style sheet's, else a fixed-metrics one.
Canvas& XnPictureSurface(TCustomXNData* XNData);
// Picture object Id through the sheet's runner and blob exchange; the
// sheet's invalid picture when it cannot be read (or a null picture without
// a sheet).
CanvasImage XnItemImageFromDB(TCustomXNData* XNData, int Id);

// A kind's stored line: the keys it writes, in order, and how each is read
// back (web_objects.cc holds the layouts).
struct XnLineLayout;

// Shared steps of the kinds' item lines.
class TXnWebObject : public TXnDBCustomField {
 public:
  using TXnDBCustomField::TXnDBCustomField;
  // The "h" element of the kind's line layout: the common keys when the
  // kind has them, the style "0", then the kind's keys.
  void PackItem(TCustomXNData* XNData, std::string_view Text, std::string& Tag) override;
  // Reads the keys of the kind's line layout back and makes the picture.
  bool ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text) override;
  // A copy of a web object of the same kind takes every stored value of it
  // (through its line, so nothing the line keeps is missed) and its
  // picture.
  void Assign(const TCustomXNItemInfo& Source) override;

 protected:
  // Copies style, language and events when given.
  void CopyStyle(const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
                 const TXnFieldHtmlEvents* AFieldEvents);
  // Name and value, then CopyStyle: what the fields' CreateEx take first.
  void SetFormValues(std::string_view AFieldName, std::string_view AFieldValue, const TXnFieldStyle* AFieldStyle,
                     const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents);
  // The "own" capabilities (XnOwnBoolValue), else the base's answer.
  bool OwnBoolValue(TXNItemBoolProperty Prop) const;
  // The layout of the kind's line.
  virtual XnLineLayout LineLayout() const = 0;
  // The picture for the current values, as the constructor and the reader
  // make it.
  virtual void MakePicture(TCustomXNData* XNData) = 0;
};

// "Own" capabilities: valid with a picture; active state and font changes.
bool XnOwnBoolValue(const TXnDBCustomField& Item, TXNItemBoolProperty Prop, bool& Answer);

// Stands first in a kind's body. It leaves the access at public, so the CreateEx and the fields
// after it are public although these are classes. ItemClass takes the address of XnItemClassOf for
// exactly this class; a subclass without its own override would report its parent's class. Each
// kind needs its own constructor because a virtual call made while the base is being constructed
// cannot reach the kind's MakePicture. CreateEx stays outside the macro because its arguments
// differ per kind.
#define LUMEN_WEB_OBJECT_COMMON(Class)                                                         \
 public:                                                                                       \
  explicit Class(TCustomXNData* XNData);                                                       \
  TXNItemClass ItemClass() const override { return &XnItemClassOf<Class>; }                   \
  void SaveToHTMLString(int& CssId, std::string& Html) override;                               \
                                                                                               \
 protected:                                                                                    \
  XnLineLayout LineLayout() const override;                                                    \
  void MakePicture(TCustomXNData* XNData) override;                                            \
                                                                                               \
 public:

// --- Form fields -----------------------------------------------------------------------

enum TXNTextAreaWrap : uint8_t { xntawDefault = 0, xntawOff, xntawVirtual, xntawPhysical };
// xnfbpNone is 0 and is what a new button starts with; the other two name the form action.
enum TXNFieldButtonPurpose : uint8_t { xnfbpNone = 0, xnfbpSubmit, xnfbpReset };

// Base of the input fields. It adds no data, only the switch to the "own" capability answers.
class TXnDBFormField : public TXnWebObject {
 public:
  using TXnWebObject::TXnWebObject;
  // OwnBoolValue is a plain protected helper that TXnWebObject does not apply by itself. A kind
  // opts in with this override; a kind without it keeps the inherited answers.
  bool GetBoolValue(TXNItemBoolProperty Prop) const override { return OwnBoolValue(Prop); }
};

// Has no data members and no style arguments in CreateEx: name and value are all that a caller
// supplies.
class TXNDBFieldHidden : public TXnDBFormField {
  LUMEN_WEB_OBJECT_COMMON(TXNDBFieldHidden)
  static std::unique_ptr<TXNDBFieldHidden> CreateEx(TCustomXNData* XNData, std::string_view AFieldName,
                                                    std::string_view AFieldValue);
};

// Single-line input. The password variant is a flag on this class and not a kind of its own, so
// code that looks at the class or the style number alone cannot tell the two apart.
class TXNDBFieldText : public TXnDBFormField {
  LUMEN_WEB_OBJECT_COMMON(TXNDBFieldText)
  static std::unique_ptr<TXNDBFieldText> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, int AFieldSize, int AFieldMaxSize, bool AFieldReadOnly,
      bool AFieldDisable, bool AFieldPassword);
  // The initialisers run before the constructor body, so the first picture is made from these
  // defaults. The fields are plain data: assigning one later does not remake the picture.
  int FFieldSize = 24;
  int FFieldMaxSize = 0;
  bool FFieldReadOnly = false;
  bool FFieldDisable = false;
  bool FFieldPassword = false;
};

// Multi-line input, measured in columns and rows where the single-line field has one size and a
// maximum length.
class TXNDBFieldTextarea : public TXnDBFormField {
  LUMEN_WEB_OBJECT_COMMON(TXNDBFieldTextarea)
  static std::unique_ptr<TXNDBFieldTextarea> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, int AFieldColumn, int AFieldRow, bool AFieldReadOnly,
      bool AFieldDisable, TXNTextAreaWrap AFieldWrap);
  // A new area starts as 24 columns by 3 rows.
  int FFieldColumn = 24;
  int FFieldRow = 3;
  bool FFieldReadOnly = false;
  bool FFieldDisable = false;
  // Held as the enum, so xntawDefault stays distinct from an explicit xntawOff.
  TXNTextAreaWrap FFieldWrap = xntawDefault;
};

// Check box (-1005) and option button (-1006).
class TXnDBFieldCheck : public TXnDBFormField {
 public:
  using TXnDBFormField::TXnDBFormField;
  // One export serves both kinds, so a change here alters check boxes and radio buttons together.
  void SaveToHTMLString(int& CssId, std::string& Html) override;
  bool FFieldDisable = false;
  // Whether the item starts out ticked or selected. It belongs to this one item; nothing in the
  // class clears the flag on other radio buttons with the same field name.
  bool FFieldChecked = false;

 protected:
  // The CreateEx of both kinds.
  template <typename T>
  static std::unique_ptr<T> Make(TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
                                 const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
                                 const TXnFieldHtmlEvents* AFieldEvents, bool AFieldDisable, bool AFieldChecked);
  // Both kinds share one set of stored keys, so a key added for one is also written and read for
  // the other.
  XnLineLayout LineLayout() const override;
  void MakePicture(TCustomXNData* XNData) override;
};

// Adds identity only: its constructor, its item class and a CreateEx that returns the concrete
// type. Data, line layout and picture come from TXnDBFieldCheck.
class TXnDBFieldCheckBox : public TXnDBFieldCheck {
 public:
  explicit TXnDBFieldCheckBox(TCustomXNData* XNData);
  // Has to be repeated in each of the two subclasses, since the shared base does not use the
  // common macro. Without it, code that compares item classes, as a copy between equal kinds must,
  // could not tell a check box from a radio button.
  TXNItemClass ItemClass() const override { return &XnItemClassOf<TXnDBFieldCheckBox>; }
  static std::unique_ptr<TXnDBFieldCheckBox> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, bool AFieldDisable, bool AFieldChecked);
};

class TXNDBFieldRadio : public TXnDBFieldCheck {
 public:
  explicit TXNDBFieldRadio(TCustomXNData* XNData);
  TXNItemClass ItemClass() const override { return &XnItemClassOf<TXNDBFieldRadio>; }
  static std::unique_ptr<TXNDBFieldRadio> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, bool AFieldDisable, bool AFieldChecked);
};

// A list that can show several lines and, with FAllowMultiple, take several choices. The drop-down
// form is the separate TXNDBFieldMenu, which has neither setting.
class TXNDBFieldList : public TXnDBFormField {
  LUMEN_WEB_OBJECT_COMMON(TXNDBFieldList)
  static std::unique_ptr<TXNDBFieldList> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, bool AFieldDisable, const TXnFieldList* AFieldList,
      bool AFAllowMultiple, int AFLineCount);
  int LineCount() const { return FLineCount; }
  // Keeps at least one visible line: 0 and -3 both become 1, while 5 stays 5. The field is public,
  // so code that assigns FLineCount directly bypasses this limit.
  void SetLineCount(int Value) { FLineCount = Value < 1 ? 1 : Value; }
  bool FFieldDisable = false;
  bool FAllowMultiple = false;
  int FLineCount = 1;
  // Not an argument of CreateEx; it starts at 0, whatever choices the caller passes.
  int FListWidth = 0;
};

class TXNDBFieldMenu : public TXnDBFormField {
  LUMEN_WEB_OBJECT_COMMON(TXNDBFieldMenu)
  static std::unique_ptr<TXNDBFieldMenu> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, bool AFieldDisable, const TXnFieldList* AFieldList);
  // Only while its text belongs to the object being saved.
  void SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) override;
  // Unlike the list, a menu has no line count or multiple-choice flag to keep.
  bool FFieldDisable = false;
  // The menu's counterpart of FListWidth, likewise absent from the CreateEx arguments.
  int FComboWidth = 0;
};

// A picture used as a form field. The picture is referred to by its number in FFieldImageId, and
// the pixels are not a member of this class.
class TXNDBFieldImage : public TXnDBFormField {
  LUMEN_WEB_OBJECT_COMMON(TXNDBFieldImage)
  static std::unique_ptr<TXNDBFieldImage> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, bool AFieldDisable, int AFieldImageId,
      std::string_view AFieldAlt, int AFieldWidth, int AFieldHeight, int AFieldVSpace,
      int AFieldHSpace, int AFieldMapId, int AFieldBorder, TXNVAlign AVAlign);
  bool FFieldDisable = false;
  int FFieldImageId = 0;
  std::string FFieldAlt;
  // The element's own size; the item keeps the inherited size at 0 and
  // takes its picture's.
  int FFieldImgWidth = 0;
  // Kept apart from the inherited size for the reason given above. Code that wants the size set
  // for the HTML element has to read this pair, not the item's own width and height.
  int FFieldImgHeight = 0;
  int FFieldVSpace = 0;
  int FFieldHSpace = 0;
  int FFieldMapId = 0;
  // The one numeric setting here that does not start at 0: a field made without CreateEx has a
  // border of 2.
  int FFieldBorder = 2;
};

// Shares the size and maximum-size settings with the text field, but its size starts at 0, not 24,
// and it has no read-only flag.
class TXNDBFieldFile : public TXnDBFormField {
  LUMEN_WEB_OBJECT_COMMON(TXNDBFieldFile)
  static std::unique_ptr<TXNDBFieldFile> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, bool AFieldDisable, int AFieldSize, int AFieldMaxSize);
  bool FFieldDisable = false;
  int FFieldSize = 0;
  int FFieldMaxSize = 0;
};

class TXNDBFieldButton : public TXnDBFormField {
  LUMEN_WEB_OBJECT_COMMON(TXNDBFieldButton)
  static std::unique_ptr<TXNDBFieldButton> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, bool AFieldDisable, TXNFieldButtonPurpose APurposeButton);
  bool FFieldDisable = false;
  // The purpose is a setting and not a separate class, so submit, reset and plain buttons share
  // one style number and one line layout.
  TXNFieldButtonPurpose FPurposeButton = xnfbpNone;
};

// --- Content kinds ---------------------------------------------------------------------

enum TXNFlashQuality : uint8_t { xnflqLow = 0, xnflqAutoLow, xnflqAutoHight, xnflqHight };
// The default is value 0, so a movie without a chosen scale stays distinguishable from the two
// explicit modes.
enum TXNFlashScale : uint8_t { xnfsScaleDefault = 0, xnfsNoBorder, xnfsExactFit };

// A content picture with an optional link. Its settings travel in two parts: the keys of the line
// layout, and the link window settings that Pack and UnPack add to the common keys. Both parts
// have to stay complete, because Assign copies a picture through its stored line.
class TXnDBImageInfo : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnDBImageInfo)
  static std::unique_ptr<TXnDBImageInfo> CreateEx(
      TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, const TXnPageOutParams* AFieldPageOutParams,
      bool ALinkPageOut, int ADBid, int AHeight, int AWidth, std::string_view AAlt,
      std::string_view AHint, int AVSpace, int AHSpace, int AMapId, int ASwapImageId, int ALinkId,
      TXNHyperLinkType ALinkType, std::string_view ALinkAnchor, std::string_view AAnchor,
      TXNHyperLinkTarget ALinkTarget, TXNVAlign AVAlign);
  bool GetBoolValue(TXNItemBoolProperty Prop) const override { return OwnBoolValue(Prop); }
  // The picture's link window settings follow the common keys, which hold
  // no restriction or query keys for a picture.
  void Pack(TXnTagUtils& TagUtils) override;
  // The counterpart of Pack and to be changed together with it. A link setting that only one of
  // them handles would not survive saving and loading, nor an Assign.
  void UnPack(const XnfElement& Source, TXnTagUtils& TagUtils) override;
  // Lends the link without giving up ownership. The result is null while no link is set, and it
  // dangles once FHtmlLink is replaced or the item is destroyed.
  const TXnHtmlLink* GetHtmlLink() const override { return FHtmlLink.get(); }

  std::string FAlt;
  std::string FHint;
  // Number of the picture object. FSwapImageId below refers to a second picture in the same way,
  // and both are plain numbers that own nothing.
  int FDBid = 0;
  int FVSpace = 0;
  int FHSpace = 0;
  int FMapId = 0;
  int FSwapImageId = 0;
  // Owned by the item. The unique_ptr also rules out the implicit copy constructor, so a duplicate
  // is made as a new item followed by Assign.
  std::unique_ptr<TXnHtmlLink> FHtmlLink;
};

// An embedded movie. Besides its fixed settings, CreateEx takes a name, a value, an anchor and a
// list for which this class declares no members of its own.
class TXNShockwaveFlashInfo : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXNShockwaveFlashInfo)
  static std::unique_ptr<TXNShockwaveFlashInfo> CreateEx(
      TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
      const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, std::string_view AAnchor, int AHeight, int AWidth,
      int AObjectId, bool ALoop, bool AAutoPlay, int AVSpace, int AHSpace, TXNFlashQuality AQuality,
      TXNFlashScale AScale, TXNVAlign AVAlign, TColor ABgColor, std::string_view AVersion,
      const TXnFieldList* AFieldList);
  bool GetBoolValue(TXNItemBoolProperty Prop) const override { return OwnBoolValue(Prop); }
  // Raises anything below 2 to 2, so 0, 1 and negative values all give 2 while 300 stays 300.
  // SetWidth applies the same limit.
  void SetHeight(int Value) { FHeight = Value < 2 ? 2 : Value; }
  void SetWidth(int Value) { FWidth = Value < 2 ? 2 : Value; }

  int FObjectId = 0;
  bool FLoop = false;
  bool FAutoPlay = false;
  int FVSpace = 0;
  int FHSpace = 0;
  TXNFlashQuality FQuality = xnflqLow;
  TXNFlashScale FScale = xnfsScaleDefault;
  TXNVAlign FFlashVAlign = xnvaDefault;  // the movie's own alignment
  // clNone marks a movie without a background colour of its own; it is a marker and not a colour
  // to draw with.
  TColor FBgColor = clNone;
  std::string FVersion;
  // Starts at the minimum that SetHeight enforces, so even an untouched item satisfies the limit.
  // Direct assignment to the public field is not checked.
  int FHeight = 2;
  int FWidth = 2;
};

// Has no data members; the anchor text handed to CreateEx is its whole content.
class TXNDBAnchorInfo : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXNDBAnchorInfo)
  static std::unique_ptr<TXNDBAnchorInfo> CreateEx(TCustomXNData* XNData, std::string_view AAnchor);
};

class TXnHtmlCharacterInfo : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnHtmlCharacterInfo)
  static std::unique_ptr<TXnHtmlCharacterInfo> CreateEx(
      TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
      const TXnFieldHtmlEvents* AFieldEvents, const TXnHtmlLink* AHtmlLink,
      std::string_view AHtmlCharacter);
  // Gives a borrowed pointer, null for a character that is not linked. Callers have to test it
  // before use and must not delete it.
  const TXnHtmlLink* GetHtmlLink() const override { return FHtmlLink.get(); }
  std::unique_ptr<TXnHtmlLink> FHtmlLink;
  // Because export does not escape this text, it must already be valid HTML: "&copy;" comes out as
  // that entity, while a bare "<" would open a tag in the page.
  std::string FHtmlCharacter;  // an entity text, written as it stands
};

// Refers to another object by number. The group list passed to CreateEx has no member in this
// class, unlike FObjectId.
class TXNDBObjectVellumInfo : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXNDBObjectVellumInfo)
  static std::unique_ptr<TXNDBObjectVellumInfo> CreateEx(TCustomXNData* XNData, int AObjectId,
                                                         const std::vector<std::string>& AGroupAccess);
  int FObjectId = 0;
};

class TXnHtmlCodeInfo : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnHtmlCodeInfo)
  static std::unique_ptr<TXnHtmlCodeInfo> CreateEx(TCustomXNData* XNData, int AHtmlCodeId);
  // Only the number of the code block is held, so the item does not carry the HTML text itself.
  int FHtmlCodeId = 0;
};

// Has no settings at all: CreateEx takes just the XNData object, and two containers differ only in
// what they inherit.
class TXnContainerInfo : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnContainerInfo)
  static std::unique_ptr<TXnContainerInfo> CreateEx(TCustomXNData* XNData);
};

// Made by the loader at the start of a document loaded in table view; never
// stored.
class TXnTableViewer : public TXnWebObject {
  // The macro still declares LineLayout, because it is pure virtual in the base, even though this
  // kind's lines are neither packed nor parsed. There is no CreateEx and no style constant for it
  // in the list above.
  LUMEN_WEB_OBJECT_COMMON(TXnTableViewer)
  bool GetBoolValue(TXNItemBoolProperty Prop) const override { return OwnBoolValue(Prop); }
  // Writes nothing; reading makes the picture only.
  void PackItem(TCustomXNData* XNData, std::string_view Text, std::string& Tag) override;
  // Replaces the shared reader, which would look for the keys of the layout. None of the values in
  // Source are taken over.
  bool ReadXNF(const XnfElement& Source, TCustomXNData* XNData, std::string& Text) override;
  // Has to be overridden along with PackItem: emptying the element alone would not by itself keep
  // the rest of the item's record out of the stream.
  void SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) override;
};

// --- Dynamic blocks --------------------------------------------------------------------

enum TXnCounterType : uint8_t {
  // The values follow from position: the three traffic groups take 0 to 11, xnctHour is 12 and
  // xnctTotal is 16. Inserting a name in the middle renumbers all later ones, so a new type
  // belongs at the end.
  xnctTrafIncHour = 0, xnctTrafIncDay, xnctTrafIncMount, xnctTrafIncYear, xnctTrafOutHour,
  xnctTrafOutDay, xnctTrafOutMount, xnctTrafOutYear, xnctTrafTotHour, xnctTrafTotDay,
  xnctTrafTotMount, xnctTrafTotYear, xnctHour, xnctDay, xnctMount, xnctYear, xnctTotal,
};
enum TXnCurrentUserFormat : uint8_t {
  // Also numbered by position, from 0 for first, middle and last name to 6 for xncufLastFirst. The
  // order of the words in a name is the order of the name parts.
  xncufFirstMiddleLast = 0, xncufFirstLast, xncufFirst, xncufFirstMiddle, xncufLast,
  xncufLastFirstMiddle, xncufLastFirst,
};

// A block with "own" capabilities.
class TXnDBBlockObject : public TXnWebObject {
 public:
  using TXnWebObject::TXnWebObject;
  // The same opt-in as for form fields. Blocks derived directly from TXnWebObject, such as
  // TXnAnnonceInfo, do not get it.
  bool GetBoolValue(TXNItemBoolProperty Prop) const override { return OwnBoolValue(Prop); }
};

class TXNDBObjectSearchInfo : public TXnDBBlockObject {
  LUMEN_WEB_OBJECT_COMMON(TXNDBObjectSearchInfo)
  static std::unique_ptr<TXNDBObjectSearchInfo> CreateEx(TCustomXNData* XNData, int AObjectId);
  // The box's picture from the stored settings of search object Index.
  void SetObjectImage(int Index, TCustomXNData* XNData);
  // SetObjectImage takes the object number as its own argument, so a caller has to keep the two in
  // step or the picture will show another search object's settings.
  int FObjectId = 0;
};

// Holds no object number, so it has no stored tie to a particular search box.
class TXNDBObjectSearchResultInfo : public TXnDBBlockObject {
  LUMEN_WEB_OBJECT_COMMON(TXNDBObjectSearchResultInfo)
  static std::unique_ptr<TXNDBObjectSearchResultInfo> CreateEx(TCustomXNData* XNData);
};

// Pairs the gallery to show with the template to show it in. Both are plain numbers that start at
// 0, and the class does not check that they exist.
class TXnGalleryInfo : public TXnDBBlockObject {
  LUMEN_WEB_OBJECT_COMMON(TXnGalleryInfo)
  static std::unique_ptr<TXnGalleryInfo> CreateEx(TCustomXNData* XNData, int AGalleryId, int AGalleryTmpl);
  int FGalleryId = 0;
  int FGalleryTmpl = 0;
};

// Derives from TXnWebObject directly, so its capability answers remain the inherited ones, unlike
// those of the gallery or the votes block.
class TXnAnnonceInfo : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnAnnonceInfo)
  static std::unique_ptr<TXnAnnonceInfo> CreateEx(TCustomXNData* XNData, int AAnnonceId, bool AShowInText);
  int FAnnonceId = 0;
  bool FShowInText = false;
};

class TXnCounterItemInfo : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnCounterItemInfo)
  static std::unique_ptr<TXnCounterItemInfo> CreateEx(TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle,
                                                      const TXnFieldLang* AFieldLang,
                                                      const TXnFieldHtmlEvents* AFieldEvents,
                                                      TXnCounterType ACounterType);
  // A new counter starts with the first type, value 0. Since 0 is a real type, it cannot serve as
  // a mark for "not chosen".
  TXnCounterType FCounterType = xnctTrafIncHour;
};

// A number for the path and one for its template, the same shape as the gallery block.
class TXnVirtualPathInfo : public TXnDBBlockObject {
  LUMEN_WEB_OBJECT_COMMON(TXnVirtualPathInfo)
  static std::unique_ptr<TXnVirtualPathInfo> CreateEx(TCustomXNData* XNData, int AVirtualPath,
                                                      int AVirtualPathTempl);
  int FVirtualPath = 0;
  int FVirtualPathTempl = 0;
};

// Has the same two numbers as TXnVotesResultInfo, but the classes are unrelated apart from their
// base. Assign takes over all stored values only between items of the same kind, so one cannot be
// turned into the other that way.
class TXnVotesInfo : public TXnDBBlockObject {
  LUMEN_WEB_OBJECT_COMMON(TXnVotesInfo)
  static std::unique_ptr<TXnVotesInfo> CreateEx(TCustomXNData* XNData, int AVotesId, int AVotesTmpl);
  int FVotesId = 0;
  int FVotesTmpl = 0;
};

class TXnVotesResultInfo : public TXnDBBlockObject {
  LUMEN_WEB_OBJECT_COMMON(TXnVotesResultInfo)
  static std::unique_ptr<TXnVotesResultInfo> CreateEx(TCustomXNData* XNData, int AVotesId, int AVotesTmpl);
  int FVotesId = 0;
  int FVotesTmpl = 0;
};

// Built from a structure number and a template number. It is not a form field and has nothing in
// common with TXNDBFieldMenu beyond TXnWebObject.
class TXnMenuInfo : public TXnDBBlockObject {
  LUMEN_WEB_OBJECT_COMMON(TXnMenuInfo)
  static std::unique_ptr<TXnMenuInfo> CreateEx(TCustomXNData* XNData, int AMenuStructureId,
                                               int AMenuTemplateId);
  int FMenuStructureId = 0;
  int FMenuTemplateId = 0;
};

// Can carry both a text and a picture with a second, swapped one. CreateEx takes the text ahead of
// the style arguments, unlike the other styled kinds without a field name.
class TXnLogOut : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnLogOut)
  static std::unique_ptr<TXnLogOut> CreateEx(TCustomXNData* XNData, std::string_view ALogoutText,
                                             const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
                                             const TXnFieldHtmlEvents* AFieldEvents, int ALogoutImg,
                                             int ALogoutImgSwap, int ALImgWidth, int ALImgHeight,
                                             int ALImgSpaceHor, int ALImgSpaceVert, TXNVAlign AVAlign);
  std::string FLogoutText;
  int FLogoutImg = 0;
  int FLogoutImgSwap = 0;
  // The size and spacing meant for the logout picture, held separately from the item's inherited
  // size.
  int FLImgWidth = 0;
  int FLImgHeight = 0;
  int FLImgSpaceHor = 0;
  int FLImgSpaceVert = 0;
};

// Shows the visitor's name in the chosen format and keeps a separate name for guests, along with
// two page links.
class TXnCurrentUser : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnCurrentUser)
  static std::unique_ptr<TXnCurrentUser> CreateEx(TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle,
                                                  const TXnFieldLang* AFieldLang,
                                                  const TXnFieldHtmlEvents* AFieldEvents,
                                                  TXnCurrentUserFormat ANameType, std::string_view AGuestName,
                                                  int ALinkToUserProfilePage, int ALinkToRegisterPage);
  TXnCurrentUserFormat FNameType = xncufFirstMiddleLast;
  std::string FGuestName;
  // The two links are page numbers, not link objects, so this kind does not override GetHtmlLink
  // and owns nothing for them.
  int FLinkToUserProfilePage = 0;
  int FLinkToRegisterPage = 0;
};

// Stores only the template number; the item does not record which user is shown.
class TXnUserProfile : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnUserProfile)
  static std::unique_ptr<TXnUserProfile> CreateEx(TCustomXNData* XNData, int ATmplId);
  int FTmplId = 0;
};

class TXnNavigation : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnNavigation)
  static std::unique_ptr<TXnNavigation> CreateEx(TCustomXNData* XNData, int ANavObjectId,
                                                 TXnNavPosition ANavPosition);
  int FNavObjectId = 0;
  // This enum comes from another header. A new item starts at "previous", so one meant for another
  // position has to be set explicitly.
  TXnNavPosition FNavPosition = TXnNavPosition::xnnpPrevious;
};

// Its own data is just a link; what it shows besides that comes from inherited settings.
class TXnQueryField : public TXnWebObject {
  LUMEN_WEB_OBJECT_COMMON(TXnQueryField)
  static std::unique_ptr<TXnQueryField> CreateEx(TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle,
                                                 const TXnFieldLang* AFieldLang,
                                                 const TXnFieldHtmlEvents* AFieldEvents,
                                                 const TXnHtmlLink* AHtmlLink);
  const TXnHtmlLink* GetHtmlLink() const override { return FHtmlLink.get(); }
  // Owned here and not shared with the link passed to CreateEx, which arrives as a pointer to
  // const and so cannot be adopted as it is.
  std::unique_ptr<TXnHtmlLink> FHtmlLink;
};

#undef LUMEN_WEB_OBJECT_COMMON

}  // namespace lumen
