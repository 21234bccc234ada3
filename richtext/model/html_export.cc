// HTML export and plain text of a document.

#include <algorithm>
#include <optional>

#include "foundation/tag_utils.h"
#include "foundation/web_color.h"
#include "platform/canvas/code_page.h"
#include "richtext/model/html_attrs.h"
#include "richtext/model/marker_item.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xn_data.h"

namespace lumen {
namespace {

// Drops one leading dot, so ".note" becomes "note". The result is a view into the caller's
// characters and must not outlive them.
std::string_view WithoutDot(std::string_view name) {
  if (!name.empty() && name.front() == '.') name.remove_prefix(1);
  return name;
}

const char* FormatElement(TXNParaFormat format) {
  static const char* const kNames[] = {"body", "p", "h1", "h2", "h3", "h4", "h5", "h6", "pre"};
  // The names stand in the order of the stored ordinals. The enumeration is unsigned, so the upper
  // bound alone keeps the index inside the table.
  return format <= xnprfPre ? kNames[format] : "body";
}

// The opening and closing tags of a paragraph format; empty for none.
std::string OpenTag(TXNParaFormat format, std::string_view para_class) {
  // FormatElement answers "body" for these values, so without this test a body tag would land in
  // the middle of the page.
  if (format == xnprfNone || format > xnprfPre) return {};
  std::string tag = std::string("<") + FormatElement(format);
  if (!para_class.empty()) tag += " class=\"" + XnHtmlEscape(WithoutDot(para_class)) + "\"";
  return tag + ">";
}

std::string CloseTag(TXNParaFormat format) {
  if (format == xnprfNone || format > xnprfPre) return {};
  return std::string("</") + FormatElement(format) + ">";
}

// Inline items are gathered into runs by ParagraphExport. Other items write their own HTML through
// SaveToHTMLString and end the current run.
bool IsInline(const TCustomXNItemInfo& item) {
  return item.IsText() || item.FStyleNo == kXnStyleCharacter || item.FStyleNo == kXnStyleQueryField;
}

// A link with id 0 counts as no link, so callers need to test only the pointer.
const TXnHtmlLink* LinkOf(const TCustomXNItemInfo& item) {
  const TXnHtmlLink* link = item.GetHtmlLink();
  return link && link->FLinkId != 0 ? link : nullptr;
}

void AddCss(TXnIntegerList& css, int id) {
  if (id > 0) css.AddUnique(id);
}

// Class, title, id and access key of a field style after a link's own.
void PrepLinkStyle(TXnTagUtils& tu, const TXnFieldStyle& style) {
  tu.PrepString(XnHtmlEscape(style.FStyleClassName), "class");
  tu.PrepString(XnHtmlEscape(style.FTitle), "title");
  tu.PrepString(XnHtmlEscape(style.FId), "id");
  if (style.FAccessKey != 0) tu.AddPrepAttr("accesskey", XnHtmlEscape(std::string(1, style.FAccessKey)));
}

std::string LinkElement(const TXnHtmlLink& link, const TXnFieldStyle& style, std::string_view content) {
  TXnTagUtils tu;
  // This call clears the prepared attributes first, so the style's attributes have to be added
  // after it. The content is HTML already and is not escaped again.
  link.GetLinkParams(tu, true);
  PrepLinkStyle(tu, style);
  return tu.SetTagData("a", content, true);
}

// The characters between the first "<Name>" and "</Name>" of the trimmed
// text, enclosed in those tags again; empty when either is missing.
std::string GetEditAreaText(std::string_view Name, std::string_view Text) {
  const size_t first = Text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  Text = Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
  const std::string open = "<" + std::string(Name) + ">";
  const std::string close = "</" + std::string(Name) + ">";
  const size_t start = Text.find(open);
  if (start == std::string_view::npos) return {};
  // The closing tag is sought only behind the opening one, so the length below cannot go negative.
  // For the name "a" and the text "x<a>hi</a>y", start is 1 and end is 6; the 2 characters from
  // position 4 are "hi", and the result is "<a>hi</a>".
  const size_t end = Text.find(close, start + open.size());
  if (end == std::string_view::npos) return {};
  return open + std::string(Text.substr(start + open.size(), end - start - open.size())) + close;
}

}  // namespace

void TXNBreakItemInfo::SaveToHTMLString(int& CssId, std::string& Html) {
  CssId = FFieldStyle.FStyleTabId > 0 ? FFieldStyle.FStyleTabId : 0;
  TXnTagUtils tu;
  if (FLineHeight != -1 && FLineHeight != 2) tu.AddPrepAttr("size", std::to_string(FLineHeight));
  // The width is left out only when the value is -1 and the measure is the default one. A width of
  // 50 with the percent measure is written as "50%".
  if (!(FLineWidth == -1 && FLWMeasure == xnhtmlmDefault)) {
    tu.AddPrepAttr("width", std::to_string(FLineWidth) + (FLWMeasure == xnhtmlmPercent ? "%" : ""));
  }
  static const char* const kAligns[] = {nullptr, "left", "center", "right"};
  if (FRuleHAlign >= 1 && FRuleHAlign <= 3) tu.AddPrepAttr("align", kAligns[FRuleHAlign]);
  tu.PrepString(XnHtmlEscape(FFieldStyle.FStyleClassName), "class");
  if (FColor != clNone) tu.AddPrepAttr("style='color:" + TXnWebColor().WinToWeb(FColor) + "'");
  if (FNoShade) tu.AddPrepAttr("noshade");
  Html = tu.SetTagData("hr", "", false);
}

namespace {

// One paragraph's export state.
class ParagraphExport {
 public:
  // Segment 0 exists from the start because Other appends to the last segment, even when no text
  // came before. The styles are seeded from the paragraph's first item; last_style_ takes only its
  // CSS table id, so a first inline item that differs merely closes an empty run.
  ParagraphExport(TCustomXNData& data, TXnIntegerList& css, const TCustomXNItemInfo& first)
      : data_(data), css_(css) {
    segments_.push_back({});
    classes_.push_back(first.FFieldStyle.FStyleParaClass);
    last_style_.FStyleTabId = first.FFieldStyle.FStyleTabId;
    para_style_.FStyleTabId = first.FFieldStyle.FStyleTabId;
    para_style_.FStyleParaClass = first.FFieldStyle.FStyleParaClass;
    para_style_.FStyleParaFormat = first.FFieldStyle.FStyleParaFormat;
  }

  // Items from `first` to the paragraph's end; answers the next start.
  int Run(int first) {
    const int count = data_.GetItemCount();
    int j = first;
    for (; j < count; ++j) {
      // The first item is itself a paragraph start. Without the j > first test the loop would stop
      // at once, answer the same index, and the caller's loop would never advance.
      if (j > first && data_.IsParaStart(j)) break;
      TCustomXNItemInfo& item = *data_.GetItem(j);
      const std::string br = item.GetBR() ? "<br />" : "";
      if (IsInline(item)) {
        Inline(item, j, br);
        continue;
      }
      // The pending text must become a segment before the object's HTML is appended, or the object
      // would come out ahead of the text that precedes it.
      CloseRun();
      int css = 0;
      std::string html;
      item.SaveToHTMLString(css, html);
      AddCss(css_, css);
      Other(item, j, first, br, html);
      // After an object the comparison starts again from the paragraph's own style, not from that
      // of the text before the object.
      last_style_ = para_style_;
    }
    // Text that ends the paragraph is still in run_ here and would be lost without this call.
    CloseRun();
    return j;
  }

  // Joins the segments in order. Segment 0 never gets a span; a later one gets it only when its
  // class differs from the paragraph's. In a paragraph of class "note", a run of class "note"
  // stays bare, while one of class "hot" is wrapped in a span.
  std::string Content() const {
    std::string out = segments_[0];
    const std::string_view para_class = WithoutDot(para_style_.FStyleParaClass);
    for (size_t s = 1; s < segments_.size(); ++s) {
      const std::string_view cls = classes_[s];
      if (!cls.empty() && cls != para_class) {
        out += "<span class=\"" + XnHtmlEscape(cls) + "\">" + segments_[s] + "</span>";
      } else {
        out += segments_[s];
      }
    }
    return out;
  }

 private:
  // Typed text is escaped here, but a character item's FHtmlCharacter is already HTML and goes out
  // as stored; escaping it would turn the ampersand of a reference into visible text. The cast
  // relies on the style number to tell the item's class.
  std::string InlineText(const TCustomXNItemInfo& item, int j) const {
    if (item.IsText()) {
      const std::string& text = data_.GetItemText(j);
      if (item.FItemOptions.Contains(xnioUnicode)) return UnicodeHtml(text);
      return XnHtmlEscape(text);
    }
    if (item.FStyleNo == kXnStyleCharacter) return static_cast<const TXnHtmlCharacterInfo&>(item).FHtmlCharacter;
    return QueryTypePlaceholder(item.FFieldStyle);
  }

  // A Unicode item's text in the page's code page; a character the page
  // lacks becomes a character reference, which every browser reads back.
  std::string UnicodeHtml(std::string_view raw) const {
    std::u16string wide;
    wide.reserve(raw.size() / 2);
    // Each character is two bytes, low byte first: 0x41 0x00 gives U+0041. An odd byte at the end
    // is ignored.
    for (size_t c = 0; c + 1 < raw.size(); c += 2) {
      const auto unit = static_cast<char16_t>(static_cast<unsigned char>(raw[c]) |
                                              (static_cast<unsigned char>(raw[c + 1]) << 8));
      if (unit < 0x80) {
        // Markup characters are escaped here: the references below must not be.
        for (char e : XnHtmlEscape(std::string(1, static_cast<char>(unit)))) wide.push_back(static_cast<char16_t>(e));
      } else {
        wide.push_back(unit);
      }
    }
    return Utf16ToCodePage(wide, static_cast<int>(data_.GetDefaultCodePage()), [](std::string& out, char32_t ch) {
      // Called for a character that the code page lacks. U+20AC, for instance, is then written as
      // "&#8364;".
      out += "&#" + std::to_string(static_cast<uint32_t>(ch)) + ";";
    });
  }

  // Joins neighbouring inline items of the same style and link into one run, so that they share a
  // single span or anchor. "Same style" means equal CSS table id, class name, paragraph class and
  // paragraph format; title, id and access key are not compared.
  void Inline(const TCustomXNItemInfo& item, int j, const std::string& br) {
    const TXnHtmlLink* link = LinkOf(item);
    const std::string text = br + InlineText(item, j);
    if (item.FFieldStyle.IsSuchStyle(last_style_)) {
      // IsSuchLink is false for anything without a link id, so two items without a link need the
      // second half of the test to count as equal.
      const bool same_link = (link && last_link_ && last_link_->IsSuchLink(*link)) || (!link && !last_link_);
      if (same_link) {
        run_ += text;
        return;
      }
      CloseRun();
    } else {
      // CloseRun writes the old run with last_style_ and last_link_, so both may be replaced only
      // after it.
      CloseRun();
      last_style_ = item.FFieldStyle;
    }
    run_ = text;
    last_link_.reset();
    if (link) last_link_ = *link;
  }

  void Other(const TCustomXNItemInfo& item, int j, int first, const std::string& br, const std::string& html) {
    // This reference stays valid because nothing in this method adds a segment; a push_back here
    // would leave it dangling.
    std::string& last = segments_.back();
    if (const auto* area = dynamic_cast<const TXnEditAreaInfo*>(&item)) {
      if (area->FEditAreaMode == xneamLeftBord) {
        // The name is kept on the shared style sheet. The outermost export later uses it to cut
        // the area out of the finished page, so it must match the tag name sought by
        // GetEditAreaText.
        if (TXNRStyle* sheet = data_.GetXNStyle()) sheet->EditAreaStrings.push_back("editarea" + area->FAreaName);
        last += br + html;
        return;
      }
      if (area->FEditAreaMode == xneamTemplate) {
        const TXNParaFormat format = item.FFieldStyle.FStyleParaFormat;
        const bool starts = j == first;
        const bool ends = j + 1 >= data_.GetItemCount() || data_.IsParaStart(j + 1);
        // A template area takes the place of the paragraph's tags: the opening tag is written only
        // if the area is the paragraph's first item, the closing one only if it is the last. One
        // in the middle gets neither.
        last = (starts ? OpenTag(format, para_style_.FStyleParaClass) : "") + last + br + html +
               (ends ? CloseTag(format) : "");
        return;
      }
      last += br + html;
      return;
    }
    if (item.FStyleNo == kXnStyleImage) {
      // A linked image is wrapped in its anchor here, since it never goes through a run. The break
      // stays outside the anchor.
      if (const TXnHtmlLink* link = LinkOf(item)) {
        last += br + LinkElement(*link, item.FFieldStyle, html);
        return;
      }
    }
    last += br + html;
  }

  // Turns the pending run into a segment and does nothing when there is none. Each segment gets
  // exactly one entry in classes_, as Content reads both lists by the same index. A link's entry
  // is empty because the anchor already carries the class, and Content then adds no span.
  void CloseRun() {
    if (run_.empty()) return;
    if (last_link_) {
      segments_.push_back(LinkElement(*last_link_, last_style_, run_));
      classes_.emplace_back();
    } else {
      segments_.push_back(run_);
      classes_.emplace_back(WithoutDot(last_style_.FStyleClassName));
    }
    run_.clear();
  }

  TCustomXNData& data_;
  TXnIntegerList& css_;
  std::vector<std::string> segments_;
  std::vector<std::string> classes_;
  // Inline HTML gathered so far but not yet in segments_; it belongs to last_style_ and
  // last_link_.
  std::string run_;
  TXnFieldStyle last_style_;
  // Holds only the first item's CSS table id, paragraph class and paragraph format; the other
  // values stay as created.
  TXnFieldStyle para_style_;
  std::optional<TXnHtmlLink> last_link_;
};

}  // namespace

// Writes the document paragraph by paragraph, opening and closing lists where the list type
// changes. The iteration count on the style sheet tells the outermost export (0) from one started
// while a paragraph is being written. Only the outermost one resets the edit area names and cuts
// the areas out at the end.
void TCustomXNData::SaveToHtmlStringMiddle(TXnIntegerList& CssList, std::string& Html) {
  ExportScope exporting(*this);
  TXNRStyle* sheet = GetXNStyle();
  if (sheet && sheet->MiddleHtmlIteration() == 0) sheet->EditAreaStrings.clear();
  std::string out;
  TXNListType last_type = xnlsNone;
  std::string closing;
  int i = 0;
  while (i < GetItemCount()) {
    // Nothing precedes the first item, so a break there has no use. The flag is removed from the
    // document itself, not just from the output.
    if (i == 0 && GetItem(0)->GetBR()) {
      GetItem(0)->SetBR(false);
      GetItem(0)->AutoSetItemParaState();
    }
    TCustomXNItemInfo& first = *GetItem(i);
    bool list_item = false;
    TXNListType type = xnlsNone;
    if (first.FStyleNo == kXnStyleMarker) {
      // A marker without level information is exported as an ordinary paragraph, which also closes
      // an open list.
      if (const TXNListLevel* level = static_cast<TXNMarkerItemInfo&>(first).GetLevelInfo(sheet)) {
        list_item = true;
        type = level->ListType;
      }
    }
    // Tags are written only when the type changes. Two bullet paragraphs followed by a decimal one
    // give one "<ul>" before the first and "</ul><ol>" before the third.
    if (type != last_type) {
      out += closing;
      closing.clear();
      last_type = type;
      // Indexed by the list type's ordinal; the range test below keeps the null entries from being
      // used.
      static const char* const kOlTypes[] = {nullptr, nullptr, nullptr, nullptr, "a", "A", "i", "I"};
      if (type == xnlstBullet) {
        out += "<ul>";
        closing = "</ul>";
      } else if (type == xnlstDecimal) {
        out += "<ol>";
        closing = "</ol>";
      } else if (type >= xnlstLowerAlpha && type <= xnlstUpperRoman) {
        out += std::string("<ol type=\"") + kOlTypes[type] + "\">";
        closing = "</ol>";
      }
    }
    // These paragraphs get no element from their format, whatever it is; "body" means that no
    // format tag is written. A table counts only when it comes right after an edit area.
    const bool body_kind = first.FStyleNo == kXnStyleEditArea || first.FStyleNo == kXnStyleBreak ||
                           (first.FStyleNo == kXnStyleTable && i > 0 && GetItemStyle(i - 1) == kXnStyleEditArea);
    const std::string element = body_kind ? "body" : FormatElement(first.FFieldStyle.FStyleParaFormat);
    if (sheet) sheet->SetMiddleHtmlIteration(sheet->MiddleHtmlIteration() + 1);
    AddCss(CssList, first.FFieldStyle.FStyleTabId);
    ParagraphExport paragraph(*this, CssList, first);
    int next = i;
    try {
      next = paragraph.Run(i);
    } catch (...) {
      // The count is shared through the style sheet, so it has to be restored before the exception
      // leaves. Otherwise the next export would take itself for a nested one and keep the old edit
      // area names.
      if (sheet) sheet->SetMiddleHtmlIteration(sheet->MiddleHtmlIteration() - 1);
      throw;
    }
    if (sheet) sheet->SetMiddleHtmlIteration(sheet->MiddleHtmlIteration() - 1);
    const std::string content = paragraph.Content();
    const std::string para_class = XnHtmlEscape(WithoutDot(first.FFieldStyle.FStyleParaClass));
    const std::string class_attr = para_class.empty() ? "" : " class=\"" + para_class + "\"";
    // Without a format the content stands bare, or in a "p" when there is a paragraph class to
    // carry. In a list the "li" carries that class instead.
    if (element == "body") {
      if (!para_class.empty()) {
        out += list_item ? "<li" + class_attr + ">" + content + "</li>" : "<p" + class_attr + ">" + content + "</p>";
      } else {
        out += list_item ? "<li>" + content + "</li>" : content;
      }
    } else {
      const std::string block = "<" + element + class_attr + ">" + content + "</" + element + ">";
      out += list_item ? "<li>" + block + "</li>" : block;
    }
    i = next;
  }
  // A list that runs to the end of the document has seen no change of type, so its closing tag is
  // still due.
  out += closing;
  // With a template in use, only the named edit areas of the finished HTML are kept, in the order
  // they were met. If none is found, the placeholder "<#empty>" takes the place of the whole page.
  if (sheet && sheet->MiddleHtmlIteration() == 0 && sheet->UseTemplate && !sheet->IsTemplate) {
    std::string areas;
    for (const std::string& name : sheet->EditAreaStrings) areas += GetEditAreaText(name, out);
    Html = areas.empty() ? "<#empty>" : areas;
    return;
  }
  Html = std::move(out);
}

// Appends to Stream and never clears it. An empty range is a success; an exception gives false,
// and what was appended before it stays in Stream.
bool TCustomXNData::SaveTextToStream(std::string_view Path, std::string& Stream, int LineWidth,
                                     bool SelectionOnly, bool TextOnly, bool Unicode) {
  (void)Path;
  ExportScope exporting(*this);
  try {
    int first = -1, last = -1, start_offs = 0, end_offs = 0;
    XNFGetLimits(SelectionOnly, first, last, start_offs, end_offs);
    if (first < 0 || last < first || first >= GetItemCount()) return true;
    const int code_page = static_cast<int>(GetDefaultCodePage());
    // Appends bytes in the output encoding. "wide" says that the bytes are UTF-16, low byte first;
    // otherwise cp names their code page, which matters only for Unicode output, as narrow bytes
    // are otherwise copied unchanged.
    auto put = [&](std::string_view bytes, int cp, bool wide) {
      if (Unicode) {
        std::u16string text;
        if (wide) {
          text.resize(bytes.size() / 2);
          for (size_t c = 0; c < text.size(); ++c) {
            text[c] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * c]) |
                                            (static_cast<unsigned char>(bytes[2 * c + 1]) << 8));
          }
        } else {
          text = CodePageToUtf16(bytes, cp);
        }
        for (char16_t c : text) {
          Stream += static_cast<char>(c & 0xFF);
          Stream += static_cast<char>(c >> 8);
        }
      } else if (wide) {
        std::u16string text(bytes.size() / 2, u'\0');
        for (size_t c = 0; c < text.size(); ++c) {
          text[c] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * c]) |
                                          (static_cast<unsigned char>(bytes[2 * c + 1]) << 8));
        }
        Stream += Utf16ToCodePage(text, code_page);
      } else {
        Stream += bytes;
      }
    };
    // Part [from, to) of item n in characters (text) or its plain text.
    auto item_part = [&](int n, int from, int to) {
      const TCustomXNItemInfo& item = *GetItem(n);
      if (!item.IsText()) {
        if (to <= from) return;
        if (TextOnly && !item.GetBoolValue(xnbpAlwaysInText)) return;
        const bool wide = Unicode && item.GetBoolValue(xnbpCanSaveUnicode);
        put(item.AsText(LineWidth, this, GetItemText(n), TextOnly, wide), code_page, wide);
        return;
      }
      const bool wide = item.FItemOptions.Contains(xnioUnicode);
      const size_t unit = wide ? 2 : 1;
      const std::string& text = GetItemText(n);
      const size_t chars = text.size() / unit;
      // Offsets count from 1 and "to" is exclusive, so 1 to 3 means the first two characters:
      // bytes 0 to 2, or 0 to 4 in a Unicode item. Both ends are clamped to the text's length.
      const size_t a = std::min(chars, static_cast<size_t>(std::max(from - 1, 0)));
      const size_t b = std::min(chars, static_cast<size_t>(std::max(to - 1, 0)));
      if (b > a) put(std::string_view(text).substr(a * unit, (b - a) * unit), GetStyleCodePage(item.FStyleNo), wide);
    };
    if (SelectionOnly) {
      // A selection that starts behind a list marker still gets the marker's text in front, so
      // that the first line reads like the ones after it.
      const int line_start = GetFirstParaItem(first);
      if (IsParaMarker(line_start) && line_start != first) {
        const TCustomXNItemInfo& marker = *GetItem(line_start);
        put(marker.AsText(LineWidth, this, GetItemText(line_start), TextOnly, false), code_page, false);
      }
    }
    // With a single item both offsets apply to it; the code below would run the first part to the
    // item's end.
    if (first == last) {
      item_part(first, start_offs, end_offs);
      return true;
    }
    item_part(first, start_offs, GetOffsAfterItem(first));
    for (int n = first + 1; n <= last; ++n) {
      // The line break goes before an item that starts a new line, so the text gets no break at
      // its end.
      if (!GetItem(n)->GetSameAsPrev()) put("\r\n", code_page, false);
      item_part(n, GetOffsBeforeItem(n), n == last ? end_offs : GetOffsAfterItem(n));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace lumen
