#pragma once

// The tables of one RTF import, innermost on top: the reader's table
// events in order build each table, a table nested in a cell lands in the
// enclosing table's scratch cell and so in that cell when its row is
// assigned. The import receives items where the stack says: the target
// document, or a scratch cell of the table on top. No Qt.

#include <memory>
#include <vector>

#include "richtext/tools/rtf/reader.h"
#include "richtext/tools/rtf/table_info.h"

namespace lumen {

// What the stack needs from the import.
class TXnRtfTableHost {
 public:
  virtual ~TXnRtfTableHost() = default;
  // A new table of 0 rows and 0 columns with one empty scratch cell, for
  // the document receiving items now.
  virtual std::unique_ptr<TXnRtfTableGrid> NewTable() = 0;
  // Items go to scratch cell Index of Grid from now on; Grid null: to the
  // import's target document.
  virtual void ReceiveIn(TXnRtfTableGrid* Grid, int Index) = 0;
  // Takes the finished table out of Grid and places it as a new paragraph
  // where items go now; Grid keeps its scratch row until it is destroyed.
  virtual void PlaceTable(TXnRtfTableGrid& Grid) = 0;
  // Moves what scratch cell Index of Grid holds where items go now, as new
  // paragraphs (a row that never ended).
  virtual void PlaceScratch(TXnRtfTableGrid& Grid, int Index) = 0;
};

class TXnRtfTableStack {
 public:
  // Host must outlive the stack; Ppt converts twips to pixels.
  TXnRtfTableStack(TXnRtfTableHost& Host, double Ppt) : host_(Host), ppt_(Ppt) {}
  // Tables still open (a read that stopped) go innermost first: each was
  // made for a cell of the one below it.
  ~TXnRtfTableStack() {
    while (!stack_.empty()) stack_.pop_back();
  }
  TXnRtfTableStack(const TXnRtfTableStack&) = delete;
  TXnRtfTableStack& operator=(const TXnRtfTableStack&) = delete;

  // The reader's table event: Sender's row properties at a row end.
  void ReaderTable(TXNRTFReader& Sender, TXNRTFTableEventKind WhatHappens);

  void TableStart();
  void CellEnd();
  void RowEnd(const TXNRTFRowProperties& Row);
  void TableEnd();
  // Text arrived after the last row end.
  void TextArrived();

  int Depth() const { return static_cast<int>(stack_.size()); }
  const TXnTableInfo* Top() const { return stack_.empty() ? nullptr : stack_.back().get(); }

  int CurRow = 0, CurCol = 0;

 private:
  TXnRtfTableHost& host_;
  double ppt_;
  std::vector<std::unique_ptr<TXnTableInfo>> stack_;
};

}  // namespace lumen
