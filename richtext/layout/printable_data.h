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
  int StartPart = 0;  // 0: the page starts with a whole draw line; k: with part k of a cut one
  int StartY2 = 0;     // after a part at the page's top: the document y of the page's top
  // The page goes on with the draw line (or part) the page before ended
  // with, which is taller than a page: StartY says how far down it.
  bool Continues = false;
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
  // The same for the lines after a part that opens the page.
  virtual int GetTopCoord2(int PageNo) { return GetTopCoord(PageNo); }
  virtual int GetPrintableAreaTop() { return 0; }
  // What a page may paint on.
  virtual Rect GetPageClip(int PageNo) {
    const int left = GetPrintableAreaLeft(PageNo), top = GetPrintableAreaTop();
    return Rect{left, top, left + GetWidth(), top + GetHeight()};
  }
  virtual int GetPrintableAreaLeft(int PageNo) {
    (void)PageNo;
    return 0;
  }
  virtual void DoPagePrepaint(Canvas& Canvas, int PageNo, bool Preview, bool Correction) {
    (void)Canvas, (void)PageNo, (void)Preview, (void)Correction;
  }
  virtual void DoPagePostpaint(Canvas& Canvas, int PageNo, bool Preview) { (void)Canvas, (void)PageNo, (void)Preview; }
  // The draw lines of page PageNo, and the part of the first one when the
  // page starts inside a cut draw line (-1: whole); all of them here.
  virtual void GetDrawItemsRange(int PageNo, int& StartNo, int& EndNo, int& Part);
  virtual void CheckPageNo(int PageNo) { (void)PageNo; }

 private:
  // The background and border of the paragraph that starts at draw line
  // First, over its lines up to Last.
  // PageTop, PageBottom: the paragraph's extent on the page.
  void DrawParaBackSaD(Canvas& Canvas, int First, int PageTop, int PageBottom, int LeftOffs,
                       const TXNScreenAndDevice& Sad);
  void DrawNonText(Canvas& Canvas, int DrawItemNo, int X, int Top, int LeftOffs, bool Preview, bool Correction,
                   const TXNScreenAndDevice& Sad, int Part);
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
  // break. A draw line that can be cut (a table) is cut where the room
  // ends; a line or part taller than a page goes on over the next pages.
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
  int GetTopCoord2(int PageNo) override;
  int GetPrintableAreaTop() override { return 0; }
  Rect GetPageClip(int PageNo) override;
  void GetDrawItemsRange(int PageNo, int& StartNo, int& EndNo, int& Part) override;
  void CheckPageNo(int PageNo) override;

 private:
  // Cuts the draw line DrawItemNo, which starts Avail above the room's end
  // on the current page, into parts over as many pages as it takes.
  // Answers the document y at the top of the page its last part ends on;
  // INT_MIN, with nothing done, when the line does not open its page and
  // no first part of it fits into Avail.
  int SplitDrawItem(TXNMultiDrawItemInfo& Line, int DrawItemNo, int Avail, bool OpensPage);
  // Pages that go on with a draw line (Part: its StartPart), the current
  // page's top at Origin (a document y, 0 for a part) and the line's top
  // Shift below it, until Height below Origin is shown; answers the
  // Origin of the last page.
  int AddContinuationPages(const TXNDrawLineInfo& Line, int DrawItemNo, int Part, int Origin, int Shift,
                           int Height);
  int Room() const;
  int page_width_ = 0, page_height_ = 0;  // device pixels
  int top_margin_dev_ = 0, bottom_margin_dev_ = 0;
};

// A sub-document (a table cell) printed inside a rectangle of a page: a
// copy of its items laid out on the printer's surface at a width in device
// pixels. The owner places it (Left, Top) and paints what lies under it.
class TRectPtblXNData : public TCustomPrintableXNData {
 public:
  // A copy of PrintingData's items, printed with Style.
  TRectPtblXNData(TXNRStyle* Style, const TCustomXNData& PrintingData);

  int Left = 0, Top = 0;    // the owner's origin on the page
  int DX = 0, DY = 0;       // the rectangle within the owner
  int Width = 0, Height = 0;
  TColor FColor = clNone;

  // Lays the copy out at Width on Canvas; answers its document height.
  int FormatAt(Canvas& Canvas, int Width);

  int GetWidth() override { return Width; }
  int GetHeight() override { return Height; }
  int GetAreaWidth() override { return Width; }
  TColor GetColor() override { return FColor; }
  int GetLeftMargin() override { return 0; }
  int GetRightMargin() override { return 0; }
  int GetTopMargin() override { return 0; }
  int GetBottomMargin() override { return 0; }

 protected:
  int GetPrintableAreaLeft(int) override { return Left + DX; }
  int GetPrintableAreaTop() override { return Top + DY; }
  int GetTopCoord(int) override { return -Top - DY; }
};

}  // namespace lumen
