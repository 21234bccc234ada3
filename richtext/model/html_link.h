#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumen {

class TXnTagUtils;

// The features of a pop-up window that a link opens.
class TXnPageOutParams {
 public:
  TXnPageOutParams() = default;

  int PageWidth() const { return FPageWidth; }
  int PageHeight() const { return FPageHeight; }
  // Store the value, 10 when it is below 10.
  void SetPageWidth(int Value) { FPageWidth = Value < 10 ? 10 : Value; }
  void SetPageHeight(int Value) { FPageHeight = Value < 10 ? 10 : Value; }
  void SetShowYesParams(bool Value) { FShowYesParams = Value; }

  // Size and the seven features back to their defaults; ShowYesParams stays.
  void Clear();
  // Copies width and height (through the setters), the seven features and
  // ShowYesParams. Nothing for a null source. (The name is the stored one.)
  void AssingFromSource(const TXnPageOutParams* Source);
  // True when all ten values are equal.
  bool IsSuch(const TXnPageOutParams& Source) const;
  // "height=400, width=400, status=yes, ...": every feature that is off as
  // "=no"; one that is on as "=yes" unless ShowYesParams, then left out.
  std::string GetOutParams() const;

  int FPageWidth = 400;
  int FPageHeight = 400;
  bool FPageStatus = true;
  bool FPageToolbar = true;
  bool FPageScrollbars = true;
  bool FPageDirectories = true;
  bool FPageMenuBar = true;
  bool FPageLocation = true;
  bool FPageResizable = true;
  bool FShowYesParams = false;
};

enum TXNHyperLinkType : uint8_t {
  xnhltNone = 0, xnhltInternalPage, xnhltFile, xnhltFtp, xnhltGopher, xnhltHttp, xnhltHttps,
  xnhltMailto, xnhltNews, xnhltTelnet, xnhltWais, xnhltLang, xnhltImage, xnhltSpecial,
  xnhltWebobj, xnhltWebfile,
};

enum TXNHyperLinkTarget : uint8_t {
  xnhltrNone = 0, xnhltrBlanc, xnhltrParent, xnhltrSelf, xnhltrTop,
};

// The hyperlink value of an item: what it links to (by object id and kind;
// the page server resolves the placeholders written from it), anchor, title,
// target frame and pop-up window features. Owns its window features.
// Copyable.
class TXnHtmlLink {
 public:
  TXnHtmlLink() = default;
  virtual ~TXnHtmlLink() = default;
  TXnHtmlLink(const TXnHtmlLink&) = default;
  TXnHtmlLink& operator=(const TXnHtmlLink&) = default;

  // Link id not 0.
  virtual bool IsLinked() const { return FLinkId != 0; }
  // Both linked with equal id, anchor, title text, target, type and pop-up
  // flag, and for pop-up links equal window features.
  virtual bool IsSuchLink(const TXnHtmlLink& Other) const;
  // Nothing for a null source; copies id, anchor, title, target, type and
  // pop-up flag (not the window features) from a linked source, else Clear.
  virtual void CloneLinkFromSource(const TXnHtmlLink* Source);
  // Id 0, anchor and title empty, no target, type none, no pop-up; the
  // window features stay.
  virtual void Clear();

  // Sets the id; 0 clears the whole link.
  void SetLinkId(int Value);
  void SetLinkAnchor(std::string Value) { FLinkAnchor = std::move(Value); }
  void SetLinkTarget(TXNHyperLinkTarget Value) { FLinkTarget = Value; }
  void SetLinkType(TXNHyperLinkType Value) { FLinkType = Value; }
  void SetTitle(std::vector<std::string> Value) { FTitle = std::move(Value); }
  void SetLinkPageOutParams(const TXnPageOutParams& Value) {
    FLinkPageOutParams.AssingFromSource(&Value);
  }

  // Adds the link's href (placeholders of the page server by link type; for
  // a pop-up link the bare "href=#" and an onclick script) and target to
  // the prepared attributes of `Tgu`, emptied first when ClearBefore. The
  // values are quoted and coded by Tgu's own settings.
  void GetLinkParams(TXnTagUtils& Tgu, bool ClearBefore) const;

  int FLinkId = 0;  // 0 = no link
  std::string FLinkAnchor;
  std::vector<std::string> FTitle;  // lines
  TXNHyperLinkTarget FLinkTarget = xnhltrNone;
  TXNHyperLinkType FLinkType = xnhltNone;
  bool FLinkPageOut = false;  // opens in a pop-up window
  TXnPageOutParams FLinkPageOutParams;
};

}  // namespace lumen
