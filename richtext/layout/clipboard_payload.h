#pragma once

// What a copy puts on the clipboard, kept apart from any clipboard: the view
// hands it to the platform, tests read its bytes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/canvas_types.h"

namespace lumen {

enum TXNClipboardFormat : unsigned char {
  xncfVellumFormat,  // "Vellum Format": a 32-bit little-endian length, then XNF text
  xncfText,          // text in the document's default code page
  xncfUnicodeText,   // UTF-16 (little-endian) text with two zero bytes after it
  xncfImage,         // the picture of one selected item, in Image
};

// The name the editor's own format is registered under.
inline constexpr const char* kXnVellumFormatName = "Vellum Format";

struct TXNClipboardEntry {
  TXNClipboardFormat Format;
  std::string Bytes;
  CanvasImage Image;  // xncfImage only
};

struct TXNClipboardPayload {
  std::vector<TXNClipboardEntry> Entries;
  // The bytes of a format; nullptr when the copy did not put it.
  const std::string* Find(TXNClipboardFormat Format) const {
    for (const TXNClipboardEntry& e : Entries)
      if (e.Format == Format) return &e.Bytes;
    return nullptr;
  }
  // The picture a copy put; null when it put none.
  const CanvasImage* FindImage() const {
    for (const TXNClipboardEntry& e : Entries)
      if (e.Format == xncfImage) return &e.Image;
    return nullptr;
  }
};

// The "Vellum Format" block of XNF text.
std::string XN_PackVellumFormat(std::string_view XNF);
// The XNF text of a block read from the clipboard. The length word comes
// from outside: only the bytes present are taken, and a block shorter than
// its length word gives nothing.
std::string XN_UnpackVellumFormat(std::string_view Block);

}  // namespace lumen
