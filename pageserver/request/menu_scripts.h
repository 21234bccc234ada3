#pragma once

#include <string>

namespace lumen {

// The constant scripts that "/mm" serves, as written into the module's
// string lists MMCommand and MMService. Both return a reference to one
// process-wide text that lives until the program ends.

// The cascading-menu script ("/mm?s=menucommand"). Once the page has loaded
// it calls the page's BeforeStart(), builds the menus from NoOffFirstLineMenus,
// the Menu1, Menu1_1, ... arrays and the template's look variables, calls
// AfterBuild(), opens submenus on hover (or click), closes them after
// DissapearDelay and then calls AfterCloseAll(). Missing hooks are skipped.
const std::string& MenuCommandScript();

// The rollover script ("/mm?s=service"): XN_preloadImages, XN_swapImage,
// XN_swapImgRestore and XN_findObj.
const std::string& MenuServiceScript();

}  // namespace lumen
