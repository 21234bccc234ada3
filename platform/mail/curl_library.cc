#include "platform/mail/curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/mail/mime_message.h"

namespace lumen {
namespace {

std::atomic<bool> g_loaded{false};

template <typename Fn>
void Resolve(void* handle, const char* name, Fn*& slot) {
  slot = reinterpret_cast<Fn*>(dlsym(handle, name));
  if (slot == nullptr) throw MailError(std::string("libcurl lacks ") + name);
}

CurlLibrary Open() {
  // The name is the library's ABI version, set at build time from the
  // library that the headers belong to.
  void* handle = dlopen(LUMEN_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    throw MailError(std::string("cannot load " LUMEN_CURL_SONAME ": ") + (why ? why : "unknown error"));
  }
  CurlLibrary lib{};
  try {
    Resolve(handle, "curl_global_init", lib.global_init);
    Resolve(handle, "curl_easy_init", lib.easy_init);
    Resolve(handle, "curl_easy_setopt", lib.easy_setopt);
    Resolve(handle, "curl_easy_perform", lib.easy_perform);
    Resolve(handle, "curl_easy_cleanup", lib.easy_cleanup);
    Resolve(handle, "curl_easy_strerror", lib.easy_strerror);
    Resolve(handle, "curl_slist_append", lib.slist_append);
    Resolve(handle, "curl_slist_free_all", lib.slist_free_all);
    if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw MailError("libcurl failed to initialise");
  } catch (...) {
    dlclose(handle);
    throw;
  }
  // The handle stays open: the library is used until the process ends.
  return lib;
}

}  // namespace

const CurlLibrary& LoadCurlLibrary() {
  static std::mutex mutex;
  static CurlLibrary lib{};
  std::lock_guard<std::mutex> lock(mutex);
  if (!g_loaded.load()) {
    lib = Open();  // a failure leaves nothing loaded; the next call tries again
    g_loaded.store(true);
  }
  return lib;
}

bool CurlLibraryLoaded() { return g_loaded.load(); }

}  // namespace lumen
