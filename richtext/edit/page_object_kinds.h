/*
 * Describes the page-object kinds as macro rows that expand to nothing by themselves. Code that
 * needs something for each kind defines two row macros, one for full rows and one for insert-only
 * rows, and passes both to the table, which calls one of them per row. The parentheses around the
 * values and the CreateEx arguments keep their commas from splitting the row into more macro
 * arguments. LUMEN_PO_TAIL, placed directly before such a list, removes the parentheses and puts a
 * comma in front unless the list is empty, so it can follow a fixed first argument.
 */
#pragma once

// The page-object kinds the editor control inserts and replaces, as one
// table: the Insert, SetCurrent and Set names, the item class, when a Set
// reformats, where the anchor comes from, the values after the item's name
// and how they reach the class's CreateEx.
//
// A row: LUMEN_PAGE_OBJECT(Insert, SetCurrent, Set, Class, Reformat, Anchor,
//                          (values), (CreateEx arguments after the data))
// Anchor is an expression giving the anchor to store in FAnchor, or
// std::nullopt when the kind takes none or CreateEx stores it.
// LUMEN_PAGE_OBJECT_INSERT_ONLY rows have no SetCurrent or Set.

#define LUMEN_PO_FIELD_VALUES                                                                        \
  std::string_view FieldName, std::string_view FieldValue, const TXnFieldStyle *FieldStyle,          \
      const TXnFieldLang *FieldLang, const TXnFieldHtmlEvents *FieldEvents
// Passes on the parameters declared by LUMEN_PO_FIELD_VALUES, by the same names and in the same
// order, so the two macros have to change together. A row that uses this one in its CreateEx list
// must declare its values with the other. Adding a parameter to the pair changes the CreateEx call
// of every class whose row uses it, but not the hidden field, which spells out its name and value
// alone, nor the Flash row, which lists its own differently named parameters.
#define LUMEN_PO_FIELD_ARGS FieldName, FieldValue, FieldStyle, FieldLang, FieldEvents

// Rows follow each other without separators, so the row macros must supply any semicolon or comma.
// An anchor expression has to match the parameter's spelling, Anchor or AAnchor, and such rows
// leave it out of the CreateEx list: InsertMenuInfo stores AAnchor and passes AMenuStructureId,
// AMenuTemplateId. The image, Flash and anchor kinds instead hand theirs to CreateEx. Argument
// order may differ from parameter order, as for ALogoutText, so follow the class. Names are
// spelled in full because they are not regular: InsertHtmlCharacterInfo pairs with
// SetCharacterInfo. Each line but the last must end in a backslash, and a line comment inside
// would swallow the following rows.
#define LUMEN_PAGE_OBJECT_KINDS(LUMEN_PAGE_OBJECT, LUMEN_PAGE_OBJECT_INSERT_ONLY)                            \
  LUMEN_PAGE_OBJECT(InsertBreak, SetCurrentBreakInfo, SetBreakInfo, TXNBreakItemInfo, xnsrRule, Anchor,       \
                    (const std::string &Anchor, int LineWidth, int LineHeight, TXnHAlign HAlign,               \
                     TXnHTMLMeasure LWMeasure, bool NoShade, TColor Color, const TXnFieldStyle *FieldStyle),  \
                    (LineWidth, LineHeight, HAlign, LWMeasure, NoShade, Color, FieldStyle))                    \
  LUMEN_PAGE_OBJECT(InsertDBFieldButton, SetCurrentDBFieldButton, SetDBFieldButton, TXNDBFieldButton,         \
                    xnsrNewSize, Anchor,                                                                      \
                    (const std::string &Anchor, LUMEN_PO_FIELD_VALUES, bool FieldDisable,                      \
                     TXNFieldButtonPurpose PurposeButton),                                                    \
                    (LUMEN_PO_FIELD_ARGS, FieldDisable, PurposeButton))                                       \
  LUMEN_PAGE_OBJECT(InsertDBFieldCheckBox, SetCurrentDBFieldCheckBox, SetDBFieldCheckBox, TXnDBFieldCheckBox, \
                    xnsrNewSize, Anchor,                                                                      \
                    (const std::string &Anchor, LUMEN_PO_FIELD_VALUES, bool FieldDisable, bool FieldChecked),  \
                    (LUMEN_PO_FIELD_ARGS, FieldDisable, FieldChecked))                                        \
  LUMEN_PAGE_OBJECT(InsertDBFieldFile, SetCurrentDBFieldFile, SetDBFieldFile, TXNDBFieldFile, xnsrNewSize,    \
                    Anchor,                                                                                   \
                    (const std::string &Anchor, LUMEN_PO_FIELD_VALUES, bool FieldDisable, int FieldSize,       \
                     int FieldMaxSize),                                                                       \
                    (LUMEN_PO_FIELD_ARGS, FieldDisable, FieldSize, FieldMaxSize))                             \
  LUMEN_PAGE_OBJECT(InsertDBFieldHidden, SetCurrentDBFieldHidden, SetDBFieldHidden, TXNDBFieldHidden,         \
                    xnsrNever, Anchor,                                                                        \
                    (const std::string &Anchor, std::string_view FieldName, std::string_view FieldValue),      \
                    (FieldName, FieldValue))                                                                  \
  LUMEN_PAGE_OBJECT(InsertDBFieldImage, SetCurrentDBFieldImage, SetDBFieldImage, TXNDBFieldImage,             \
                    xnsrFieldImage, Anchor,                                                                   \
                    (const std::string &Anchor, LUMEN_PO_FIELD_VALUES, bool FieldDisable, int FieldImageId,    \
                     std::string_view FieldAlt, int FieldWidth, int FieldHeight, int FieldVSpace,              \
                     int FieldHSpace, int FieldMapId, int FieldBorder, TXNVAlign VAlign),                     \
                    (LUMEN_PO_FIELD_ARGS, FieldDisable, FieldImageId, FieldAlt, FieldWidth, FieldHeight,      \
                     FieldVSpace, FieldHSpace, FieldMapId, FieldBorder, VAlign))                              \
  LUMEN_PAGE_OBJECT(InsertDBFieldList, SetCurrentDBFieldList, SetDBFieldList, TXNDBFieldList, xnsrPictures,   \
                    Anchor,                                                                                   \
                    (const std::string &Anchor, LUMEN_PO_FIELD_VALUES, bool FieldDisable,                      \
                     const TXnFieldList *FieldList, bool AllowMultiple, int LineCount),                       \
                    (LUMEN_PO_FIELD_ARGS, FieldDisable, FieldList, AllowMultiple, LineCount))                 \
  LUMEN_PAGE_OBJECT(InsertDBFieldMenu, SetCurrentDBFieldMenu, SetDBFieldMenu, TXNDBFieldMenu, xnsrPictures,   \
                    Anchor,                                                                                   \
                    (const std::string &Anchor, LUMEN_PO_FIELD_VALUES, bool FieldDisable,                      \
                     const TXnFieldList *FieldList),                                                          \
                    (LUMEN_PO_FIELD_ARGS, FieldDisable, FieldList))                                           \
  LUMEN_PAGE_OBJECT(InsertDBFieldRadio, SetCurrentDBFieldRadio, SetDBFieldRadio, TXNDBFieldRadio,             \
                    xnsrPictures, Anchor,                                                                     \
                    (const std::string &Anchor, LUMEN_PO_FIELD_VALUES, bool FieldDisable, bool FieldChecked),  \
                    (LUMEN_PO_FIELD_ARGS, FieldDisable, FieldChecked))                                        \
  LUMEN_PAGE_OBJECT(InsertDBFieldText, SetCurrentDBFieldText, SetDBFieldText, TXNDBFieldText, xnsrPictures,   \
                    Anchor,                                                                                   \
                    (const std::string &Anchor, LUMEN_PO_FIELD_VALUES, int FieldSize, int FieldMaxSize,        \
                     bool FieldReadOnly, bool FieldDisable, bool FieldPassword),                              \
                    (LUMEN_PO_FIELD_ARGS, FieldSize, FieldMaxSize, FieldReadOnly, FieldDisable,               \
                     FieldPassword))                                                                          \
  LUMEN_PAGE_OBJECT(InsertDBFieldTextarea, SetCurrentDBFieldTextarea, SetDBFieldTextarea, TXNDBFieldTextarea, \
                    xnsrPictures, Anchor,                                                                     \
                    (const std::string &Anchor, LUMEN_PO_FIELD_VALUES, int FieldColumn, int FieldRow,          \
                     bool FieldReadOnly, bool FieldDisable, TXNTextAreaWrap FieldWrap),                       \
                    (LUMEN_PO_FIELD_ARGS, FieldColumn, FieldRow, FieldReadOnly, FieldDisable, FieldWrap))     \
  LUMEN_PAGE_OBJECT(InsertDBImageInfo, SetCurrentDBImageInfo, SetDBImageInfo, TXnDBImageInfo, xnsrImageInfo,  \
                    std::nullopt,                                                                             \
                    (const TXnFieldStyle *FieldStyle, const TXnFieldLang *FieldLang,                          \
                     const TXnFieldHtmlEvents *FieldEvents, const TXnPageOutParams *FieldPageOutParams,       \
                     bool LinkPageOut, int DBid, int Height, int Width, std::string_view Alt,                 \
                     std::string_view Hint, int VSpace, int HSpace, int MapId, int SwapImageId, int LinkId,   \
                     TXNHyperLinkType LinkType, std::string_view LinkAnchor, std::string_view Anchor,         \
                     TXNHyperLinkTarget LinkTarget, TXNVAlign VAlign),                                        \
                    (FieldStyle, FieldLang, FieldEvents, FieldPageOutParams, LinkPageOut, DBid, Height, Width, \
                     Alt, Hint, VSpace, HSpace, MapId, SwapImageId, LinkId, LinkType, LinkAnchor, Anchor,     \
                     LinkTarget, VAlign))                                                                     \
  LUMEN_PAGE_OBJECT(InsertDBObjectVellumInfo, SetCurrentDBObjectVellumInfo, SetDBObjectVellumInfo,            \
                    TXNDBObjectVellumInfo, xnsrNever, std::nullopt,                                           \
                    (int ObjectId, const std::vector<std::string> &AGroupAccess), (ObjectId, AGroupAccess))   \
  LUMEN_PAGE_OBJECT(InsertDBObjectSearchInfo, SetCurrentDBObjectSearchInfo, SetDBObjectSearchInfo,            \
                    TXNDBObjectSearchInfo, xnsrPictures, std::nullopt, (int ObjectId), (ObjectId))            \
  LUMEN_PAGE_OBJECT_INSERT_ONLY(InsertDBObjectSearchResultInfo, TXNDBObjectSearchResultInfo, (), ())          \
  LUMEN_PAGE_OBJECT(InsertDBShockwaveFlashInfo, SetCurrentDBShockwaveFlashInfo, SetDBShockwaveFlashInfo,      \
                    TXNShockwaveFlashInfo, xnsrAlways, std::nullopt,                                          \
                    (std::string_view AAnchor, std::string_view AFieldName, std::string_view AFieldValue,      \
                     const TXnFieldStyle *AFieldStyle, const TXnFieldLang *AFieldLang,                        \
                     const TXnFieldHtmlEvents *AFieldEvents, int AHeight, int AWidth, int AObjectId,           \
                     bool ALoop, bool AAutoPlay, int AVSpace, int AHSpace, TXNFlashQuality AQuality,          \
                     TXNFlashScale AScale, TXNVAlign AVAlign, TColor ABgColor, std::string_view AVersion,     \
                     const TXnFieldList *AFieldList),                                                         \
                    (AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents, AAnchor, AHeight, AWidth, \
                     AObjectId, ALoop, AAutoPlay, AVSpace, AHSpace, AQuality, AScale, AVAlign, ABgColor,      \
                     AVersion, AFieldList))                                                                   \
  LUMEN_PAGE_OBJECT(InsertDBAnchorInfo, SetCurrentDBAnchorInfo, SetDBAnchorInfo, TXNDBAnchorInfo, xnsrNever,  \
                    std::nullopt, (std::string_view AAnchor), (AAnchor))                                      \
  LUMEN_PAGE_OBJECT(InsertAnnonceInfo, SetCurrentAnnonceInfo, SetAnnonceInfo, TXnAnnonceInfo, xnsrNever,      \
                    std::nullopt, (int AAnnonceId, bool AShowInText), (AAnnonceId, AShowInText))              \
  LUMEN_PAGE_OBJECT_INSERT_ONLY(InsertContainerInfo, TXnContainerInfo, (), ())                                \
  LUMEN_PAGE_OBJECT(InsertCounterInfo, SetCurrentCounterInfo, SetCounterInfo, TXnCounterItemInfo, xnsrNever,  \
                    std::nullopt,                                                                             \
                    (const TXnFieldStyle *AFieldStyle, const TXnFieldLang *AFieldLang,                        \
                     const TXnFieldHtmlEvents *AFieldEvents, TXnCounterType ACounterType),                    \
                    (AFieldStyle, AFieldLang, AFieldEvents, ACounterType))                                    \
  LUMEN_PAGE_OBJECT(InsertCurUserInfo, SetCurrentCurUserInfo, SetCurUserInfo, TXnCurrentUser, xnsrNever,      \
                    AAnchor,                                                                                  \
                    (const std::string &AAnchor, const TXnFieldStyle *AFieldStyle, const TXnFieldLang *AFieldLang, \
                     const TXnFieldHtmlEvents *AFieldEvents, TXnCurrentUserFormat ANameType,                  \
                     std::string_view AGuestName, int ALinkToUserProfilePage, int ALinkToRegisterPage),       \
                    (AFieldStyle, AFieldLang, AFieldEvents, ANameType, AGuestName, ALinkToUserProfilePage,    \
                     ALinkToRegisterPage))                                                                    \
  LUMEN_PAGE_OBJECT(InsertLogoutInfo, SetCurrentLogoutInfo, SetLogoutInfo, TXnLogOut, xnsrNever, AAnchor,     \
                    (const std::string &AAnchor, const TXnFieldStyle *AFieldStyle, const TXnFieldLang *AFieldLang, \
                     const TXnFieldHtmlEvents *AFieldEvents, std::string_view ALogoutText, int ALogoutImg,    \
                     int ALogoutImgSwap, int ALImgWidth, int ALImgHeight, int ALImgSpaceHor,                  \
                     int ALImgSpaceVert, TXNVAlign AVAlign),                                                  \
                    (ALogoutText, AFieldStyle, AFieldLang, AFieldEvents, ALogoutImg, ALogoutImgSwap,          \
                     ALImgWidth, ALImgHeight, ALImgSpaceHor, ALImgSpaceVert, AVAlign))                        \
  LUMEN_PAGE_OBJECT(InsertMenuInfo, SetCurrentMenuInfo, SetMenuInfo, TXnMenuInfo, xnsrNever, AAnchor,         \
                    (const std::string &AAnchor, int AMenuStructureId, int AMenuTemplateId),                  \
                    (AMenuStructureId, AMenuTemplateId))                                                      \
  LUMEN_PAGE_OBJECT(InsertNavigationInfo, SetCurrentNavigationInfo, SetNavigationInfo, TXnNavigation,         \
                    xnsrNever, AAnchor,                                                                       \
                    (const std::string &AAnchor, int ANavObjectId, TXnNavPosition ANavPosition),              \
                    (ANavObjectId, ANavPosition))                                                             \
  LUMEN_PAGE_OBJECT(InsertUserProfileInfo, SetCurrentUserProfileInfo, SetUserProfileInfo, TXnUserProfile,     \
                    xnsrNever, AAnchor, (const std::string &AAnchor, int ATmplId), (ATmplId))                 \
  LUMEN_PAGE_OBJECT(InsertVirtualPathInfo, SetCurrentVirtualPathInfo, SetVirtualPathInfo, TXnVirtualPathInfo, \
                    xnsrNever, AAnchor, (const std::string &AAnchor, int AVirtualPath, int AVirtualPathTmpl), \
                    (AVirtualPath, AVirtualPathTmpl))                                                         \
  LUMEN_PAGE_OBJECT(InsertVotesInfo, SetCurrentVotesInfo, SetVotesInfo, TXnVotesInfo, xnsrNever, AAnchor,     \
                    (const std::string &AAnchor, int AVotesId, int AVotesTmpl), (AVotesId, AVotesTmpl))       \
  LUMEN_PAGE_OBJECT(InsertVotesResultInfo, SetCurrentVotesResultInfo, SetVotesResultInfo, TXnVotesResultInfo, \
                    xnsrNever, AAnchor, (const std::string &AAnchor, int AVotesId, int AVotesTmpl),           \
                    (AVotesId, AVotesTmpl))                                                                   \
  LUMEN_PAGE_OBJECT(InsertQueryFieldInfo, SetCurrentQueryFieldInfo, SetQueryFieldInfo, TXnQueryField,         \
                    xnsrNever, AAnchor,                                                                       \
                    (const std::string &AAnchor, const TXnFieldStyle *AFieldStyle, const TXnFieldLang *AFieldLang, \
                     const TXnFieldHtmlEvents *AFieldEvents, const TXnHtmlLink *AHtmlLink),                   \
                    (AFieldStyle, AFieldLang, AFieldEvents, AHtmlLink))                                       \
  LUMEN_PAGE_OBJECT(InsertEditAreaInfo, SetCurrentEditAreaInfo, SetEditAreaInfo, TXnEditAreaInfo, xnsrNever,  \
                    std::nullopt, (std::string_view AAreaName), (AAreaName))                                  \
  LUMEN_PAGE_OBJECT(InsertGalleryInfo, SetCurrentGalleryInfo, SetGalleryInfo, TXnGalleryInfo, xnsrNever,      \
                    AAnchor, (const std::string &AAnchor, int AGalleryId, int AGalleryTmpl),                  \
                    (AGalleryId, AGalleryTmpl))                                                               \
  LUMEN_PAGE_OBJECT(InsertHtmlCharacterInfo, SetCurrentCharacterInfo, SetCharacterInfo, TXnHtmlCharacterInfo, \
                    xnsrNever, std::nullopt,                                                                  \
                    (const TXnFieldStyle *AFieldStyle, const TXnFieldLang *AFieldLang,                        \
                     const TXnFieldHtmlEvents *AFieldEvents, const TXnHtmlLink *AHtmlLink,                    \
                     std::string_view AHtmlCharacter),                                                        \
                    (AFieldStyle, AFieldLang, AFieldEvents, AHtmlLink, AHtmlCharacter))                       \
  LUMEN_PAGE_OBJECT(InsertHtmlCodeInfo, SetCurrentHtmlCodeInfo, SetHtmlCodeInfo, TXnHtmlCodeInfo, xnsrNever,  \
                    AAnchor, (const std::string &AAnchor, int AHtmlCodeId), (AHtmlCodeId))

// "(a, b)" -> ", a, b"; "()" -> nothing.
#define LUMEN_PO_TAIL(...) __VA_OPT__(, ) __VA_ARGS__
