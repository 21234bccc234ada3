#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/http_coder.h"
#include "foundation/pattern_count.h"
#include "foundation/tag_reader.h"

namespace lumen {

// Coding applied by TXnTagUtils to attribute values and element data.
enum TXnHttpED : unsigned {
  xnhedDecode = 1u << 0,  // URL-decode what is read
  xnhedEncode = 1u << 1,  // URL-encode what is written
  xnhedMnemo = 1u << 2,   // write '"', '&', '<', '>' as HTML entities
};
using TXnHttpEDs = unsigned;  // a set of TXnHttpED bits

// The text a reader works on: any text, read through the reader's working
// copy of the last text it was given, or a TXnTagText, whose own index is used
// directly. Holds a reference only; it must not outlive the call.
class TXnTagSource {
 public:
  TXnTagSource(std::string_view text) : text_(text) {}
  TXnTagSource(const std::string& text) : text_(text) {}
  TXnTagSource(const char* text) : text_(text ? std::string_view(text) : std::string_view()) {}
  TXnTagSource(const TXnTagText& indexed) : text_(indexed.Text()), indexed_(&indexed) {}

  std::string_view Text() const { return text_; }
  const TXnTagText* Indexed() const { return indexed_; }

 private:
  std::string_view text_;
  const TXnTagText* indexed_ = nullptr;
};

// Writer and reader of object data strings: elements written "<" + name, a
// blank and an attribute for each prepared attribute, ">", the data and
// "</" + name + ">"; attribute values in double quotes.
//
// Reading never fails: a missing element or attribute or a bad position gives
// empty text. Reading all elements of a long text by position is cheap when
// the caller passes a TXnTagText built once; a plain text is compared with
// the working copy of the last one read, and its index reused when equal.
// Values are written unescaped unless HttpCode says otherwise: the format has
// no escape, so data must not hold the tags of its own element.
// Not safe for concurrent use (the working copy changes on every read).
class TXnTagUtils {
 public:
  TXnTagUtils() = default;

  // Reading gives the element's data (on) or the whole element from its "<"
  // to the end of its closing tag (off). Default on.
  bool TagExclude() const { return tag_exclude_; }
  void SetTagExclude(bool value) { tag_exclude_ = value; }
  // Attribute names are looked up lower-cased (the text is not). Default on.
  bool IgnoreCase() const { return ignore_case_; }
  void SetIgnoreCase(bool value) { ignore_case_ = value; }
  // Attribute values are written between double quotes. Default on.
  bool Quoted() const { return quoted_; }
  void SetQuoted(bool value) { quoted_ = value; }
  // Default empty.
  TXnHttpEDs HttpCode() const { return http_code_; }
  void SetHttpCode(TXnHttpEDs value) { http_code_ = value; }

  // --- Writing ---

  // Appends AttrName + "=" + value to the prepared attributes, the value
  // between quotes when Quoted, URL-encoded (xnhedEncode) and then
  // HTML-escaped (xnhedMnemo); an empty value stays empty. A name may occur
  // twice. Returns the new number of prepared attributes.
  int AddPrepAttr(std::string_view AttrName, std::string_view Value);
  // Appends `AttrText` unchanged (a bare attribute or a placeholder).
  int AddPrepAttr(std::string_view AttrText);
  void ClearPrepTagAttr() { prepared_.clear(); }
  int GetPrepTagAttrCount() const { return static_cast<int>(prepared_.size()); }
  // AddPrepAttr(AttrName, AttrValue) when B is true.
  void PrepBoolean(bool B, std::string_view AttrName, std::string_view AttrValue);
  // AddPrepAttr(AttrName, decimal I) unless I == Ignore, never coded.
  void PrepInteger(int I, std::string_view AttrName, int Ignore);
  // AddPrepAttr(AttrName, Str) when Str is not empty.
  void PrepString(std::string_view Str, std::string_view AttrName);

  // "<" + TagName, " " + each prepared attribute, ">" (" />" when Data is empty
  // and TagClose is false), Data (HTML-escaped with xnhedMnemo, then
  // URL-encoded with xnhedEncode), and "</" + TagName + ">" when TagClose.
  // With Data and TagClose false the element is left open for the caller to
  // finish. The prepared attributes stay; callers clear them.
  std::string SetTagData(std::string_view TagName, std::string_view Data, bool TagClose) const;
  // The same with the attributes taken from `Attrs` (may be null) instead of
  // the prepared list: an entry without "=" is written bare; name=value is
  // written with the value quoted as Quoted says, HTML-escaped (xnhedMnemo)
  // and then URL-encoded (xnhedEncode). From the first entry that begins with
  // "<#" (a placeholder) on, entries are written without quotes.
  std::string SetTagData(std::string_view TagName, std::string_view Data, bool TagClose,
                         const std::vector<std::string>* Attrs) const;
  std::string SetTagData(std::string_view TagName, std::string_view Data,
                         const std::vector<std::string>& Attrs, bool TagClose) const;

  // --- Reading (positions 1-based; below 1 acts as 1) ---

  // The data of the TagPosition-th HtmlTag element of Src (the whole element
  // when TagExclude is off), URL-decoded with xnhedDecode. Empty when Src or
  // HtmlTag is empty, HtmlTag begins with "/", or there is no such element.
  std::string GetTagData(TXnTagSource Src, std::string_view HtmlTag, int TagPosition);
  // The same with `TagExclude` for this call only (both argument orders).
  std::string GetTagData(TXnTagSource Src, std::string_view HtmlTag, int TagPosition,
                         bool TagExclude);
  std::string GetTagData(TXnTagSource Src, std::string_view HtmlTag, bool TagExclude,
                         int TagPosition);
  // The value of attribute AttrName in the opening tag of that element,
  // without its quotes, URL-decoded with xnhedDecode; empty when AttrName is
  // empty or the element or attribute is missing (both argument orders).
  std::string GetTagAttr(TXnTagSource Src, std::string_view HtmlTag, int TagPosition,
                         std::string_view AttrName);
  std::string GetTagAttr(TXnTagSource Src, std::string_view HtmlTag, std::string_view AttrName,
                         int TagPosition);
  // GetTagAttr.
  std::string SetFieldString(TXnTagSource Source, std::string_view HtmlTag, int Indx,
                             std::string_view AttrName);
  // True exactly when the attribute is "1".
  bool SetFieldBoolean(TXnTagSource Source, std::string_view HtmlTag, int Indx,
                       std::string_view AttrName);
  // Default when the attribute is missing or empty; its integer value, or 0
  // when it is not an integer.
  int SetFieldInteger(TXnTagSource Source, std::string_view HtmlTag, int Default, int Indx,
                      std::string_view AttrName);

  // Occurrences of "<" + HtmlTag + " " in Src (elements without attributes
  // are not counted); -1 for an empty Src.
  int GetTagCount(std::string_view Src, std::string_view HtmlTag);
  // The number of HtmlTag elements not nested in another HtmlTag element.
  int GetFirstLevelTagCount(std::string_view Src, std::string_view HtmlTag) const;
  // Removes the TagPosition-th HtmlTag element with all it holds from Src;
  // Src stays as it is when there is none, Src or HtmlTag is empty, or
  // HtmlTag begins with "/".
  void DeleteTag(std::string& Src, std::string_view HtmlTag, int TagPosition);
  // Fills HtmlTags with the distinct element names of Src (ListTagNames).
  void GetTagsList(std::string_view Src, std::vector<std::string>& HtmlTags) const;
  // Page server: strips the elements named in Names from Text, each closing
  // tag becoming a blank (ClearTagsFromText).
  void ClearTags(std::string& Text, const std::vector<std::string>& Names) const;

 private:
  // The indexed form of Src: its own, or the working copy made equal to it.
  const TXnTagText& Indexed(const TXnTagSource& src);
  std::string Decoded(std::string_view text) const;
  // Value coding of the prepared-attribute writer.
  std::string PreparedValue(std::string_view value) const;
  // Coding of element data and of list-form attribute values.
  std::string DataValue(std::string_view value) const;
  // Appends the coded Data and the end of the element (SetTagData).
  void FinishData(std::string& out, std::string_view TagName, std::string_view Data,
                  bool TagClose) const;

  bool tag_exclude_ = true;
  bool ignore_case_ = true;
  bool quoted_ = true;
  TXnHttpEDs http_code_ = 0;
  std::vector<std::string> prepared_;
  TXnHttpCoder coder_;
  TPatternCount pattern_count_;
  TXnTagText last_;  // working copy of the last plain text read, with its index
};

}  // namespace lumen
