#pragma once

#include <cstdint>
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

// `value` escaped and quoted by `run` for an insert with a new id: the
// runner puts the new id in place of every "id.nextval" of the statement, so
// that text inside a value is written "id\.nextval", which the server reads
// back unchanged.
std::string EscapeInsertValue(const TXnRun& run, const std::string& value);

// Mail and saved forms of one site, shared by the form actions and the poll
// endpoint.
//
// Holds a reference only: `run` (the module's runner, with IncField "id")
// must outlive it.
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
