#include "platform/image/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace lumen {
namespace {

struct MemoryInput {
  const GifByteType* data;
  size_t size;
  size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), in->size - in->pos);
  std::memcpy(buffer, in->data + in->pos, n);
  in->pos += n;
  return static_cast<int>(n);
}

[[noreturn]] void Fail(const std::string& why) {
  throw ImageDecodeError("GIF: " + why);
}

[[noreturn]] void FailWith(int error) {
  const char* text = GifErrorString(error);
  Fail(text != nullptr ? text : "error " + std::to_string(error));
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Reads extension records up to the first image descriptor; returns the
// transparent colour index of the graphic control block before it (or -1).
int SkipToFirstImage(GifFileType* gif) {
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) FailWith(gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (type == TERMINATE_RECORD_TYPE) Fail("no image in file");
    if (type != EXTENSION_RECORD_TYPE) Fail("unexpected record");
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) FailWith(gif->Error);
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
      GraphicsControlBlock gcb;
      if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
        transparent = gcb.TransparentColor;
      }
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) FailWith(gif->Error);
    }
  }
}

// The frame's colour indexes in row order, de-interlacing when needed.
std::vector<GifPixelType> ReadIndexes(GifFileType* gif, int width, int height) {
  std::vector<GifPixelType> indexes(static_cast<size_t>(width) * height);
  auto read_row = [&](int y) {
    if (DGifGetLine(gif, indexes.data() + static_cast<size_t>(y) * width, width) == GIF_ERROR) {
      FailWith(gif->Error);
    }
  };
  if (gif->Image.Interlace) {
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kStart[pass]; y < height; y += kStep[pass]) read_row(y);
    }
  } else {
    for (int y = 0; y < height; ++y) read_row(y);
  }
  return indexes;
}

}  // namespace

RgbaImage DecodeGif(std::string_view bytes) {
  MemoryInput input{reinterpret_cast<const GifByteType*>(bytes.data()), bytes.size()};
  int error = 0;
  GifHandle gif(DGifOpen(&input, ReadFromMemory, &error));
  if (!gif) FailWith(error);

  const int transparent = SkipToFirstImage(gif.get());
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) FailWith(gif->Error);
  const GifImageDesc& frame = gif->Image;
  if (frame.Width <= 0 || frame.Height <= 0) Fail("empty frame");
  if (int64_t{frame.Width} * frame.Height > kMaxImagePixels) Fail("picture too large");
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr) Fail("no colour table");

  // A zero screen size occurs in the wild; the frame then decides.
  int canvas_width = gif->SWidth > 0 ? gif->SWidth : frame.Left + frame.Width;
  int canvas_height = gif->SHeight > 0 ? gif->SHeight : frame.Top + frame.Height;
  if (int64_t{canvas_width} * canvas_height > kMaxImagePixels) Fail("picture too large");

  const std::vector<GifPixelType> indexes = ReadIndexes(gif.get(), frame.Width, frame.Height);

  RgbaImage image;
  image.width = canvas_width;
  image.height = canvas_height;
  image.pixels.assign(static_cast<size_t>(canvas_width) * canvas_height * 4, 0);
  for (int y = 0; y < frame.Height; ++y) {
    const int cy = frame.Top + y;
    if (cy < 0 || cy >= canvas_height) continue;
    for (int x = 0; x < frame.Width; ++x) {
      const int cx = frame.Left + x;
      if (cx < 0 || cx >= canvas_width) continue;
      const int index = indexes[static_cast<size_t>(y) * frame.Width + x];
      if (index == transparent || index >= colours->ColorCount) continue;
      const GifColorType& c = colours->Colors[index];
      uint8_t* out = image.pixels.data() + (static_cast<size_t>(cy) * canvas_width + cx) * 4;
      out[0] = c.Red;
      out[1] = c.Green;
      out[2] = c.Blue;
      out[3] = 255;
    }
  }
  return image;
}

}  // namespace lumen
