#pragma once

// The style set pasted RTF lands on in tests: the script sheet (its CSS
// table, "b" and "r") plus classes that name a whole look, as a site's CSS
// for pasted text would.

#include "richtext/tools/testing/edit_script.h"

namespace lumen::edit_testing {

inline constexpr const char* kStyleSet =
    "<css c0=\".strong\" c1=\".em\" c2=\".under\" c3=\".struck\" c4=\".red\" c5=\".big\" c6=\".mono\" "
    "c7=\".mark\" c8=\".center\" c9=\".indent\" c10=\".boxed\" c11=\".ruled\" count=\"12\" />"
    "<strong><fonts f0=\"Times New Roman\" count=\"1\" /><fontstyle fontsize=\"12\" fontsizem=\"points\" "
    "weight=\"bold\" /></strong>"
    "<em><fonts f0=\"Times New Roman\" count=\"1\" /><fontstyle fontsize=\"12\" fontsizem=\"points\" "
    "style=\"italic\" /></em>"
    "<under><fonts f0=\"Times New Roman\" count=\"1\" /><fontstyle fontsize=\"12\" fontsizem=\"points\" />"
    "<decoration underline=\"true\" /></under>"
    "<struck><fonts f0=\"Times New Roman\" count=\"1\" /><fontstyle fontsize=\"12\" fontsizem=\"points\" />"
    "<decoration linethrought=\"true\" /></struck>"
    "<red><fonts f0=\"Times New Roman\" count=\"1\" /><fontstyle fontsize=\"12\" fontsizem=\"points\" "
    "fontcolor=\"#FF0000\" /></red>"
    "<big><fonts f0=\"Liberation Sans\" count=\"1\" /><fontstyle fontsize=\"20\" fontsizem=\"points\" /></big>"
    "<mono><fonts f0=\"Liberation Mono\" count=\"1\" /><fontstyle fontsize=\"10\" fontsizem=\"points\" /></mono>"
    "<mark><fonts f0=\"Times New Roman\" count=\"1\" /><fontstyle fontsize=\"12\" fontsizem=\"points\" />"
    "<background bgcolor=\"#FFFF00\" /></mark>"
    "<center><block bltextalign=\"center\" /></center>"
    "<indent><box boxmarleft=\"48\" boxmartop=\"10\" boxmarbottom=\"10\" /></indent>"
    "<boxed><background bgcolor=\"#C0C0C0\" /><border borderstyletop=\"solid\" borderstyleright=\"solid\" "
    "borderstylebottom=\"solid\" borderstyleleft=\"solid\" borderwidthtop=\"1\" bordercolortop=\"#000000\" />"
    "</boxed>"
    "<ruled><border borderstylebottom=\"double\" borderwidthtop=\"1\" bordercolortop=\"#0000FF\" /></ruled>";

// Sheet must already be the script sheet (SetUpScriptSheet).
inline void AddRtfStyleSet(TXNRStyle& sheet) {
  sheet.ExpandStyle(kScriptCssTab, kStyleSet, TXNDefTags());
}

}  // namespace lumen::edit_testing
