#pragma once

// Printable data: a document laid out for an output device (a printer's
// surface, or a preview at screen resolution) and drawn page by page. Lengths
// the style sheet and the items give in screen pixels are scaled to the
// device; text is measured on the device's own surface.

#include <vector>

#include "richtext/layout/vellum_data.h"

namespace lumen {

// Where a page starts: its first draw line and the document y of its top.
struct TXNPageInfo {
  int StartY = 0;
  int StartDrawItemNo = 0;
  int StartPart = 0;  // 0: the page starts with a whole draw line
  int StartY2 = 0;
};

// A document that draws its draw lines one page at a time. What a page
// holds and where the printable area lies come from the virtual operations
// below; here a single page holds every draw line at the device's top-left.
class TCustomPrintableXNData : public TVellumXNData {
 public:
  explicit TCustomPrintableXNData(TXNRStyle* Style) : TVellumXNData(nullptr, Style) {}

  // Draws page PageNo (from 1) on Canvas, the surface the document was laid
  // out on. Raises EXnVellumError without a style sheet and for a page that
  // does not exist. Preview: a preview at screen resolution (the surface's
  // state is not saved around pictures). Correction: text widths corrected
  // for the device; layout measures on the device's surface already, so
  // there is nothing to correct.
  void DrawPage(int PageNo, Canvas& Canvas, bool Preview, bool Correction);

  // The owner has painted the background: a page gets no colour fill.
  bool ParentDrawsBack = false;

 protected:
  // The background to print under the text; none here.
  virtual const TXNBackground* GetBack() { return nullptr; }
  // The document y that stands at the printable area's top on page PageNo.
  virtual int GetTopCoord(int PageNo) {
    (void)PageNo;
    return 0;
  }
  virtual int GetPrintableAreaTop() { return 0; }
  virtual int GetPrintableAreaLeft(int PageNo) {
    (void)PageNo;
    return 0;
  }
  virtual void DoPagePrepaint(Canvas& Canvas, int PageNo, bool Preview, bool Correction) {
    (void)Canvas, (void)PageNo, (void)Preview, (void)Correction;
  }
  virtual void DoPagePostpaint(Canvas& Canvas, int PageNo, bool Preview) { (void)Canvas, (void)PageNo, (void)Preview; }
  // The draw lines of page PageNo; all of them here.
  virtual void GetDrawItemsRange(int PageNo, int& StartNo, int& EndNo);
  virtual void CheckPageNo(int PageNo) { (void)PageNo; }

 private:
  // The background and border of the paragraph that starts at draw line
  // First, over its lines up to Last.
  void DrawParaBackSaD(Canvas& Canvas, int First, int Last, int ZeroCoord, int LeftOffs,
                       const TXNScreenAndDevice& Sad);
  void DrawNonText(Canvas& Canvas, int DrawItemNo, int X, int Top, int LeftOffs, bool Preview, bool Correction,
                   const TXNScreenAndDevice& Sad);
  void DrawTextRun(Canvas& Canvas, int DrawItemNo, int X, int Top);
};

// A whole document printed on pages: a copy of a view's document laid out at
// the printer's resolution on the printable area of its pages, cut into
// pages where the room ends and where an item asks for a page break.
class TCustomMainPtblXNData : public TCustomPrintableXNData {
 public:
  explicit TCustomMainPtblXNData(TXNRStyle* Style);

  // The printed document: a copy of Source's items with their numbering,
  // its colour, background, margins, text widths, direction and options.
  // The items shown on the screen are never touched by printing.
  void AssignSource(const TVellumXNData& Source);
  // The printer: Canvas (kept, not owned; it must outlive the printing) and
  // its printable area of PageWidth x PageHeight device pixels, whose top-left
  // is the surface's origin. The page margins in screen pixels
  // (FTopMarginPix, FBottomMarginPix) are taken to device pixels here.
  void Prepare(Canvas& PrinterCanvas, int PageWidth, int PageHeight);
  // Lays the document out at the printer's resolution and fills the page
  // list. A page breaks before a line that would cross its bottom (never
  // before the page's first line) and before an item that asks for a page
  // break.
  void FormatPages();
  int PageCount() const { return static_cast<int>(Pages.size()); }

  std::vector<TXNPageInfo> Pages;
  TXNScreenAndDevice PrnSad;
  int FTopMarginPix = 0, FBottomMarginPix = 0;  // screen pixels
  bool Transparent = false;                      // no colour fill

  int GetWidth() override { return page_width_; }
  int GetHeight() override { return page_height_; }
  void GetSADForFormatting(Canvas& Canvas, TXNScreenAndDevice& sad) override;
  TColor GetColor() override { return Transparent ? clNone : TVellumXNData::GetColor(); }

 protected:
  const TXNBackground* GetBack() override { return &Background; }
  int GetTopCoord(int PageNo) override;
  int GetPrintableAreaTop() override { return 0; }
  void GetDrawItemsRange(int PageNo, int& StartNo, int& EndNo) override;
  void CheckPageNo(int PageNo) override;

 private:
  int page_width_ = 0, page_height_ = 0;  // device pixels
  int top_margin_dev_ = 0, bottom_margin_dev_ = 0;
};

}  // namespace lumen
