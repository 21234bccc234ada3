// Reading and writing the stored document text (XNF) of TCustomXNData.

#include <algorithm>
#include <cstring>

#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "richtext/model/ctrl_image.h"
#include "richtext/model/edit_area_item.h"
#include "richtext/model/item_registry.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/stored_limits.h"
#include "richtext/model/xn_data.h"
#include "richtext/model/xnf_format.h"

namespace lumen {
namespace {

// The save mode is SaveToBase during a save begun from None, and None after
// any save.
class SaveModeScope {
 public:
  explicit SaveModeScope(TXnDataSaveMode& mode) : mode_(mode) {
    if (mode_ == xndsmNone) mode_ = xndsmSaveToBase;
  }
  // This runs on the early returns of SaveXNFToStream as well, so a refused save still ends in
  // None. A mode the caller set beforehand lasts for one save and must be set again for the next.
  ~SaveModeScope() { mode_ = xndsmNone; }

 private:
  TXnDataSaveMode& mode_;
};

// A decimal attribute written whatever its value.
void PrepAlways(TXnTagUtils& tu, int value, std::string_view name) {
  // The third argument is the default at which PrepInteger leaves an attribute out, so it is
  // chosen to differ from the value: 0 is passed with default 1, and 5 with default 0.
  tu.PrepInteger(value, name, value == 0 ? 1 : 0);
}

// The attribute names are a contract with LoadXNFText, which reads "1" as the style, "2" as the
// image id and "3" as the colour.
void WriteBackground(std::string& stream, TColor color, const TXnBackgroundValues& back) {
  TXnTagUtils tu;
  PrepAlways(tu, back.Style, "1");
  PrepAlways(tu, back.ImageId, "2");
  PrepAlways(tu, color, "3");
  XNFWriteLine(stream, tu.SetTagData("back", "", true));
}

void WriteLayout(std::string& stream, const TXNLayoutInfo& l) {
  TXnTagUtils tu;  // the layout's texts are written as they are
  // The position in this array is the attribute's name: LeftMargin at index 0 is written as "1",
  // TemplateIndex at index 7 as "8". ReadLayout takes the values back by the same numbers, so
  // reordering the array would swap the margins of stored documents.
  const int always[] = {l.LeftMargin, l.RightMargin,  l.TopMargin, l.BottomMargin,
                        l.MinTextWidth, l.MaxTextWidth, l.BiDiMode,  l.TemplateIndex};
  for (int i = 0; i < 8; ++i) PrepAlways(tu, always[i], std::to_string(i + 1));
  // Zero can be left out here because ReadLayout answers 0 for a missing "9".
  tu.PrepInteger(l.HtmlFormAction, "9", 0);
  tu.PrepString(l.HtmlFormTarget, "10");
  tu.PrepString(l.HtmlFormEncode, "11");
  tu.PrepString(l.HtmlFormMethod, "12");
  tu.PrepBoolean(l.IsHtmlForm, "13", "1");
  XNFWriteLine(stream, tu.SetTagData("layout", "", true));
}

void ReadLayout(const XnfElement& e, TXNLayoutInfo& l) {
  // The view lays out with these: a margin or width no view can show is cut
  // to one it can.
  l.LeftMargin = XnClampSize(e.Integer("1", 0));
  l.RightMargin = XnClampSize(e.Integer("2", 0));
  l.TopMargin = XnClampSize(e.Integer("3", 0));
  l.BottomMargin = XnClampSize(e.Integer("4", 0));
  l.MinTextWidth = XnClampSize(e.Integer("5", 0));
  l.MaxTextWidth = XnClampSize(e.Integer("6", 0));
  const int bidi = e.Integer("7", 0);
  // The range is checked before the cast, so a stored number outside the enumeration becomes
  // xnbdUnspecified instead of an enum value no branch expects.
  l.BiDiMode = bidi >= 0 && bidi <= xnbdRightToLeft ? static_cast<TXNBiDiMode>(bidi) : xnbdUnspecified;
  l.TemplateIndex = e.Integer("8", 0);
  l.HtmlFormAction = e.Integer("9", 0);
  // Written as they are, so read as they are: "+" and "%" are themselves.
  l.HtmlFormTarget = e.Text("10");
  l.HtmlFormEncode = e.Text("11");
  l.HtmlFormMethod = e.Text("12");
  l.IsHtmlForm = e.Boolean("13");
}

// Text without its first element `name` (with all it holds).
void RemoveFirst(std::string& text, std::string_view name) {
  XnfElementCursor cursor(text, name);
  if (const std::optional<std::string_view> element = cursor.Next()) {
    // The element is a view into text, so the pointer difference is its offset. It has to be taken
    // before the erase, which shifts the bytes under both the view and the cursor. An element that
    // is not closed is not found, and the text then stays as it was.
    const size_t at = static_cast<size_t>(element->data() - text.data());
    text.erase(at, element->size());
  }
}

}  // namespace

// --- Writing ---------------------------------------------------------------------------

bool TCustomXNData::SaveXNFToStream(std::string& Stream, TColor Color, const TXnBackgroundValues* Background,
                                    const TXNLayoutInfo* Layout, bool SelectionOnly) {
  SaveModeScope mode(FDataSaveMode);
  // Writing now would store the page without its template's edit areas.
  if (template_load_failed_) return false;
  // Nothing has been appended at this point, so DataWriter turns an empty document into a block of
  // length 0, which ReadLengthPrefixed accepts.
  if (items_.empty()) return false;
  ExportScope exporting(*this);
  if (SelectionOnly) {
    // When a nested document holds the selection, it writes the whole answer with its own items
    // and limits. Colour, background and layout belong to a full save and are not handed on.
    if (TCustomXNData* chosen = GetChosenXNData()) return chosen->SaveXNFToStream(Stream, clNone, nullptr, nullptr, true);
  }
  int start_item = -1;
  int end_item = -1;
  int start_offs = 0;
  int end_offs = 0;
  XNFGetLimits(SelectionOnly, start_item, end_item, start_offs, end_offs);
  if (start_item < 0 || end_item < start_item || start_item >= GetItemCount()) return false;
  // SaveSizeHint and SaveRange index the items up to end_item directly, so it must be cut to the
  // last item before either is called.
  if (end_item >= GetItemCount()) end_item = GetItemCount() - 1;
  // A selection from the start of a list item's text into later paragraphs
  // holds that list item whole: its marker goes with it.
  if (SelectionOnly && start_item > 0 && GetItemStyle(start_item - 1) == kXnStyleMarker &&
      start_offs <= GetOffsBeforeItem(start_item)) {
    bool later_para = false;
    for (int i = start_item + 1; i <= end_item && !later_para; ++i) later_para = IsParaStart(i);
    if (later_para) {
      --start_item;
      start_offs = GetOffsBeforeItem(start_item);
    }
  }
  if (start_item == end_item &&
      (start_offs > GetOffsBeforeItem(start_item) || end_offs < GetOffsAfterItem(start_item))) {
    // A selection inside one item is written here without the SaveRange pass. The answer is false
    // although text may have been appended, so a caller that wants such a piece has to look at the
    // stream, as SaveVellumFormat does by measuring its block.
    SavePartial(Stream, start_item, start_offs, end_offs);
    return false;
  }
  // The text is written in many small appends: room for all of it first, so
  // that a long document is not copied and faulted in again at every
  // doubling of the string.
  Stream.reserve(Stream.size() + SaveSizeHint(start_item, end_item));
  if (!SelectionOnly) {
    if (Background) WriteBackground(Stream, Color, *Background);
    if (Layout) WriteLayout(Stream, *Layout);
  }
  SaveRange(Stream, start_item, end_item, start_offs, end_offs, SelectionOnly);
  return true;
}

size_t TCustomXNData::SaveSizeHint(int StartItem, int EndItem) const {
  // An item's element, its style and paragraph attributes around its text
  // come to about this much; texts are counted as they are (escapes are
  // rare).
  constexpr size_t kPerItem = 192;
  // Ten items of 50 bytes give 256 + 10 * (50 + 192) = 2676. The result feeds a reserve and
  // nothing else: a poor guess costs memory or a reallocation and does not change what is written.
  size_t bytes = 256;
  for (int i = StartItem; i <= EndItem; ++i) bytes += items_[i].text.size() + kPerItem;
  return bytes;
}

void TCustomXNData::SaveRange(std::string& Stream, int StartItem, int EndItem, int StartOffs, int EndOffs,
                              bool SelectionOnly) {
  // Paragraph number and paragraph start are carried along, so that a long
  // document is written in one pass.
  int para_start = GetFirstParaItem(StartItem);
  // Counting begins at StartItem's own paragraph in the document, not at zero, so a selection
  // taken from the middle gets the same paragraph form as a full save would give it.
  int para_num = GetParaNum(StartItem);
  for (int i = StartItem; i <= EndItem; ++i) {
    TCustomXNItemInfo* item = GetItem(i);
    // StartItem is left out because its paragraph is already in para_start and para_num; counting
    // it again would shift every number after it.
    if (i > StartItem && i > 0 && IsParaStart(i)) {
      para_start = i;
      ++para_num;
    }
    // This changes the live item, not a copy: a selection is written as free text that belongs to
    // no template.
    if (SelectionOnly) item->FTemplateIndex = 0;
    if (i == StartItem && StartOffs > GetOffsBeforeItem(i)) {
      SavePartial(Stream, i, StartOffs, GetOffsAfterItem(i));
      continue;
    }
    // Paragraphs after the first become P paragraphs unless a list marker or
    // a table viewer gives them their form.
    if (para_num > 0 && item->FFieldStyle.FStyleParaFormat == xnprfNone &&
        GetItemStyle(para_start) != kXnStyleMarker &&
        GetItemStyle(para_start > 0 ? para_start - 1 : para_start) != kXnStyleTableViewer) {
      // The new format stays on the item after the save. An item that already has a paragraph
      // format keeps it. For the paragraph that starts at item 0 the viewer test looks at that
      // item itself, since there is none before it.
      item->FFieldStyle.FStyleParaFormat = xnprfP;
    }
    if (i == EndItem && EndOffs < GetOffsAfterItem(i)) {
      // The head of a later item keeps its own line start: written as a
      // continuation it would join its paragraph to the one before when
      // pasted back.
      SavePartial(Stream, i, GetOffsBeforeItem(i), EndOffs, i == StartItem);
      continue;
    }
    item->SaveXNF(Stream, this, items_[i].text);
  }
}

void TCustomXNData::SavePartial(std::string& Stream, int ItemNo, int From, int To, bool JoinLine) {
  // Equal offsets select nothing, so no empty element is written, for instance when a selection
  // ends right at the start of its last item.
  if (From == To) return;
  TCustomXNItemInfo* item = GetItem(ItemNo);
  const std::string& text = items_[ItemNo].text;
  std::string_view part = text;
  // Only text can be cut. Any other item is written with its whole stored text, whatever the
  // offsets say.
  if (item->IsText()) {
    // Offsets count characters, while the stored text is bytes: a Unicode item takes two bytes for
    // each, so the cut is computed in units and scaled afterwards. Cutting by bytes could split a
    // code unit.
    const size_t unit = item->FItemOptions.Contains(xnioUnicode) ? 2 : 1;
    const size_t chars = text.size() / unit;
    // Offsets of text start at 1: in "Hello", From 2 and To 4 become 1 and 3 and select "el".
    // Clamping keeps an offset past the end within the text, and the lower bound of `to` keeps the
    // length from going below zero.
    const size_t from = static_cast<size_t>(std::clamp(From - 1, 0, static_cast<int>(chars)));
    const size_t to = static_cast<size_t>(std::clamp(To - 1, static_cast<int>(from), static_cast<int>(chars)));
    part = std::string_view(text).substr(from * unit, (to - from) * unit);
  }
  item->FTemplateIndex = 0;
  // SetSameAsPrev marks the live item, so its options are copied first and put back after the
  // write; the document on screen keeps its line starts.
  const TXNItemOptions kept = item->FItemOptions;
  if (JoinLine) item->SetSameAsPrev(true);
  item->SaveXNF(Stream, this, part);
  item->FItemOptions = kept;
}

void TCustomXNData::DataWriter(std::string& Stream) {
  // The stream may already hold other data, so the place of the length is remembered as an offset.
  // A pointer would not survive the appends, which can move the string's buffer.
  const size_t at = Stream.size();
  Stream.append(4, '\0');
  SaveXNFToStream(Stream, clNone, nullptr, nullptr, false);
  const uint32_t length = static_cast<uint32_t>(Stream.size() - at - 4);
  // The length goes into the four reserved bytes, lowest byte first: 300 is stored as 2C 01 00 00.
  // ReadLengthPrefixed relies on this order on every platform.
  for (int b = 0; b < 4; ++b) Stream[at + b] = static_cast<char>((length >> (8 * b)) & 0xFF);
}

std::string TCustomXNData::SaveVellumFormat() {
  std::string block(4, '\0');
  // The answer is not looked at, because a selection inside one item is written and still answers
  // false. With nothing written the block is just four zero bytes.
  SaveXNFToStream(block, clNone, nullptr, nullptr, true);
  const uint32_t length = static_cast<uint32_t>(block.size() - 4);
  for (int b = 0; b < 4; ++b) block[b] = static_cast<char>((length >> (8 * b)) & 0xFF);
  return block;
}

bool TCustomXNData::ReadLengthPrefixed(std::string_view Stream, std::string_view& Text) {
  Text = {};
  if (Stream.size() < 4) return false;
  uint32_t length = 0;
  // The step through unsigned char matters where char is signed: a byte of 0x80 or more would
  // otherwise be sign-extended and set all the higher bits of the length.
  for (int b = 0; b < 4; ++b) length |= static_cast<uint32_t>(static_cast<unsigned char>(Stream[b])) << (8 * b);
  // The size is known to be at least 4 here, so the subtraction cannot wrap, while adding 4 to a
  // length near the 32-bit limit could. Bytes after the announced length are ignored, and Text
  // stays a view into Stream.
  if (length > Stream.size() - 4) return false;
  Text = Stream.substr(4, length);
  return true;
}

bool TCustomXNData::DataReader(std::string_view Stream) {
  // The old content goes before the block is checked, so a malformed block leaves an empty
  // document.
  Clear();
  std::string_view text;
  if (!ReadLengthPrefixed(Stream, text)) return false;
  const bool was = State.Contains(xnstLoadingAsPartOfItem);
  State.Include(xnstLoadingAsPartOfItem);
  TColor color = clNone;
  const bool first = FFirstIteration;
  // With the flag off, LoadXNFText skips the background, layout and template stage and reads the
  // items alone, as it does for a document inside another.
  FFirstIteration = false;
  const bool ok = LoadXNFFromString(text, color, nullptr, nullptr, FCurrentCssTabId, FCurrentDBId, FTableBorderTech);
  // This is reached after a failed read too, because LoadXNFWith turns standard exceptions into a
  // false answer. It also overrides the value LoadRaised leaves in the flag.
  FFirstIteration = first;
  if (!was) State.Exclude(xnstLoadingAsPartOfItem);
  return ok;
}

// --- Reading ---------------------------------------------------------------------------

bool XnReadObjectBlb(TXnRun& Run, int ObjectId, std::string& Text) {
  Text.clear();
  int rows = 0;
  try {
    rows = Run.SetSelectMode(
        "select blb from blb where id_fk_rtree = " + std::to_string(ObjectId) + " and " +
            TXnBlobDataExchange::kStoredPartsOnly + " order by queue",
        true);
    if (rows > 0) {
      Run.First();
      for (int row = 0; row < rows; ++row) {
        // A stored text can be spread over several rows; joining them in queue order rebuilds it.
        // A failure midway drops the parts already joined, so the caller gets the whole text or
        // none.
        Text += Run.AsString("blb");
        Run.Next();
      }
    }
  } catch (const std::exception&) {
    // A runner that cannot run (no connection settings) reads nothing.
    rows = 0;
    Text.clear();
  }
  Run.Close();
  return rows > 0;
}

bool TCustomXNData::ReadTemplateText(int TemplateId, std::string& Text) {
  Text.clear();
  TXNRStyle* sheet = GetXNStyle();
  // Without a style sheet or its runner there is no way to reach the stored template. LoadXNFText
  // records the false answer in template_load_failed_, which later makes SaveXNFToStream refuse.
  if (!sheet || !sheet->XnRun) return false;
  return XnReadObjectBlb(*sheet->XnRun, TemplateId, Text);
}

TCustomXNData::LoadNotes& TCustomXNData::Notes() {
  // The notes are made on first use, so a nested document that reads without error need not carry
  // them. Code that merely looks at them tests the pointer instead of calling this.
  if (!notes_) notes_ = std::make_unique<LoadNotes>();
  return *notes_;
}

const std::string& TCustomXNData::LoadError() const {
  // The function returns a reference, so the "no error" answer needs a string that outlives the
  // call.
  static const std::string kNone;
  return notes_ ? notes_->error : kNone;
}

bool TCustomXNData::LoadXNFFromString(std::string_view Source, TColor& Color, TXnBackgroundValues* Background,
                                      TXNLayoutInfo* Layout, int CssTabId, int DbId, int TableTechBorder) {
  return LoadXNFWith(GetXNStyle(), Source, Color, Background, Layout, CssTabId, DbId, TableTechBorder, false);
}

bool TCustomXNData::LoadNestedXNF(std::string_view Source, TXNRStyle* Sheet, int CssTabId, int DbId,
                                  int TableTechBorder, bool NoLineEnds) {
  TColor color = clNone;
  return LoadXNFWith(Sheet, Source, color, nullptr, nullptr, CssTabId, DbId, TableTechBorder, NoLineEnds);
}

bool TCustomXNData::LoadXNFWith(TXNRStyle* sheet, std::string_view Source, TColor& Color,
                                TXnBackgroundValues* Background, TXNLayoutInfo* Layout, int CssTabId, int DbId,
                                int TableTechBorder, bool no_line_ends) {
  if (notes_) notes_->error.clear();
  // ReadEditArea pushes a style for the length of an area. An exception in between skips its pop,
  // so the depth is noted here and LoadRaised cuts the stack back to it.
  const size_t stack = sheet ? sheet->StyleStack.size() : 0;
  const TXNRStyle::ResolveScope resolving(sheet);
  try {
    return LoadXNFText(sheet, Source, Color, Background, Layout, CssTabId, DbId, TableTechBorder, no_line_ends);
  } catch (const std::exception& e) {
    return LoadRaised(sheet, stack, e);
  }
}

bool TCustomXNData::LoadRaised(TXNRStyle* sheet, size_t stack, const std::exception& e) {
  // Half a document would save as a damaged text over the whole one:
  // what could not be read leaves nothing, and says why.
  if (sheet) sheet->StyleStack.resize(stack);
  if (notes_) notes_->page_text.clear();
  // The exception may have come from any stage, so both flags are set to the state of a finished,
  // unprotected read and do not carry over into the next one.
  FFirstIteration = false;
  FbProtect = false;
  Clear();
  Notes().error = std::string("The document text cannot be read: ") + e.what();
  return false;
}

bool TCustomXNData::LoadNestedItems(std::span<const std::string_view> Items, TXNRStyle* Sheet, int CssTabId,
                                    int DbId, int TableTechBorder) {
  if (notes_) notes_->error.clear();
  const size_t stack = Sheet ? Sheet->StyleStack.size() : 0;
  const TXNRStyle::ResolveScope resolving(Sheet);
  try {
    // What LoadXNFText does for a document not read first, its walk over
    // the text done by the caller.
    if (FFirstIteration || !items_.empty()) Clear();
    // A failure of an earlier read must not make this one answer false or block a later save.
    template_load_failed_ = false;
    FCurrentCssTabId = CssTabId;
    FTableBorderTech = static_cast<uint8_t>(TableTechBorder);
    FCurrentDBId = DbId;
    if (items_.empty() && Sheet && Sheet->TableView()) AddTableViewer();
    ReadEnd end = ReadEnd::kDone;
    for (const std::string_view element : Items) {
      // Each view must be a whole "h" element, as XnfElementCursor would give it, and its text
      // must outlive this loop. A bad table ends the read; the items before it stay in the
      // document.
      if (ReadOneItem(element, false) == ReadEnd::kBadTable) {
        end = ReadEnd::kBadTable;
        break;
      }
    }
    if (notes_) {
      notes_->page_text.clear();
      notes_->page_text.shrink_to_fit();
    }
    return end == ReadEnd::kDone && !template_load_failed_;
  } catch (const std::exception& e) {
    return LoadRaised(Sheet, stack, e);
  }
}

void TCustomXNData::AddTableViewer() {
  if (std::unique_ptr<TCustomXNItemInfo> viewer = CreateVellumItem(kXnStyleTableViewer, this)) {
    viewer->FItemProtected = true;
    std::string viewer_text;
    // An element without attributes makes each lookup answer its default, so the viewer is set up
    // by the same ReadXNF path as a stored item.
    viewer->ReadXNF(XnfElement(), this, viewer_text);
    AddReadItem(std::move(viewer), std::move(viewer_text), false);
  }
}

bool TCustomXNData::LoadXNFText(TXNRStyle* sheet, std::string_view Source, TColor& Color,
                                TXnBackgroundValues* Background, TXNLayoutInfo* Layout, int CssTabId, int DbId,
                                int TableTechBorder, bool no_line_ends) {
  // A document read inside another one starts empty (a table's cells are
  // read by the thousand): nothing to clear there.
  if (FFirstIteration || !items_.empty()) Clear();
  template_load_failed_ = false;
  // A document read inside another one (a table cell) gets text whose line
  // ends went with its container's: it is read where it stands.
  const bool copied = FFirstIteration || (!no_line_ends && Source.find("\r\n") != std::string_view::npos);
  // The copy is made in the first pass in any case, since the header elements are cut out of it
  // below. When no copy is made, text stays empty and ReadItems walks Source itself.
  std::string text = copied ? XNFRemoveLineEnds(Source) : std::string();
  FCurrentCssTabId = CssTabId;
  FTableBorderTech = static_cast<uint8_t>(TableTechBorder);
  FCurrentDBId = DbId;

  if (FFirstIteration) {
    FTemplateIndex = 0;
    FbProtect = false;
    FGetTemplateIndexVar = DbId;
    if (const std::optional<std::string_view> back = XnfElementCursor(text, "back").Next()) {
      const XnfElement e(*back);
      // A "back" element without "3" gives colour 0, while a document without a "back" element
      // gives clNone.
      Color = e.Integer("3", 0);
      if (Background) {
        Background->Style = e.Integer("1", 0);
        Background->ImageId = e.Integer("2", 0);
      }
    } else {
      Color = clNone;
    }
    if (const std::optional<std::string_view> layout = XnfElementCursor(text, "layout").Next()) {
      const XnfElement e(*layout);
      if (Layout) ReadLayout(e, *Layout);
      // The template index is taken even when the caller passes no Layout, because it decides
      // below which text is read.
      FTemplateIndex = e.Integer("8", 0);
    }
    if (Layout) FIsTextTemplate = Layout->IsTextTemplate;
    // The page's own text must be kept before a template replaces it: the template supplies the
    // frame, and LoadEditAreaFromString looks up the content of each area here.
    Notes().page_text = text;
    if (sheet) sheet->TextSource = text;
    if (FTemplateIndex > 0) {
      std::string template_text;
      if (!ReadTemplateText(FTemplateIndex, template_text)) template_load_failed_ = true;
      // If the template could not be read this leaves an empty text, so no items follow and the
      // load answers false.
      text = std::move(template_text);
      FGetTemplateIndexVar = FTemplateIndex;
      FbProtect = true;
    }
    // The headers are removed after the template has taken over the text, so they are cut from
    // whichever text is about to be read.
    RemoveFirst(text, "vers");
    RemoveFirst(text, "back");
    RemoveFirst(text, "layout");
    FFirstIteration = false;
  } else if (items_.empty() && sheet && sheet->TableView()) {
    AddTableViewer();
  }
  const ReadEnd end = ReadItems(copied ? std::string_view(text) : Source, false);
  // The page text can go only now, because the edit areas met during ReadItems are filled from it.
  // Shrinking gives the memory back instead of keeping a second copy of the document's size.
  if (notes_) {
    notes_->page_text.clear();
    notes_->page_text.shrink_to_fit();
  }
  return end == ReadEnd::kDone && !template_load_failed_;
}

TCustomXNData::ReadEnd TCustomXNData::ReadItems(std::string_view Text, bool InEditArea) {
  XnfElementCursor cursor(Text, "h");
  while (const std::optional<std::string_view> element = cursor.Next()) {
    if (ReadOneItem(*element, InEditArea) == ReadEnd::kBadTable) return ReadEnd::kBadTable;
  }
  return ReadEnd::kDone;
}

TCustomXNData::ReadEnd TCustomXNData::ReadOneItem(std::string_view ElementText, bool InEditArea) {
  const XnfElement element(ElementText);
  // A missing "0" reads as style 0, which passes the checks below and goes on to CreateVellumItem.
  const int style = element.Integer("0", 0);
  if (style == kXnStyleEditArea && !FIsTextTemplate) {
    // Inside a page's own section another area is not read.
    return InEditArea ? ReadEnd::kDone : ReadEditArea(element);
  }
  // A table whose "1" or "2" is 0, missing or not a number ends the whole read, unlike the other
  // elements turned away here, which are skipped while the walk goes on.
  if (style == kXnStyleTable && (element.Integer("1", 0) == 0 || element.Integer("2", 0) == 0)) {
    return ReadEnd::kBadTable;
  }
  if (style > 0 || style == kXnStyleBullet || style == kXnStyleTableViewer) return ReadEnd::kDone;
  std::unique_ptr<TCustomXNItemInfo> item = CreateVellumItem(style, this);
  if (!item) return ReadEnd::kDone;
  // Items of a template are protected, but the page's own content inside an edit area stays
  // editable.
  item->FItemProtected = InEditArea ? false : FbProtect;
  std::string text;
  if (!item->ReadXNF(element, this, text)) return ReadEnd::kDone;
  AddReadItem(std::move(item), std::move(text), false);
  return ReadEnd::kDone;
}

void TCustomXNData::AddReadItem(std::unique_ptr<TCustomXNItemInfo> Item, std::string Text, bool Insert) {
  Item->AfterReadXNF(this);
  // The style is noted now because Item is empty once it has been moved into AddItem.
  const bool marker = Item->FStyleNo == kXnStyleMarker;
  if (Insert) {
    Item->FTemplateIndex = 0;
    InsertXNFItem(Text, Item);
    return;
  }
  Item->FTemplateIndex = GetTemplateIndex();
  AddItem(std::move(Text), std::move(Item));
  // The marker is registered by its index, so it has to be in the list first; as the item just
  // appended it is the last one.
  if (marker) AddMarkerInList(GetItemCount() - 1);
}

TCustomXNData::ReadEnd TCustomXNData::ReadEditArea(const XnfElement& Element) {
  const std::string name = Element.String("1");
  TXNRStyle* sheet = GetXNStyle();
  TXnTagUtils tu;
  tu.SetHttpCode(xnhedDecode);

  // Both borders are built from the same element. tu is lent to the field style while UnPack runs
  // and taken back before the item is handed out, since tu is local and the item lives on.
  auto border = [&](TXnEditAreaMode mode, bool same_as_prev, bool br) {
    auto item = std::make_unique<TXnEditAreaInfo>(this);
    item->FAreaName = name;
    item->FEditAreaMode = mode;
    item->FItemProtected = true;
    item->SetSameAsPrev(same_as_prev);
    if (br) item->SetBR(true);
    item->FFieldStyle.Clear();
    item->SetTguToFields(&tu);
    item->UnPack(Element, tu);
    item->SetTguToFields(nullptr);
    item->FFieldStyle.FStyleTabId = FCurrentCssTabId;
    item->Image = mode == xneamLeftBord ? CtrlImage::DrawEditAreaLeft() : CtrlImage::DrawEditAreaRight();
    return item;
  };

  const bool br = Element.Boolean("b");
  std::unique_ptr<TXnEditAreaInfo> left = border(xneamLeftBord, Element.Boolean("s"), br);
  if (sheet) {
    const std::string& para_class = left->FFieldStyle.FStyleParaClass;
    // One entry is pushed even without a paragraph class, as -1, so that the pop at the end of the
    // area has its match.
    sheet->StyleStack.push_back(para_class.empty() ? -1 : sheet->GetCssStyleIndex(para_class, FCurrentCssTabId));
  }
  left->AutoSetItemParaState();
  if (sheet) left->HtmlStyleToItem(*sheet);
  left->FTemplateIndex = GetTemplateIndex();
  AddItem("", std::move(left));

  // The content between the borders belongs to the page, so its items are read under the page's
  // id. The switch back to the template's index at the end is needed for the template items that
  // follow.
  FGetTemplateIndexVar = FCurrentDBId;
  LoadEditAreaFromString(name);

  std::unique_ptr<TXnEditAreaInfo> right = border(xneamRightBord, true, br);
  if (sheet) right->HtmlStyleToItem(*sheet);
  right->AutoSetItemParaState();
  // The index is set directly because FGetTemplateIndexVar still holds the page's id, while the
  // right border belongs to the template.
  right->FTemplateIndex = FTemplateIndex;
  AddItem("", std::move(right));
  if (sheet && !sheet->StyleStack.empty()) sheet->StyleStack.pop_back();
  FGetTemplateIndexVar = FTemplateIndex;
  return ReadEnd::kDone;
}

void TCustomXNData::LoadEditAreaFromString(std::string_view Name) {
  if (!notes_ || notes_->page_text.empty()) return;
  // An area named "7" is filled from the section "<editarea7>" of the page. The result is a view
  // into page_text, which must not change until ReadItems below is done.
  const std::string_view content = XnfSectionData(notes_->page_text, "editarea" + std::string(Name));
  const bool was_protect = FbProtect;
  FbProtect = false;
  if (!content.empty()) {
    ReadItems(content, true);
  } else {
    // A missing, unclosed or empty section still gets one item between the borders. It has no "0"
    // attribute, so ReadOneItem reads it as style 0.
    ReadOneItem("<h s=\"1\">20</h>", true);
  }
  FbProtect = was_protect;
}

// --- Pasting ---------------------------------------------------------------------------

bool TCustomXNData::InsertFromString(std::string_view Text, bool Insert) {
  const std::string text = XNFRemoveLineEnds(Text);
  const TXNRStyle::ResolveScope resolving(GetXNStyle());
  FFirstTimeInsert = true;
  bool answer = true;
  XnfElementCursor cursor(text, "h");
  while (const std::optional<std::string_view> element_text = cursor.Next()) {
    const XnfElement element(*element_text);
    const int style = element.Integer("0", 0);
    if (style == kXnStyleEditArea) continue;
    if (style == kXnStyleTable) {
      // Either zero ends the paste and leaves the items already inserted in place, but the answer
      // turns false only for a zero in "2".
      if (element.Integer("1", 0) == 0) break;
      if (element.Integer("2", 0) == 0) {
        answer = false;
        break;
      }
    }
    if (style > 0 || style == kXnStyleBullet || style == kXnStyleTableViewer) continue;
    std::unique_ptr<TCustomXNItemInfo> item = CreateVellumItem(style, this);
    if (!item) continue;
    item->FItemProtected = false;
    std::string item_text;
    if (!item->ReadXNF(element, this, item_text)) continue;
    AddReadItem(std::move(item), std::move(item_text), Insert);
  }
  FFirstTimeInsert = false;
  return answer;
}

bool TCustomXNData::InsertXNFItem(std::string& Text, std::unique_ptr<TCustomXNItemInfo>& Item) {
  try {
    const bool first = FFirstTimeInsert;
    if (!InsertPastedItem(FInsertionPoint, Text, Item, first)) return false;
    // The next item goes behind this one, which keeps the pasted items in their order. An item
    // that fails leaves the position and both counts as they were.
    ++FInsertionPoint;
    if (first) {
      FFirstTimeInsert = false;
    } else {
      ++FNoneFirstItemAdded;
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TCustomXNData::InsertPastedItem(int Index, std::string& Text, std::unique_ptr<TCustomXNItemInfo>& Item,
                                     bool First) {
  bool full_reformat = false;
  int new_list_no = -1;
  // The reformat flag and the new list number are results of InsertFirstXNFItem that this path
  // does not pass on.
  return InsertFirstXNFItem(Index, Text, Item, First, full_reformat, new_list_no);
}

bool TCustomXNData::LoadXNFFromStream(std::string_view Stream) {
  Clear();
  // This goes through the paste path, so background, layout and template are not looked at and
  // edit areas are skipped; LoadXNFFromString is the way to read those.
  return InsertXNFFromStream(Stream, 0);
}

bool TCustomXNData::InsertXNFFromStream(std::string_view Stream, int Index) {
  int added = 0;
  return InsertXNFFromStream_(Stream, Index, added);
}

bool TCustomXNData::InsertXNFFromStream_(std::string_view Stream, int& Index, int& NonFirstItemsAdded) {
  FInsertionPoint = Index;
  FNoneFirstItemAdded = 0;
  const bool answer = InsertFromString(Stream, true);
  NonFirstItemsAdded = FNoneFirstItemAdded;
  // Index comes back as the place of the last inserted item: three items pasted at 5 move the
  // insertion point to 8, so Index is 7 and NonFirstItemsAdded 2. When nothing was inserted, Index
  // is one less than it was.
  Index = FInsertionPoint - 1;
  return answer;
}

}  // namespace lumen
