#pragma once

// The application's named event sounds ("MenuPopup" as a pop-up window
// opens). Like the editor's beep, the sound goes through a replaceable
// player: by default the desktop's sound theme plays it when the desktop
// has a sound-theme player installed; without one nothing sounds.

#include <functional>
#include <string>

namespace lumen {

using TXnSoundPlayer = std::function<void(const std::string& Name)>;

// The player every named sound goes through; tests and programs may
// replace it (an empty one plays nothing).
TXnSoundPlayer& XnAppSoundPlayer();

// Plays the named sound through the player.
void XnPlayAppSound(const std::string& Name);

// The sound-theme name of an application sound: "MenuPopup" is
// "menu-popup".
std::string XnSoundThemeName(const std::string& Name);

}  // namespace lumen
