#pragma once

// Pages in headless Chromium for the script tests (testing/browser.sh).
// A test writes an HTML page into a scratch directory, lets the browser load
// it from file://, and reads what the page's driver script wrote into
// <pre id="results"> as "name=value" lines.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "testing/test_output.h"

namespace lumen::testing {

using lumen::TestOutputDir;

// The repository root, from this header's own path.
inline std::string RepoRoot() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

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

// A new directory under /tmp, removed with everything in it on destruction.
class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/lumen-browser-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("cannot create a scratch directory");
    path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `content` byte for byte into the file `name` of the directory and
  // returns the file's path.
  std::string Write(const std::string& name, const std::string& content) const {
    std::string file = path_ + "/" + name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::string path_;
};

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
