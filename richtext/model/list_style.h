#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "richtext/model/field_style.h"
#include "richtext/model/image_list.h"
#include "richtext/model/style_info.h"

namespace lumen {

enum TXNListType : uint8_t {
  xnlstBullet = 0, xnlstPicture, xnlstImageList, xnlstDecimal, xnlstLowerAlpha, xnlstUpperAlpha,
  xnlstLowerRoman, xnlstUpperRoman, xnlstImageListCounter, xnlstUnicodeBullet, xnlsNone,
};
enum TXNMarkerAlignment : uint8_t { xnmaLeft = 0, xnmaRight, xnmaCenter };
enum TXNListLevelOption : uint8_t { xnloContinuous, xnloLevelReset, xnloLegalStyleNumbering };
using TXNListLevelOptions = TXnSmallSet<TXNListLevelOption>;


// One level of a list style: the marker's kind, text or picture, font and
// indents.
class TXNListLevel {
 public:
  // The marker font, created on first use as "Arial" size 8.
  FontDesc& Font();
  const FontDesc* FontIfAny() const { return font_ ? &*font_ : nullptr; }
  // The marker font for drawing and measuring: the level's, or the one
  // Font() would create.
  FontDesc MarkerFont() const;
  void SetFont(const FontDesc& Value) { font_ = Value; }
  // The bullet picture of xnlstPicture; a null picture frees it.
  const CanvasImage& Picture() const { return picture_; }
  void SetPicture(const CanvasImage& Value) { picture_ = Value; }
  bool HasPicture() const { return !picture_.IsNull(); }

  bool HasNumbering() const { return ListType >= xnlstDecimal && ListType <= xnlstImageListCounter; }
  bool HasVariableWidth() const { return ListType >= xnlstDecimal && ListType <= xnlstUpperRoman; }
  // Equal kind, counter start, images, format texts, indents, alignment,
  // options, fonts and pictures.
  bool IsSimpleEqual(const TXNListLevel& Other) const;

  TXNListType ListType = xnlstBullet;
  int StartFrom = 1;
  const TXNImageList* ImageList = nullptr;
  int ImageIndex = 0;
  std::string FormatString = "\xB7";  // bullet text or number format
  std::u16string FormatStringW;        // bullet text of xnlstUnicodeBullet
  int LeftIndent = 0;
  int FirstIndent = 10;
  int MarkerIndent = 0;
  TXNMarkerAlignment MarkerAlignment = xnmaLeft;
  TXNListLevelOptions Options{xnloContinuous, xnloLevelReset};

 private:
  std::optional<FontDesc> font_;
  CanvasImage picture_;
};

class TXNListLevelCollection {
 public:
  TXNListLevel& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  // Throws std::out_of_range outside 0..Count()-1.
  TXNListLevel& GetItem(int Index);
  const TXNListLevel& GetItem(int Index) const;
  bool IsSimpleEqual(const TXNListLevelCollection& Other) const;

 private:
  std::vector<TXNListLevel> items_;
};

// A list style: a collection of levels.
class TXNListInfo : public TCustomXNInfo {
 public:
  TXNListInfo() { StyleName = "List Style"; }
  void SetLevels(const TXNListLevelCollection& Value) {
    if (&Value != &Levels) Levels = Value;
  }
  bool HasNumbering() const;
  bool HasVariableWidth() const;
  bool IsSimpleEqual(const TXNListInfo& Other) const {
    return OneLevelPreview == Other.OneLevelPreview && Levels.IsSimpleEqual(Other.Levels);
  }

  TXNListLevelCollection Levels;
  bool OneLevelPreview = false;
};

class TXNListInfos {
 public:
  TXNListInfo& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  // Throws std::out_of_range outside 0..Count()-1.
  TXNListInfo& GetItem(int Index);
  const TXNListInfo& GetItem(int Index) const;
  // The first list style whose levels equal `Levels`; else, when
  // AddIfNotFound, a new non-standard style with a copy of them and one-level
  // preview, named StyleNameForAdding; else -1.
  int FindStyleWithLevels(const TXNListLevelCollection& Levels, const std::string& StyleNameForAdding,
                          bool AddIfNotFound);

 private:
  std::vector<std::unique_ptr<TXNListInfo>> items_;
};

}  // namespace lumen
