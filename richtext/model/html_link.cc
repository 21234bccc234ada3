/*
 * Holds the comparison, copying and HTML output of a link and of the window settings for a link
 * that opens a pop-up. FLinkId decides whether there is a link, and FLinkType decides which
 * placeholder address GetLinkParams builds from that id. The results go into the caller's tag
 * builder as prepared attributes. The pop-up settings take part in comparison and output only
 * while FLinkPageOut is set.
 */
#include "richtext/model/html_link.h"

#include <cstdlib>

#include "foundation/field_language.h"
#include "foundation/http_coder.h"
#include "foundation/tag_utils.h"
#include "richtext/model/text_lines.h"

namespace lumen {

void TXnPageOutParams::Clear() {
  // FShowYesParams outlives a clear, so it is saved before the whole object is overwritten with
  // its values at creation.
  const bool show_yes = FShowYesParams;
  *this = TXnPageOutParams();
  FShowYesParams = show_yes;
}

void TXnPageOutParams::AssingFromSource(const TXnPageOutParams* Source) {
  if (!Source) return;
  SetPageWidth(Source->FPageWidth);
  SetPageHeight(Source->FPageHeight);
  FPageStatus = Source->FPageStatus;
  FPageToolbar = Source->FPageToolbar;
  FPageScrollbars = Source->FPageScrollbars;
  FPageDirectories = Source->FPageDirectories;
  FPageMenuBar = Source->FPageMenuBar;
  FPageLocation = Source->FPageLocation;
  FPageResizable = Source->FPageResizable;
  FShowYesParams = Source->FShowYesParams;
}

bool TXnPageOutParams::IsSuch(const TXnPageOutParams& S) const {
  return FPageWidth == S.FPageWidth && FPageHeight == S.FPageHeight &&
         FPageStatus == S.FPageStatus && FPageToolbar == S.FPageToolbar &&
         FPageScrollbars == S.FPageScrollbars && FPageDirectories == S.FPageDirectories &&
         FPageMenuBar == S.FPageMenuBar && FPageLocation == S.FPageLocation &&
         FPageResizable == S.FPageResizable && FShowYesParams == S.FShowYesParams;
}

// Builds the feature list for the window opener, with height and width first. A feature that is
// off is always written out, as in ", toolbar=no".
std::string TXnPageOutParams::GetOutParams() const {
  std::string out = "height=" + std::to_string(FPageHeight) + ", width=" + std::to_string(FPageWidth);
  const struct {
    const char* name;
    bool on;
  } features[] = {{"status", FPageStatus},           {"toolbar", FPageToolbar},
                  {"scrollbars", FPageScrollbars},   {"directories", FPageDirectories},
                  {"menubar", FPageMenuBar},         {"location", FPageLocation},
                  {"resizable", FPageResizable}};
  for (const auto& f : features) {
    if (!f.on) {
      out += std::string(", ") + f.name + "=no";
    } else if (!FShowYesParams) {
      out += std::string(", ") + f.name + "=yes";
    }
  }
  return out;
}

bool TXnHtmlLink::IsSuchLink(const TXnHtmlLink& O) const {
  // Id 0 means no link, so two empty links do not count as the same one. Callers must handle that
  // case themselves.
  if (FLinkId == 0 || FLinkId != O.FLinkId) return false;
  if (FLinkAnchor != O.FLinkAnchor || JoinLines(FTitle) != JoinLines(O.FTitle) ||
      FLinkTarget != O.FLinkTarget || FLinkType != O.FLinkType ||
      FLinkPageOut != O.FLinkPageOut) {
    return false;
  }
  // Both pop-up flags are equal by now. The window settings matter only when they are set, so
  // links without a pop-up match whatever their settings hold.
  return !FLinkPageOut || FLinkPageOutParams.IsSuch(O.FLinkPageOutParams);
}

void TXnHtmlLink::CloneLinkFromSource(const TXnHtmlLink* Source) {
  if (!Source) return;
  // A source without a link empties this one too, so no old target or type is left behind.
  if (!Source->IsLinked()) {
    Clear();
    return;
  }
  FLinkId = Source->FLinkId;
  FLinkAnchor = Source->FLinkAnchor;
  FTitle = Source->FTitle;
  FLinkTarget = Source->FLinkTarget;
  FLinkType = Source->FLinkType;
  FLinkPageOut = Source->FLinkPageOut;
}

void TXnHtmlLink::Clear() {
  FLinkId = 0;
  FLinkAnchor.clear();
  FTitle.clear();
  FLinkTarget = xnhltrNone;
  FLinkType = xnhltNone;
  FLinkPageOut = false;
}

// Setting 0 drops the whole link, with anchor, title, target and type. Any other value changes
// only the id.
void TXnHtmlLink::SetLinkId(int Value) {
  if (Value == 0) {
    Clear();
    return;
  }
  FLinkId = Value;
}

// Pass false for ClearBefore to keep the attributes already prepared in the builder; true discards
// them.
void TXnHtmlLink::GetLinkParams(TXnTagUtils& Tgu, bool ClearBefore) const {
  if (ClearBefore) Tgu.ClearPrepTagAttr();
  const std::string id = std::to_string(FLinkId);
  // The "#" is part of this string, so an empty anchor adds nothing to the address.
  const std::string anchor =
      FLinkAnchor.empty() ? std::string() : "#" + TXnHttpCoder().HttpMnemo(FLinkAnchor);
  // A pop-up link opens its address through the page script's window opener.
  auto href = [&](const std::string& address, bool popup_allowed, bool with_anchor) {
    if (popup_allowed && FLinkPageOut) {
      Tgu.AddPrepAttr("href=#");
      Tgu.AddPrepAttr("onclick", "jsopenwin('" + address + "','','" +
                                     FLinkPageOutParams.GetOutParams() + "')");
    } else {
      Tgu.AddPrepAttr("href", with_anchor ? address + anchor : address);
    }
  };
  switch (FLinkType) {
    case xnhltNone:
      break;
    case xnhltInternalPage:
      href("<#serverpath><#pid=" + id + ">", true, true);
      break;
    case xnhltFile:
    case xnhltFtp:
    case xnhltGopher:
    case xnhltMailto:
    case xnhltNews:
    case xnhltTelnet:
    case xnhltWais:
      // These kinds share the plain file placeholder, with neither pop-up nor anchor, even when
      // the link has them set.
      href("<#fid=" + id + ">", false, false);
      break;
    case xnhltHttp:
    case xnhltHttps:
      href("<#fid=" + id + ">", true, true);
      break;
    case xnhltLang: {
      // The id names the language with either sign; widened, since the
      // most negative id has no positive twin in an int.
      const int64_t number = std::abs(int64_t{FLinkId});
      // An id of 3 or -3 gives language 3. A number past the last language gives an empty code
      // rather than a cast to a value outside the enumeration.
      const std::string code =
          number <= kXnFieldLanguageLast
              ? XnFieldLanguageToString(static_cast<TXnFieldLanguage>(number))
              : std::string();
      href("<#serverpath><#lid=" + code + ">", false, false);
      break;
    }
    case xnhltImage:
      href("<#serverpath><#iid=" + id + ">", true, false);
      break;
    case xnhltSpecial:
      href("<#serverpath><#spe=" + id + ">", false, false);
      break;
    case xnhltWebobj:
      href("<#wid=" + id + ">", false, false);
      break;
    case xnhltWebfile:
      href("<#wif=" + id + ">", false, false);
      break;
  }
  // Indexed by the target's ordinal; the test below keeps the null of "no target" from being used.
  static const char* const kTargets[] = {nullptr, "_blank", "_parent", "_self", "_top"};
  if (FLinkTarget >= xnhltrBlanc && FLinkTarget <= xnhltrTop) {
    Tgu.AddPrepAttr("target", kTargets[FLinkTarget]);
  }
}

}  // namespace lumen
