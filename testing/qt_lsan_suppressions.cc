// Linked into every test program that runs Qt (target lumen_testing_qt).
// fontconfig keeps what it loads until the process ends and Qt never asks
// it to let go; LeakSanitizer would report that as leaks of every test. On
// the X server (the keyboard and focus tests) Qt also opens the session bus,
// whose library keeps its connection's buffers the same way.

#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

// The leak check runs inside AddressSanitizer's runtime, and only a program
// built with it has the runtime to call: the default and benchmark builds
// link these objects without it. The header only declares, so it stays.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMEN_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LUMEN_LEAK_CHECK 1
#endif

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}

namespace {

// fontconfig is set up here, before main, with the leak check looking
// away, rather than later by Qt's font database. The blocks it keeps are
// then never reported at all: a reported leak, even one that the rules
// above suppress, has its stack symbolized at exit, which starts
// llvm-symbolizer on the whole test program and cost a GUI test that
// passes about a quarter of a second of processor time, in every one of
// them. The rules stay for what fontconfig allocates later.
// Qt loads fontconfig with its GUI library, so FcInit is found in the
// program as it stands; where it is not, nothing happens here.
const bool kFontconfigReady = [] {
  using FcInitFunction = int (*)();
  auto init = reinterpret_cast<FcInitFunction>(dlsym(RTLD_DEFAULT, "FcInit"));
  if (init == nullptr) return false;
#ifdef LUMEN_LEAK_CHECK
  __lsan_disable();
#endif
  const bool ready = init() != 0;
#ifdef LUMEN_LEAK_CHECK
  __lsan_enable();
#endif
  return ready;
}();

}  // namespace
