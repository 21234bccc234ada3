#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumen {

class TXnRun;

// The mail settings of a mail-link object: the attributes of the first
// "link" element of its data and, as its text, the default recipients.
struct TMailLink {
  std::string from;        // sender, "address" or "Name <address>"
  std::string subject;
  int priority = 0;        // 0 highest .. 4 lowest
  int charset = 29;        // index into the charset labels; 29 "iso-8859-1"
  std::string smtp_host;
  int smtp_port = 25;
  std::string sign;        // name sent in the SMTP greeting
  std::string recipients;  // the element's text
};

// Reads the settings from the joined data of a mail-link object. The
// credentials the data may hold are not read: the relay is used without
// authentication.
TMailLink ParseMailLink(const std::string& link_text);

// The charset label of entry `index` of the charset list; "iso-8859-1" for
// an index outside it.
std::string CharsetLabelAt(int index);

// Inserts one row into `table` whose id is the largest stored id plus one,
// with every digit 0 of it written as 1 (the form of the ids the runner makes
// for new rows), and answers that id. `columns` are the other columns and
// `values` their SQL values, in the same order. With `unless` (an SQL
// condition on the table's rows) no row is inserted while a row meets it.
// The id is found and taken, and the condition tested, in one statement:
// requests that insert at the same time never take the same id and never
// both pass the test. nullopt when the server refused the row or the
// condition held.
std::optional<int64_t> InsertWithNewId(TXnRun& run, const std::string& table, const std::string& columns,
                                       const std::string& values, const std::string& unless = "");

// Mail and saved forms of one site, shared by the form actions and the poll
// endpoint.
//
// Holds a reference only: `run` (the module's runner) must outlive it.
class TFormMail {
 public:
  TFormMail(TXnRun& run, std::string suffix) : run_(run), suffix_(std::move(suffix)) {}

  // Sends `body` as one HTML mail with the settings of mail link `link_id`
  // (links + suffix) to `recipients` (one address), or to the link's own
  // recipient list when `recipients` is empty. Raises MailError on any
  // failure: no such link, an unusable address or setting, no server, a
  // refusal.
  void SendMail(const std::string& link_id, const std::string& body, const std::string& recipients);

  // Stores a saved form: idf `idf` (a number; nothing is stored otherwise),
  // today's date and time from the database clock, `forms` escaped. Never
  // raises; false when nothing was stored.
  bool SaveForm(const std::string& idf, const std::string& forms);

 private:
  TXnRun& run_;
  std::string suffix_;
};

}  // namespace lumen
