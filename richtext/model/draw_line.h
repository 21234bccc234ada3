#pragma once

// One placed run of one item, in device pixels of the document. Layout makes
// these; the items size and paint themselves through them, so the type sits
// below the layout, beside the items.

#include <cstddef>
#include <memory>
#include <vector>

namespace lumen {

class TXNDrawLineInfo {
 public:
  TXNDrawLineInfo() = default;
  TXNDrawLineInfo(int ALeft, int ATop, int AWidth, int AHeight, int AItemNo, bool AFromNewLine) {
    SetData(ALeft, ATop, AItemNo, AFromNewLine);
    SetSize(AWidth, AHeight);
  }
  virtual ~TXNDrawLineInfo() = default;
  // A layout of a long document makes and drops hundreds of thousands of
  // lines; plain lines are carved from large slabs and reused instead of each
  // being a heap block of its own (draw_line.cc). Larger kinds use the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  virtual void SetData(int ALeft, int ATop, int AItemNo, bool AFromNewLine) {
    Left = ALeft;
    Top = ATop;
    ItemNo = AItemNo;
    FromNewLine = AFromNewLine;
  }
  virtual void SetSize(int AWidth, int AHeight) {
    Width = AWidth;
    Height = AHeight;
  }
  // Splitting across pages belongs to the printing draw line: InitSplit
  // answers the number of parts the line starts with, 0 when it cannot be
  // cut; CanSplitFirst whether a first part fits into Y; SplitAt cuts the
  // last part so that it fits into Y and appends the rest as a new part.
  virtual int InitSplit() { return 0; }
  virtual bool CanSplitFirst(int) { return false; }
  virtual bool SplitAt(int) { return false; }
  // Where a page may end at or above Y (measured from the top of part
  // Part, -1: the whole line) without cutting a line of text in two; Y
  // when anywhere.
  virtual int GetPageBreakBefore(int Part, int Y) const {
    (void)Part;
    return Y;
  }

  int SpaceBefore = 0;  // extra width in front: justification, or a marker's shift
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int ItemNo = 0;
  int Offs = 0;    // text: 1-based first character; non-text: 0
  int Length = 0;  // characters of the run
  int ExtraSpaceBelow = 0;
  bool FromNewLine = false;
};

// One piece of a draw line cut across pages; Height in device pixels.
class TXNMultiDrawItemPart {
 public:
  virtual ~TXNMultiDrawItemPart() = default;
  // Where within the item the page breaks before this part.
  virtual int GetSoftPageBreakInfo() const { return 0; }
  int Height = 0;
};

// A draw line that its item cuts into parts printed on successive pages.
class TXNMultiDrawItemInfo : public TXNDrawLineInfo {
 public:
  std::vector<std::unique_ptr<TXNMultiDrawItemPart>> PartsList;
};

}  // namespace lumen
