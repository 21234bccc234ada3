#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lumen {

class TRequestContext;
class WebRequest;
class WebResponse;

// Renders page `page_id` in language `lang` (the host's default when empty)
// as the reply of an action, with the visitor of the request frame.
using TPageRenderer = std::function<std::string(const std::string& page_id, const std::string& lang)>;

// A registration template: the attributes of the first "data" element of a
// "reguserform" template.
struct TRegTemplate {
  std::string login_field;         // 1
  std::string password_field;      // 2
  std::string email_field;         // 3
  std::string first_name_field;    // 4
  std::string middle_name_field;   // 5
  std::string last_name_field;     // 6
  std::string old_password_field;  // 7
  std::string extra_fields;        // 8: names, each ended by ";"
  bool confirm_by_mail = false;    // 9
  int operation = 0;               // 10: 0 login .. 4 password change
  std::string mail_text;           // 11, hex-decoded
  int failure_page = 0;            // 12
  int success_page = 0;            // 13
  int mail_link = 0;               // 14
  std::string repeat_field;        // 15
  bool active_at_once = false;     // 17
  std::string group_ids;           // 18: ids, each ended by ";"
  bool reminder_asks_login = false;  // 19
};

TRegTemplate ParseRegTemplate(const std::string& text);

// Replies of a registration, single-byte windows-1251 text.
extern const char kReplyPasswordMismatch[];
extern const char kReplyUserExists[];
extern const char kReplyMailFailed[];
extern const char kReplyDatabaseError[];

// The visitor-account operations a form action runs ("r" items): login,
// registration, password reminder, profile change and password change.
// Values come from the request body, named by the template.
//
// Holds references only; all must outlive it. The context's request frame
// must hold the request's suffix, host and language.
class TAccountOperations {
 public:
  TAccountOperations(TRequestContext& context, const TPageRenderer& render, const WebRequest& request,
                     WebResponse& response)
      : m_(context), render_(render), request_(request), response_(response) {}

  // Runs the operation of template `template_id` (the item's parameter).
  // `values_table` is the submitted-values table, saved when a confirmation
  // mail fails. True when the operation answered the request (operations 0
  // to 4); false lets the definition go on. Whatever must be stored is
  // stored before the reply is sent: the web server may end the program once
  // it has the whole reply.
  bool Run(const std::string& template_id, const std::string& values_table);

 private:
  struct Values;
  void Login(const TRegTemplate& t, const Values& v);
  void Register(const TRegTemplate& t, const Values& v, const std::string& template_id,
                const std::string& values_table);
  // Group rows for the visitor just inserted, one per number of
  // `group_ids`; false when the database refused one.
  bool AddNewUserGroups(int64_t id, const std::string& group_ids);
  void RemindPassword(const TRegTemplate& t, const Values& v);
  void ChangeProfile(const TRegTemplate& t, const Values& v);
  void ChangePassword(const TRegTemplate& t, const Values& v);

  // Sends one of the registration replies.
  void SendMessage(const char* text);
  // Renders page `page_id` and sends it.
  void SendPage(int page_id);
  // No visitor for the pages of operations 1 to 4.
  void ForgetVisitor();

  TRequestContext& m_;
  const TPageRenderer& render_;
  const WebRequest& request_;
  WebResponse& response_;
};

}  // namespace lumen
