#pragma once

// Pages in headless Chromium for the script tests (testing/browser.sh).
// A test writes an HTML page into a scratch directory, lets the browser load
// it from file://, and reads what the page's driver script wrote into
// <pre id="results"> as "name=value" lines.

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/repo_root.h"
#include "testing/scratch_dir.h"
#include "testing/test_output.h"

namespace lumen::testing {

using lumen::TestOutputDir;

inline std::string BrowserScript() { return RepoRoot() + "/testing/browser.sh"; }

// Runs a shell command and returns its standard output; *status gets the
// exit status.
inline std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  int rc = ::pclose(pipe);
  if (status) *status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Whether the browser that browser.sh uses is installed.
inline bool BrowserInstalled() {
  int status = -1;
  RunCommand("'" + BrowserScript() + "' check 2>/dev/null", &status);
  return status == 0;
}

// The DOM of the page at `file` after load and `budget_ms` of virtual time.
// Throws when the browser fails.
inline std::string DumpDom(const std::string& file, int budget_ms = 3000) {
  int status = -1;
  std::string dom = RunCommand("'" + BrowserScript() + "' dump 'file://" + file + "' " +
                                   std::to_string(budget_ms),
                               &status);
  if (status != 0) throw std::runtime_error("browser.sh dump failed for " + file);
  return dom;
}

// The DOM of the driver page at `url` (http) after load and `budget_ms` of
// virtual time, with the same-origin rules lifted so that it can read a page
// of another loopback port in a frame. Throws when the browser fails.
inline std::string DriveDom(const std::string& url, int budget_ms = 5000) {
  int status = -1;
  std::string dom = RunCommand("'" + BrowserScript() + "' drive '" + url + "' " + std::to_string(budget_ms), &status);
  if (status != 0) throw std::runtime_error("browser.sh drive failed for " + url);
  return dom;
}

// Writes a PNG of the page at `url` (any scheme) to `png`; false when the
// browser failed.
inline bool ScreenshotUrl(const std::string& url, const std::string& png, int width, int height,
                          int budget_ms = 3000) {
  int status = -1;
  RunCommand("'" + BrowserScript() + "' screenshot '" + url + "' '" + png + "' " + std::to_string(width) + "x" +
                 std::to_string(height) + " " + std::to_string(budget_ms) + " >/dev/null",
             &status);
  return status == 0;
}

// Writes a PNG of the page at `file` to `png`; false when the browser failed.
inline bool Screenshot(const std::string& file, const std::string& png, int width, int height,
                       int budget_ms = 3000) {
  int status = -1;
  RunCommand("'" + BrowserScript() + "' screenshot 'file://" + file + "' '" + png + "' " +
                 std::to_string(width) + "x" + std::to_string(height) + " " +
                 std::to_string(budget_ms) + " >/dev/null",
             &status);
  return status == 0;
}

// A PNG as the browser writes its screenshots (8-bit RGB or RGBA, not
// interlaced), as RGBA pixels; width 0 when the file is no such PNG.
struct PngPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, rows top to bottom

  // Pixel (x, y) as "rgb(r, g, b)", the form getComputedStyle gives.
  std::string Css(uint32_t x, uint32_t y) const {
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return "rgb(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
  }
};

inline PngPixels ReadPng(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngPixels png;
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return png;
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  uint32_t width = 0, height = 0, channels = 0;
  std::string idat;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = be32(at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return png;
    if (type == "IHDR" && length >= 13) {
      width = be32(at + 8);
      height = be32(at + 12);
      const int depth = static_cast<unsigned char>(bytes[at + 16]);
      const int color = static_cast<unsigned char>(bytes[at + 17]);
      const int interlace = static_cast<unsigned char>(bytes[at + 20]);
      if (depth != 8 || interlace != 0 || (color != 2 && color != 6)) return png;
      channels = color == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      idat.append(bytes, at + 8, length);
    }
    at += 12 + length;
  }
  if (!width || !height || !channels) return png;
  const size_t stride = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> raw((stride + 1) * height);
  uLongf raw_size = raw.size();
  if (::uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      raw_size != raw.size()) {
    return png;
  }
  std::vector<uint8_t> rows(stride * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* src = &raw[y * (stride + 1) + 1];
    uint8_t* row = &rows[y * stride];
    const uint8_t* up = y ? row - stride : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= channels ? row[i - channels] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= channels ? up[i - channels] : 0;
      int predictor = 0;
      switch (filter) {
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: break;
      }
      row[i] = static_cast<uint8_t>(src[i] + predictor);
    }
  }
  png.width = width;
  png.height = height;
  png.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (size_t p = 0; p < static_cast<size_t>(width) * height; ++p) {
    for (uint32_t k = 0; k < 3; ++k) png.rgba[p * 4 + k] = rows[p * channels + k];
    png.rgba[p * 4 + 3] = channels == 4 ? rows[p * channels + 3] : 255;
  }
  return png;
}

// Undoes the entity escaping of a serialised text node.
inline std::string DecodeText(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}, {"&amp;", '&'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool matched = false;
    if (text[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += c;
          i += std::char_traits<char>::length(entity);
          matched = true;
          break;
        }
      }
    }
    if (!matched) out += text[i++];
  }
  return out;
}

// The "name=value" lines of <pre id="results"> in a dumped DOM.
inline std::map<std::string, std::string> Results(const std::string& dom) {
  std::map<std::string, std::string> out;
  const std::string open = "<pre id=\"results\">";
  size_t start = dom.find(open);
  if (start == std::string::npos) return out;
  start += open.size();
  size_t end = dom.find("</pre>", start);
  std::string body = DecodeText(dom.substr(start, end == std::string::npos ? std::string::npos
                                                                           : end - start));
  size_t pos = 0;
  while (pos < body.size()) {
    size_t nl = body.find('\n', pos);
    if (nl == std::string::npos) nl = body.size();
    std::string line = body.substr(pos, nl - pos);
    size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    pos = nl + 1;
  }
  return out;
}

// The driver's side, for the top of <head>: record(name, value) keeps a
// "name=value" line in <pre id="results"> (made at the end of the body when
// first needed), and uncaught errors are recorded as "error".
inline const char* ResultsScript() {
  return "<script>\n"
         "var testResults = [];\n"
         "function record(name, value) {\n"
         "  testResults.push(name + '=' + value);\n"
         "  var pre = document.getElementById('results');\n"
         "  if (!pre && document.body) {\n"
         "    pre = document.createElement('pre');\n"
         "    pre.id = 'results';\n"
         "    document.body.appendChild(pre);\n"
         "  }\n"
         "  if (pre) pre.textContent = testResults.join('\\n') + '\\n';\n"
         "}\n"
         "window.onerror = function (message) { record('error', message); };\n"
         "</script>\n";
}

}  // namespace lumen::testing
