/*
 * Reads and writes the rows that link a label and an owner (did) to a used object (uid), by
 * building SQL text and handing it to the runner. An operation usually stores its arguments in
 * symbol_, uid_ and did_ first; OwnerCondition and Insert then read those members, so that order
 * has to be kept. Selects whose cells are needed go through ReadRows, which hides how the two
 * builds fetch rows, while pure existence checks use CountRows. Overloads without a language pass
 * lang_ to their full form. Public operations check for a runner up front, since the private
 * helpers use it unchecked.
 */
#include "foundation/used_links.h"

#include <algorithm>
#include <memory>

#include "foundation/run.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

std::string Num(int value) { return std::to_string(value); }

}  // namespace

// --- Reading ----------------------------------------------------------------------

TXnUsed::Rows TXnUsed::ReadRows(const std::string& sql) {
  // The page server gets a result object of its own from the runner; the other path walks the
  // runner's current result. Both copy the cells into strings, so callers may run further
  // statements while using the rows.
  Rows rows;
  if (run_->Build() == TXnRunBuild::kPageServer) {
    std::unique_ptr<MysqlResult> r = run_->ReadRows(sql);
    // Without a result the caller sees the same empty list as for a select that matched nothing.
    if (!r) return rows;
    for (size_t i = 0; i < r->RowCount(); ++i) {
      std::vector<std::string>& row = rows.emplace_back();
      for (size_t f = 0; f < r->FieldCount(); ++f) row.push_back(r->Value(i, static_cast<int>(f)));
    }
    return rows;
  }
  const int count = run_->SetSelectMode(sql, true);
  const MysqlResult* r = run_->Result();
  if (!r) return rows;
  // AsString reads the runner's current row, so the cursor must be put on the first row here and
  // moved on after each copy.
  run_->First();
  for (int i = 0; i < count; ++i) {
    std::vector<std::string>& row = rows.emplace_back();
    for (size_t f = 0; f < r->FieldCount(); ++f) row.push_back(run_->AsString(static_cast<int>(f)));
    run_->Next();
  }
  return rows;
}

int TXnUsed::CountRows(const std::string& sql) { return run_->SetSelectMode(sql, true); }

// Callers put the result straight into the SQL without adding quote marks, so the runner's
// function has to supply them.
std::string TXnUsed::Quoted(std::string_view text) const { return run_->GetEscapeString(text); }

std::string TXnUsed::GetAndLang(TXnFieldLanguage lang) const {
  const std::string code = XnFieldLanguageToString(lang);
  // The runner is tested here as well because this method is public and Quoted uses the runner.
  if (code.empty() || !run_) return std::string();
  return " and lang = " + Quoted(code);
}

std::string TXnUsed::OwnerCondition(TXnFieldLanguage lang) const {
  // Works on the stored symbol_ and did_, not on arguments, so both must be set before the call.
  // Did is always compared, even when it is -1.
  return " where label = " + Quoted(symbol_) + " and did = " + Num(did_) + GetAndLang(lang);
}

void TXnUsed::Remember(const std::string& symbol, int uid, int did) {
  symbol_ = symbol;
  uid_ = uid;
  did_ = did;
}

void TXnUsed::Insert(TXnFieldLanguage lang) {
  // A language without a code leaves the lang column out of the statement altogether instead of
  // writing an empty text.
  const std::string code = XnFieldLanguageToString(lang);
  std::string sql = "insert into " + table_;
  if (code.empty()) {
    sql += " (id,label,uid,did) values (id.nextval," + Quoted(symbol_) + "," + Num(uid_) + "," + Num(did_) + ")";
  } else {
    sql += " (id,label,uid,did,lang) values (id.nextval," + Quoted(symbol_) + "," + Num(uid_) + "," + Num(did_) + "," +
           Quoted(code) + ")";
  }
  run_->SetInsertMode(table_, "id", sql);
}

// --- Writing --------------------------------------------------------------------------

void TXnUsed::AddUsed(const std::string& symbol, int uid, TXnFieldLanguage lang, int did) {
  if (!run_) return;
  Remember(symbol, uid, did);
  const std::string sql = "select id from " + table_ + " where label = " + Quoted(symbol_) + " and uid = " + Num(uid_) +
                          " and did = " + Num(did_) + GetAndLang(lang);
  // Without a language code the select has no lang condition, so a link in any language counts as
  // present and stops the insert.
  if (CountRows(sql) <= 0) Insert(lang);
}

void TXnUsed::AddUsed(const std::string& symbol, int uid, int did) { AddUsed(symbol, uid, lang_, did); }

void TXnUsed::SetUsed(const std::string& symbol, int uid, TXnFieldLanguage lang, int did) {
  if (!run_) return;
  if (uid == -1) {
    // The type of the third argument picks the overload: with a language there, the second
    // argument is the did, and the owner's links are deleted whatever their uid. That overload
    // leaves uid_ alone, so it is set afterwards.
    DeleteUsed(symbol, did, lang);
    uid_ = uid;
    return;
  }
  Remember(symbol, uid, did);
  const Rows rows = ReadRows("select id from " + table_ + OwnerCondition(lang) + " order by id");
  if (rows.empty()) {
    Insert(lang);
    return;
  }
  if (rows.size() > 1) {
    // Duplicates left by earlier writes: keep the lowest id.
    run_->SetDeleteMode();
    // Starts at 1 because the rows are sorted by id and rows[0] is the one to keep. With ids 4, 9
    // and 12, the last two are queued, Activate is called once, and row 4 is updated below.
    for (size_t i = 1; i < rows.size(); ++i) run_->PushItemToDelete(table_, "id", StringToInt(rows[i][0]));
    run_->Activate(true);
  }
  std::string sql = "update " + table_ + " set uid = " + Num(uid_) + ", did = " + Num(did_);
  const std::string code = XnFieldLanguageToString(lang);
  // Without a code the kept row's lang stays as it is.
  if (!code.empty()) sql += ", lang = " + Quoted(code);
  run_->SetUpdateMode(sql + " where id = " + Num(StringToInt(rows[0][0])));
}

void TXnUsed::SetUsed(const std::string& symbol, int uid, int did) { SetUsed(symbol, uid, lang_, did); }

void TXnUsed::EditUid(const std::string& symbol, int uid, TXnFieldLanguage lang, bool insert, int did) {
  if (!run_) return;
  Remember(symbol, uid, did);
  const Rows rows = ReadRows("select id,uid from " + table_ + OwnerCondition(lang) + " order by id");
  if (rows.size() == 1) {
    // The link already points at this uid, so no statement is sent, and the row's lang is not
    // rewritten either.
    if (StringToInt(rows[0][1]) == uid_) return;
    std::string sql = "update " + table_ + " set uid = " + Num(uid_);
    const std::string code = XnFieldLanguageToString(lang);
    if (!code.empty()) sql += ", lang = " + Quoted(code);
    run_->SetUpdateMode(sql + " where id = " + Num(StringToInt(rows[0][0])));
  } else if (rows.empty() && insert) {
    Insert(lang);
  }
}

void TXnUsed::EditUid(const std::string& symbol, int uid, bool insert, int did) {
  EditUid(symbol, uid, lang_, insert, did);
}

void TXnUsed::DeleteUsed(const std::string& symbol, int uid, TXnFieldLanguage lang, int did) {
  if (!run_) return;
  Remember(symbol, uid, did);
  std::string sql = "delete from " + table_ + " where label = " + Quoted(symbol_);
  // Here -1 drops the condition: uid -1 with did 5 deletes the label's links of owner 5 to any
  // object, and -1 for both deletes by label and language alone.
  if (uid_ != -1) sql += " and uid = " + Num(uid_);
  if (did_ != -1) sql += " and did = " + Num(did_);
  run_->SetUpdateMode(sql + GetAndLang(lang));
}

void TXnUsed::DeleteUsed(const std::string& symbol, int uid, int did) { DeleteUsed(symbol, uid, lang_, did); }

// Unlike the four-argument form, -1 is no wildcard here, as OwnerCondition compares did literally.
// The stored uid_ is not changed.
void TXnUsed::DeleteUsed(const std::string& symbol, int did, TXnFieldLanguage lang) {
  if (!run_) return;
  symbol_ = symbol;
  did_ = did;
  run_->SetUpdateMode("delete from " + table_ + OwnerCondition(lang));
}

void TXnUsed::DeleteUsed(const std::string& symbol, int did) { DeleteUsed(symbol, did, lang_); }

void TXnUsed::DeleteUsed(const std::vector<int>& ids, TXnDelSigns signs, TXnFieldLanguage lang) {
  // An empty list would leave empty parentheses in the SQL, so it ends here.
  if (!run_ || ids.empty()) return;
  static const struct {
    TXnDelSigns sign;
    const char* column;
  } kColumns[] = {{xndsUID, "uid"}, {xndsDID, "did"}};
  // With both signs set, the uid statement runs before the did statement. symbol_, uid_ and did_
  // are left untouched.
  for (const auto& c : kColumns) {
    if ((signs & c.sign) == 0) continue;
    // The parentheses make the language condition cover every id: "(uid = 3 or uid = 5) and lang =
    // ...". Since "and" binds tighter than "or", it would otherwise apply to the last id only.
    std::string sql = "delete from " + table_ + " where " + " (";
    for (size_t i = 0; i < ids.size(); ++i) {
      if (i > 0) sql += " or ";
      sql += std::string(c.column) + " = " + Num(ids[i]);
    }
    run_->SetUpdateMode(sql + ")" + GetAndLang(lang));
  }
}

void TXnUsed::DeleteUsed(const std::vector<int>& ids, TXnDelSigns signs) { DeleteUsed(ids, signs, lang_); }

// --- Queries ----------------------------------------------------------------------------

int TXnUsed::GetUid(const std::string& symbol, int did, TXnFieldLanguage lang) {
  if (!run_) return -1;
  symbol_ = symbol;
  did_ = did;
  // Sorting by id makes the first row the lowest id, the same link that SetUsed keeps.
  const Rows rows = ReadRows("select uid from " + table_ + OwnerCondition(lang) + " order by id");
  return rows.empty() ? -1 : StringToInt(rows[0][0]);
}

int TXnUsed::GetUid(const std::string& symbol, int did) { return GetUid(symbol, did, lang_); }

void TXnUsed::GetUids(const std::string& symbol, std::vector<std::string>& uids, TXnFieldLanguage lang, int did) {
  if (!run_) return;
  symbol_ = symbol;
  did_ = did;
  // Emptied before the read, so an editor caller gets an empty list when nothing matches. Without
  // a runner the list stays as it was.
  if (run_->Build() == TXnRunBuild::kEditor) uids.clear();
  const Rows rows = ReadRows("select uid from " + table_ + OwnerCondition(lang) + " order by id");
  for (const auto& row : rows) {
    // Compares the uids as text and keeps the first of each: rows 5, 7, 5 give 5, 7. Entries the
    // caller already had count too.
    if (std::find(uids.begin(), uids.end(), row[0]) == uids.end()) uids.push_back(row[0]);
  }
}

void TXnUsed::GetUids(const std::string& symbol, std::vector<std::string>& uids, int did) {
  GetUids(symbol, uids, lang_, did);
}

std::vector<std::vector<std::string>> TXnUsed::GetUidsOfLabels(const std::vector<std::string>& symbols, int did,
                                                               TXnFieldLanguage lang) {
  // One slot per label, in the order of `symbols`; a label without links keeps an empty slot.
  std::vector<std::vector<std::string>> uids(symbols.size());
  if (!run_ || symbols.empty()) return uids;
  // Leaves the last label stored, as reading the labels one after another would.
  symbol_ = symbols.back();
  did_ = did;
  // The server tells which label a row has, by the same comparison as
  // "label = S", so that rows land where one-label reads would find them.
  std::string which = "case";
  std::string labels;
  // For labels A and B this builds "case when label = A then 0 when label = B then 1 end", so the
  // first column of a row is the index of its slot.
  for (size_t i = 0; i < symbols.size(); ++i) {
    const std::string quoted = Quoted(symbols[i]);
    which += " when label = " + quoted + " then " + std::to_string(i);
    labels += (i == 0 ? "" : ",") + quoted;
  }
  which += " end";
  const Rows rows = ReadRows("select " + which + ",uid from " + table_ + " where label in (" + labels +
                             ") and did = " + Num(did) + GetAndLang(lang) + " order by id");
  for (const auto& row : rows) {
    const int index = StringToInt(row[0]);
    // The index comes back as text from the database, so it is checked against the slots before
    // use.
    if (index >= 0 && static_cast<size_t>(index) < uids.size()) uids[static_cast<size_t>(index)].push_back(row[1]);
  }
  return uids;
}

bool TXnUsed::IsUsed(int uid, TXnFieldLanguage lang) {
  if (!run_) return false;
  uid_ = uid;
  return CountRows("select id from " + table_ + " where uid = " + Num(uid) + GetAndLang(lang) + " order by id") > 0;
}

bool TXnUsed::IsUsed(int uid) { return IsUsed(uid, lang_); }

// Adds no language condition even when lang_ is set, unlike the overload that takes only a uid.
bool TXnUsed::IsUsed(const std::string& symbol, int did) {
  if (!run_) return false;
  symbol_ = symbol;
  did_ = did;
  return CountRows("select id from " + table_ + " where label = " + Quoted(symbol) + " and did = " + Num(did)) > 0;
}

bool TXnUsed::GetDids(std::vector<std::string>& dids, int uid, TXnFieldLanguage lang) {
  if (!run_) return false;
  uid_ = uid;
  // Comes after the runner check, so without a runner the caller's list keeps its contents.
  dids.clear();
  const Rows rows = ReadRows("select Did from " + table_ + " where uid = " + Num(uid) + GetAndLang(lang) + " order by id");
  for (const auto& row : rows) dids.push_back(row[0]);
  return !rows.empty();
}

bool TXnUsed::GetDids(std::vector<std::string>& dids, int uid) { return GetDids(dids, uid, lang_); }

}  // namespace lumen
