/*
 * Converts between JPEG bytes in memory and RGBA pixels with libjpeg. DecodeJpeg and EncodeJpeg
 * own the library object and the buffers, while the phase functions make the reading and writing
 * calls, each setting its own jump target first. OnError stores the message and jumps there, the
 * phase returns false, and the caller throws the stored message as an ImageDecodeError. Decoding
 * reads the header in a phase of its own so that the size is checked before pixels are allocated.
 */
#include "platform/image/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace lumen {
namespace {

// libjpeg reports errors through a callback that must not return; we jump
// back to the phase that started the work. The phases below hold no C++
// objects with destructors, so the jump skips nothing that needs cleaning.
struct ErrorManager {
  // Must stay the first member: OnError casts the library's pointer to it back to the whole
  // ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // The target is valid only while the phase that set it is still running, so every phase calls
  // setjmp anew.
  std::longjmp(err->jump, 1);
}

// Warnings go nowhere, except running out of data: a cut-off file would
// otherwise decode as a grey-padded picture and pass for a good one.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnError(cinfo);
}

ErrorManager* InstallErrors(ErrorManager* err) {
  // Fills in all the default callbacks, so the two overrides have to come after it.
  jpeg_std_error(&err->pub);
  err->pub.error_exit = OnError;
  err->pub.emit_message = OnMessage;
  err->message[0] = '\0';
  return err;
}

struct DecodeJob {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  const unsigned char* data;
  unsigned long size;
};

bool ReadHeaderPhase(DecodeJob* job) {
  if (setjmp(job->err.jump)) return false;
  // The library reads straight from these bytes, so they must stay alive until the pixel phase
  // ends.
  jpeg_mem_src(&job->cinfo, job->data, job->size);
  jpeg_read_header(&job->cinfo, TRUE);
  if (job->cinfo.jpeg_color_space == JCS_CMYK || job->cinfo.jpeg_color_space == JCS_YCCK) {
    std::snprintf(job->err.message, sizeof job->err.message, "CMYK pictures are not supported");
    return false;
  }
  job->cinfo.out_color_space = JCS_EXT_RGBA;
  // Works out the output size now rather than in jpeg_start_decompress, so DecodeJpeg can refuse a
  // picture before allocating for it.
  jpeg_calc_output_dimensions(&job->cinfo);
  return true;
}

bool ReadPixelsPhase(DecodeJob* job, unsigned char* out, size_t stride) {
  if (setjmp(job->err.jump)) return false;
  jpeg_start_decompress(&job->cinfo);
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the row: at
  // width 7 the stride is 28 and row 3 starts at byte 84.
  while (job->cinfo.output_scanline < job->cinfo.output_height) {
    JSAMPROW row = out + stride * job->cinfo.output_scanline;
    jpeg_read_scanlines(&job->cinfo, &row, 1);
  }
  jpeg_finish_decompress(&job->cinfo);
  return true;
}

struct EncodeJob {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  // Null makes jpeg_mem_dest allocate the output with malloc, hence the free in EncodeJpeg.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool EncodePhase(EncodeJob* job, const RgbaImage* image, int quality) {
  if (setjmp(job->err.jump)) return false;
  jpeg_mem_dest(&job->cinfo, &job->buffer, &job->size);
  job->cinfo.image_width = static_cast<JDIMENSION>(image->width);
  job->cinfo.image_height = static_cast<JDIMENSION>(image->height);
  job->cinfo.input_components = 4;
  // Has to precede jpeg_set_defaults, which chooses the file's colour space from it.
  job->cinfo.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&job->cinfo);
  jpeg_set_quality(&job->cinfo, quality, TRUE);
  jpeg_start_compress(&job->cinfo, TRUE);
  const size_t stride = static_cast<size_t>(image->width) * 4;
  while (job->cinfo.next_scanline < job->cinfo.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(image->pixels.data()) + stride * job->cinfo.next_scanline;
    jpeg_write_scanlines(&job->cinfo, &row, 1);
  }
  jpeg_finish_compress(&job->cinfo);
  return true;
}

[[noreturn]] void Fail(const char* message) {
  throw ImageDecodeError(std::string("JPEG: ") + message);
}

}  // namespace

RgbaImage DecodeJpeg(std::string_view bytes) {
  if (bytes.empty()) Fail("no data");
  DecodeJob job{};
  job.cinfo.err = &InstallErrors(&job.err)->pub;
  job.data = reinterpret_cast<const unsigned char*>(bytes.data());
  job.size = bytes.size();
  jpeg_create_decompress(&job.cinfo);
  // Releases the library object on every way out, including exceptions from Fail and resize.
  struct Destroy {
    jpeg_decompress_struct* cinfo;
    ~Destroy() { jpeg_destroy_decompress(cinfo); }
  } destroy{&job.cinfo};

  if (!ReadHeaderPhase(&job)) Fail(job.err.message);
  const int64_t width = job.cinfo.output_width;
  const int64_t height = job.cinfo.output_height;
  if (width <= 0 || height <= 0) Fail("empty picture");
  // A JPEG side fits in 16 bits, so the 64-bit product cannot overflow.
  if (width * height > kMaxImagePixels) Fail("picture too large");

  RgbaImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<size_t>(width * height) * 4);
  if (!ReadPixelsPhase(&job, image.pixels.data(), static_cast<size_t>(width) * 4)) {
    Fail(job.err.message);
  }
  return image;
}

std::string EncodeJpeg(const RgbaImage& image, int quality) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    Fail("nothing to encode");
  }
  EncodeJob job{};
  job.cinfo.err = &InstallErrors(&job.err)->pub;
  jpeg_create_compress(&job.cinfo);
  const bool ok = EncodePhase(&job, &image, quality);
  jpeg_destroy_compress(&job.cinfo);
  std::string out;
  if (ok) out.assign(reinterpret_cast<const char*>(job.buffer), job.size);
  std::free(job.buffer);
  // Thrown only after the library object and the buffer are released.
  if (!ok) Fail(job.err.message);
  return out;
}

}  // namespace lumen
