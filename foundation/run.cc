/*
 * Runs SQL text against MySQL and keeps the rows, counts, new ids and errors that come back. The
 * mode setters store an operation and its text, and Activate dispatches on them to RunSelect,
 * RunExecute or RunDelete; after the setters that take no text, the caller fills in lines or queue
 * entries and calls Activate. Every statement gets its connection from Open, which reuses a shared
 * or burst connection when one is current and otherwise connects anew. Database failures end in
 * RecordError, which updates both the runner's own error text and a process-wide count, so callers
 * detect them by comparing counts, not by catching exceptions.
 */
#include "foundation/run.h"

#include <errmsg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "foundation/run_escape.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Delphi-style trim: blanks and control characters at both ends.
std::string_view TrimControls(std::string_view s) {
  // The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative where char is
  // signed and being trimmed as control characters.
  auto is_space = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
  // An empty pattern is found at every position, so the loop below would not end.
  if (what.empty()) return;
  size_t pos = 0;
  while ((pos = s.find(what, pos)) != std::string::npos) {
    s.replace(pos, what.size(), with);
    // Continues behind the inserted text, so a replacement that itself contains the pattern is not
    // replaced again.
    pos += with.size();
  }
}

}  // namespace

TXnRun::TXnRun(TXnRunBuild build) : build_(build) {}

TXnRun::~TXnRun() = default;

// The split matters to RunExecute, which sends each entry as a statement of its own when
// UsePackRequest is off.
void TXnRun::SetSQLText(std::string_view text) { sql_ = SplitTextLines(text); }

std::string TXnRun::JoinedSQL() const {
  std::string out;
  for (size_t i = 0; i < sql_.size(); ++i) {
    if (i > 0) out += '\n';
    out += sql_[i];
  }
  return out;
}

// --- Run modes -----------------------------------------------------------------

void TXnRun::SetSelectMode(const std::string& sql) {
  // Drops the old rows even when Activate then runs nothing, as with another DBType; otherwise an
  // earlier select's rows would pass for this one's.
  Close();
  Fire(OnBeforeSelect);
  // table_ and inc_field_ may still hold an earlier insert's values; with this flag left on,
  // Activate would look up a new id before the select.
  get_next_ = false;
  operation_ = TXnRunType::xnrtSelect;
  // Stored as one entry without splitting, since JoinedSQL would put the lines together again
  // anyway.
  sql_.assign(1, sql);
  Activate(false);
  Fire(OnAfterSelect);
}

int TXnRun::SetSelectMode(const std::string& sql, bool rcount) {
  SetSelectMode(sql);
  if (rcount) return re_count_;
  if (re_count_ == 0) Close();
  return -1;
}

int TXnRun::SetInsertMode(const std::string& table, const std::string& inc_field, const std::string& sql) {
  Close();
  Fire(OnBeforeInsert);
  get_next_ = true;
  operation_ = TXnRunType::xnrtExecute;
  table_ = table;
  inc_field_ = inc_field;
  SetSQLText(sql);
  Activate(true);
  Fire(OnAfterInsert);
  Close();
  // Close resets the rows and the count but not next_value_, so the id is still there to answer.
  return next_value_;
}

void TXnRun::SetUpdateMode(const std::string& sql) {
  Close();
  Fire(OnBeforeUpdate);
  get_next_ = false;
  operation_ = TXnRunType::xnrtExecute;
  SetSQLText(sql);
  Activate(true);
  Fire(OnAfterUpdate);
}

void TXnRun::SetUpdateMode(const std::string& sql_without_where, const std::string& table, int id,
                           const std::string& id_field, const std::string& vers_field) {
  Close();
  Fire(OnBeforeUpdate);
  // Version 0 can mean a missing row or a failed lookup, and the count tells them apart. It covers
  // the whole process, so another runner's failure in between also counts, but that can hold back
  // the update only when the version is 0.
  const uint64_t failures = FailureCount();
  int version = IncVersion(table, vers_field, false, id, id_field);
  // Without the stored version the update would write version 0, which a
  // publication takes for older than what the server holds.
  if (version != 0 || FailureCount() == failures) {
    get_next_ = false;
    operation_ = TXnRunType::xnrtExecute;
    // The caller's text must end inside its SET list, because a comma follows directly. With
    // stored version 7, id 12 and fields "v" and "id" the tail is ", v = 8 WHERE id = 12". As a
    // single entry it is sent whole even when UsePackRequest is off.
    sql_.assign(1, sql_without_where + ", " + vers_field + " = " + std::to_string(version) + " WHERE " + id_field +
                       " = " + std::to_string(id));
    Activate(true);
  }
  Fire(OnAfterUpdate);
}

// Fires only the before event; on this path Activate does not fire OnAfterSelect either. The same
// holds for SetUpdateMode without arguments and OnAfterUpdate.
void TXnRun::SetSelectMode() {
  Close();
  Fire(OnBeforeSelect);
  get_next_ = false;
  operation_ = TXnRunType::xnrtSelect;
  sql_.clear();
}

void TXnRun::SetUpdateMode() {
  Close();
  Fire(OnBeforeUpdate);
  get_next_ = false;
  operation_ = TXnRunType::xnrtExecute;
  sql_.clear();
}

void TXnRun::SetDeleteMode() {
  Fire(OnBeforeDelete);
  get_next_ = false;
  operation_ = TXnRunType::xnrtDelete;
  sql_.clear();
  delete_queue_.Clear();
  // Rows from an earlier select stay readable although this count is 0, because AsString checks
  // the result's own row count.
  re_count_ = 0;
}

// RunDelete uses one table name for the whole queue, so rows of two tables need two separate runs.
int TXnRun::PushItemToDelete(const std::string& table, const std::string& field, int id) {
  table_ = table;
  return delete_queue_.StringPush(field, id);
}

// Makes the new id first if one is wanted, then runs the operation, then closes. A std::exception
// from a handler called on the way, such as OnSelectResult or OnAfterDelete, is wrapped like any
// other and skips the closing step.
void TXnRun::Activate(bool close) {
  if (db_type_ == TXnDBType::xndbtMYSQL) {
    try {
      // Without a new id the insert would go on under a made-up one: it
      // stops here, the lookup's failure recorded.
      const bool id_ready =
          table_.empty() || inc_field_.empty() || !get_next_ || increment_ <= 0 || MakeNextValue();
      // A failed id lookup selects xnrtNone for this call only; operation_ itself stays as it was.
      switch (id_ready ? operation_ : TXnRunType::xnrtNone) {
        case TXnRunType::xnrtSelect:
          RunSelect();
          break;
        case TXnRunType::xnrtExecute:
          RunExecute();
          break;
        case TXnRunType::xnrtDelete:
          RunDelete();
          break;
        case TXnRunType::xnrtNone:
          break;
      }
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("Activate error:") + e.what());
    }
  }
  // The page server build holds no rows to free, and its row count stays readable.
  if (close && build_ == TXnRunBuild::kEditor) Close();
}

// --- Activate's steps ------------------------------------------------------------

bool TXnRun::MakeNextValue() {
  // The new id is the highest stored one plus increment_. Clearing the old value first means that
  // a failed lookup leaves 0 and not the id of an earlier insert.
  next_value_ = 0;
  int64_t value = 0;
  std::shared_ptr<MysqlClient> c = Open();
  if (!c) {
    RecordError("new id lookup failed: " + last_error_);
    return false;
  }
  bool ok = false;
  std::unique_ptr<MysqlResult> rows =
      c->QueryStored("SELECT Max(" + inc_field_ + ") FROM " + GetUpperCaseTableName(table_), &ok);
  if (!ok || !rows) {
    StatementFailed(*c, "new id lookup failed: ");
    return false;
  }
  if (rows->RowCount() > 0) value = StringToInt(rows->Value(0, 0));
  value += increment_;
  if (null_free_) {
    // Null-free ids contain no digit 0: a highest id of 99 gives 100, which becomes 111. Turning 0
    // into 1 only raises a positive number, so the result still lies above the highest stored id.
    std::string digits = std::to_string(value);
    std::replace(digits.begin(), digits.end(), '0', '1');
    value = std::strtoll(digits.c_str(), nullptr, 10);
  }
  // Ids are 32-bit in the stored data; a larger value wraps as it always did.
  next_value_ = static_cast<int>(static_cast<uint32_t>(value));
  return true;
}

void TXnRun::RunSelect() {
  re_count_ = 0;
  result_.reset();
  std::shared_ptr<MysqlClient> c = Open();
  if (!c) return;
  bool success = false;
  std::unique_ptr<MysqlResult> rows = c->QueryStored(JoinedSQL(), &success);
  if (!success) StatementFailed(*c, "statement rejected: ");
  // Lets go of the connection before the handler runs, so one that nobody else keeps is not held
  // through the handler's work.
  c.reset();
  // Without a result object the handler is not called at all, and the caller sees a row count of
  // 0.
  if (!rows) return;
  std::shared_ptr<MysqlResult> held(std::move(rows));
  // In the page server build `held` stays the only owner, so the rows are freed on return.
  if (build_ == TXnRunBuild::kEditor) result_ = held;
  re_count_ = static_cast<int>(held->RowCount());
  // `held` keeps the rows alive even if the handler closes the runner.
  if (OnSelectResult) OnSelectResult(*this, *held, ident_, success);
}

void TXnRun::RunExecute() {
  if (get_next_) {
    // With inc_field_ "id", the default str_next_ and new id 111, "VALUES (id.nextval, 5)" becomes
    // "VALUES (111, 5)". The match is case-sensitive.
    const std::string placeholder = inc_field_ + "." + str_next_;
    if (JoinedSQL().find(placeholder) == std::string::npos) {
      RecordError("insert text without \"" + placeholder + "\" was not run");
      return;
    }
    const std::string id = std::to_string(next_value_);
    for (std::string& line : sql_) ReplaceAll(line, placeholder, id);
  }
  if (use_pack_request_) {
    std::string text = JoinedSQL();
    // Trimming only tests for a blank text; what is sent is the joined text unchanged.
    if (!TrimControls(text).empty()) SendStatement(text);
  } else {
    // Each entry must be a complete statement here, so one that spans several lines has to be
    // stored as a single entry. Blank entries and a lone ";" are skipped.
    for (const std::string& line : sql_) {
      std::string_view statement = line;
      if (!statement.empty() && statement.back() == ';') statement.remove_suffix(1);
      statement = TrimControls(statement);
      if (!statement.empty()) SendStatement(statement);
    }
  }
  // An executed text is used up, so another Activate without new lines sends nothing. RunSelect
  // keeps its text and can be repeated.
  sql_.clear();
}

void TXnRun::RunDelete() {
  // At least 1, because a batch of 0 would take nothing from the queue and the outer loop would
  // not end. With the default of 50, 120 queued ids go out in statements of 50, 50 and 20
  // conditions.
  const int batch = std::max(1, one_delete_count_);
  while (delete_queue_.Count() > 0) {
    std::string conditions;
    for (int i = 0; i < batch && delete_queue_.Count() > 0; ++i) {
      int id = 0;
      std::string field = delete_queue_.StringTake(id);
      if (i > 0) conditions += " or ";
      conditions += field + " = " + std::to_string(id);
    }
    // A rejected batch is recorded but does not stop the following ones, and OnAfterDelete fires
    // in either case.
    SendStatement("DELETE FROM " + table_ + " WHERE " + conditions);
  }
  Fire(OnAfterDelete);
}

// Gives the caller no result: a failure shows only in the recorded error, and later statements of
// the same run are still sent.
void TXnRun::SendStatement(std::string_view sql) {
  std::shared_ptr<MysqlClient> c = Open();
  if (c && !c->Query(sql)) StatementFailed(*c, "statement rejected: ");
}

// --- Reading the kept result -------------------------------------------------------

void TXnRun::First() {
  if (result_) result_->First();
}

void TXnRun::Next() {
  if (result_) result_->Next();
}

void TXnRun::Last() {
  if (result_) result_->Last();
}

std::string TXnRun::AsString(std::string_view field_name) const {
  if (!result_) return std::string();
  return AsString(result_->FieldIndex(field_name));
}

std::string TXnRun::AsString(int index) const {
  // An empty result has no current row to read from.
  if (!result_ || result_->RowCount() == 0) return std::string();
  return result_->Current(index);
}

int TXnRun::AsInteger(std::string_view field_name) const { return StringToInt(AsString(field_name)); }

int TXnRun::AsInteger(int index) const { return StringToInt(AsString(index)); }

// Leaves the connection, the SQL text and the operation alone, so the mode setters can call it
// before anything else.
void TXnRun::Close() {
  result_.reset();
  re_count_ = 0;
}

// --- Other operations ----------------------------------------------------------------

bool TXnRun::IsValidComponent() const { return connect_params_ != nullptr; }

// Needs the parameters to be set but opens no connection; the escaping works on the text alone.
std::string TXnRun::GetEscapeString(std::string_view value) const {
  if (!IsValidComponent()) throw std::logic_error("GetEscapeString: the runner has no connection parameters");
  std::string out = MysqlEscape(value);
  out.insert(out.begin(), '\'');
  out += '\'';
  return out;
}

std::string TXnRun::GetEscapeString(std::string_view value, bool left_like, bool right_like) const {
  if (!IsValidComponent()) throw std::logic_error("GetEscapeString: the runner has no connection parameters");
  std::string out = "'";
  // The wildcards are added outside the escaped part and so stay active: "ab" with both flags
  // gives '%ab%'.
  if (left_like) out += '%';
  out += MysqlEscapeLike(value);
  if (right_like) out += '%';
  out += '\'';
  return out;
}

// A stored version of 4 answers 5. Reading and writing are two separate steps, and without
// `update` the caller has to store the new value, as the versioned SetUpdateMode does.
int TXnRun::IncVersion(const std::string& table, const std::string& vers_field, bool update, int id,
                       const std::string& id_field) {
  int version = 0;
  if (std::shared_ptr<MysqlClient> c = Open()) {
    bool ok = false;
    std::unique_ptr<MysqlResult> rows = c->QueryStored("SELECT " + vers_field + " FROM " + GetUpperCaseTableName(table) +
                                                           " WHERE " + id_field + " = " + std::to_string(id),
                                                       &ok);
    if (!ok) StatementFailed(*c, "version lookup failed: ");
    if (rows && rows->RowCount() > 0) version = StringToInt(rows->Value(0, 0)) + 1;
  }
  if (update && version != 0) {
    ExecSQL("UPDATE " + table + " SET " + vers_field + " = " + std::to_string(version) + " where " + id_field + " = " +
            std::to_string(id));
  }
  return version;
}

// Counts the rows of the result after fetching them, so a "SELECT COUNT(*)" text answers 1. Going
// through ReadRows keeps OnSelectResult from being called.
int TXnRun::RecordsCount(const std::string& sql) {
  SetSelectMode();
  int count = -1;
  if (db_type_ == TXnDBType::xndbtMYSQL) {
    re_count_ = 0;
    if (std::unique_ptr<MysqlResult> rows = ReadRows(sql)) re_count_ = static_cast<int>(rows->RowCount());
    count = re_count_;
  }
  // Resets re_count_ through Close, which is why the number was copied to `count` first.
  SetSelectMode();
  return count;
}

bool TXnRun::TestConnection() { return Open() != nullptr; }

void TXnRun::SetParamsToMysqlClient(MysqlConnectOptions& client) const {
  if (!connect_params_) throw std::logic_error("the runner has no connection parameters");
  const TConnectParams& p = *connect_params_;
  client.host = p.GetParameterForName("hostname", "localhost");
  client.user = p.GetParameterForName("user_name", "");
  client.password = p.GetParameterForName("password", "");
  client.database = p.GetParameterForName("database", "");
  const std::string port = p.GetParameterForName("port", "3306");
  // The fallback lies outside the port range, so text that is not a number fails the same check as
  // 70000 does.
  const int32_t value = StringToInteger(port, std::numeric_limits<int32_t>::min());
  if (value < 0 || value > 65535) throw std::invalid_argument("'" + port + "' is not a valid port number");
  client.port = static_cast<unsigned>(value);
  if (build_ == TXnRunBuild::kPageServer) {
    client.read_timeout_seconds = kPageServerStatementTimeoutSeconds;
    client.write_timeout_seconds = kPageServerStatementTimeoutSeconds;
  }
}

bool TXnRun::ExecSQL(const std::string& sql) {
  std::shared_ptr<MysqlClient> c = Open();
  if (!c) return false;
  const bool accepted = c->Query(sql);
  if (!accepted) StatementFailed(*c, "statement rejected: ");
  // The editor build answers true even for a rejected statement; its callers learn of the
  // rejection from LastError or FailureCount.
  return build_ == TXnRunBuild::kEditor ? true : accepted;
}

TXnExecCount TXnRun::ExecSQLWithCounts(const std::string& sql) {
  // Without a connection or after a rejection this goes back with its defaults, so zero counts
  // mean something only when `executed` is true.
  TXnExecCount out;
  std::shared_ptr<MysqlClient> c = Open();
  if (!c) return out;
  if (!c->Query(sql)) {
    StatementFailed(*c, "statement rejected: ");
    return out;
  }
  out.executed = true;
  // Both values belong to the latest statement on this connection and must be read before another
  // one runs on it.
  out.affected_rows = c->AffectedRows();
  // The id the statement itself set (through LAST_INSERT_ID(expr) or an
  // AUTO_INCREMENT column), as the server reports it with the statement's
  // result: no second round trip, and on a connection that earlier steps of
  // the request share, never an id one of them left in the session.
  out.last_insert_id = c->InsertId();
  return out;
}

// Bypasses Activate, so no events fire and parameter faults arrive without the "Activate error:"
// prefix.
std::unique_ptr<MysqlResult> TXnRun::ReadRows(const std::string& sql) {
  std::shared_ptr<MysqlClient> c = Open();
  if (!c) return nullptr;
  bool ok = false;
  std::unique_ptr<MysqlResult> rows = c->QueryStored(sql, &ok);
  if (!ok) StatementFailed(*c, "statement rejected: ");
  return rows;
}

void TXnRun::MysqlStringToStream(std::string_view value, int length, std::string& stream, size_t position) {
  if (length <= 0) return;
  const size_t n = static_cast<size_t>(length);
  // Checked before the stream grows, so a throw leaves the stream unchanged.
  if (n > value.size()) throw std::out_of_range("MysqlStringToStream: length exceeds the value");
  // Writing 3 bytes at position 5 of a 4-byte stream grows it to 8, with byte 4 set to zero.
  if (position + n > stream.size()) stream.resize(position + n);
  stream.replace(position, n, value.data(), n);
}

std::string TXnRun::GetUpperCaseTableName(const std::string& name) const {
  return upper_case_table_name_ ? UpperAscii(name) : name;
}

// --- Plumbing ----------------------------------------------------------------------------

void TXnRun::Fire(const TNotifyEvent& event) {
  // Calling an empty std::function would throw std::bad_function_call.
  if (event) event(*this);
}

void TXnRun::BeginBurst() {
  // Only the outermost call creates the holder, and no connection is opened until the first step
  // needs one.
  if (burst_depth_++ == 0) burst_ = std::make_shared<TXnSharedConnection>();
}

void TXnRun::EndBurst() {
  // The inner end of nested bursts keeps the connection, and a surplus EndBurst does nothing.
  if (burst_depth_ > 0 && --burst_depth_ == 0) burst_.reset();
}

std::shared_ptr<MysqlClient> TXnRun::Open() {
  // The request's connection (page server) or the burst's (editor).
  TXnSharedConnection* keep = shared_ ? shared_.get() : burst_.get();
  if (keep) {
    if (std::shared_ptr<MysqlClient> c = keep->Current()) return c;
  }
  // Checked after the kept connection, so one that is already open goes on serving even when the
  // latch is set.
  if (unreachable_ && *unreachable_) {
    RecordError("no connection: the server did not answer an earlier step");
    return nullptr;
  }
  MysqlConnectOptions options;
  // Throws on missing parameters or a bad port; such faults pass through Open and are not recorded
  // as database failures.
  SetParamsToMysqlClient(options);
  auto c = std::make_shared<MysqlClient>();
  const auto start = std::chrono::steady_clock::now();
  if (!c->Connect(options)) {
    // A refusal comes at once; a server that let the whole timeout pass is
    // hanging and will not answer the next step either.
    const auto waited = std::chrono::steady_clock::now() - start;
    // Waiting nine tenths of the timeout already counts as a hang: with 10 seconds the latch is
    // set from 9000 ms on. Without a latch or a timeout nothing is remembered.
    if (unreachable_ && options.connect_timeout_seconds > 0 &&
        waited >= std::chrono::milliseconds(options.connect_timeout_seconds * 900)) {
      *unreachable_ = true;
    }
    RecordError("no connection to " + options.host + ":" + std::to_string(options.port) + ": " + c->LastError());
    return nullptr;
  }
  // Only a connection that opened is handed to the holder, for the next steps to find through
  // Current.
  if (keep) keep->Adopt(c);
  return c;
}

void TXnRun::StatementFailed(const MysqlClient& client, const std::string& what) {
  // RecordError drops a burst's connection after any failure, while the shared one below is closed
  // only when the connection itself failed.
  RecordError(what + client.LastError());
  // Client-side errors (2000 and up) mean the connection itself failed: lost,
  // timed out, out of sync. The server's refusals leave it usable.
  if (shared_ && client.LastErrno() >= CR_MIN_ERROR) shared_->Close();
}

namespace {
// Atomic, so FailureCount needs no lock; only the text is guarded by the mutex.
std::atomic<uint64_t> failure_count{0};
std::mutex failure_mutex;
std::string last_failure;  // guarded by failure_mutex
}  // namespace

uint64_t TXnRun::FailureCount() { return failure_count.load(); }

std::string TXnRun::LastFailure() {
  std::lock_guard<std::mutex> lock(failure_mutex);
  // The copy is made under the lock, since another thread's failure may replace the text at any
  // moment.
  return last_failure;
}

void TXnRun::RecordError(const std::string& what) {
  {
    std::lock_guard<std::mutex> lock(failure_mutex);
    last_failure = what;
  }
  // Raised after the text is stored, so a thread that sees the new count finds this failure's text
  // or a later one.
  ++failure_count;
  // A failure may have broken the burst's connection: its next step connects anew.
  if (burst_) burst_->Close();
  // Not locked, because it belongs to this runner, which is used from a single thread.
  last_error_ = what;
  std::cerr << "lumen db: " << what << '\n';
}

}  // namespace lumen
