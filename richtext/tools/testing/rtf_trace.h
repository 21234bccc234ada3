#pragma once

// A recording owner of the RTF reader: every event becomes one line of a
// trace, with the state the owner would read at that moment, and the read
// ends with "= <code>". Tests compare traces with goldens; the fuzz target
// and the mutation run use it to drive every event path.

#include <cstdio>
#include <string>
#include <string_view>

#include "richtext/tools/rtf/reader.h"

namespace lumen::rtf_testing {

inline const char* PositionName(TXNRTFPosition p) {
  return p == rtf_ts_ContinuePara ? "C" : p == rtf_ts_NewLine ? "L" : "P";
}

inline std::string Hex6(TColor c) {
  if (c == clNone) return "none";
  if (c == clWindowText) return "auto";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c) & 0xFFFFFFu);
  return buf;
}

// Printable ASCII as it is; anything else as \xHH.
inline std::string Bytes(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

inline std::string Units(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

// The character properties a run carries, defaults left out.
inline std::string CharLook(const TXNRTFCharProperties& c) {
  std::string out;
  auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
  if (c.FStyle.Contains(fsBold)) add("b");
  if (c.FStyle.Contains(fsItalic)) add("i");
  if (c.FStyle.Contains(fsUnderline)) add("ul");
  if (c.FStyle.Contains(fsStrikeOut)) add("strike");
  if (c.FStyleEx.Contains(rtf_fs_AllCaps)) add("caps");
  if (c.FSize != 12) add("fs" + std::to_string(c.FSize));
  if (c.FColor != clWindowText) add("cf" + Hex6(c.FColor));
  if (c.FBackColor != clNone) add("bg" + Hex6(c.FBackColor));
  if (c.FFontIndex != 0) add("f" + std::to_string(c.FFontIndex));
  if (c.FSScriptType != rtf_ss_Normal) add(c.FSScriptType == rtf_ss_Subscript ? "sub" : "super");
  if (c.FHidden) add("hidden");
  if (!c.FFontName.empty()) add("font=" + c.FFontName);
  return out;
}

inline std::string RowLook(TXNRTFRowProperties& row) {
  std::string out = "cells=" + std::to_string(row.FCellProps.Count());
  for (int i = 0; i < row.FCellProps.Count(); ++i) {
    const TXNRTFCellProperties& c = row.FCellProps.Get(i);
    out += " [" + std::to_string(c.FRightBoundaryTw);
    if (c.FHMerge) out += c.FHMerge == rtf_cm_First ? " hf" : " hm";
    if (c.FVMerge) out += c.FVMerge == rtf_cm_First ? " vf" : " vm";
    if (c.FColor != clNone) out += " bg" + Hex6(c.FColor);
    if (c.FBestWidth) out += " w" + std::to_string(c.FBestWidth);
    out += "]";
  }
  if (row.FBestWidth) out += " width=" + std::to_string(row.FBestWidth);
  if (row.FLeftTw) out += " left=" + std::to_string(row.FLeftTw);
  return out;
}

// Runs one read, recording every event. Unicode: whether the owner takes
// UTF-16 text. Pictures and header/footer events are recorded too.
struct Recorder {
  explicit Recorder(bool Unicode = true) {
    reader.OnNewText = [this](TXNRTFReader& r, const std::string& t, TXNRTFPosition p) {
      Line(std::string("text ") + PositionName(p) + " \"" + Bytes(t) + "\" " + CharLook(r.RTFState().FCharProps));
    };
    if (Unicode)
      reader.OnNewUnicodeText = [this](TXNRTFReader& r, const std::u16string& t, TXNRTFPosition p) {
        Line(std::string("utext ") + PositionName(p) + " \"" + Units(t) + "\" " + CharLook(r.RTFState().FCharProps));
      };
    reader.OnNewPicture = [this](TXNRTFReader&, TXNRTFPicture& pic, const CanvasImage& g, TXNRTFPosition p) {
      Line(std::string("picture ") + PositionName(p) + " type=" + std::to_string(pic.FType) +
           " bytes=" + std::to_string(pic.FData.size()) +
           (g.IsNull() ? std::string(" no graphic") : " " + std::to_string(g.Width()) + "x" + std::to_string(g.Height())));
    };
    reader.OnTable = [this](TXNRTFReader& r, TXNRTFTableEventKind k) {
      static const char* const kNames[] = {"table start", "table end", "row end", "cell end"};
      std::string line = kNames[k];
      if (k == xnf_tbl_RowEnd) line += " " + RowLook(r.RTFState().GetRowProps());
      Line(line);
    };
    reader.OnRequiredPageBreak = [this](TXNRTFReader&) { Line("page"); };
    reader.OnUpdateMarker = [this](TXNRTFReader&) { Line("marker"); };
    reader.OnHeaderFooter = [this](TXNRTFReader&, TXNRTFHeaderFooterType t, bool starting) {
      Line(std::string(t == rtf_hf_Header ? "header" : "footer") + (starting ? " start" : " end"));
    };
  }
  void Line(const std::string& s) {
    std::string l = s;
    while (!l.empty() && l.back() == ' ') l.pop_back();
    trace += l + "\n";
  }
  // The trace of reading Text, ending with the result code.
  std::string Read(std::string_view Text) {
    trace.clear();
    code = reader.ReadFromStream(Text);
    trace += "= " + std::to_string(code) + "\n";
    return trace;
  }

  TXNRTFReader reader;
  std::string trace;
  TXNRTFErrorCode code = rtf_ec_OK;
};

}  // namespace lumen::rtf_testing
