/*
 * Writes and reads elements of tagged text, with optional URL and entity coding on the way in and
 * out. The writers put together an opening tag, from the prepared list or from a list the caller
 * passes, and end in one shared routine that adds data and closing tag. The positional readers
 * first obtain an indexed text, ask it for the element's span, then cut data or an attribute out
 * of that span and decode it. Quoting, coding and exclusion settings are members shared by these
 * calls, as are the prepared attributes, which stay for the next element until cleared.
 */
#include "foundation/tag_utils.h"

#include "foundation/text_helpers.h"

namespace lumen {

// Quoting and coding are fixed here, when the attribute is stored: a later SetQuoted or
// SetHttpCode leaves entries already prepared as they are. With quoting on and no coding, "id" and
// "5" are stored as id="5".
int TXnTagUtils::AddPrepAttr(std::string_view AttrName, std::string_view Value) {
  const std::string_view quote = quoted_ ? "\"" : "";
  std::string attr(AttrName);
  attr += '=';
  attr.append(quote);
  attr += PreparedValue(Value);
  attr.append(quote);
  prepared_.push_back(std::move(attr));
  return GetPrepTagAttrCount();
}

int TXnTagUtils::AddPrepAttr(std::string_view AttrText) {
  prepared_.emplace_back(AttrText);
  return GetPrepTagAttrCount();
}

void TXnTagUtils::PrepBoolean(bool B, std::string_view AttrName, std::string_view AttrValue) {
  if (B) AddPrepAttr(AttrName, AttrValue);
}

void TXnTagUtils::PrepInteger(int I, std::string_view AttrName, int Ignore) {
  if (I == Ignore) return;
  // PreparedValue reads http_code_, so it is set to 0 around the call to keep the digits uncoded,
  // then put back for the attributes that follow.
  const TXnHttpEDs saved = http_code_;
  http_code_ = 0;
  AddPrepAttr(AttrName, std::to_string(I));
  http_code_ = saved;
}

void TXnTagUtils::PrepString(std::string_view Str, std::string_view AttrName) {
  if (!Str.empty()) AddPrepAttr(AttrName, Str);
}

namespace {

// The end of an opening tag and what follows it.
void FinishElement(std::string& out, std::string_view TagName, std::string_view data,
                   bool TagClose) {
  // The short form needs both conditions: for name a without data, TagClose false gives <a /> and
  // TagClose true gives <a></a>. With data and TagClose false, the plain ">" leaves the element
  // open.
  out += data.empty() && !TagClose ? " />" : ">";
  out += data;
  if (TagClose) {
    out += "</";
    out.append(TagName);
    out += '>';
  }
}

}  // namespace

std::string TXnTagUtils::SetTagData(std::string_view TagName, std::string_view Data,
                                    bool TagClose) const {
  std::string out = "<";
  out.append(TagName);
  // Entries go out as stored, since AddPrepAttr has already quoted and coded them; coding them
  // again here would apply it twice.
  for (const std::string& attr : prepared_) {
    out += ' ';
    out += attr;
  }
  FinishData(out, TagName, Data, TagClose);
  return out;
}

std::string TXnTagUtils::SetTagData(std::string_view TagName, std::string_view Data, bool TagClose,
                                    const std::vector<std::string>* Attrs) const {
  std::string out;
  // Elements nest: the data is often a large piece built before.
  size_t attrs_size = 0;
  if (Attrs) {
    // The 3 covers the blank and two quotes: id=5 takes 4 bytes and is written with 7. This is an
    // estimate, as coding can lengthen a value, and the string then grows by itself.
    for (const std::string& entry : *Attrs) attrs_size += entry.size() + 3;
  }
  out.reserve(2 * TagName.size() + attrs_size + Data.size() + 6);
  out += '<';
  out.append(TagName);
  // A local copy, so that a placeholder switches quotes off for the rest of this element and not
  // for later calls.
  bool quoted = quoted_;
  if (Attrs) {
    for (const std::string& entry : *Attrs) {
      // A placeholder among the attributes is expanded by the page server
      // into attribute text of its own, so neither it nor what follows may
      // stand between quotes.
      if (entry.rfind("<#", 0) == 0) quoted = false;
      out += ' ';
      // The first "=" splits the entry, so href=a=b has the name href and the value a=b.
      const size_t equals = entry.find('=');
      if (equals == std::string::npos) {
        out += entry;
        continue;
      }
      const std::string_view quote = quoted ? "\"" : "";
      out.append(entry, 0, equals + 1);
      out.append(quote);
      out += DataValue(std::string_view(entry).substr(equals + 1));
      out.append(quote);
    }
  }
  FinishData(out, TagName, Data, TagClose);
  return out;
}

void TXnTagUtils::FinishData(std::string& out, std::string_view TagName, std::string_view Data,
                             bool TagClose) const {
  // Uncoded data goes in as it is, without a copy of its own.
  if (!(http_code_ & (xnhedMnemo | xnhedEncode))) {
    FinishElement(out, TagName, Data, TagClose);
  } else {
    // The string DataValue returns lives until this call ends, long enough for FinishElement to
    // append it through its view.
    FinishElement(out, TagName, DataValue(Data), TagClose);
  }
}

std::string TXnTagUtils::SetTagData(std::string_view TagName, std::string_view Data,
                                    const std::vector<std::string>& Attrs, bool TagClose) const {
  return SetTagData(TagName, Data, TagClose, &Attrs);
}

std::string TXnTagUtils::GetTagData(TXnTagSource Src, std::string_view HtmlTag, int TagPosition) {
  return GetTagData(Src, HtmlTag, TagPosition, tag_exclude_);
}

std::string TXnTagUtils::GetTagData(TXnTagSource Src, std::string_view HtmlTag, int TagPosition,
                                    bool TagExclude) {
  if (Src.Text().empty() || HtmlTag.empty() || HtmlTag.front() == '/') return {};
  // The reference may point to the working copy, which the next read of another plain text
  // replaces, so the result is copied out before returning.
  const TXnTagText& text = Indexed(Src);
  const std::optional<TXnTagSpan> span = text.Find(HtmlTag, TagPosition);
  if (!span) return {};
  const std::string_view all = text.Text();
  // In <a x=1>hi</a> the span is start 0, open_end 7, data_end 9, end 13: excluding the tag gives
  // bytes 7 to 8, "hi", otherwise all 13 bytes are returned.
  return Decoded(TagExclude ? all.substr(span->open_end, span->data_end - span->open_end)
                            : all.substr(span->start, span->end - span->start));
}

// The types of the last two arguments pick the overload, so pass a real bool and a real int; two
// ints make the call ambiguous.
std::string TXnTagUtils::GetTagData(TXnTagSource Src, std::string_view HtmlTag, bool TagExclude,
                                    int TagPosition) {
  return GetTagData(Src, HtmlTag, TagPosition, TagExclude);
}

std::string TXnTagUtils::GetTagAttr(TXnTagSource Src, std::string_view HtmlTag, int TagPosition,
                                    std::string_view AttrName) {
  if (AttrName.empty() || Src.Text().empty() || HtmlTag.empty() || HtmlTag.front() == '/')
    return {};
  const TXnTagText& text = Indexed(Src);
  const std::optional<TXnTagSpan> span = text.Find(HtmlTag, TagPosition);
  if (!span) return {};
  const std::string_view opening =
      std::string_view(text.Text()).substr(span->start, span->open_end - span->start);
  // With ignore_case_ on, asking for ID looks for id, so an attribute spelled ID in the text is
  // not found.
  return Decoded(FindTagAttr(opening, ignore_case_ ? LowerAscii(AttrName) : std::string(AttrName)));
}

std::string TXnTagUtils::GetTagAttr(TXnTagSource Src, std::string_view HtmlTag,
                                    std::string_view AttrName, int TagPosition) {
  return GetTagAttr(Src, HtmlTag, TagPosition, AttrName);
}

std::string TXnTagUtils::SetFieldString(TXnTagSource Source, std::string_view HtmlTag, int Indx,
                                        std::string_view AttrName) {
  return GetTagAttr(Source, HtmlTag, Indx, AttrName);
}

bool TXnTagUtils::SetFieldBoolean(TXnTagSource Source, std::string_view HtmlTag, int Indx,
                                  std::string_view AttrName) {
  return GetTagAttr(Source, HtmlTag, Indx, AttrName) == "1";
}

int TXnTagUtils::SetFieldInteger(TXnTagSource Source, std::string_view HtmlTag, int Default,
                                 int Indx, std::string_view AttrName) {
  const std::string value = GetTagAttr(Source, HtmlTag, Indx, AttrName);
  // With Default 7, a missing or empty attribute gives 7, "12" gives 12 and "abc" gives 0, not 7.
  return value.empty() ? Default : StringToInt(value);
}

int TXnTagUtils::GetTagCount(std::string_view Src, std::string_view HtmlTag) {
  std::string pattern = "<";
  pattern.append(HtmlTag);
  // The blank ends the name, so that looking for a does not count <ab x=1>; it also leaves out
  // <a>.
  pattern += ' ';
  return pattern_count_.GetPatternCount(Src, pattern);
}

int TXnTagUtils::GetFirstLevelTagCount(std::string_view Src, std::string_view HtmlTag) const {
  return CountFirstLevelTags(Src, HtmlTag);
}

void TXnTagUtils::DeleteTag(std::string& Src, std::string_view HtmlTag, int TagPosition) {
  if (Src.empty() || HtmlTag.empty() || HtmlTag.front() == '/') return;
  // The span holds offsets into an equal copy of Src, so they fit Src until the erase. Afterwards
  // the later elements move down one position, and the next read of Src indexes the changed text
  // anew.
  const std::optional<TXnTagSpan> span = Indexed(TXnTagSource(Src)).Find(HtmlTag, TagPosition);
  if (span) Src.erase(span->start, span->end - span->start);
}

void TXnTagUtils::GetTagsList(std::string_view Src, std::vector<std::string>& HtmlTags) const {
  HtmlTags = ListTagNames(Src);
}

void TXnTagUtils::ClearTags(std::string& Text, const std::vector<std::string>& Names) const {
  ClearTagsFromText(Text, Names);
}

const TXnTagText& TXnTagUtils::Indexed(const TXnTagSource& src) {
  if (src.Indexed()) return *src.Indexed();
  // Comparing the content, not the address, notices a caller's string that was changed in place.
  // Assigning drops the old index together with the old text.
  if (last_.Text() != src.Text()) last_ = TXnTagText(std::string(src.Text()));
  return last_;
}

std::string TXnTagUtils::Decoded(std::string_view text) const {
  if (http_code_ & xnhedDecode) return coder_.HttpDecoder(text);
  return std::string(text);
}

std::string TXnTagUtils::PreparedValue(std::string_view value) const {
  std::string out(value);
  if (out.empty()) return out;
  // The order matters when both codes are set: escaping here sees the URL-encoded text, whereas
  // DataValue escapes first and then encodes the entities too, so the two are not interchangeable.
  if (http_code_ & xnhedEncode) out = coder_.HttpEncoder(out);
  if (http_code_ & xnhedMnemo) out = coder_.HttpMnemo(out);
  return out;
}

std::string TXnTagUtils::DataValue(std::string_view value) const {
  std::string out(value);
  if (out.empty()) return out;
  if (http_code_ & xnhedMnemo) out = coder_.HttpMnemo(out);
  if (http_code_ & xnhedEncode) out = coder_.HttpEncoder(out);
  return out;
}

}  // namespace lumen
