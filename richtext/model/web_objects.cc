#include "richtext/model/web_objects.h"

#include <algorithm>
#include <cstdlib>
#include <span>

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

// Checks the number before the cast, so a value from a stored line cannot become an enum member
// that does not exist. With last at 3, a 2 is kept, while 4 and -1 both give the fallback. It
// assumes the members run from 0 to last without gaps.
template <typename E>
E EnumOr(int value, int last, E fallback) {
  return value >= 0 && value <= last ? static_cast<E>(value) : fallback;
}

// Gives null both for a null document and for a document without a sheet, so callers test one
// pointer instead of two.
TXNRStyle* SheetOf(TCustomXNData* XNData) { return XNData ? XNData->GetXNStyle() : nullptr; }

// The first label of greatest length among the options.
std::string LongestLabel(const TXnFieldList& List) {
  // Stays empty for an empty list, and for a list whose labels are all empty.
  std::string longest;
  for (const TXnFieldListItem& item : List.FFieldListItems.Items()) {
    // The strict comparison keeps the earlier of two equally long labels. Length is counted in
    // bytes, not drawn width, so a label in a multi-byte encoding counts for more than its visible
    // characters.
    if (item.ItemLabel.size() > longest.size()) longest = item.ItemLabel;
  }
  return longest;
}

// A form field's tag builder: quoting on, no HTTP coding.
TXnTagUtils HtmlTags() {
  // A new builder for each tag, returned by value, so attributes prepared for one tag cannot turn
  // up in another.
  TXnTagUtils tu;
  tu.SetQuoted(true);
  tu.SetHttpCode(0);
  return tu;
}

// Escapes the value but passes the name through unchanged, so the name must be a plain attribute
// name. Text that is already escaped, or that holds a placeholder, has to go through PrepString
// directly, or its markup would be escaped again.
void PrepEscaped(TXnTagUtils& tu, std::string_view value, std::string_view name) {
  tu.PrepString(XnHtmlEscape(value), name);
}

// Style, direction, language and events of a form field; the CSS table id.
int FormFieldAttributes(const TCustomXNItemInfo& item, TXnTagUtils& tu) {
  // Style goes in before language and events, which is the opposite of ItemAttributes, so the two
  // give their attributes in a different order. The id is returned as it comes, without the lower
  // limit of 0 that ItemAttributes sets.
  const int css = StyleToTagAttribute(item.FFieldStyle, tu);
  ItemLangEventsToTagAttribute(item, tu);
  return css;
}

// The options of a list or menu, one line each.
std::string OptionLines(const TXnFieldList& List) {
  std::string out;
  // Each option gets its own builder, or "selected" from one option would carry over to the next.
  // An empty list gives an empty string, and the select element is then written without content.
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
  // A query type wins over the stored value. The placeholder is returned unescaped because
  // escaping would destroy its angle brackets; the plain value is escaped here, so callers must
  // not escape the result a second time.
  if (item.FFieldStyle.FFieldQueryType != xnfqNONE) return QueryTypePlaceholder(item.FFieldStyle);
  return XnHtmlEscape(item.FFieldValue);
}

// Gives the placeholder that follows a text field or textarea when it has a restriction. With the
// field name "age" and the code "X" the result is "<#restrage=X>". No restriction code means no
// placeholder at all, so the caller can append the result unconditionally.
std::string RestrictPlaceholder(const TCustomXNItemInfo& item) {
  std::string code;
  item.GetRestrict(code);
  if (code.empty()) return {};
  return "<#restr" + XnHtmlEscape(item.FFieldName) + "=" + code + ">";
}

// Direction, language and events, then style; the CSS table id, 0 for
// none.
int ItemAttributes(const TCustomXNItemInfo& item, TXnTagUtils& tu) {
  // Language and events are prepared before the style, so they come first in the tag. A negative
  // id from the style is turned into 0, and callers can take any other result as a real table id.
  ItemLangEventsToTagAttribute(item, tu);
  return std::max(StyleToTagAttribute(item.FFieldStyle, tu), 0);
}

// Whether ItemAttributes gave any attribute.
bool HasItemAttributes(const TCustomXNItemInfo& item, TXnTagUtils& tu) {
  // Fills the caller's builder as well as answering the question. Callers rely on this: after a
  // true result they write the span from the same builder and do not prepare the attributes again.
  // The CSS table id is dropped here.
  ItemAttributes(item, tu);
  return tu.GetPrepTagAttrCount() > 0;
}

// Spreads a link over five consecutive keys. With first at 8 the anchor is "8", the id "9", the
// page-out flag "10", the target "11" and the type "12", so the next free key is "13". No link and
// a link with id 0 both write nothing, and ReadLinkKeys turns that absence back into no link.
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
  // The id is looked at before the rest because it alone decides whether there is a link. The
  // offsets from first must match those in PrepLinkKeys, or values would move between fields on a
  // save and load.
  const int id = s.Integer(std::to_string(first + 1), 0);
  if (id == 0) {
    link.reset();
    return;
  }
  // An existing link object is filled in again, not replaced, so what it holds beyond the five
  // keys is not thrown away with it.
  if (!link) link = std::make_unique<TXnHtmlLink>();
  link->SetLinkAnchor(s.String(std::to_string(first)));
  link->SetLinkId(id);
  link->FLinkPageOut = s.Boolean(std::to_string(first + 2));
  // Target and type fall back to their "none" member when the number is out of range, not to the
  // nearest valid one, so an odd line does not pick a target by chance.
  link->SetLinkTarget(EnumOr<TXNHyperLinkTarget>(s.Integer(std::to_string(first + 3), 0), xnhltrTop, xnhltrNone));
  link->SetLinkType(EnumOr<TXNHyperLinkType>(s.Integer(std::to_string(first + 4), 0), xnhltWebfile, xnhltNone));
}

std::string Num(int value) { return std::to_string(value); }

}  // namespace

// --- Stored lines ----------------------------------------------------------------------

// Whether a kind's line starts with the common keys and the refreshed packed
// string, and whether the reader takes them back.
enum class XnCommonKeys : uint8_t { kNone, kWrittenAndRead, kRead };

// One key of a kind's line: how its value is written and read back. Null
// functions stand for the line flags "s" and "b", which the item writes and
// reads itself.
struct XnLineKey {
  using Write = void (*)(const TXnWebObject& Item, TXnTagUtils& tu, const XnLineKey& Key);
  using Read = void (*)(TXnWebObject& Item, const XnfElement& s, const XnLineKey& Key);
  // The key's name in the line. For a link it is the first of five and is turned into a number, so
  // it must be numeric there. The tables point at string literals, which live as long as the
  // program.
  const char* key;
  int fallback;  // left out when writing, taken when absent
  Write write;
  Read read;
};

// A kind's line: its keys in the order they are written after the style
// "0", and whether the item's text goes along as the element's data.
struct XnLineLayout {
  XnCommonKeys common;
  // The span owns nothing. A layout is returned by value, so the array behind it must be static,
  // as the kKeys tables are; with an ordinary local array the span would dangle as soon as
  // LineLayout returned.
  std::span<const XnLineKey> keys;  // a static table
  bool keeps_text = false;
};

namespace {

// Takes a pointer to member apart into its class and its field type. The class is the one that
// declares the field, which may be a base of the kind named in the table: a pointer written
// through a derived class still has the base's type. That lets one builder serve both own and
// inherited fields.
template <typename M>
struct MemberTraits;
template <typename C, typename F>
struct MemberTraits<F C::*> {
  using Class = C;
  using Field = F;
};

// The field M of a web object whose kind declares it.
template <auto M>
auto& MemberOf(TXnWebObject& item) {
  // The cast is not checked at run time. It holds because a table names fields of the kind whose
  // LineLayout returns it, and that layout is applied to the same item. A table reused for an
  // unrelated kind would read and write foreign memory.
  return static_cast<typename MemberTraits<decltype(M)>::Class&>(item).*M;
}
// The read-only twin for the writing side, where the item is const.
template <auto M>
const auto& MemberOf(const TXnWebObject& item) {
  return static_cast<const typename MemberTraits<decltype(M)>::Class&>(item).*M;
}

// The field is a template argument, so the lambdas capture nothing and convert to the plain
// function pointers XnLineKey holds; this is also what lets the tables be constexpr. The key comes
// in at the call, since a lambda without captures cannot remember it.
template <auto M>
constexpr XnLineKey Str(const char* key) {
  return {key, 0,
          [](const TXnWebObject& o, TXnTagUtils& tu, const XnLineKey& k) { tu.PrepString(MemberOf<M>(o), k.key); },
          [](TXnWebObject& o, const XnfElement& s, const XnLineKey& k) { MemberOf<M>(o) = s.String(k.key); }};
}

// A true flag is written as "1". The key has no fallback to choose, so a flag that should default
// to true cannot be described with this builder.
template <auto M>
constexpr XnLineKey Bool(const char* key) {
  return {key, 0,
          [](const TXnWebObject& o, TXnTagUtils& tu, const XnLineKey& k) {
            tu.PrepBoolean(MemberOf<M>(o), k.key, "1");
          },
          [](TXnWebObject& o, const XnfElement& s, const XnLineKey& k) { MemberOf<M>(o) = s.Boolean(k.key); }};
}

// The writing half shared by the four whole-number builders. The cast lets enum and colour fields
// through the same path as plain integers. The fallback handed on is the one the reader uses, so a
// value that is left out comes back unchanged.
template <auto M>
void WriteInt(const TXnWebObject& o, TXnTagUtils& tu, const XnLineKey& k) {
  tu.PrepInteger(static_cast<int>(MemberOf<M>(o)), k.key, k.fallback);
}

// The fallback counts in both directions. With 2, a field holding 2 writes no key and reads back
// as 2, while 0 is written out. Changing a fallback therefore changes the meaning of lines already
// stored without the key.
template <auto M>
constexpr XnLineKey Int(const char* key, int fallback = 0) {
  return {key, fallback, WriteInt<M>, [](TXnWebObject& o, const XnfElement& s, const XnLineKey& k) {
            MemberOf<M>(o) = s.Integer(k.key, k.fallback);
          }};
}

// Read through the kind's setter, which keeps the value in its range.
template <auto M, auto Set>
constexpr XnLineKey IntVia(const char* key) {
  // Just the reading side goes through the setter; the field is written as it stands. An absent
  // key is also sent through the setter, as 0, so the setter decides what the default becomes.
  return {key, 0, WriteInt<M>, [](TXnWebObject& o, const XnfElement& s, const XnLineKey& k) {
            using Class = typename MemberTraits<decltype(M)>::Class;
            (static_cast<Class&>(o).*Set)(s.Integer(k.key, k.fallback));
          }};
}

// Anything past Last reads as the first member.
template <auto M, auto Last>
constexpr XnLineKey Enum(const char* key) {
  // The number is written as it is and checked on reading, so Last must be the highest member of
  // the enum. Adding a member at the end means moving Last too, or the new value would be lost on
  // the next load.
  return {key, 0, WriteInt<M>, [](TXnWebObject& o, const XnfElement& s, const XnLineKey& k) {
            using E = typename MemberTraits<decltype(M)>::Field;
            // The value-initialised enum is the member with number 0. Negative numbers end there
            // as well: with Last at 3, both 9 and -1 read as 0.
            MemberOf<M>(o) = EnumOr<E>(s.Integer(k.key, k.fallback), Last, E{});
          }};
}

// Anything outside Low..High reads as the nearer end.
template <auto M, int Low, int High>
constexpr XnLineKey Clamped(const char* key) {
  // For enums where the nearest value is a better answer than the first one. With a range of 0 to
  // 2, a stored 9 reads as 2 and a stored -4 as 0, whereas Enum would give 0 for both.
  return {key, 0, WriteInt<M>, [](TXnWebObject& o, const XnfElement& s, const XnLineKey& k) {
            using E = typename MemberTraits<decltype(M)>::Field;
            // Clamping is done on the integer, before the cast, so the enum never holds a number
            // outside the range.
            MemberOf<M>(o) = static_cast<E>(std::clamp(s.Integer(k.key, k.fallback), Low, High));
          }};
}

// The five link keys from `first` on.
template <auto M>
constexpr XnLineKey Link(const char* first) {
  // One table entry stands for five keys, so the four numbers after the first must stay free in
  // the same table. The first key is parsed back from its text on each call because the entry has
  // no other place to keep the number.
  return {first, 0,
          [](const TXnWebObject& o, TXnTagUtils& tu, const XnLineKey& k) {
            PrepLinkKeys(tu, MemberOf<M>(o).get(), std::atoi(k.key));
          },
          [](TXnWebObject& o, const XnfElement& s, const XnLineKey& k) {
            ReadLinkKeys(s, MemberOf<M>(o), std::atoi(k.key));
          }};
}

// The shared fields have no fixed key. The anchor is "1" in many kinds but "2", "3", "5" or "8" in
// others, so the key has to be given in each table.
constexpr XnLineKey Anchor(const char* key) { return Str<&TCustomXNItemInfo::FAnchor>(key); }
constexpr XnLineKey Name(const char* key) { return Str<&TCustomXNItemInfo::FFieldName>(key); }
constexpr XnLineKey Value(const char* key) { return Str<&TCustomXNItemInfo::FFieldValue>(key); }
// Carries the string that holds the common keys in packed form. A kind that reads common keys
// needs this entry for them to survive a save, as ReadXNF unpacks them after the table has been
// read.
constexpr XnLineKey Packed(const char* key) { return Str<&TCustomXNItemInfo::FPackedString>(key); }
// Marks the place of the two flags in the order of writing. The key text given here is not looked
// at: with null functions, PackItem and ReadXNF take their own branch and handle "s" and "b"
// themselves.
constexpr XnLineKey LineFlags() { return {"s", 0, nullptr, nullptr}; }

}  // namespace

// Prefers the sheet's own surface, so pictures are measured with the real fonts. The fallback is
// created on first use and shared by all later calls without a sheet, which lets items be built
// and read with no document at all. The reference is meant for immediate drawing, as the sheet's
// surface belongs to the sheet.
Canvas& XnPictureSurface(TCustomXNData* XNData) {
  if (TXNRStyle* sheet = SheetOf(XNData); sheet && sheet->XnCanvas) return *sheet->XnCanvas;
  static FixedMetricsCanvas fallback;
  return fallback;
}

// Three cases give three results. Without a sheet there is not even an invalid picture to show, so
// the image is empty. With a sheet but no id, runner or database dialect object, the sheet's
// invalid picture is used. Otherwise the image is fetched, with that same picture handed over as
// the fallback.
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

// The result tells whether the property was answered here, and Answer holds the value only then;
// for other properties it is left untouched. Callers must look at the result first, because a
// false Answer is a valid reply, as for an item whose image is null.
bool XnOwnBoolValue(const TXnDBCustomField& Item, TXNItemBoolProperty Prop, bool& Answer) {
  switch (Prop) {
    case xnbpValid: Answer = !Item.Image.IsNull(); return true;
    case xnbpDisplayActiveState:
    case xnbpDrawingChangesFont: Answer = true; return true;
    default: return false;
  }
}

// --- TXnWebObject ---------------------------------------------------------------------

void TXnWebObject::PackItem(TCustomXNData*, std::string_view Text, std::string& Tag) {
  // Writes the style number, then the keys in the order of the kind's table, then the optional
  // text. The layout is asked for through the virtual method, so this one body serves the kinds
  // that do not override PackItem.
  const XnLineLayout layout = LineLayout();
  TXnTagUtils tu;
  // The builder is prepared in one of two ways. Kinds that write their common keys start through
  // BeginItemLine, which comes before the loop so that the packed string is up to date when its
  // key is written.
  if (layout.common == XnCommonKeys::kWrittenAndRead) {
    BeginItemLine(tu);
  } else {
    // The other kinds, those that never use common keys and those that merely read them, get a
    // bare builder: attached to the item's fields, with coding on and no attributes prepared yet.
    SetTguToFields(&tu);
    tu.SetHttpCode(xnhedEncode);
    tu.ClearPrepTagAttr();
  }
  // The style number tells which kind the line belongs to. ReadXNF does not look at it, so the
  // right class has to be created before the line is read into it.
  tu.PrepInteger(FStyleNo, "0", 0);
  for (const XnLineKey& key : layout.keys) {
    if (key.write) {
      key.write(*this, tu, key);
    } else {
      PrepLineFlags(tu);
    }
  }
  // The text goes along encoded, and just for a layout that keeps it; for other kinds it is
  // dropped without notice. Empty text gives an empty data part, the same as no text.
  Tag = EndItemLine(tu, "h", layout.keeps_text && !Text.empty() ? XNEncodeString(Text) : std::string());
}

// Reads in a fixed order: the table's keys, the packed common values, the picture, the text.
// Missing keys take their fallbacks, so a short line still gives a complete item, and the result
// is true in each case.
bool TXnWebObject::ReadXNF(const XnfElement& s, TCustomXNData* XNData, std::string& Text) {
  const XnLineLayout layout = LineLayout();
  TXnTagUtils tu;
  BeginReadItem(tu);
  for (const XnLineKey& key : layout.keys) {
    if (key.read) {
      key.read(*this, s, key);
    } else {
      // The flags are set even when their keys are absent, so an item that is read again does not
      // keep the flags of its earlier content.
      SetSameAsPrev(s.Boolean("s"));
      SetBR(s.Boolean("b"));
    }
  }
  // Has to follow the loop for two reasons. The packed string is loaded there, through the Packed
  // key, and a picture's UnPack fills in the link's window values only if the link keys have
  // already created the link.
  if (layout.common != XnCommonKeys::kNone) {
    GetPackedFromItem();
    UnPack(s, tu);
  }
  // The fields have been working with a builder that is a local of this function. They are
  // detached before it goes out of scope, or they would be left with a dangling pointer.
  SetTguToFields(nullptr);
  // Comes after the values, since sizes, texts, flags and ids decide what many kinds draw. Kinds
  // that take a width from their picture also set it at this point.
  MakePicture(XNData);
  if (layout.keeps_text) {
    Text = XNDecodeString(s.Data());
  } else {
    // Cleared so that the caller does not take over text left in the string from an earlier item.
    Text.clear();
  }
  return true;
}

// Copies by writing the source as a line and reading that line into this item, so a new key in a
// table is copied without a change here. Sources of another kind stop after the base class has
// copied its part, because their keys would mean something else.
void TXnWebObject::Assign(const TCustomXNItemInfo& Source) {
  TXnDBCustomField::Assign(Source);
  const auto* source = dynamic_cast<const TXnWebObject*>(&Source);
  if (!source || source->ItemClass() != ItemClass()) return;
  // Writing the line refreshes only the source's packed string, which
  // stands for the values it already has.
  std::string line;
  // No document and no text are needed to write the line; the line is thrown away after the copy.
  const_cast<TXnWebObject*>(source)->PackItem(nullptr, "", line);
  std::string text;
  // An empty line, as a table viewer gives, is not read. Reading runs without a document, so
  // pictures from the database come out empty at this stage; the copy of Image at the end puts the
  // source's picture in their place.
  if (!line.empty()) ReadXNF(XnfElement(line), nullptr, text);
  // These values are copied straight from the source after the reading, so that they match it
  // whether or not the line carried them and whatever the reading did to them. They have to stay
  // below ReadXNF, which would otherwise overwrite them.
  FFieldStyle.AssignFromSource(&source->FFieldStyle);
  FFieldName = source->FFieldName;
  FFieldValue = source->FFieldValue;
  FItemOptions = source->FItemOptions;
  FVAlign = source->FVAlign;
  FFieldWidth = source->FFieldWidth;
  FFieldHeight = source->FFieldHeight;
  Image = source->Image;
}

// A null part is skipped, not cleared, so the item keeps what it had. On a newly created item that
// means the defaults.
void TXnWebObject::CopyStyle(const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
                             const TXnFieldHtmlEvents* AFieldEvents) {
  if (AFieldStyle) FFieldStyle.AssignFromSource(AFieldStyle);
  if (AFieldLang) FFieldLang.AssignFromSource(AFieldLang);
  if (AFieldEvents) FFieldEvents.AssignFromSource(AFieldEvents);
}

// Sets the values most form fields share. It draws nothing: the caller sets its own fields next
// and calls MakePicture last.
void TXnWebObject::SetFormValues(std::string_view AFieldName, std::string_view AFieldValue,
                                 const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
                                 const TXnFieldHtmlEvents* AFieldEvents) {
  FFieldName = AFieldName;
  FFieldValue = AFieldValue;
  CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
}

// The fallback is called with its class name, which turns off virtual dispatch. An override of
// GetBoolValue can therefore call this method without ending up in itself again.
bool TXnWebObject::OwnBoolValue(TXNItemBoolProperty Prop) const {
  bool answer = false;
  return XnOwnBoolValue(*this, Prop, answer) ? answer : TXnWebObject::GetBoolValue(Prop);
}

// --- Hidden field -----------------------------------------------------------------------

TXNDBFieldHidden::TXNDBFieldHidden(TCustomXNData* XNData) : TXnDBFormField(XNData) {
  // The constructors set the style number because it is what PackItem writes under "0"; without it
  // the line would not say which kind it holds.
  FStyleNo = kXnStyleFieldHidden;
}

// Takes neither style, language nor events, so it fills the two values directly and does not go
// through SetFormValues.
std::unique_ptr<TXNDBFieldHidden> TXNDBFieldHidden::CreateEx(TCustomXNData* XNData, std::string_view AFieldName,
                                                             std::string_view AFieldValue) {
  auto item = std::make_unique<TXNDBFieldHidden>(XNData);
  item->FFieldName = AFieldName;
  item->FFieldValue = AFieldValue;
  item->MakePicture(XNData);
  return item;
}

// The picture is the same for each hidden field, so neither the document nor the field's values
// are needed.
void TXNDBFieldHidden::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawHidden(); }

XnLineLayout TXNDBFieldHidden::LineLayout() const {
  // The numbers are the stored format. An entry may be moved within the table, which changes just
  // the order of writing, but giving a key another number makes existing lines read into the wrong
  // field.
  static constexpr XnLineKey kKeys[] = {Anchor("1"), Name("2"), Value("3"), Packed("4"), LineFlags()};
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

// Besides writing the tag, this can change the item: a value that names one of the three words is
// replaced by its placeholder. Saving a page is therefore not free of effects on the fields.
void TXNDBFieldHidden::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("type", "hidden");
  PrepEscaped(tu, FFieldName, "name");
  // The request's own values; the converted text is kept as the value.
  static const std::pair<const char*, const char*> kEngineValues[] = {
      {"#unique", "<#unique=0>"}, {"#date", "<#date=0>"}, {"#time", "<#time=0>"}};
  // Remembers whether the value is a placeholder, which decides below whether it may be escaped.
  bool engine = false;
  for (const auto& [word, placeholder] : kEngineValues) {
    // Compares the whole value without regard to case. "#Date" becomes "#date", matches the second
    // word, and the field's value turns into "<#date=0>". A value such as "#date today" does not
    // match and stays plain text.
    std::string lower = FFieldValue;
    // The parameter is an unsigned char because tolower is undefined for negative values, which a
    // plain char can give for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == word) FFieldValue = placeholder;
    // A separate test, not part of the one above, because after the first save the value already
    // is the placeholder and no longer matches the word. Without it, a second save would escape
    // the placeholder and the server would not recognise it.
    if (FFieldValue == placeholder) engine = true;
  }
  // A placeholder must reach the page with its angle brackets; all other values are escaped as
  // usual.
  tu.PrepString(engine ? FFieldValue : XnHtmlEscape(FFieldValue), "value");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false);
}

// --- Text field ------------------------------------------------------------------------

TXNDBFieldText::TXNDBFieldText(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldText; }

// The sizes are corrected here, not in the reader, so a line that stores other numbers is taken as
// it stands.
std::unique_ptr<TXNDBFieldText> TXNDBFieldText::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    int AFieldSize, int AFieldMaxSize, bool AFieldReadOnly, bool AFieldDisable, bool AFieldPassword) {
  auto item = std::make_unique<TXNDBFieldText>(XNData);
  item->SetFormValues(AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents);
  // Anything below 1 becomes 24 characters, which is also the size that the HTML leaves out: a
  // field created with 0 gets no size attribute.
  item->FFieldSize = AFieldSize < 1 ? 24 : AFieldSize;
  // Negative limits become 0, which stands for no limit, as the HTML then has no maxlength.
  item->FFieldMaxSize = AFieldMaxSize < 1 ? 0 : AFieldMaxSize;
  item->FFieldReadOnly = AFieldReadOnly;
  item->FFieldDisable = AFieldDisable;
  item->FFieldPassword = AFieldPassword;
  item->MakePicture(XNData);
  return item;
}

// Shows the stored value even when a query type will replace it in the page.
void TXNDBFieldText::MakePicture(TCustomXNData* XNData) {
  CtrlSettings edit;
  // The size is kept in characters and turned into pixels here, as the edit box is drawn in
  // pixels.
  edit.width = ConvertCharWidthToPixel(FFieldSize);
  edit.text = FFieldValue;
  edit.enabled = !FFieldDisable;
  edit.read_only = FFieldReadOnly;
  // A character of 0 means the text is drawn as it is; for a password field the value is masked in
  // the picture.
  edit.password_char = FFieldPassword ? '*' : 0;
  Image = CtrlImage::DrawEdit(XnPictureSurface(XNData), edit);
}

XnLineLayout TXNDBFieldText::LineLayout() const {
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Bool<&TXNDBFieldText::FFieldDisable>("4"),
      Int<&TXNDBFieldText::FFieldMaxSize>("5"),
      Bool<&TXNDBFieldText::FFieldPassword>("6"),
      Bool<&TXNDBFieldText::FFieldReadOnly>("7"),
      Int<&TXNDBFieldText::FFieldSize>("8"),
      Packed("9"),
      LineFlags(),
  };
  // The item's text travels as the data of the element, so PackItem encodes it and ReadXNF gives
  // it back to the caller. The default for a layout is to drop it.
  return {.common = XnCommonKeys::kWrittenAndRead, .keys = kKeys, .keeps_text = true};
}

void TXNDBFieldText::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("type", FFieldPassword ? "password" : "text");
  PrepEscaped(tu, FFieldName, "name");
  // Goes through PrepString because ValueOrQuery has already escaped a plain value and must keep a
  // placeholder intact.
  tu.PrepString(ValueOrQuery(*this), "value");
  // The last argument is the value that is left out: 24 here and 0 for the length limit, matching
  // the corrections made in CreateEx.
  tu.PrepInteger(FFieldSize, "size", 24);
  tu.PrepInteger(FFieldMaxSize, "maxlength", 0);
  tu.PrepBoolean(FFieldDisable, "disabled", "true");
  tu.PrepBoolean(FFieldReadOnly, "readonly", "true");
  PrepEscaped(tu, FFieldStyle.FRestrictFieldName, "id");
  CssId = FormFieldAttributes(*this, tu);
  // The restriction placeholder stands after the tag, not inside it, and is empty for a field
  // without one. The style's restriction name has been written as the tag's id.
  Html = tu.SetTagData("input", "", false) + RestrictPlaceholder(*this);
}

// --- Textarea --------------------------------------------------------------------------

TXNDBFieldTextarea::TXNDBFieldTextarea(TCustomXNData* XNData) : TXnDBFormField(XNData) {
  FStyleNo = kXnStyleFieldTextarea;
}

// Like the text field, corrects its sizes on creation only; a stored line is read without these
// limits.
std::unique_ptr<TXNDBFieldTextarea> TXNDBFieldTextarea::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    int AFieldColumn, int AFieldRow, bool AFieldReadOnly, bool AFieldDisable, TXNTextAreaWrap AFieldWrap) {
  auto item = std::make_unique<TXNDBFieldTextarea>(XNData);
  item->SetFormValues(AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents);
  // A count below 1 becomes 24 columns or 3 rows, so the area created here always has a visible
  // size.
  item->FFieldColumn = AFieldColumn < 1 ? 24 : AFieldColumn;
  item->FFieldRow = AFieldRow < 1 ? 3 : AFieldRow;
  item->FFieldReadOnly = AFieldReadOnly;
  item->FFieldDisable = AFieldDisable;
  item->FFieldWrap = AFieldWrap;
  item->MakePicture(XNData);
  return item;
}

// Columns and rows are handed over as counts, without the conversion to pixels that the text field
// makes for its width.
void TXNDBFieldTextarea::MakePicture(TCustomXNData* XNData) {
  CtrlSettings memo;
  memo.width = FFieldColumn;
  memo.height = FFieldRow;
  memo.text = FFieldValue;
  memo.enabled = !FFieldDisable;
  Image = CtrlImage::DrawMemo(XnPictureSurface(XNData), memo);
}

XnLineLayout TXNDBFieldTextarea::LineLayout() const {
  // The wrap mode is checked on reading: a number past the last mode becomes the default, which
  // keeps the lookup in SaveToHTMLString inside its table.
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Int<&TXNDBFieldTextarea::FFieldColumn>("4"),
      Bool<&TXNDBFieldTextarea::FFieldDisable>("5"),
      Bool<&TXNDBFieldTextarea::FFieldReadOnly>("6"),
      Int<&TXNDBFieldTextarea::FFieldRow>("7"),
      Enum<&TXNDBFieldTextarea::FFieldWrap, xntawPhysical>("8"),
      Packed("9"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXNDBFieldTextarea::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  PrepEscaped(tu, FFieldName, "name");
  tu.PrepInteger(FFieldColumn, "cols", 0);
  tu.PrepInteger(FFieldRow, "rows", 0);
  tu.PrepBoolean(FFieldDisable, "disabled", "disabled");
  tu.PrepBoolean(FFieldReadOnly, "readonly", "readonly");
  // Indexed by the wrap mode, so the order has to follow the enum and a new mode needs an entry.
  // The empty first slot belongs to the default mode, which is skipped before the lookup.
  static const char* const kWraps[] = {nullptr, "off", "virtual", "physical"};
  if (FFieldWrap != xntawDefault) tu.AddPrepAttr("wrap", kWraps[FFieldWrap]);
  PrepEscaped(tu, FFieldStyle.FRestrictFieldName, "id");
  CssId = FormFieldAttributes(*this, tu);
  // The value is the element's content here, not an attribute, so the closing tag is written even
  // when the content is empty.
  Html = tu.SetTagData("textarea", ValueOrQuery(*this), true) + RestrictPlaceholder(*this);
}

// --- Check box and option button -------------------------------------------------------

TXnDBFieldCheckBox::TXnDBFieldCheckBox(TCustomXNData* XNData) : TXnDBFieldCheck(XNData) {
  // The check box and the option button share their fields, line and HTML through TXnDBFieldCheck.
  // The style number set here is what the shared code looks at to tell them apart.
  FStyleNo = kXnStyleFieldCheckBox;
}

TXNDBFieldRadio::TXNDBFieldRadio(TCustomXNData* XNData) : TXnDBFieldCheck(XNData) {
  FStyleNo = kXnStyleFieldRadio;
}

// The common body of the two CreateEx functions. It is a template so that the right class is
// constructed, and with it the right style number, before the picture is chosen from that number.
template <typename T>
std::unique_ptr<T> TXnDBFieldCheck::Make(TCustomXNData* XNData, std::string_view AFieldName,
                                         std::string_view AFieldValue, const TXnFieldStyle* AFieldStyle,
                                         const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
                                         bool AFieldDisable, bool AFieldChecked) {
  auto item = std::make_unique<T>(XNData);
  item->SetFormValues(AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents);
  item->FFieldDisable = AFieldDisable;
  item->FFieldChecked = AFieldChecked;
  item->MakePicture(XNData);
  return item;
}

std::unique_ptr<TXnDBFieldCheckBox> TXnDBFieldCheckBox::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, bool AFieldChecked) {
  return Make<TXnDBFieldCheckBox>(XNData, AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents,
                                  AFieldDisable, AFieldChecked);
}

std::unique_ptr<TXNDBFieldRadio> TXNDBFieldRadio::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, bool AFieldChecked) {
  return Make<TXNDBFieldRadio>(XNData, AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents,
                               AFieldDisable, AFieldChecked);
}

// Picks the drawing by style number, not by class, so the number has to be set before this runs;
// the constructors see to that.
void TXnDBFieldCheck::MakePicture(TCustomXNData*) {
  CtrlSettings box;
  box.enabled = !FFieldDisable;
  box.checked = FFieldChecked;
  Image = FStyleNo == kXnStyleFieldRadio ? CtrlImage::DrawRadioButton(box) : CtrlImage::DrawCheckBox(box);
}

XnLineLayout TXnDBFieldCheck::LineLayout() const {
  // One table for both kinds. Their lines differ in the style number under "0" alone, so a change
  // to a key here affects stored check boxes and option buttons alike.
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Bool<&TXnDBFieldCheck::FFieldChecked>("4"),
      Bool<&TXnDBFieldCheck::FFieldDisable>("5"),
      Packed("6"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXnDBFieldCheck::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  // The same test as in MakePicture, so the page shows the same kind of control as the editor. Any
  // style number other than the option button's gives a check box.
  tu.AddPrepAttr("type", FStyleNo == kXnStyleFieldRadio ? "radio" : "checkbox");
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  tu.PrepBoolean(FFieldDisable, "disabled", "true");
  // Added without a value: the presence of the word is what checks the box, so nothing may be
  // written for an unchecked one.
  if (FFieldChecked) tu.AddPrepAttr("checked");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false);
}

// --- List ------------------------------------------------------------------------------

TXNDBFieldList::TXNDBFieldList(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldList; }

// The options have to be in place before the picture is made, since the longest label has a say in
// how wide the list is drawn.
std::unique_ptr<TXNDBFieldList> TXNDBFieldList::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, const TXnFieldList* AFieldList, bool AFAllowMultiple, int AFLineCount) {
  auto item = std::make_unique<TXNDBFieldList>(XNData);
  item->SetFormValues(AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents);
  // No list leaves the item without options of its own; it is not an error.
  if (AFieldList) item->FFieldList.AssignFromSource(AFieldList);
  item->FFieldDisable = AFieldDisable;
  item->FAllowMultiple = AFAllowMultiple;
  // Set through the setter, as the reader does for key "6", so both ways in obey the same range.
  item->SetLineCount(AFLineCount);
  item->MakePicture(XNData);
  return item;
}

// Draws the list for its number of lines and its longest label, and takes the item's width from
// the result.
void TXNDBFieldList::MakePicture(TCustomXNData* XNData) {
  CtrlSettings list;
  list.enabled = !FFieldDisable;
  Image = CtrlImage::DrawListBox(XnPictureSurface(XNData), list, FLineCount, LongestLabel(FFieldList));
  // The width is derived, not chosen. ReadXNF calls this after the keys, so a width read from key
  // "7" is replaced by that of the new picture, for instance when the fonts differ from those at
  // the time of saving.
  FListWidth = Image.Width();
}

XnLineLayout TXNDBFieldList::LineLayout() const {
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Bool<&TXNDBFieldList::FAllowMultiple>("4"),
      Bool<&TXNDBFieldList::FFieldDisable>("5"),
      IntVia<&TXNDBFieldList::FLineCount, &TXNDBFieldList::SetLineCount>("6"),
      Int<&TXNDBFieldList::FListWidth>("7"),
      Packed("8"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXNDBFieldList::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  // Written in each case, unlike the sizes that go through PrepInteger: without a size a browser
  // would show a single-choice list as a drop-down menu.
  tu.AddPrepAttr("size", Num(FLineCount));
  tu.PrepBoolean(FFieldDisable, "disabled", "disabled");
  tu.PrepBoolean(FAllowMultiple, "multiple", "multiple");
  CssId = FormFieldAttributes(*this, tu);
  // The options are the content of the element. Their labels and values have been escaped one by
  // one, so the joined text must not be escaped again.
  Html = tu.SetTagData("select", OptionLines(FFieldList), true);
}

// --- Menu ------------------------------------------------------------------------------

TXNDBFieldMenu::TXNDBFieldMenu(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldMenu; }

// Like the list, but without a line count or multiple choice, which is the whole difference
// between the two in the page.
std::unique_ptr<TXNDBFieldMenu> TXNDBFieldMenu::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, const TXnFieldList* AFieldList) {
  auto item = std::make_unique<TXNDBFieldMenu>(XNData);
  item->SetFormValues(AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents);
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
  // Follows the picture as the list's width does, so the stored key "4" is overwritten after a
  // load.
  FComboWidth = Image.Width();
}

// A menu that belongs to a template is left out of the stream unless the document being saved is
// that template's.
void TXNDBFieldMenu::SaveXNF(std::string& Stream, TCustomXNData* XNData, std::string_view Text) {
  // An index of 0 marks an ordinary menu, which is saved in all cases. With index 5, the item is
  // written when the document's current id is 5 and skipped when it is 7. Without a document the
  // owner cannot be compared, so such an item is skipped too.
  if (FTemplateIndex != 0 && (!XNData || FTemplateIndex != XNData->FCurrentDBId)) return;
  TXnWebObject::SaveXNF(Stream, XNData, Text);
}

XnLineLayout TXNDBFieldMenu::LineLayout() const {
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Int<&TXNDBFieldMenu::FComboWidth>("4"),
      Bool<&TXNDBFieldMenu::FFieldDisable>("5"),
      Packed("6"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXNDBFieldMenu::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  tu.PrepBoolean(FFieldDisable, "disabled", "disabled");
  CssId = FormFieldAttributes(*this, tu);
  // With neither size nor multiple written, a browser shows the element as a drop-down menu.
  Html = tu.SetTagData("select", OptionLines(FFieldList), true);
}

// --- Image field -----------------------------------------------------------------------

TXNDBFieldImage::TXNDBFieldImage(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldImage; }

// Creates the field and then scales its picture to the requested size. The scaling belongs to
// creation: MakePicture by itself stores the image as fetched, which is what an item read from a
// line gets.
std::unique_ptr<TXNDBFieldImage> TXNDBFieldImage::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, int AFieldImageId, std::string_view AFieldAlt, int AFieldWidth, int AFieldHeight,
    int AFieldVSpace, int AFieldHSpace, int AFieldMapId, int AFieldBorder, TXNVAlign AVAlign) {
  auto item = std::make_unique<TXNDBFieldImage>(XNData);
  item->SetFormValues(AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents);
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
    // A side given as 0 keeps the picture's own length, and proportions are not preserved. A
    // picture of 200 by 100 with a width of 50 and no height becomes 50 by 100.
    const int w = AFieldWidth != 0 ? AFieldWidth : item->Image.Width();
    const int h = AFieldHeight != 0 ? AFieldHeight : item->Image.Height();
    // The target canvas comes from the same surface the document uses, and the image is drawn into
    // it before being replaced, because StretchDraw still reads the old one.
    std::unique_ptr<Canvas> scaled = XnPictureSurface(XNData).NewImageCanvas(w, h);
    scaled->StretchDraw(Rect{0, 0, w, h}, item->Image);
    item->Image = scaled->Image();
  }
  return item;
}

void TXNDBFieldImage::MakePicture(TCustomXNData* XNData) { Image = XnItemImageFromDB(XNData, FFieldImageId); }

XnLineLayout TXNDBFieldImage::LineLayout() const {
  // The border has 2 as its fallback, the same number SaveToHTMLString leaves out. A border of 2
  // therefore appears neither in the line nor in the page, while a border of 0 is written in both.
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Str<&TXNDBFieldImage::FFieldAlt>("4"),
      Int<&TXNDBFieldImage::FFieldBorder>("5", 2),
      Bool<&TXNDBFieldImage::FFieldDisable>("6"),
      Int<&TXNDBFieldImage::FFieldImgHeight>("7"),
      Int<&TXNDBFieldImage::FFieldHSpace>("8"),
      Int<&TXNDBFieldImage::FFieldImageId>("9"),
      Int<&TXNDBFieldImage::FFieldMapId>("10"),
      Int<&TXNDBFieldImage::FFieldVSpace>("11"),
      Int<&TXNDBFieldImage::FFieldImgWidth>("12"),
      Packed("13"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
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
  // Written even for an id of 0. The address is relative, so the image is asked for at the place
  // the page came from.
  tu.AddPrepAttr("src", "img?n=" + Num(FFieldImageId));
  // Names the map by its number: map 12 gives "#map12". The name has to match the one written for
  // the map element itself.
  if (FFieldMapId != 0) tu.AddPrepAttr("usemap", "#map" + Num(FFieldMapId));
  tu.PrepInteger(FFieldVSpace, "vspace", 0);
  tu.PrepInteger(FFieldImgWidth, "width", 0);
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false);
}

// --- File field ------------------------------------------------------------------------

TXNDBFieldFile::TXNDBFieldFile(TCustomXNData* XNData) : TXnDBFormField(XNData) { FStyleNo = kXnStyleFieldFile; }

// Sizes are taken as given, without the corrections of the text field. A 0 has its own meaning in
// the HTML, where it leaves the attribute out.
std::unique_ptr<TXNDBFieldFile> TXNDBFieldFile::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    bool AFieldDisable, int AFieldSize, int AFieldMaxSize) {
  auto item = std::make_unique<TXNDBFieldFile>(XNData);
  item->SetFormValues(AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents);
  item->FFieldDisable = AFieldDisable;
  item->FFieldSize = AFieldSize;
  item->FFieldMaxSize = AFieldMaxSize;
  item->MakePicture(XNData);
  return item;
}

void TXNDBFieldFile::MakePicture(TCustomXNData* XNData) {
  CtrlSettings edit;
  edit.text = FFieldValue;
  // Passed on as the number of characters, as the textarea does, and not converted to pixels here.
  edit.width = FFieldSize;
  edit.enabled = !FFieldDisable;
  Image = CtrlImage::DrawFile(XnPictureSurface(XNData), edit);
}

XnLineLayout TXNDBFieldFile::LineLayout() const {
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Bool<&TXNDBFieldFile::FFieldDisable>("4"),
      Int<&TXNDBFieldFile::FFieldMaxSize>("5"),
      Int<&TXNDBFieldFile::FFieldSize>("6"),
      Packed("7"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXNDBFieldFile::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("type", "file");
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  // The value left out is 0 here, whereas the text field leaves out 24, so a file field of size 24
  // does write the attribute.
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
  item->SetFormValues(AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents);
  item->FFieldDisable = AFieldDisable;
  item->FPurposeButton = APurposeButton;
  item->MakePicture(XNData);
  return item;
}

// The purpose has no part in the picture; the three types of button look the same apart from
// caption and state.
void TXNDBFieldButton::MakePicture(TCustomXNData* XNData) {
  CtrlSettings button;
  button.text = FFieldValue;
  button.enabled = !FFieldDisable;
  Image = CtrlImage::DrawButton(XnPictureSurface(XNData), button);
}

XnLineLayout TXNDBFieldButton::LineLayout() const {
  // The purpose is limited to 0..255 and not to the known members: a stored 7 stays 7 and is
  // written back unchanged, and 300 becomes 255.
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Bool<&TXNDBFieldButton::FFieldDisable>("4"),
      // Kept as stored: a purpose outside the three writes no type.
      Clamped<&TXNDBFieldButton::FPurposeButton, 0, 255>("5"),
      Packed("6"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXNDBFieldButton::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  static const char* const kTypes[] = {"button", "submit", "reset"};
  // The test keeps numbers past the last known purpose away from the three-entry table. The names
  // must stay in the order of the enum.
  if (FPurposeButton <= xnfbpReset) tu.AddPrepAttr("type", kTypes[FPurposeButton]);
  PrepEscaped(tu, FFieldName, "name");
  PrepEscaped(tu, FFieldValue, "value");
  tu.PrepBoolean(FFieldDisable, "disabled", "true");
  CssId = FormFieldAttributes(*this, tu);
  Html = tu.SetTagData("input", "", false);
}

// --- Picture ---------------------------------------------------------------------------

TXnDBImageInfo::TXnDBImageInfo(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleImage; }

// Builds the link first and the plain values after it; the order between them is free, but the
// picture needs the database id and so comes last.
std::unique_ptr<TXnDBImageInfo> TXnDBImageInfo::CreateEx(
    TCustomXNData* XNData, const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang,
    const TXnFieldHtmlEvents* AFieldEvents, const TXnPageOutParams* AFieldPageOutParams, bool ALinkPageOut,
    int ADBid, int AHeight, int AWidth, std::string_view AAlt, std::string_view AHint, int AVSpace, int AHSpace,
    int AMapId, int ASwapImageId, int ALinkId, TXNHyperLinkType ALinkType, std::string_view ALinkAnchor,
    std::string_view AAnchor, TXNHyperLinkTarget ALinkTarget, TXNVAlign AVAlign) {
  auto item = std::make_unique<TXnDBImageInfo>(XNData);
  item->CopyStyle(AFieldStyle, AFieldLang, AFieldEvents);
  // An item without a target page has no link object at all. Pack and the link keys treat a
  // missing link and an id of 0 alike, so other code has to allow for a null FHtmlLink.
  if (ALinkId != 0) {
    item->FHtmlLink = std::make_unique<TXnHtmlLink>();
    // The window values are optional. Without them the link keeps those it was constructed with.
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

// The picture keeps its stored size here. The width and height of the item take effect in the
// HTML, not in this image.
void TXnDBImageInfo::MakePicture(TCustomXNData* XNData) { Image = XnItemImageFromDB(XNData, FDBid); }

// The window values are packed just for a link with an id. For id 0 they would be useless, since
// the reader drops such a link.
void TXnDBImageInfo::Pack(TXnTagUtils& tu) {
  PackCommon(tu, false);
  if (FHtmlLink && FHtmlLink->FLinkId != 0) PackLinkWindow(tu, FHtmlLink->FLinkPageOutParams);
}

// Relies on the link keys having been read already: by then the link exists if its id was not 0.
// With no link there is nowhere to put the window values, and they are ignored.
void TXnDBImageInfo::UnPack(const XnfElement& s, TXnTagUtils& tu) {
  UnPackCommon(s, tu, false);
  if (FHtmlLink) UnPackLinkWindow(s, FHtmlLink->FLinkPageOutParams);
}

XnLineLayout TXnDBImageInfo::LineLayout() const {
  // The link entry at "8" takes up "8" to "12", which is why the map follows at "13". A new key
  // has to go after "19"; anything placed in that gap would collide with the link.
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Str<&TXnDBImageInfo::FAlt>("4"),
      Int<&TXnDBImageInfo::FDBid>("5"),
      Str<&TXnDBImageInfo::FHint>("6"),
      Int<&TXnDBImageInfo::FHSpace>("7"),
      Link<&TXnDBImageInfo::FHtmlLink>("8"),
      Int<&TXnDBImageInfo::FMapId>("13"),
      Int<&TXnDBImageInfo::FSwapImageId>("14"),
      Int<&TXnDBImageInfo::FVSpace>("15"),
      Packed("16"),
      Int<&TXnDBImageInfo::FFieldWidth>("17"),
      Int<&TXnDBImageInfo::FFieldHeight>("18"),
      Enum<&TXnDBImageInfo::FVAlign, xnvaRight>("19"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXnDBImageInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  // Handed over as finished text with its own quotes, in contrast to the name and value form used
  // on the next lines.
  tu.AddPrepAttr("src=\"img?n=" + Num(FDBid) + "\"");
  tu.AddPrepAttr("border", "0");
  // Width and height are written even when they are 0, unlike the spacing, which disappears at 0.
  tu.AddPrepAttr("width", Num(FFieldWidth));
  tu.AddPrepAttr("height", Num(FFieldHeight));
  tu.PrepInteger(FHSpace, "hspace", 0);
  tu.PrepInteger(FVSpace, "vspace", 0);
  PrepEscaped(tu, FAlt, "alt");
  // The call has a second output that a picture has no use for; the alignment itself ends up in
  // the builder.
  std::string unused;
  GetHTMLImageAlign(FVAlign, tu, unused);
  // Map and swap image need an id above 0, so negative numbers count as none, too.
  if (FMapId > 0) tu.AddPrepAttr("usemap=#map" + Num(FMapId));
  // A placeholder inside the tag, among the attributes. With swap image 5 the tag contains
  // "<#swap=5>", to be replaced when the page is delivered.
  if (FSwapImageId > 0) tu.AddPrepAttr("<#swap=" + Num(FSwapImageId) + ">");
  CssId = ItemAttributes(*this, tu);
  Html = tu.SetTagData("img", "", false);
}

// --- Flash movie -----------------------------------------------------------------------

TXNShockwaveFlashInfo::TXNShockwaveFlashInfo(TCustomXNData* XNData) : TXnWebObject(XNData) {
  FStyleNo = kXnStyleFlash;
}

// Height and width pass through their setters, as they do when a line is read, so an item has the
// same limits whichever way it was made.
std::unique_ptr<TXNShockwaveFlashInfo> TXNShockwaveFlashInfo::CreateEx(
    TCustomXNData* XNData, std::string_view AFieldName, std::string_view AFieldValue,
    const TXnFieldStyle* AFieldStyle, const TXnFieldLang* AFieldLang, const TXnFieldHtmlEvents* AFieldEvents,
    std::string_view AAnchor, int AHeight, int AWidth, int AObjectId, bool ALoop, bool AAutoPlay, int AVSpace,
    int AHSpace, TXNFlashQuality AQuality, TXNFlashScale AScale, TXNVAlign AVAlign, TColor ABgColor,
    std::string_view AVersion, const TXnFieldList* AFieldList) {
  auto item = std::make_unique<TXNShockwaveFlashInfo>(XNData);
  item->SetFormValues(AFieldName, AFieldValue, AFieldStyle, AFieldLang, AFieldEvents);
  item->FAnchor = AAnchor;
  item->SetHeight(AHeight);
  item->SetWidth(AWidth);
  item->FObjectId = AObjectId;
  item->FLoop = ALoop;
  item->FAutoPlay = AAutoPlay;
  item->FVSpace = AVSpace;
  item->FHSpace = AHSpace;
  item->FQuality = AQuality;
  item->FScale = AScale;
  // The movie has an alignment field of its own. The one copied in TXnWebObject::Assign is
  // FVAlign; this one travels through key "9".
  item->FFlashVAlign = AVAlign;
  item->FBgColor = ABgColor;
  item->FVersion = AVersion;
  if (AFieldList) item->FFieldList.AssignFromSource(AFieldList);
  item->MakePicture(XNData);
  return item;
}

void TXNShockwaveFlashInfo::MakePicture(TCustomXNData* XNData) {
  // The movie itself is not needed: the picture is made from the item's size and spacing alone.
  Image = CtrlImage::DrawShockwaveFlash(XnPictureSurface(XNData), FWidth, FHeight, FHSpace, FVSpace);
}

// The movie's name and value are kept under "15" and "16" so that they
// survive a save.
XnLineLayout TXNShockwaveFlashInfo::LineLayout() const {
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"),
      Bool<&TXNShockwaveFlashInfo::FAutoPlay>("2"),
      Int<&TXNShockwaveFlashInfo::FBgColor>("3"),
      Int<&TXNShockwaveFlashInfo::FHSpace>("4"),
      Bool<&TXNShockwaveFlashInfo::FLoop>("5"),
      Int<&TXNShockwaveFlashInfo::FObjectId>("6"),
      Enum<&TXNShockwaveFlashInfo::FQuality, xnflqHight>("7"),
      Enum<&TXNShockwaveFlashInfo::FScale, xnfsExactFit>("8"),
      Enum<&TXNShockwaveFlashInfo::FFlashVAlign, xnvaRight>("9"),
      Str<&TXNShockwaveFlashInfo::FVersion>("10"),
      Int<&TXNShockwaveFlashInfo::FVSpace>("11"),
      IntVia<&TXNShockwaveFlashInfo::FHeight, &TXNShockwaveFlashInfo::SetHeight>("12"),
      IntVia<&TXNShockwaveFlashInfo::FWidth, &TXNShockwaveFlashInfo::SetWidth>("13"),
      Packed("14"),
      Name("15"),
      Value("16"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

// Writes an object element that holds the parameters and, inside it, an embed element for browsers
// that do not handle the object. Both describe the same movie, so a setting that is changed in one
// usually needs the same change in the other.
void TXNShockwaveFlashInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  // The player's download addresses are left out: a page names no place to
  // fetch code from.
  TXnTagUtils tu = HtmlTags();
  tu.AddPrepAttr("classid", "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000");
  PrepEscaped(tu, FFieldName, "name");
  // The field's name serves as the id as well, so scripts can find the movie by either.
  PrepEscaped(tu, FFieldName, "id");
  tu.PrepInteger(FWidth, "width", 0);
  tu.PrepInteger(FHeight, "height", 0);
  tu.PrepInteger(FHSpace, "hspace", 0);
  tu.PrepInteger(FVSpace, "vspace", 0);
  std::string unused;
  GetHTMLImageAlign(FFlashVAlign, tu, unused);
  // Style and events go on the outer element; the embed below gets none of them.
  CssId = FormFieldAttributes(*this, tu);

  // Uses its own builder for each parameter, because the attributes of the object element are
  // already waiting in tu and must not be mixed with these. Name and value are escaped here, so
  // callers pass plain text.
  auto param = [](std::string_view name, std::string_view value) {
    TXnTagUtils p = HtmlTags();
    PrepEscaped(p, name, "name");
    PrepEscaped(p, value, "value");
    return p.SetTagData("param", "", false) + "\r\n";
  };
  // Shared by the movie parameter and the embed's source, so the two cannot point to different
  // movies.
  const std::string movie = "wobj?id=" + Num(FObjectId);
  std::string content = param("movie", movie);
  // The item's options serve as free parameters: the label becomes the name and the value the
  // value. They are written in list order, ahead of the fixed settings below.
  for (const TXnFieldListItem& option : FFieldList.FFieldListItems.Items()) {
    content += param(option.ItemLabel, option.ItemValue);
  }
  // Looping and playing are what a player does by default, so just the off state needs a
  // parameter.
  if (!FLoop) content += param("loop", "false");
  if (!FAutoPlay) content += param("play", "false");
  if (FBgColor != clNone) content += param("bgcolor", TXnWebColor().WinToWeb(FBgColor));
  // Indexed by the quality. The empty slot belongs to xnflqAutoHight, which the test on the next
  // line keeps out; the order must follow the enum.
  static const char* const kQualities[] = {"low", "autolow", nullptr, "high"};
  if (FQuality != xnflqAutoHight) content += param("quality", kQualities[FQuality]);
  // The other scales write nothing and leave the choice to the player.
  if (FScale == xnfsNoBorder) content += param("scale", "noborder");
  if (FScale == xnfsExactFit) content += param("scale", "exactfit");

  // The fallback element repeats the size, spacing, name and off switches as attributes, since it
  // does not read the parameters around it.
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
  // The object comes last because its content, the parameters and the embed, has to be complete
  // first.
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

// An anchor shows nothing in a page, so the editor draws the same mark for each one, whatever its
// name.
void TXNDBAnchorInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawObjectAnchor(); }

XnLineLayout TXNDBAnchorInfo::LineLayout() const {
  static constexpr XnLineKey kKeys[] = {Anchor("1"), LineFlags()};
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

// The CSS id is not touched, so the caller has to set it before the call if it is going to read
// it. The element is empty: it marks a place and has no text.
void TXNDBAnchorInfo::SaveToHTMLString(int&, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  PrepEscaped(tu, FAnchor, "name");
  Html = tu.SetTagData("a", "", true);
}

// --- Character -------------------------------------------------------------------------

TXnHtmlCharacterInfo::TXnHtmlCharacterInfo(TCustomXNData* XNData) : TXnWebObject(XNData) {
  FStyleNo = kXnStyleCharacter;
}

// The link object is always made here, even without a source link, and then has whatever id it
// starts with. After a load it is null when the stored id was 0, so code that uses it must cope
// with both.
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

// The character has no influence on the picture.
void TXnHtmlCharacterInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawCharacter(0); }

XnLineLayout TXnHtmlCharacterInfo::LineLayout() const {
  // The link starts at "3" and takes the keys up to "7", so a further key would have to be "8" or
  // higher.
  static constexpr XnLineKey kKeys[] = {
      Str<&TXnHtmlCharacterInfo::FHtmlCharacter>("1"),
      Packed("2"),
      Link<&TXnHtmlCharacterInfo::FHtmlLink>("3"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXnHtmlCharacterInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils tu = HtmlTags();
  // Set to 0 for both ways out below; the id found while preparing the attributes is not passed
  // on.
  CssId = 0;
  if (!HasItemAttributes(*this, tu)) {
    // The character is written without escaping, so that a reference such as "&copy;" stays a
    // reference. The span is added only when there are attributes to carry.
    Html = FHtmlCharacter;
    return;
  }
  Html = tu.SetTagData("span", FHtmlCharacter, true);
}

// --- Text object -----------------------------------------------------------------------

TXNDBObjectVellumInfo::TXNDBObjectVellumInfo(TCustomXNData* XNData) : TXnWebObject(XNData) {
  FStyleNo = kXnStyleObjectVellum;
}

// An empty group list means the object is not tied to groups, which changes the placeholder that
// is written later.
std::unique_ptr<TXNDBObjectVellumInfo> TXNDBObjectVellumInfo::CreateEx(
    TCustomXNData* XNData, int AObjectId, const std::vector<std::string>& AGroupAccess) {
  auto item = std::make_unique<TXNDBObjectVellumInfo>(XNData);
  item->FObjectId = AObjectId;
  item->FGroupAccess = AGroupAccess;
  item->MakePicture(XNData);
  return item;
}

void TXNDBObjectVellumInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawObjectVellum(); }

XnLineLayout TXNDBObjectVellumInfo::LineLayout() const {
  // The packed string has the key "p" and comes after the flags here. The order does not matter to
  // the reader, which finds the keys by name.
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Int<&TXNDBObjectVellumInfo::FObjectId>("4"),
      LineFlags(),
      Packed("p"),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXNDBObjectVellumInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  // Without groups a short placeholder is enough: object 12 gives "<#page=12>".
  if (FGroupAccess.empty()) {
    Html = "<#page=" + Num(FObjectId) + ">";
    return;
  }
  std::string lines;
  // Each group ends with a line break, the last one included. The list is then turned into hex, so
  // a ';' or '>' in a group's name cannot end the placeholder early.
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

XnLineLayout TXnHtmlCodeInfo::LineLayout() const {
  // There is no packed string and the layout says so: common values such as style and events are
  // neither written nor read for this kind.
  static constexpr XnLineKey kKeys[] = {Int<&TXnHtmlCodeInfo::FHtmlCodeId>("1"), Anchor("2"), LineFlags()};
  return {XnCommonKeys::kNone, kKeys};
}

// Snippet 8 gives "<#misc=8>". The CSS id is left as the caller set it.
void TXnHtmlCodeInfo::SaveToHTMLString(int&, std::string& Html) { Html = "<#misc=" + Num(FHtmlCodeId) + ">"; }

// --- Gallery container -----------------------------------------------------------------

TXnContainerInfo::TXnContainerInfo(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleContainer; }

std::unique_ptr<TXnContainerInfo> TXnContainerInfo::CreateEx(TCustomXNData* XNData) {
  auto item = std::make_unique<TXnContainerInfo>(XNData);
  item->MakePicture(XNData);
  return item;
}

void TXnContainerInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawContainer(); }

XnLineLayout TXnContainerInfo::LineLayout() const {
  // The flags are the whole line, apart from the style number that PackItem writes for each kind.
  static constexpr XnLineKey kKeys[] = {LineFlags()};
  return {XnCommonKeys::kNone, kKeys};
}

void TXnContainerInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  // The number in the placeholder is fixed, as the container has no id of its own.
  Html = "<#container=0>";
}

// --- Table viewer ----------------------------------------------------------------------

TXnTableViewer::TXnTableViewer(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleTableViewer; }

void TXnTableViewer::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawTableViewer(); }

// Never stored: its own PackItem and ReadXNF take no keys.
XnLineLayout TXnTableViewer::LineLayout() const { return {XnCommonKeys::kNone, {}}; }

// The empty tag is also what tells TXnWebObject::Assign that there is nothing to read back.
void TXnTableViewer::PackItem(TCustomXNData*, std::string_view, std::string& Tag) { Tag.clear(); }

// Writes nothing and leaves the stream as it is, so the item disappears from a saved document.
void TXnTableViewer::SaveXNF(std::string&, TCustomXNData*, std::string_view) {}

// Ignores the line but still leaves the item in a defined state: both flags off, the picture made,
// no text. The success result lets the caller go on with the next item.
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

// The drawing is kept in SetObjectImage, which takes the id as an argument and so can show another
// object's settings without changing the item.
void TXNDBObjectSearchInfo::MakePicture(TCustomXNData* XNData) { SetObjectImage(FObjectId, XNData); }

// Draws the search box from the settings stored for the object. The caption and the width are
// looked up separately, so a missing or bad width does not cost the caption.
void TXNDBObjectSearchInfo::SetObjectImage(int Index, TCustomXNData* XNData) {
  std::string settings;
  TXNRStyle* sheet = SheetOf(XNData);
  // Without a sheet or a runner the settings stay empty, and both lookups below end in their
  // defaults: the caption "Search" and a width of 24.
  if (sheet && sheet->XnRun) XnReadObjectBlb(*sheet->XnRun, Index, settings);
  TXnTagUtils tags;
  CtrlSettings button;
  button.text = tags.GetTagData(settings, "buttontext", 1);
  if (button.text.empty()) button.text = "Search";
  const std::string width_text = tags.GetTagData(settings, "fieldwidth", 1);
  int width = 24;
  if (!width_text.empty()) {
    // stoi throws for text without a number and for numbers that do not fit an int; both lead to
    // the default.
    try {
      size_t used = 0;
      width = std::stoi(width_text, &used);
      // stoi stops at the first character that is not a digit and reports how far it came. For
      // "30px" it returns 30 with 2 characters used out of 4, so the text is rejected and 24 is
      // taken; for "30" both are 2 and the number stands.
      if (used != width_text.size()) width = 24;
    } catch (const std::exception&) {
      width = 24;
    }
  }
  CtrlSettings edit;
  // The width is in characters up to here, as in the text field, and needs the same conversion to
  // pixels.
  edit.width = ConvertCharWidthToPixel(width);
  Image = CtrlImage::DrawObjectSearch(XnPictureSurface(XNData), edit, button);
}

XnLineLayout TXNDBObjectSearchInfo::LineLayout() const {
  static constexpr XnLineKey kKeys[] = {
      Anchor("1"), Name("2"), Value("3"),
      Int<&TXNDBObjectSearchInfo::FObjectId>("4"),
      Packed("5"),
      LineFlags(),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXNDBObjectSearchInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  // The page gets just the reference to the object; the caption and width read for the picture are
  // not part of it.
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

XnLineLayout TXNDBObjectSearchResultInfo::LineLayout() const {
  // Name and value are stored although the HTML uses neither, so they survive a save. Common keys
  // are not written, and there is no packed string.
  static constexpr XnLineKey kKeys[] = {Anchor("1"), Name("2"), Value("3"), LineFlags()};
  return {XnCommonKeys::kNone, kKeys};
}

void TXNDBObjectSearchResultInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  // There is one place for results in a page, so the placeholder has a fixed number instead of an
  // id.
  Html = "<#outputsearch=0>";
}

// --- Blocks named by an object and a template ------------------------------------------

#define LUMEN_ID_TEMPLATE_KIND(Class, Style, Id, Tmpl, Picture, Name, Common)                        \
  Class::Class(TCustomXNData* XNData) : TXnDBBlockObject(XNData) { FStyleNo = Style; }               \
  std::unique_ptr<Class> Class::CreateEx(TCustomXNData* XNData, int AId, int ATmpl) {                \
    auto item = std::make_unique<Class>(XNData);                                                     \
    item->Id = AId;                                                                                  \
    item->Tmpl = ATmpl;                                                                              \
    item->MakePicture(XNData);                                                                       \
    return item;                                                                                     \
  }                                                                                                  \
  void Class::MakePicture(TCustomXNData*) { Image = CtrlImage::Picture(); }                          \
  XnLineLayout Class::LineLayout() const {                                                           \
    static constexpr XnLineKey kKeys[] = {Int<&Class::Id>("1"), Int<&Class::Tmpl>("2"), Anchor("3"), \
                                          LineFlags()};                                              \
    return {Common, kKeys};                                                                          \
  }                                                                                                  \
  void Class::SaveToHTMLString(int&, std::string& Html) {                                            \
    Html = std::string("<#" Name "=") + Num(Id) + ";" + Num(Tmpl) + ";>";                            \
  }

// A use of the macro defines the complete kind: constructor, CreateEx, picture, line and HTML. The
// arguments name the two fields, so keys "1" and "2" are always the object and its template.
// Gallery 4 with template 9 becomes "<#gallery=4;9;>", the last semicolon included. The picture is
// the same for all ids, and the CSS id is left as the caller set it.
LUMEN_ID_TEMPLATE_KIND(TXnGalleryInfo, kXnStyleGallery, FGalleryId, FGalleryTmpl, DrawGallery, "gallery",
                       XnCommonKeys::kWrittenAndRead)
LUMEN_ID_TEMPLATE_KIND(TXnVirtualPathInfo, kXnStyleVirtualPath, FVirtualPath, FVirtualPathTempl, DrawVirtualPath,
                       "virt", XnCommonKeys::kWrittenAndRead)
LUMEN_ID_TEMPLATE_KIND(TXnVotesInfo, kXnStyleVotes, FVotesId, FVotesTmpl, DrawVotes, "votes",
                       XnCommonKeys::kWrittenAndRead)
LUMEN_ID_TEMPLATE_KIND(TXnVotesResultInfo, kXnStyleVotesResult, FVotesId, FVotesTmpl, DrawVotesResult,
                       "votesresult", XnCommonKeys::kWrittenAndRead)
// The menu's line carries no common keys; they are still read.
LUMEN_ID_TEMPLATE_KIND(TXnMenuInfo, kXnStyleHtmlMenu, FMenuStructureId, FMenuTemplateId, DrawHtmlMenu, "htmlmenu",
                       XnCommonKeys::kRead)
#undef LUMEN_ID_TEMPLATE_KIND

// --- Announcement ----------------------------------------------------------------------

TXnAnnonceInfo::TXnAnnonceInfo(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleAnnonce; }

// Takes no style, language or events; those reach the item through the packed string when a line
// is read.
std::unique_ptr<TXnAnnonceInfo> TXnAnnonceInfo::CreateEx(TCustomXNData* XNData, int AAnnonceId, bool AShowInText) {
  auto item = std::make_unique<TXnAnnonceInfo>(XNData);
  item->FAnnonceId = AAnnonceId;
  item->FShowInText = AShowInText;
  item->MakePicture(XNData);
  return item;
}

void TXnAnnonceInfo::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawAnnonce(); }

// Class, id, title and events written with the line are read back too.
XnLineLayout TXnAnnonceInfo::LineLayout() const {
  // The numbering starts at "3", and "1" and "2" have no entry in this table.
  static constexpr XnLineKey kKeys[] = {
      Anchor("3"),
      Int<&TXnAnnonceInfo::FAnnonceId>("4"),
      Bool<&TXnAnnonceInfo::FShowInText>("5"),
      LineFlags(),
      Packed("p"),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXnAnnonceInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  // The flag is always written, as 1 or 0, so the placeholder has the same number of parts in both
  // cases: announcement 7 shown in the text gives "<#annonce=7;1;>".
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

XnLineLayout TXnCounterItemInfo::LineLayout() const {
  // The counter type is limited to the known members on reading, and an unknown number becomes the
  // first type.
  static constexpr XnLineKey kKeys[] = {
      Anchor("3"),
      Enum<&TXnCounterItemInfo::FCounterType, xnctTotal>("4"),
      LineFlags(),
      Packed("p"),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

void TXnCounterItemInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = 0;
  const std::string placeholder = "<#counter=" + Num(FCounterType) + ">";
  TXnTagUtils tu = HtmlTags();
  // The test prepares the attributes in tu as a side effect, and the span is then written from it.
  // The condition is evaluated first, so the builder is filled by the time SetTagData runs.
  // Without attributes the bare placeholder is enough.
  Html = HasItemAttributes(*this, tu) ? tu.SetTagData("span", placeholder, true) : placeholder;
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

// One picture for both forms of the link, whether it will appear as text or as an image in the
// page.
void TXnLogOut::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawLogout(); }

XnLineLayout TXnLogOut::LineLayout() const {
  // The text and the image values are stored together, so switching between the two forms does not
  // lose the settings of the other.
  static constexpr XnLineKey kKeys[] = {
      Str<&TXnLogOut::FLogoutText>("1"),
      Int<&TXnLogOut::FLogoutImg>("2"),
      Int<&TXnLogOut::FLogoutImgSwap>("3"),
      Int<&TXnLogOut::FLImgWidth>("4"),
      Int<&TXnLogOut::FLImgHeight>("5"),
      Int<&TXnLogOut::FLImgSpaceHor>("6"),
      Int<&TXnLogOut::FLImgSpaceVert>("7"),
      Anchor("8"),
      LineFlags(),
      // Events and groups; older lines without it read with none.
      Packed("p"),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

// Writes a link around either the text or an image. The item's attributes go on the visible
// element: on the link itself for text, on the image otherwise.
void TXnLogOut::SaveToHTMLString(int& CssId, std::string& Html) {
  // Placeholders for the server's path and the visitor's session value are filled in on delivery.
  // They go out unescaped, which is why they are not sent through PrepEscaped.
  static const char kLogout[] = "<#serverpath>/logout?uid=<#uid>";
  // Escaped once and used in three places below; those places must take it as it is.
  const std::string text = XnHtmlEscape(FLogoutText);
  // An image id of 0 or less means a text link.
  if (FLogoutImg <= 0) {
    TXnTagUtils a = HtmlTags();
    CssId = ItemAttributes(*this, a);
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
  // The same text serves as replacement and as tooltip, since with an image it would otherwise not
  // appear at all.
  img.PrepString(text, "alt");
  img.PrepString(text, "title");
  if (FLogoutImgSwap > 0) img.AddPrepAttr("<#swap=" + Num(FLogoutImgSwap) + ">");
  CssId = ItemAttributes(*this, img);
  // A second builder is needed for the link, because the first one still holds the attributes of
  // the image inside it.
  TXnTagUtils a = HtmlTags();
  a.AddPrepAttr("href", kLogout);
  Html = a.SetTagData("a", img.SetTagData("img", "", false), true);
}

// --- Current visitor -------------------------------------------------------------------

TXnCurrentUser::TXnCurrentUser(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleCurrentUser; }

// The guest name is kept as plain text here and is escaped when the HTML is written.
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

XnLineLayout TXnCurrentUser::LineLayout() const {
  // The name format goes through Enum, so the number that later ends up in the placeholder is a
  // known one after a load.
  static constexpr XnLineKey kKeys[] = {
      Enum<&TXnCurrentUser::FNameType, xncufLastFirst>("1"),
      Str<&TXnCurrentUser::FGuestName>("2"),
      Int<&TXnCurrentUser::FLinkToUserProfilePage>("3"),
      Int<&TXnCurrentUser::FLinkToRegisterPage>("4"),
      Anchor("5"),
      LineFlags(),
      // As for the logout link.
      Packed("p"),
  };
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

// Packs a link template and four values into one hex string, so that quotes, brackets and
// semicolons inside them cannot disturb the placeholder around them.
void TXnCurrentUser::SaveToHTMLString(int& CssId, std::string& Html) {
  TXnTagUtils a = HtmlTags();
  // Called before the address is added, so the item's own attributes come first in the link.
  CssId = ItemAttributes(*this, a);
  a.AddPrepAttr("href", "<#serverpath>/page?id=<#culinkid>");
  // lumgate takes the four fields after the template from the right; in the
  // guest name a ';' may only close a character reference.
  std::string guest;
  // Escapes one character at a time so that a ';' typed in the name can be told from one that
  // closes a reference. "A;B" becomes "A&#59;B" and "A&B" becomes "A&amp;B". Replacing semicolons
  // after escaping the whole name would break the references just made.
  for (char c : FGuestName) guest += c == ';' ? std::string("&#59;") : XnHtmlEscape(std::string_view(&c, 1));
  // Five parts, each closed by a semicolon: the link, the guest name, the profile page, the
  // register page and the name format. For the name "Guest", pages 3 and 4 and format 1, the
  // string ends in ";Guest;3;4;1;". The link comes first because it may contain semicolons itself.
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

XnLineLayout TXnUserProfile::LineLayout() const {
  // The template and the anchor are all there is to keep; the layout leaves out the common keys.
  static constexpr XnLineKey kKeys[] = {Int<&TXnUserProfile::FTmplId>("1"), Anchor("2"), LineFlags()};
  return {XnCommonKeys::kNone, kKeys};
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

// Unlike most placeholder kinds, this picture depends on a value, so the position must be set
// before it is made.
void TXnNavigation::MakePicture(TCustomXNData*) { Image = CtrlImage::DrawNavigation(FNavPosition); }

XnLineLayout TXnNavigation::LineLayout() const {
  // The position is limited to 0..2, so a stored 5 reads as 2 and a negative number as 0. This
  // keeps the lookup in SaveToHTMLString inside its three names.
  static constexpr XnLineKey kKeys[] = {
      Int<&TXnNavigation::FNavObjectId>("1"),
      Clamped<&TXnNavigation::FNavPosition, 0, 2>("2"),
      Anchor("3"),
      LineFlags(),
  };
  return {XnCommonKeys::kNone, kKeys};
}

void TXnNavigation::SaveToHTMLString(int&, std::string& Html) {
  // In the order of the positions: previous, middle, next. Object 6 in the last position gives
  // "<#navnext=6>".
  static const char* const kNames[] = {"<#navprev=", "<#navmiddle=", "<#navnext="};
  Html = kNames[static_cast<int>(FNavPosition)] + Num(FNavObjectId) + ">";
}

// --- Query field -----------------------------------------------------------------------

TXnQueryField::TXnQueryField(TCustomXNData* XNData) : TXnWebObject(XNData) { FStyleNo = kXnStyleQueryField; }

// Makes a link object even when none is passed, as the character item does; after a load with link
// id 0 it is null instead.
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

XnLineLayout TXnQueryField::LineLayout() const {
  // The link is entered at "3" and reaches to "7". The query type has no key of its own in this
  // table.
  static constexpr XnLineKey kKeys[] = {Anchor("1"), Packed("2"), Link<&TXnQueryField::FHtmlLink>("3"), LineFlags()};
  return {XnCommonKeys::kWrittenAndRead, kKeys};
}

// The placeholder is chosen by the query type in the field's style, the same source ValueOrQuery
// uses for text fields. The link and the attributes take no part in it, and the CSS id is left as
// it was.
void TXnQueryField::SaveToHTMLString(int&, std::string& Html) { Html = QueryTypePlaceholder(FFieldStyle); }

}  // namespace lumen
