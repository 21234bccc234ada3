/*
 * Defines the field tables of several content frames, the behaviour that some of them add to their
 * table, and the factory that turns an object kind into its editing frame. A plain frame needs
 * only a spec and a small status function, while the link and background frames override hooks of
 * the base frame. The link frame can also send a test mail: it reads the fields on the GUI thread,
 * sends on a worker thread, and gets replies and the result back as queued calls. The worker
 * shares only atomic flags with the frame and reaches it through a guarded pointer, so a queued
 * call that arrives after the frame has gone does nothing.
 */
#include "editor/objects/frames/content_frames.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string_view>

#include "editor/objects/frames/content/favicon_frame.h"
#include "editor/objects/frames/content/file_frame.h"
#include "editor/objects/frames/content/folder_frame.h"
#include "editor/objects/frames/dynamic/form_action_frame.h"
#include "editor/objects/frames/content/gallery_frame.h"
#include "editor/objects/frames/content/gallery_tmpl_frame.h"
#include "editor/objects/frames/menus/html_menu_item_frame.h"
#include "editor/objects/frames/content/html_page_frame.h"
#include "editor/objects/frames/menus/js_menu_item_frame.h"
#include "editor/objects/frames/menus/js_menu_template_frame.h"
#include "editor/objects/frames/content/keywords_frame.h"
#include "editor/objects/frames/menus/menu_frames.h"
#include "editor/objects/frames/content/picture_frame.h"
#include "editor/objects/frames/content/refresh_frame.h"
#include "editor/objects/frames/dynamic/register_user_frame.h"
#include "editor/objects/frames/dynamic/search_form_frame.h"
#include "editor/objects/frames/dynamic/search_template_frame.h"
#include "editor/objects/frames/content/text_frame.h"
#include "editor/objects/frames/content/virt_path_frame.h"
#include "editor/objects/frames/dynamic/votes_frame.h"
#include "editor/objects/frames/dynamic/votes_tmpl_frame.h"
#include "editor/objects/frames/menus/site_struc_item_frame.h"
#include "editor/ui/qt_text.h"
#include "foundation/text_helpers.h"
#include "platform/mail/mime_message.h"
#include "platform/mail/smtp_client.h"

namespace lumen {
namespace {

using C = TXnFieldControl;
using R = TXnOutOfRange;

// The link table picks its default from this list by index: there are 30 entries, so 29 is the
// last one, "iso-8859-1". Adding or reordering entries shifts that default. As a namespace-scope
// object it is built during start-up, so LinkFrameSpec must not be called from another unit's
// static initialiser, which could run before it.
const std::vector<std::string> kCharsets = {
    "ASMO-708",    "DOS-720",   "iso-8859-6", "windows-1256", "windows-1257", "ibm852",       "iso-8859-2",
    "windows-1250", "gb2312",   "hz-gb2312",  "big5",         "cp866",        "is0-8859-5",   "koi8-r",
    "koi8-ru",     "windows-1251", "iso-8859-7", "windows-1253", "DOS-862",   "iso-8859-8-i", "iso-8859-8",
    "windows-1255", "euc-jp",   "shift-jis",  "euk-kr",       "windows-874",  "iso-8859-9",   "utf-8",
    "windows-1258", "iso-8859-1"};

// Rows of the link table from here on are the mail parameters.
constexpr int kFirstMailRow = 2;
// These two rows stay visible when the mail parameters are folded away. They must match the order
// of the rows in LinkFrameSpec.
constexpr int kLinkTextRow = 0;
constexpr int kLinkRow = 1;

bool HasLines(const TXnFieldControls& fields, int row) { return !fields.Text(row).empty(); }

}  // namespace

// The table is built once, on the first call, and the same object is returned afterwards. The
// control names matter beyond the layout: ATest looks fields up by them, so renaming "LEHost", for
// instance, would make it read an empty host.
const TXnFrameSpec& LinkFrameSpec() {
  static const TXnFrameSpec spec{
      "FrHtmlLink",
      "LELinkName",
      "Link Name",
      xnmiHtmlLinks,
      {
          TextRow("linktext", C::kEdit, "LELinkText", "Default Text of Link"),
          TextRow("link", C::kEdit, "LELink", "http://[http]"),
          TextRow("smtphost", C::kEdit, "LEHost", "Smtp Host"),
          TextRow("smtpport", C::kEdit, "LESmtpPort", "Smtp Port", "smtp").ShowDefaultWhenEmpty(),
          TextRow("from", C::kEdit, "LEFrom", "From"),
          ListRow("charset", "CBoxCharset", "Charset", kCharsets, 29),
          TextRow("cc", C::kEdit, "LECc", "Cc"),
          ListRow("encoding", "CBoxDefaultEncoding", "Default Encoding",
                  {"smtpEnc7bit", "smtpEnc8bit", "smtpEncBase64", "smtpEncQuotedPrintable"}, 0),
          TextRow("subject", C::kEdit, "LESubject", "Subject"),
          TextRow("sign", C::kEdit, "LESign", "Sign"),
          TextRow("username", C::kEdit, "LEUserName", "Username"),
          TextRow("pass", C::kPassword, "LEPass", "Password"),
          ListRow("priority", "CBoxPriority", "Priority", {"Highest", "High", "Normal", "Low", "Lowest"}, 2),
          CheckRow("confirm", "ChBoxConfirm", "Confirm", false),
          ListRow("authent", "CBoxAuthent", "Authentication", {"None", "Default", "SASL"}, 1),
      }};
  return spec;
}

const TXnFrameSpec& MetaDescriptionSpec() {
  static const TXnFrameSpec spec{"FrMetaDescription", "LEheader", "Name", xnmiMetaDescription,
                                 {TextRow("desc", C::kMemo, "MetaDescription", "Description")}};
  return spec;
}

// The row order is relied on by the status function in MakeObjectFrame, which reads row 1 (value)
// and row 2 (content).
const TXnFrameSpec& MetaCustomSpec() {
  static const TXnFrameSpec spec{"FrMetaCustom",
                                 "LEheader",
                                 "Name",
                                 xnmiMetaCustom,
                                 {ListRow("attr", "CBMetaAttribute", "Attribute", {"Name", "HTTP-equivalent"}, 0),
                                  TextRow("value", C::kEdit, "EditMetaValue", "Value"),
                                  TextRow("content", C::kMemo, "MetaContent", "Contents")}};
  return spec;
}

const TXnFrameSpec& HtmlCodeSpec() {
  static const TXnFrameSpec spec{
      "FrHtmlCode",
      "LEheader",
      "Name",
      xnmiHtmlCode,
      {TextRow("htmlcode", C::kCode, "fsSyntaxMemo", "HTML Code").AsHex(),
       ListRow("pl", "CBoxProglang", "Program Language",
               {"Html Code", "JavaScript", "JavaScript1.1", "JavaScript1.2", "JavaScript1.3", "JavaScript1.4",
                "JavaScript1.5", "VBScript", "LUMGATECode"},
               0)
           .Leave(R::kNone)}};
  return spec;
}

// The rows must keep this order for two reasons: from row 3 on each margin is directly followed by
// its unit, which AMeasureEnable relies on, and kEmptyBackground lists the same tags in the same
// sequence. The picture starts at -1, which Status treats like 0.
const TXnFrameSpec& BackgroundSpec() {
  static const std::vector<std::string> kUnits = {"pixels", "points", "in", "cm", "mm", "picas", "ems", "exs", "%"};
  static const TXnFrameSpec spec{
      "FrBackground",
      "LEheader",
      "Name",
      xnmiBackground,
      {TextRow("color", C::kColor, "JvCBColor", "Background Color", "536870911").WithType(xndmfInteger),
       TextRow("repeat", C::kTextList, "CBRepeat", "Background Repeat")
           .WithItems({"no-repeat", "repeat", "repeat-x", "repeat-y"}),
       TextRow("img", C::kPicture, "PictBack", "Background Image", "-1").WithType(xndmfInteger),
       TextRow("left", C::kEdit, "LELeft", "Margin Left"), ListRow("leftm", "CBLeftM", "Unit", kUnits, 0),
       TextRow("right", C::kEdit, "LERight", "Margin Right"), ListRow("rightm", "CBRightM", "Unit", kUnits, 0),
       TextRow("top", C::kEdit, "LETop", "Margin Top"), ListRow("topm", "CBTopM", "Unit", kUnits, 0),
       TextRow("bottom", C::kEdit, "LEBottom", "Margin Bottom"), ListRow("bottomm", "CBBottomM", "Unit", kUnits, 0)}};
  return spec;
}

// ---- Link frame ---------------------------------------------------------------

TFrHtmlLink::TFrHtmlLink(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, LinkFrameSpec()) {
  more_ = new QPushButton("More...");
  more_->setObjectName("AMore");
  more_->setCheckable(true);
  more_->setEnabled(false);
  connect(more_, &QPushButton::clicked, this, [this] { AMore(); });
  // Form row 0 holds the name, and the link text and address follow in rows 1 and 2, so row 3 puts
  // the button between the address and the first mail parameter.
  Form().insertRow(kFirstMailRow + 1, more_);
  msg_ = new QPlainTextEdit;
  msg_->setObjectName("MsgMemo");
  msg_->setMaximumHeight(80);
  log_ = new QPlainTextEdit;
  log_->setObjectName("DisplayMemo");
  log_->setReadOnly(true);
  log_->setMaximumHeight(100);
  auto button = [](const char* name, const char* text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
  };
  test_ = button("ATest", "Test");
  abort_ = button("ATestAbort", "Abort");
  quit_ = button("ATestQuit", "Quit");
  clear_log_ = button("AClearLog", "Clear Logs");
  abort_->setEnabled(false);
  quit_->setEnabled(false);
  auto* buttons = new QWidget;
  buttons->setObjectName("TestButtons");
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  for (QPushButton* b : {test_, abort_, quit_, clear_log_}) row->addWidget(b);
  row->addStretch(1);
  Form().addRow("Test Message", msg_);
  Form().addRow("Logs", log_);
  Form().addRow(buttons);
  connect(test_, &QPushButton::clicked, this, [this] { ATest(); });
  connect(abort_, &QPushButton::clicked, this, [this] { ATestAbort(); });
  connect(quit_, &QPushButton::clicked, this, [this] { ATestAbort(); });
  connect(clear_log_, &QPushButton::clicked, this, [this] { AClearLog(); });
  // Called last because it hides the message, log and button rows, which must already be in the
  // form.
  ShowMore(false);
}

// The worker must be joined before worker_ is destroyed, since destroying a joinable std::thread
// ends the program. The cancel flag goes first so that the send can stop early; the destructor
// still blocks until SendSmtpMail returns.
TFrHtmlLink::~TFrHtmlLink() {
  cancel_->store(true);
  if (worker_.joinable()) worker_.join();
}

// Gives the port for what the user typed, falling back to 25 for text that is no number or is out
// of range. "587" gives 587, while "70000" and the default "smtp" both give 25.
int TFrHtmlLink::PortOf(const std::string& text) {
  const int port = StringToInt(text, -1);
  return port > 0 && port <= 65535 ? port : 25;
}

void TFrHtmlLink::AddLog(const QString& line) {
  // Drops lines from the top until at most kLogLines remain. The selection runs from the start of
  // the first line to the start of the second, so the line break goes with the text and no blank
  // line is left. Trimming comes before the append, so after adding a single line the log can hold
  // kLogLines + 1.
  while (log_->blockCount() > kLogLines) {
    QTextCursor top(log_->document());
    top.movePosition(QTextCursor::Start);
    top.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    top.removeSelectedText();
  }
  if (log_->document()->isEmpty()) {
    log_->setPlainText(line);
  } else {
    log_->appendPlainText(line);
  }
  log_->moveCursor(QTextCursor::End);
  log_->ensureCursorVisible();
}

void TFrHtmlLink::AClearLog() { log_->clear(); }

// Starts a test send with the values now in the form, saved or not. The buttons are switched first
// and stay that way on an early return, so after such a return Abort or Quit is what enables Test
// again.
void TFrHtmlLink::ATest() {
  test_->setEnabled(false);
  abort_->setEnabled(true);
  quit_->setEnabled(true);
  // ATestAbort enables Test at once, while the cancelled worker may still be finishing. A quick
  // second press therefore lands here instead of starting a second connection.
  if (running_->load()) {
    QApplication::beep();
    AddLog("Start in non connected state.");
    AddLog("Please quit or abort the connection first.");
    return;
  }
  // The previous worker has already cleared the running flag, so this wait is short. It is needed
  // because assigning a new thread to a joinable std::thread ends the program.
  if (worker_.joinable()) worker_.join();
  const TXnFieldControls& f = Fields();
  // Finds a field by its control name and returns its text, or an empty string when no row has
  // that name.
  auto text = [&f](const char* name) {
    for (int row = 0; row < f.Count(); ++row)
      if (f.Field(row).Name == name) return f.Text(row);
    return std::string();
  };
  MimeMessage message;
  message.SetBody(LinesToStored(msg_->toPlainText()));
  const MailAddress from = ParseMailbox(text("LEFrom"));
  message.SetFrom(from);
  message.SetSender({"Lumenforge", from.address});
  message.SetSubject(text("LESubject"));
  // The list serves twice: for the message's recipients and, through the worker's copy, for the
  // addresses handed to SendSmtpMail.
  std::vector<std::string> recipients = {text("LELink")};
  if (!text("LECc").empty()) recipients.push_back(text("LECc"));
  // Each recipient is shown by the part of its address before the "@".
  for (const std::string& r : recipients) message.AddRecipient(MailAddress{r.substr(0, r.find('@')), r});
  message.SetContentType("text/html");
  message.SetCharset(text("CBoxCharset"));
  const int priority = std::get<int>(Fields().Value(Fields().RowOf("priority")));
  message.SetPriority(priority);

  SmtpSettings settings;
  settings.host = text("LEHost");
  settings.port = PortOf(text("LESmtpPort"));
  settings.helo_name = text("LESign");
  const int authent = std::get<int>(Fields().Value(Fields().RowOf("authent")));
  // Index 0 is "None": user and password are then left out of the settings even if the fields are
  // filled in.
  if (authent != 0) {
    settings.user = text("LEUserName");
    settings.password = text("LEPass");
  }
  settings.tls_when_offered = true;
  // The callbacks and the worker hold their own shared pointers to the flags instead of using the
  // frame's members, so the flags stay valid for as long as anything still reads them.
  auto cancel = cancel_;
  auto connected = std::make_shared<std::atomic<bool>>(false);
  QPointer<TFrHtmlLink> self(this);
  settings.cancelled = [cancel] { return cancel->load(); };
  // A reply from the server proves that the connection was made, which later decides between the
  // two error texts. The line is only a view, so it is copied before being queued. The log is a
  // widget and may be touched only on the GUI thread, hence the queued call instead of a direct
  // AddLog.
  settings.on_reply = [self, connected](std::string_view line) {
    connected->store(true);
    const QString copy = ToQString(std::string(line));
    QMetaObject::invokeMethod(qApp, [self, copy] {
      if (self) self->AddLog(copy);
    }, Qt::QueuedConnection);
  };
  std::string bytes;
  // The message is built before the thread starts, so a bad field is reported directly and no
  // connection is opened.
  try {
    bytes = message.Build();
  } catch (const MailError& e) {
    AddLog(ToQString(std::string("Message Send Error! ") + e.what()));
    return;
  }
  // Cleared only after the old worker has been joined. Doing it earlier could revive a send that
  // the user had just aborted.
  cancel_->store(false);
  running_->store(true);
  AddLog(ToQString("Connect to " + settings.host + ":" + std::to_string(settings.port)));
  auto running = running_;
  const std::string envelope = from.address;
  // Everything is captured by value, so editing the form during the send changes nothing in the
  // mail under way.
  worker_ = std::thread([settings, envelope, recipients, bytes, self, running, connected, cancel] {
    bool ok = true;
    std::string error;
    try {
      SendSmtpMail(settings, envelope, recipients, bytes);
    } catch (const MailError& e) {
      ok = false;
      error = e.what();
    }
    // Cleared before the cancel check, so that an aborted run also lets the next test start.
    running->store(false);
    // After an abort ATestAbort has already reset the buttons, or the frame is being destroyed, so
    // there is no result to report.
    if (cancel->load()) return;
    const bool was_connected = connected->load();
    QMetaObject::invokeMethod(qApp, [self, ok, was_connected, error] {
      if (self) self->TestEnded(ok, was_connected, error);
    }, Qt::QueuedConnection);
  });
}

// Runs on the GUI thread as the end of a send that was not cancelled. Only success restores the
// buttons; after an error Abort and Quit stay enabled, and pressing either brings Test back.
void TFrHtmlLink::TestEnded(bool ok, bool connected, const std::string& error) {
  if (ok) {
    AddLog("Message sent.");
    test_->setEnabled(true);
    abort_->setEnabled(false);
    quit_->setEnabled(false);
    return;
  }
  AddLog(connected ? "Message Send Error!" : "Connection Error!");
  if (!error.empty()) AddLog(ToQString(error));
}

// Serves both Abort and Quit. It only raises the flag and does not wait, which keeps the window
// responsive; the worker is joined by the next ATest or by the destructor.
void TFrHtmlLink::ATestAbort() {
  cancel_->store(true);
  test_->setEnabled(true);
  abort_->setEnabled(false);
  quit_->setEnabled(false);
}

void TFrHtmlLink::Init() {
  TXnDataFrame::Init();
  ShowMore(false);
}

// Adapts the form to a kind of link; the kind number itself is not used. A kind without mail
// parameters disables the "More..." button and also folds the rows away, since the user could no
// longer do so.
void TFrHtmlLink::SetLinkKind(int, const std::string& address_label, bool more) {
  if (auto* label = qobject_cast<QLabel*>(Fields().Label(kLinkRow))) label->setText(ToQString(address_label));
  more_->setEnabled(more);
  if (!more) ShowMore(false);
}

void TFrHtmlLink::AMore() { ShowMore(!more_shown_); }

// Shows or hides the mail rows and the test controls together. The button's checked state is set
// here as well, because Init and SetLinkKind change the view without a click.
void TFrHtmlLink::ShowMore(bool shown) {
  more_shown_ = shown;
  more_->setChecked(shown);
  for (int row = kFirstMailRow; row < Fields().Count(); ++row) Form().setRowVisible(Fields().Control(row), shown);
  if (msg_ != nullptr) {
    // The test button's parent is the container widget that was added as one form row, so hiding
    // it takes all four buttons along.
    for (QWidget* w : {static_cast<QWidget*>(msg_), static_cast<QWidget*>(log_), test_->parentWidget()})
      Form().setRowVisible(w, shown);
  }
  setMinimumSize(shown ? QSize(580, 494) : QSize(380, 190));
}

// Only the link text is mandatory here. An empty address is accepted, because BeforeCollect
// replaces it with "#".
bool TFrHtmlLink::Validate() {
  if (Fields().Text(kLinkTextRow).empty()) {
    Warn("Text of the Link can not be empty!", kLinkTextRow);
    return false;
  }
  return TXnDataFrame::Validate();
}

void TFrHtmlLink::BeforeCollect() {
  if (Fields().Text(kLinkRow).empty()) Fields().SetText(kLinkRow, "#");
}

// Looks at the address field and not at the stored string. Once BeforeCollect has put "#" into an
// empty field, the result is "0002".
std::string TFrHtmlLink::Status(const std::string&) const {
  return Fields().Text(kLinkRow).empty() ? "" : "0002";
}

// ---- Frames that are only a table ----------------------------------------------

TFrTableOnly::TFrTableOnly(TDM& dm, QWidget* pane, TXnFrameSpec spec,
                           std::function<std::string(const TFrTableOnly&)> status)
    : TXnDataFrame(dm, pane, std::move(spec)), status_(std::move(status)) {}

// Hands the decision to the function given at construction, which must not be empty: calling an
// empty std::function throws.
std::string TFrTableOnly::Status(const std::string&) const { return status_(*this); }

// ---- Background frame ------------------------------------------------------------

namespace {
constexpr int kFirstMarginRow = 3;  // margins and their units alternate from here
// What a background holds when it holds nothing: no colour, no picture.
constexpr std::string_view kEmptyBackground =
    "<color>536870911</color><repeat></repeat><img>0</img><left></left><leftm>0</leftm><right></right>"
    "<rightm>0</rightm><top></top><topm>0</topm><bottom></bottom><bottomm>0</bottomm>";
}  // namespace

TFrBackground::TFrBackground(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, BackgroundSpec()) {}

std::string TFrBackground::Status(const std::string& stored) const {
  // A picture never chosen (-1) is no picture either.
  std::string normal = stored;
  // The marker "<img>-1</img>" is 13 characters long, hence the count. After the replacement a
  // background with no picture compares equal to kEmptyBackground whether it held -1 or 0.
  if (const size_t at = normal.find("<img>-1</img>"); at != std::string::npos) normal.replace(at, 13, "<img>0</img>");
  return stored.empty() || normal == kEmptyBackground ? "" : "0002";
}

void TFrBackground::AfterChange(int row) {
  // Margins sit at 3, 5, 7 and 9 and their units at 4, 6, 8 and 10. A change in row 5 passes the
  // test, one in row 6 does not, so setting a unit from AMeasureEnable cannot lead back into it.
  if (row >= kFirstMarginRow && (row - kFirstMarginRow) % 2 == 0) AMeasureEnable(row);
}

// Brings the four unit lists into line with the margins just shown, without waiting for an edit.
void TFrBackground::AfterShow() {
  for (int row = kFirstMarginRow; row < Fields().Count(); row += 2) AMeasureEnable(row);
}

// A unit makes sense only for a margin made up of digits. "12" enables the list next to it; an
// empty text, "-3" or "1.5" sets the unit back to "0" and disables it.
void TFrBackground::AMeasureEnable(int margin_row) {
  const std::string text = Fields().Text(margin_row);
  const bool number =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  QWidget* unit = Fields().Control(margin_row + 1);
  if (!number) Fields().SetText(margin_row + 1, "0");
  unit->setEnabled(number);
}

// Creates the frame for an object kind and hands it to the caller, or returns null for a kind
// without a case here, so the result must be checked. A new frame type needs its case added to
// this switch.
std::unique_ptr<TXnEditFrame> MakeObjectFrame(TDM& dm, QWidget* pane, TXnLUMGATEFrame kind) {
  switch (kind) {
    case xnlumgateHTMLPAGE:
      return std::make_unique<TFrHtmlPage>(dm, pane);
    case xnlumgateOBJECTTEXT:
      return std::make_unique<TFrObjectText>(dm, pane);
    case xnlumgateOBJECTTEXTTMPL:
      return std::make_unique<TFrObjectTextTmpl>(dm, pane);
    case xnlumgateMETAREFRESH:
      return std::make_unique<TFrMetaRefresh>(dm, pane);
    case xnlumgateFAVICON:
      return std::make_unique<TFrFavicon>(dm, pane);
    case xnlumgateOBJECTIMG:
      return std::make_unique<TFrObjectImg>(dm, pane);
    case xnlumgateMETAKEYWORDS:
      return std::make_unique<TFrMetaKeywords>(dm, pane);
    case xnlumgateWEBOBJFLASH:
      return std::make_unique<TFrWebObjFlash>(dm, pane);
    case xnlumgateBACKGROUND:
      return std::make_unique<TFrBackground>(dm, pane);
    case xnlumgateHTMLLINK:
      return std::make_unique<TFrHtmlLink>(dm, pane);
    case xnlumgateSEARCHFORM:
      return std::make_unique<TFrSearchForm>(dm, pane);
    case xnlumgateSEARCHMACHINETMPL:
      return std::make_unique<TFrSearchMachineTemplate>(dm, pane);
    case xnlumgateGALLERY:
      return std::make_unique<TFrGallery>(dm, pane);
    case xnlumgateGALLERYTMPL:
      return std::make_unique<TFrGalleryTmpl>(dm, pane);
    case xnlumgateVIRTUALPATHTMPL:
      return std::make_unique<TFrVirtPathTmpl>(dm, pane);
    case xnlumgateOBJECTFOLDER:
      return std::make_unique<TFrObjectFolder>(dm, pane);
    case xnlumgateHTMLFORMACTION:
      return std::make_unique<TFrHtmlFormAction>(dm, pane);
    case xnlumgateREGISTERUSER:
      return std::make_unique<TFrRegisterUser>(dm, pane);
    case xnlumgateVOTESTMPL:
      return std::make_unique<TFrVotesTmpl>(dm, pane);
    case xnlumgateVOTES:
      return std::make_unique<TFrVotes>(dm, pane);
    case xnlumgateSITESTRUCITEM:
      return std::make_unique<TFrSiteStrucItem>(dm, pane);
    case xnlumgateHTMLMENUITEM:
      return std::make_unique<TFrHtmlMenuItem>(dm, pane);
    case xnlumgateMENUITEM:
      return std::make_unique<TFrMenuItem>(dm, pane);
    case xnlumgateMENUTMPL:
      return std::make_unique<TFrMenuTemplate>(dm, pane);
    case xnlumgateHTMLMENUITEMTMPL:
      return std::make_unique<TFrHtmlMenuItemTmpl>(dm, pane);
    case xnlumgateMETADESCRIPTION:
      return std::make_unique<TFrTableOnly>(dm, pane, MetaDescriptionSpec(), [](const TFrTableOnly& f) {
        return HasLines(f.Fields(), 0) ? "0002" : "";
      });
    case xnlumgateMETACUSTOM:
      // A custom meta tag counts as filled only when both its value and its contents are present;
      // the attribute list is not considered.
      return std::make_unique<TFrTableOnly>(dm, pane, MetaCustomSpec(), [](const TFrTableOnly& f) {
        return HasLines(f.Fields(), 2) && HasLines(f.Fields(), 1) ? "0002" : "";
      });
    case xnlumgateHTMLCODE:
      return std::make_unique<TFrTableOnly>(dm, pane, HtmlCodeSpec(), [](const TFrTableOnly& f) {
        return HasLines(f.Fields(), 0) ? "0002" : "";
      });
    default:
      return nullptr;
  }
}

}  // namespace lumen
