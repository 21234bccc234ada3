#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/connect_params.h"
#include "foundation/run_connection.h"
#include "foundation/run_stack.h"
#include "platform/db/mysql_client.h"
#include "platform/db/mysql_result.h"

namespace lumen {

// What Activate does.
enum class TXnRunType { xnrtNone, xnrtSelect, xnrtExecute, xnrtDelete };

// Database kind; only xndbtMYSQL runs anything.
enum class TXnDBType { xndbtMYSQL, xndbtMSSQL, xndbtDB2, xndbtINTERBASE, xndbtORACLE, xndbtINFORMIX };

// Which program's runner this is. The editor keeps a select's rows until
// Close; the page server hands them to OnSelectResult, frees them at once and
// keeps only the row count.
enum class TXnRunBuild { kEditor, kPageServer };

// How long a page-server statement waits for the server to answer or to take
// it. A request must end even when a table stays locked, the disk is full or
// the server hangs; the page server's statements are small and quick.
inline constexpr unsigned kPageServerStatementTimeoutSeconds = 10;

// What ExecSQLWithCounts learned on its one connection.
struct TXnExecCount {
  bool executed = false;        // the server accepted the statement
  uint64_t affected_rows = 0;   // rows the statement changed
  uint64_t last_insert_id = 0;  // the id the statement set (LAST_INSERT_ID(expr) or AUTO_INCREMENT), else 0
};

// The database runner: every statement, id lookup and version lookup opens a
// connection of its own from ConnectParams, runs, and closes it again;
// except that the page server's runners of one request share one connection
// (SetSharedConnection).
//
// Failures of the database (no connection, a rejected statement) raise
// nothing: selects find no rows, executes do nothing. The runner records the
// failure in LastError() and writes one line to stderr. Exceptions come only
// from programming and parameter faults (no ConnectParams, a port that is not
// a number); inside Activate they are raised again as std::runtime_error with
// "Activate error:" before the message.
//
// Single-threaded; not copyable. ConnectParams is not owned and must outlive
// the runner or be cleared with SetConnectParams(nullptr).
class TXnRun {
 public:
  using TNotifyEvent = std::function<void(TXnRun& sender)>;
  // The result is only valid during the call.
  using TXnSelectResultEvent =
      std::function<void(TXnRun& sender, const MysqlResult& result, int ident, bool success)>;

  explicit TXnRun(TXnRunBuild build = TXnRunBuild::kEditor);
  ~TXnRun();
  TXnRun(const TXnRun&) = delete;
  TXnRun& operator=(const TXnRun&) = delete;

  TXnRunBuild Build() const { return build_; }

  // --- Properties -----------------------------------------------------------
  // Statement text of the next run, one entry per line.
  std::vector<std::string>& SQL() { return sql_; }
  const std::vector<std::string>& SQL() const { return sql_; }
  // Replaces SQL by the lines of `text` (split at CR LF, LF or CR).
  void SetSQLText(std::string_view text);

  TXnRunType Operation() const { return operation_; }
  void SetOperation(TXnRunType value) { operation_ = value; }
  const std::string& Table() const { return table_; }
  void SetTable(std::string value) { table_ = std::move(value); }
  const std::string& IncField() const { return inc_field_; }
  void SetIncField(std::string value) { inc_field_ = std::move(value); }
  const std::string& StrNext() const { return str_next_; }
  void SetStrNext(std::string value) { str_next_ = std::move(value); }
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  bool GetNext() const { return get_next_; }
  void SetGetNext(bool value) { get_next_ = value; }
  int NextValue() const { return next_value_; }
  bool NullFree() const { return null_free_; }
  void SetNullFree(bool value) { null_free_ = value; }
  bool UsePackRequest() const { return use_pack_request_; }
  void SetUsePackRequest(bool value) { use_pack_request_ = value; }
  int OneDeleteCount() const { return one_delete_count_; }
  void SetOneDeleteCount(int value) { one_delete_count_ = value; }
  bool UpperCaseTableName() const { return upper_case_table_name_; }
  void SetUpperCaseTableName(bool value) { upper_case_table_name_ = value; }
  TXnDBType DBType() const { return db_type_; }
  void SetDBType(TXnDBType value) { db_type_ = value; }
  TConnectParams* ConnectParams() const { return connect_params_; }
  void SetConnectParams(TConnectParams* value) { connect_params_ = value; }
  int Ident() const { return ident_; }
  void SetIdent(int value) { ident_ = value; }

  // Events; unset ones are skipped.
  TNotifyEvent OnBeforeInsert, OnBeforeUpdate, OnBeforeSelect, OnBeforeDelete;
  TNotifyEvent OnAfterInsert, OnAfterUpdate, OnAfterSelect, OnAfterDelete;
  TXnSelectResultEvent OnSelectResult;

  // --- Run modes --------------------------------------------------------------
  // Runs `sql` as a select and keeps its rows for reading.
  void SetSelectMode(const std::string& sql);
  // As above; answers the row count when `rcount`, else -1 (an empty result
  // is then closed).
  int SetSelectMode(const std::string& sql, bool rcount);
  // Makes a new id for `inc_field` of `table`, puts it in place of every
  // IncField + "." + StrNext in `sql` and runs it; answers the new id. A text
  // without that placeholder runs nothing (recorded as an error) but the id
  // is still answered. When the id can not be looked up (no connection, the
  // lookup rejected or lost) nothing runs and 0 is answered, the lookup's
  // failure recorded as the last error.
  int SetInsertMode(const std::string& table, const std::string& inc_field, const std::string& sql);
  // Runs `sql` (one statement per line when UsePackRequest is off).
  void SetUpdateMode(const std::string& sql);
  // Versioned update: runs sql_without_where + ", " + vers_field + " = " +
  // (stored version + 1) + " WHERE " + id_field + " = " + id. A missing row
  // gives version 0; a version that could not be read runs nothing (the
  // failure is recorded as any other), so no update writes version 0 over a
  // stored one.
  void SetUpdateMode(const std::string& sql_without_where, const std::string& table, int id,
                     const std::string& id_field, const std::string& vers_field);
  // Prepare a run whose lines the caller adds to SQL() before Activate.
  void SetSelectMode();
  void SetUpdateMode();
  // Starts a delete queue (the kept result stays readable).
  void SetDeleteMode();
  // Queues "field = id" for deletion from `table` (the table of the last push
  // wins); answers the queue size.
  int PushItemToDelete(const std::string& table, const std::string& field, int id);
  // Runs Operation; closes afterwards when `close` (editor build only).
  void Activate(bool close);

  // --- Reading the kept result (editor build) --------------------------------
  // All are harmless without a result: moves do nothing, values are "" / 0.
  void First();
  void Next();
  void Last();
  std::string AsString(std::string_view field_name) const;
  std::string AsString(int index) const;
  int AsInteger(std::string_view field_name) const;
  int AsInteger(int index) const;
  int GetReCount() const { return re_count_; }
  // The kept result, or null. Owned by the runner until Close.
  const MysqlResult* Result() const { return result_.get(); }
  // Frees the kept result and sets the row count to 0.
  void Close();

  // --- Other operations ----------------------------------------------------
  // `value` escaped (MysqlEscape) and put between single quotes. Throws
  // std::logic_error when the runner has no ConnectParams: an empty answer
  // would turn a save into a delete.
  std::string GetEscapeString(std::string_view value) const;
  // For LIKE conditions: "%" before and/or after the value inside the quotes;
  // "%" and "_" in the value match only themselves.
  std::string GetEscapeString(std::string_view value, bool left_like, bool right_like) const;
  // Stored version of the row + 1 (0 without row or connection); with
  // `update` and a non-zero version the row is set to it.
  int IncVersion(const std::string& table, const std::string& vers_field, bool update, int id,
                 const std::string& id_field);
  // Row count of `sql` (-1 when DBType is not MySQL); leaves the runner in an
  // empty select mode.
  int RecordsCount(const std::string& sql);
  // True when a connection opens with the current parameters.
  bool TestConnection();
  // Connection options from the parameters "hostname" ["localhost"],
  // "user_name", "password", "database" and "port" ["3306"]; the page
  // server's runner also sets the statement timeouts. Throws
  // std::invalid_argument when the port is not a number in 0..65535.
  void SetParamsToMysqlClient(MysqlConnectOptions& client) const;
  // Runs one statement on its own connection. Editor build: true when the
  // connection opened; page server build: true when the server accepted it.
  bool ExecSQL(const std::string& sql);
  // Runs one statement and reads its affected rows and the id it set from
  // its own result, so that counters updated with LAST_INSERT_ID(expr) lose
  // no concurrent update.
  TXnExecCount ExecSQLWithCounts(const std::string& sql);
  // Runs one select on its own connection and returns its rows without
  // touching the kept result (the page server's own reads); null when no
  // connection opened or the server gave no result.
  std::unique_ptr<MysqlResult> ReadRows(const std::string& sql);
  // Writes value's first `length` bytes at `position` of `stream`; when they
  // reach past the end the stream first grows to position + length (zero
  // bytes fill any gap). Nothing for length <= 0. Throws std::out_of_range
  // when `length` exceeds value.size().
  static void MysqlStringToStream(std::string_view value, int length, std::string& stream,
                                  size_t position);
  // `name` upper-cased when UpperCaseTableName is on.
  std::string GetUpperCaseTableName(const std::string& name) const;

  // Last database failure recorded (empty when none since ClearLastError).
  const std::string& LastError() const { return last_error_; }
  void ClearLastError() { last_error_.clear(); }

  // Failures recorded by every runner of the process so far, and the text of
  // the latest. A caller whose work reads through several runners (an
  // object's frame and the rows around it) compares the count before and
  // after to learn whether any read failed. Safe from any thread.
  static uint64_t FailureCount();
  static std::string LastFailure();

  // Runners that share `latch` give up on the server for good once one of
  // them waited a whole connect timeout in vain (a server that hangs): every
  // later step then fails at once instead of waiting again. The page server
  // shares one latch between the runners of a request. Null (the default):
  // every step tries anew.
  void SetUnreachableLatch(std::shared_ptr<bool> latch) { unreachable_ = std::move(latch); }

  // Page server build: every step runs on `connection`, opened by the first
  // step that needs the server and kept open for the next ones (the owner
  // closes it when the request is done). A step that finds it closed by the
  // server opens a new one before sending anything; a statement that loses
  // the connection closes it, so the next step starts afresh. Null (the
  // default) and the editor build: a connection per step. The latch above
  // keeps its meaning: it stops the opening of a connection.
  void SetSharedConnection(std::shared_ptr<TXnSharedConnection> connection) {
    if (build_ == TXnRunBuild::kPageServer) shared_ = std::move(connection);
  }

  // Between BeginBurst and the matching EndBurst (calls nest) the runner
  // keeps the connection of its first step for the following ones instead of
  // opening one per step. Every connection gets the same session settings,
  // so results do not change; a failed step drops the kept connection and
  // the next one connects anew. Prefer TXnRunBurst.
  void BeginBurst();
  void EndBurst();

 private:
  bool IsValidComponent() const;
  void Fire(const TNotifyEvent& event);
  // The shared connection, or a new one from the parameters, or null
  // (failure recorded).
  std::shared_ptr<MysqlClient> Open();
  // Records a rejected statement; a connection the statement lost is no
  // longer shared.
  void StatementFailed(const MysqlClient& client, const std::string& what);
  void RecordError(const std::string& what);
  // Reads the new id into NextValue; false (NextValue 0, the failure
  // recorded) when the lookup could not be made.
  bool MakeNextValue();
  void RunSelect();
  void RunExecute();
  void RunDelete();
  void SendStatement(std::string_view sql);
  std::string JoinedSQL() const;

  const TXnRunBuild build_;
  std::vector<std::string> sql_;
  TXnRunType operation_ = TXnRunType::xnrtSelect;
  std::string table_;
  std::string inc_field_;
  std::string str_next_ = "nextval";
  int increment_ = 1;
  bool get_next_ = false;
  int next_value_ = 0;
  bool null_free_ = true;
  bool use_pack_request_ = true;
  int one_delete_count_ = 50;
  bool upper_case_table_name_ = true;
  TXnDBType db_type_ = TXnDBType::xndbtMYSQL;
  TConnectParams* connect_params_ = nullptr;  // not owned
  int ident_ = 0;

  // Kept select result (editor build); shared so that an OnSelectResult
  // handler that closes the runner cannot free rows still being handed out.
  std::shared_ptr<MysqlResult> result_;
  int re_count_ = 0;
  TXnStack delete_queue_;
  std::string last_error_;
  std::shared_ptr<bool> unreachable_;  // set once the server let a connect time out
  std::shared_ptr<TXnSharedConnection> shared_;  // page server: the request's connection
  int burst_depth_ = 0;
  std::shared_ptr<TXnSharedConnection> burst_;  // the kept connection of a burst
};

// Keeps one connection of `run` for the statements of its scope.
class TXnRunBurst {
 public:
  explicit TXnRunBurst(TXnRun& run) : run_(run) { run_.BeginBurst(); }
  ~TXnRunBurst() { run_.EndBurst(); }
  TXnRunBurst(const TXnRunBurst&) = delete;
  TXnRunBurst& operator=(const TXnRunBurst&) = delete;

 private:
  TXnRun& run_;
};

}  // namespace lumen
