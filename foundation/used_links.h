#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/field_language.h"

namespace lumen {

class TXnRun;

// Which columns DeleteUsed(ids, signs) matches the ids against (a set).
using TXnDelSigns = unsigned;
constexpr TXnDelSigns xndsUID = 1u << 0;
constexpr TXnDelSigns xndsDID = 1u << 1;

// The link table: typed links from an owner (did) to a used object (uid),
// optionally for one language, one row each in Table ("used" by default).
//
// Every statement goes through XnRun, so rows a caller was reading on that
// runner are gone afterwards. Database failures follow the runner's rules:
// nothing is raised, selects find nothing. Without XnRun every operation does
// nothing and answers its empty value. Which build's rules apply (editor or
// page server) follows the runner's build: the page server reads rows on a
// connection of its own and appends to GetUids' list.
//
// An operation with a language argument uses it; one without uses Lang. The
// default language adds no condition, so it matches links of every language.
// XnRun is not owned and must outlive this object or be cleared.
class TXnUsed {
 public:
  TXnUsed() = default;
  TXnUsed(const TXnUsed&) = delete;
  TXnUsed& operator=(const TXnUsed&) = delete;

  const std::string& Symbol() const { return symbol_; }
  void SetSymbol(std::string value) { symbol_ = std::move(value); }
  int Uid() const { return uid_; }
  void SetUid(int value) { uid_ = value; }
  int Did() const { return did_; }
  void SetDid(int value) { did_ = value; }
  TXnFieldLanguage Lang() const { return lang_; }
  void SetLang(TXnFieldLanguage value) { lang_ = value; }
  const std::string& Table() const { return table_; }
  void SetTable(std::string value) { table_ = std::move(value); }
  TXnRun* XnRun() const { return run_; }
  void SetXnRun(TXnRun* value) { run_ = value; }

  // Adds the link unless the same label, uid, did (and language) exists.
  void AddUsed(const std::string& symbol, int uid, TXnFieldLanguage lang, int did);
  void AddUsed(const std::string& symbol, int uid, int did);

  // Makes the owner's link of that label (and language) point at `uid`:
  // inserts one, or keeps the lowest id, deletes the others and updates it.
  // uid -1 deletes the owner's links of that label (and language).
  void SetUsed(const std::string& symbol, int uid, TXnFieldLanguage lang, int did);
  void SetUsed(const std::string& symbol, int uid, int did);

  // Changes the uid of the owner's only link of that label; with `insert`
  // adds one when there is none. Several links: nothing.
  void EditUid(const std::string& symbol, int uid, TXnFieldLanguage lang, bool insert, int did);
  void EditUid(const std::string& symbol, int uid, bool insert, int did);

  // Deletes links of the label; uid or did -1 matches any.
  void DeleteUsed(const std::string& symbol, int uid, TXnFieldLanguage lang, int did);
  void DeleteUsed(const std::string& symbol, int uid, int did);
  // Deletes the owner's links of the label.
  void DeleteUsed(const std::string& symbol, int did, TXnFieldLanguage lang);
  void DeleteUsed(const std::string& symbol, int did);
  // Deletes links of any label whose uid (xndsUID) and then whose did
  // (xndsDID) is one of `ids`; one statement per sign, none for no ids.
  void DeleteUsed(const std::vector<int>& ids, TXnDelSigns signs, TXnFieldLanguage lang);
  void DeleteUsed(const std::vector<int>& ids, TXnDelSigns signs);

  // The uid of the owner's first link of the label (0 when not a number);
  // -1 when there is none.
  int GetUid(const std::string& symbol, int did, TXnFieldLanguage lang);
  int GetUid(const std::string& symbol, int did);

  // Each distinct uid of the owner's links of the label, as text, in order of
  // id. The editor's build empties `uids` first; the page server's appends
  // (skipping uids already listed).
  void GetUids(const std::string& symbol, std::vector<std::string>& uids, TXnFieldLanguage lang, int did);
  void GetUids(const std::string& symbol, std::vector<std::string>& uids, int did);

  // For each label of `symbols`, the uids of the owner's links of that label
  // in order of id, repeats kept: what GetUid and GetUids would read one
  // label at a time, read in one statement (the server matches the labels
  // exactly as in those, collation included). Labels must differ.
  std::vector<std::vector<std::string>> GetUidsOfLabels(const std::vector<std::string>& symbols, int did,
                                                        TXnFieldLanguage lang);

  // True when a link of any label uses `uid`.
  bool IsUsed(int uid, TXnFieldLanguage lang);
  bool IsUsed(int uid);
  // True when the owner has a link of the label (any language).
  bool IsUsed(const std::string& symbol, int did);

  // The owners of every link using `uid`, in order of id, repeats kept;
  // `dids` is emptied first. True when there was one.
  bool GetDids(std::vector<std::string>& dids, int uid, TXnFieldLanguage lang);
  bool GetDids(std::vector<std::string>& dids, int uid);

  // " and lang = " + the code quoted, or "" for the default language.
  std::string GetAndLang(TXnFieldLanguage lang) const;

 private:
  using Rows = std::vector<std::vector<std::string>>;

  // Rows of a select, read as this build reads them.
  Rows ReadRows(const std::string& sql);
  // Row count of a select through the runner's select mode.
  int CountRows(const std::string& sql);
  std::string Quoted(std::string_view text) const;
  // "where label = S and did = D" + language condition.
  std::string OwnerCondition(TXnFieldLanguage lang) const;
  void Insert(TXnFieldLanguage lang);
  void Remember(const std::string& symbol, int uid, int did);

  std::string symbol_;
  int uid_ = 0;
  int did_ = 0;
  TXnFieldLanguage lang_ = xnflDefault;
  std::string table_ = "used";
  TXnRun* run_ = nullptr;  // not owned
};

}  // namespace lumen
