// Linked into every test program that runs Qt (target lumen_testing_qt).
// fontconfig keeps what it loads until the process ends and Qt never asks
// it to let go; LeakSanitizer would report that as leaks of every test. On
// the X server (the keyboard and focus tests) Qt also opens the session bus,
// whose library keeps its connection's buffers the same way.

#include <sanitizer/lsan_interface.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}
