#pragma once

#include <curl/curl.h>

namespace lumen {

// The libcurl entry points that SMTP delivery uses.
//
// libcurl and its chain of TLS, LDAP, Kerberos, SSH and IDN libraries are not
// linked: every page view of the page server would pay for mapping and
// relocating them, and only the rare request that sends a mail needs them.
// The library is opened on first use instead and stays open for the process.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* handle);
  void (*easy_cleanup)(CURL* handle);
  const char* (*easy_strerror)(CURLcode code);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
};

// Opens libcurl and runs its global initialisation, once per process; later
// calls answer the same table. Raises MailError when the library cannot be
// opened or lacks an entry point (the message says which).
const CurlLibrary& LoadCurlLibrary();

// True once LoadCurlLibrary has succeeded in this process.
bool CurlLibraryLoaded();

}  // namespace lumen
