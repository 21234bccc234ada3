// Replacing page objects: every SetCurrent… and Set… of the kinds' table
// runs the one path below with its own class, values and reformat rule.

#include "richtext/edit/vellum_edit.h"

namespace lumen {

namespace {

// Swaps one item of the document for a newly built one as an undoable modification, and lays the
// text out again only if the swap can alter it. The macro-generated setters supply a class test
// and a maker. The SetCurrent forms first go down through the open cell editors to find the item,
// while the Set forms take its number. Old and new are compared while both still exist, and that
// result decides whether the modification ends with a layout pass.
int PictureWidth(const TCustomXNItemInfo& i) {
  const auto* f = dynamic_cast<const TXnDBCustomField*>(&i);
  return f ? f->Image.Width() : 0;
}
int PictureHeight(const TCustomXNItemInfo& i) {
  const auto* f = dynamic_cast<const TXnDBCustomField*>(&i);
  return f ? f->Image.Height() : 0;
}
// An item that is not a TXnDBCustomField measures 0 by 0, so two such items never differ.
bool PicturesDiffer(const TCustomXNItemInfo& a, const TCustomXNItemInfo& b) {
  return PictureWidth(a) != PictureWidth(b) || PictureHeight(a) != PictureHeight(b);
}

}  // namespace

// The casts are to references and throw std::bad_cast on a wrong class, so Old must have passed
// the setter's class test first.
bool XnSetNeedsReformat(TXnSetReformat Rule, const TCustomXNItemInfo& Old, const TCustomXNItemInfo& New) {
  switch (Rule) {
    case xnsrNever: return false;
    case xnsrAlways: return true;
    case xnsrRule: {
      const auto& o = dynamic_cast<const TXNBreakItemInfo&>(Old);
      const auto& n = dynamic_cast<const TXNBreakItemInfo&>(New);
      return o.LineWidth() != n.LineWidth() || o.FLWMeasure != n.FLWMeasure || o.FRuleHAlign != n.FRuleHAlign;
    }
    // The new item's own size is set against the old picture's: a 100 by 50 picture replaced by an
    // item of 100 by 60 gives true.
    case xnsrNewSize: {
      const auto& n = dynamic_cast<const TXNNonTextItemInfo&>(New);
      return n.GetWidth() != PictureWidth(Old) || n.GetHeight() != PictureHeight(Old);
    }
    case xnsrPictures: return PicturesDiffer(Old, New);
    case xnsrFieldImage: {
      const auto& o = dynamic_cast<const TXNDBFieldImage&>(Old);
      const auto& n = dynamic_cast<const TXNDBFieldImage&>(New);
      return PicturesDiffer(o, n) || o.FFieldVSpace != n.FFieldVSpace || o.FFieldHSpace != n.FFieldHSpace ||
             o.FFieldBorder != n.FFieldBorder;
    }
    case xnsrImageInfo: {
      const auto& o = dynamic_cast<const TXnDBImageInfo&>(Old);
      const auto& n = dynamic_cast<const TXnDBImageInfo&>(New);
      return PicturesDiffer(o, n) || o.FVSpace != n.FVSpace || o.FHSpace != n.FHSpace || o.FVAlign != n.FVAlign;
    }
  }
  return false;
}

void TCustomXnVellumEdit::SetPageObject(const PageObjectKind& K, ClassTest IsClass, int ItemNo, const std::string& Name,
                                        const std::optional<std::string_view>& Anchor, const Maker& Make) {
  if (!BeforeChange(false)) return;
  TXNEditXNData& d = EditData();
  // Checked before the undo sequence opens, so a refused call leaves no half-made step. With 3
  // items, 0 to 2 pass, and GetItem never sees a number out of range.
  if (ItemNo < 0 || ItemNo >= d.GetItemCount() || !IsClass(d.GetItem(ItemNo)))
    throw EXnVellumError("Can't get or set this kind of information for this item");
  d.BeginUndoSequence(xnutModifyItem, true);
  int oldWidth = 0;
  d.BeginItemModify(ItemNo, oldWidth);
  std::unique_ptr<TCustomXNItemInfo> item = Make(&d);
  // Must come before Do_ModifyItem, which takes the new item over and leaves this pointer null.
  const bool format = XnSetNeedsReformat(K.Reformat, *d.GetItem(ItemNo), *item);
  // No anchor keeps whatever the maker set, while an empty one overwrites it.
  if (Anchor) item->FAnchor = std::string(*Anchor);
  d.Do_ModifyItem(ItemNo, Name, std::move(item));
  if (format) d.EndItemModify(ItemNo, oldWidth);
  viewport()->update();
  Change();
}

// Each open cell editor hands the call to the one inside it. The current item number is read only
// in the innermost, because it counts items of that editor's own document.
void TCustomXnVellumEdit::SetCurrentPageObject(const PageObjectKind& K, ClassTest IsClass, const std::string& Name,
                                               const std::optional<std::string_view>& Anchor, const Maker& Make) {
  if (inplace_) return inplace_->SetCurrentPageObject(K, IsClass, Name, Anchor, Make);
  SetPageObject(K, IsClass, GetCurItemNo(), Name, Anchor, Make);
}

// The lambdas may capture the arguments by reference because the maker runs before the setter
// returns. The class test also accepts classes derived from Class, and a null item fails it.
#define LUMEN_DEFINE_SET(Insert, SetCurrent, Set, Class, Reformat, Anchor, Values, Args)                   \
  namespace {                                                                                               \
  constexpr TCustomXnVellumEdit::PageObjectKind k##Set{Reformat};                                     \
  bool Is##Set(const TCustomXNItemInfo* i) { return dynamic_cast<const Class*>(i) != nullptr; }           \
  }                                                                                                         \
  void TCustomXnVellumEdit::Set(int ItemNo, const std::string& Name LUMEN_PO_TAIL Values) {                 \
    SetPageObject(k##Set, Is##Set, ItemNo, Name, Anchor,                                                    \
                  [&](TCustomXNData* d) -> std::unique_ptr<TCustomXNItemInfo> {                             \
                    return Class::CreateEx(d LUMEN_PO_TAIL Args);                                           \
                  });                                                                                       \
  }                                                                                                         \
  void TCustomXnVellumEdit::SetCurrent(const std::string& Name LUMEN_PO_TAIL Values) {                      \
    SetCurrentPageObject(k##Set, Is##Set, Name, Anchor,                                                     \
                         [&](TCustomXNData* d) -> std::unique_ptr<TCustomXNItemInfo> {                      \
                           return Class::CreateEx(d LUMEN_PO_TAIL Args);                                    \
                         });                                                                                \
  }
// Kinds listed through this macro get no setters, as it expands to nothing.
#define LUMEN_NO_SET(Insert, Class, Values, Args)
LUMEN_PAGE_OBJECT_KINDS(LUMEN_DEFINE_SET, LUMEN_NO_SET)
#undef LUMEN_DEFINE_SET
#undef LUMEN_NO_SET

}  // namespace lumen
