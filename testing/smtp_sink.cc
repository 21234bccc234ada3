/*
 * Runs a Python SMTP server as a child process and reads back what it stored. Launch starts the
 * script, which announces its port in a file named "port" inside the private directory; each mail
 * then appears there as an .eml file with the message bytes and an .env file with the envelope
 * lines. Mails reads that directory afresh on each call and WaitForMails polls it, so the object
 * itself holds no mail. A positive pid_ means a child was started and not yet stopped, while port_
 * outlives Stop so that Start can ask for the same port.
 */
#include "testing/smtp_sink.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/common/ascii_text.h"

namespace lumen::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Answers -1 for a character that is no hex digit, which lets DecodedBody tell an escape from a
// stray "=".
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Ends the child `pid`: SIGTERM, then SIGKILL when it lingers.
void EndChild(pid_t pid) {
  ::kill(pid, SIGTERM);
  // 100 polls 20 ms apart give the child about two seconds; waitpid also reaps it, so no zombie is
  // left.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

std::string SinkMail::Header(const std::string& name) const {
  // Without a blank line `end` is npos, and substr then takes the whole message as headers.
  size_t end = data.find("\r\n\r\n");
  std::string head = data.substr(0, end);
  size_t pos = 0;
  while (pos < head.size()) {
    size_t eol = head.find("\r\n", pos);
    if (eol == std::string::npos) eol = head.size();
    std::string line = head.substr(pos, eol - pos);
    pos = eol + 2;
    size_t colon = line.find(':');
    if (colon == std::string::npos || !EqualsIgnoreCase(line.substr(0, colon), name)) continue;
    std::string value = line.substr(colon + 1);
    // Folded continuation lines begin with a blank.
    while (pos < head.size() && IsAsciiBlank(head[pos])) {
      // Just the line break is dropped and the leading blank stays: "a", CR LF, " b" joins to "a
      // b".
      size_t next = head.find("\r\n", pos);
      if (next == std::string::npos) next = head.size();
      value += head.substr(pos, next - pos);
      pos = next + 2;
    }
    size_t first = value.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : value.substr(first);
  }
  return {};
}

std::string SinkMail::Body() const {
  size_t end = data.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : data.substr(end + 4);
}

std::string SinkMail::DecodedBody() const {
  std::string in = Body(), out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '=') {
      out += in[i];
    } else if (i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n') {
      // With the loop's own ++i this passes the three characters of a soft break.
      i += 2;
    } else if (i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0) {
      // "=3D" gives 3 * 16 + 13 = 61, the character "=".
      out += static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

SmtpSink::SmtpSink() : dir_("lumen-smtp-") { Launch(0); }

SmtpSink::~SmtpSink() { Stop(); }

void SmtpSink::Stop() {
  if (pid_ > 0) EndChild(pid_);
  // Makes a second Stop do nothing and lets Start launch again.
  pid_ = -1;
}

void SmtpSink::Start() {
  if (pid_ > 0) return;
  Launch(port_);
}

void SmtpSink::Launch(unsigned port) {
  const std::string script = std::string(LUMEN_SOURCE_DIR) + "/testing/smtp_sink.py";
  const std::string port_file = dir_.path() + "/port";
  std::error_code ec;
  // A port file left by the previous child would pass for the new child's sign that it is ready.
  fs::remove(port_file, ec);
  // The port may be held in TIME_WAIT or by a slow exit for a moment.
  for (int attempt = 0; attempt < 20; ++attempt) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork the SMTP sink");
    if (pid == 0) {
      std::string p = std::to_string(port);
      ::execl("/usr/bin/python3", "python3", script.c_str(), dir_.path().c_str(), p.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Up to 500 * 20 ms, ten seconds, for each attempt.
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(port_file)) {
        pid_ = pid;
        port_ = static_cast<unsigned>(std::stoul(ReadFile(port_file)));
        return;
      }
      // The child has ended without serving, so waiting on is pointless; the next attempt forks a
      // new one.
      if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // 0 means the child still runs. One reaped in the loop above gives -1 here and must not be
    // signalled, as its pid may be in use again.
    if (::waitpid(pid, nullptr, WNOHANG) == 0) EndChild(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  throw std::runtime_error("the SMTP sink did not start (python3-aiosmtpd installed?)");
}

void SmtpSink::Clear() {
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    std::string ext = entry.path().extension().string();
    if (ext == ".eml" || ext == ".env") fs::remove(entry.path());
  }
}

std::vector<SinkMail> SmtpSink::Mails() const {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    if (entry.path().extension() == ".eml") files.push_back(entry.path());
  }
  // Directory iteration has no set order; the order of arrival rests on the script's file names
  // sorting that way.
  std::sort(files.begin(), files.end());
  std::vector<SinkMail> mails;
  for (const fs::path& eml : files) {
    SinkMail m;
    m.data = ReadFile(eml);
    fs::path env = eml;
    env.replace_extension(".env");
    std::istringstream lines(ReadFile(env));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("HELO ", 0) == 0) m.helo = line.substr(5);
      if (line.rfind("MAIL ", 0) == 0) m.mail_from = line.substr(5);
      if (line.rfind("RCPT ", 0) == 0) m.recipients.push_back(line.substr(5));
    }
    mails.push_back(std::move(m));
  }
  return mails;
}

std::vector<SinkMail> SmtpSink::WaitForMails(size_t count, int timeout_ms) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::vector<SinkMail> mails = Mails();
    // The mails are read before the clock is checked, so even a timeout of 0 gets one look. On
    // timeout fewer than `count` come back, without an exception.
    if (mails.size() >= count || std::chrono::steady_clock::now() >= deadline) return mails;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace lumen::testing
