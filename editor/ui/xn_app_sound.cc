/*
 * Plays a named event sound by turning its name into sound-theme form and passing it to a player
 * function that callers can swap. XnPlayAppSound gets the player from XnAppSoundPlayer; the
 * default one loads libcanberra at the first sound it is given and stays silent when that fails.
 */
#include "editor/ui/xn_app_sound.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdint>

namespace lumen {

namespace {

// The desktop's sound-theme player, loaded by name so that the program
// neither needs it to build nor to run.
class ThemePlayer {
 public:
  static ThemePlayer& Get() {
    static ThemePlayer player;
    return player;
  }
  void Play(const std::string& Event) {
    if (!context_) return;
    play_(context_, 0, "event.id", Event.c_str(), nullptr);
  }

 private:
  using CreateFn = int (*)(void**);
  using PlayFn = int (*)(void*, uint32_t, ...);
  ThemePlayer() {
    void* lib = dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return;
    auto create = reinterpret_cast<CreateFn>(dlsym(lib, "ca_context_create"));
    play_ = reinterpret_cast<PlayFn>(dlsym(lib, "ca_context_play"));
    // Any failed step leaves context_ null, which is what Play tests. The library is not closed,
    // because play_ points into it.
    if (!create || !play_ || create(&context_) != 0) context_ = nullptr;
  }
  void* context_ = nullptr;  // kept for the program's life
  PlayFn play_ = nullptr;
};

}  // namespace

std::string XnSoundThemeName(const std::string& Name) {
  std::string out;
  for (size_t i = 0; i < Name.size(); ++i) {
    // std::isupper is undefined for negative values, so a byte above 127 has to be made unsigned
    // first.
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    if (std::isupper(c) && i > 0) out += '-';
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}

TXnSoundPlayer& XnAppSoundPlayer() {
  static TXnSoundPlayer player = [](const std::string& Name) { ThemePlayer::Get().Play(XnSoundThemeName(Name)); };
  return player;
}

void XnPlayAppSound(const std::string& Name) {
  if (const TXnSoundPlayer& player = XnAppSoundPlayer()) player(Name);
}

}  // namespace lumen
