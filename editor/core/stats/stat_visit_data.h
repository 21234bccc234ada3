#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/base/item_collection.h"

namespace lumen {

class TXnRun;

// One visit as the page server recorded it (local table `stat`).
struct TXnStatVisitDataItem {
  int IdKey = 0;
  std::string IdPage;  // the page id as the wire sent it
  std::string Dt, Tm, From, Referer, Useragent, Remotehost, Remoteaddress, Derivedfrom;
  bool Exist = false;
};

// One site-search request (local table `searchrequest`).
struct TXnStatRequestDataItem {
  int IdKey = 0;
  std::string Dt, Tm, Req;
  int Cnt = 0;
  uint32_t Stm = 0;  // search time in milliseconds
};

// One submitted form (local table `savedforms`).
struct TXnFormRequestDataItem {
  int IdKey = 0;
  int Idf = 0;  // the form action
  std::string Dt, Tm, FormData;
};

using TXnStatVisitDataCollection = TXnItemCollection<TXnStatVisitDataItem>;
using TXnStatRequestDataCollection = TXnItemCollection<TXnStatRequestDataItem>;
using TXnFormDataCollection = TXnItemCollection<TXnFormRequestDataItem>;

// Buffers downloaded statistics and adds the records whose ids are not yet
// stored locally. Without a runner nothing is read or written.
class TXnStatVisitData {
 public:
  TXnStatVisitDataCollection& StatData() { return stat_data_; }
  TXnStatRequestDataCollection& StatRequestData() { return request_data_; }
  TXnFormDataCollection& FormData() { return form_data_; }

  TXnRun* XnRun() const { return run_; }
  void SetXnRun(TXnRun* run) { run_ = run; }

  // Highest local id; 0 for an empty table, -1 without runner or answer.
  int GetLastStatId();
  int GetLastRequestId();
  int GetLastFormId();

  void Sync();
  void Syncr();
  void Syncf();

  // Empties the visits and the ids found; the other collections stay.
  void Clear();

  // Ids found locally by the last synchronisation.
  const std::vector<int>& FoundIds() const { return found_ids_; }
  // Statements the last synchronisation sent (the select included).
  int LastStatementCount() const { return statements_; }
  // Rows inserts go in per statement; 1 sends one insert per record.
  void SetBatchRows(int rows) { batch_rows_ = rows < 1 ? 1 : rows; }

 private:
  // `values` gives one record's parenthesised values, or "" when the
  // record must not be stored.
  template <class T>
  void SyncItems(const std::vector<T>& items, const std::string& select_prefix, const std::string& table,
                 std::string (*values)(const TXnRun&, const T&));
  int LastId(const std::string& table);

  TXnStatVisitDataCollection stat_data_;
  TXnStatRequestDataCollection request_data_;
  TXnFormDataCollection form_data_;
  TXnRun* run_ = nullptr;
  std::vector<int> found_ids_;
  int statements_ = 0;
  int batch_rows_ = 500;
};

}  // namespace lumen
