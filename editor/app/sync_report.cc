/*
 * Turns the result of a version comparison into a text report, shows it read-only and saves it on
 * request. SyncReportLines builds the lines without touching a widget, AObjectChange writes them
 * into the memo, and ASave takes the text back from the memo, so the file holds what is on screen.
 * ObjectIndex selects the title and the wording and must be set before the dialog is shown,
 * because showing it fills the report.
 */
#include "editor/app/sync_report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <stdexcept>

#include "editor/core/base/prompt_service.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/qt_window_geometry.h"
#include "editor/ui/xn_panel.h"
#include "platform/common/file_replace.h"

namespace lumen {
namespace {

// `title` goes into the dialog's header, `words` into the middle of each block heading.
struct ReportFamily {
  const char* title;
  const char* words;
};

// By report index.
const ReportFamily kReportFamilies[] = {
    {"Images", "images"},
    {"Text Snipped", "texts snipped"},
    {"Pages", "HTML pages"},
    {"Menu Structures", "menu structures"},
    {"Menu Templates", "menu templates"},
    {"Web Objects", "web objects"},
    {"CSS Styles Tables", "css styles tables"},
    {"Search Machine Fields", "search machine fields"},
    {"Site Structures", "site structures"},
    {"<META> Tags", "<META> tags"},
    {"Links", "links"},
    {"Miscellaneous", "miscellaneous"},
    {"Backgrounds", "backgrounds"},
    {"Search Machine Templates", "search machine templates"},
    {"Languages", "languages"},
    {"Text snipped Temlates", "text snipped templates"},
    {"Gallery Structures", "gallery structures"},
    {"Gallery Templates", "gallery templates"},
    {"Form Actions", "form actions"},
    {"Virtual Path Templates", "virtual path templates"},
    {"Favorit Icons", "favorit icons"},
    {"Votes Fields", "votes fields"},
    {"Votes Templates", "votes templates"},
    {"Html Menu", "html menus"},
    {"Html Menu Templates", "html menu templates"},
    {"Registered Users", "registered users"},
    {"Register User Form Parameters", "register users form parameters"},
};

// Taken from the table, so the range checks below follow when a row is added. A row's place is its
// report index: new rows belong at the end, or the later indexes shift.
constexpr int kReportFamilyCount = static_cast<int>(std::size(kReportFamilies));

}  // namespace

// Index 2 gives "Pages"; -1 and 27 give an empty string.
std::string SyncReportTitle(int index) {
  return index >= 0 && index < kReportFamilyCount ? kReportFamilies[index].title : "";
}

// For index 0 and one inserted item "logo" with id 7, the first block is "Insertion images -
// (operations: 1)", an empty line, "logo [7]" and the rule. A block without entries keeps its
// other three lines, so empty results give 12 lines. An index outside the table only leaves the
// words out.
std::vector<TXnReportLine> SyncReportLines(int index, const std::vector<TXnVersionListItem>& results) {
  const std::string words = index >= 0 && index < kReportFamilyCount ? kReportFamilies[index].words : "";
  struct Block {
    TXnVersSQLAction action;
    const char* heading;
  };
  // The order here is the order of the blocks in the report. An item with some other action
  // appears in none of them.
  const Block kBlocks[] = {{TXnVersSQLAction::xnvsqlaInsert, "Insertion "},
                           {TXnVersSQLAction::xnvsqlaUpdate, "Update "},
                           {TXnVersSQLAction::xnvsqlaDelete, "Deleted "},
                           {TXnVersSQLAction::xnvsqlaOutside, "Download "}};
  // The rule that closes each block, copied into the lines: GCC 12 takes the
  // move of a temporary line that holds this literal for an overflow.
  const TXnReportLine rule{"===========================", false};
  std::vector<TXnReportLine> lines;
  for (const Block& block : kBlocks) {
    // Collected before anything is written, because the heading that precedes the entries states
    // their number.
    std::vector<std::string> entries;
    for (const TXnVersionListItem& item : results) {
      if (item.Action == block.action) entries.push_back(item.Name + " [" + std::to_string(item.ItemId) + "]");
    }
    lines.push_back({block.heading + words + " - (operations: " + std::to_string(entries.size()) + ")", true});
    lines.push_back({"", false});
    for (std::string& entry : entries) lines.push_back({std::move(entry), false});
    lines.push_back(rule);
  }
  return lines;
}

// The list and the prompt service are kept as references and must outlive the dialog.
TFSyncReport::TFSyncReport(const TXnVersionList& list, TXnPromptService& prompt, TCheckIniFile* ini, QWidget* parent)
    : QDialog(parent), list_(list), prompt_(prompt) {
  setObjectName("TFSyncReport");
  setWindowTitle("Synchronizing Report");
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel("Objects:"));
  header_ = new QLabel;
  QFont bold = header_->font();
  bold.setBold(true);
  header_->setFont(bold);
  head->addWidget(header_, 1);
  layout->addLayout(head);
  layout->addWidget(new QLabel("Report:"));
  memo_ = new QTextEdit;
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(memo_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  save_ = new QPushButton("Save Report");
  done_ = new QPushButton("Done");
  // Keeps Enter from choosing "Save Report" as the dialog's default button; "Done" stays available
  // for that.
  save_->setAutoDefault(false);
  buttons->addWidget(save_);
  buttons->addWidget(done_);
  layout->addLayout(buttons);
  QObject::connect(save_, &QPushButton::clicked, [this] { ASave(); });
  QObject::connect(done_, &QPushButton::clicked, [this] { ADone(); });
  resize(520, 420);
  position_ = std::make_unique<TXnDialogPosition>(*this, "syncreport", ini);
}

// Needed here because TXnDialogPosition is incomplete in the header, and unique_ptr must see the
// whole type to delete it.
TFSyncReport::~TFSyncReport() = default;

void TFSyncReport::showEvent(QShowEvent* event) {
  position_->Restore();
  QDialog::showEvent(event);
  // Filling on each showing picks up an ObjectIndex or a result list changed since the last one.
  AObjectChange();
}

// Rebuilds everything from list_ and ObjectIndex, so it can also be called while the dialog is
// open, after the index changes.
void TFSyncReport::AObjectChange() {
  memo_->clear();
  header_->setText(ToQString(SyncReportTitle(ObjectIndex)));
  QTextCursor cursor(memo_->document());
  bool first = true;
  for (const TXnReportLine& line : SyncReportLines(ObjectIndex, list_.ResultList())) {
    QTextCharFormat format;
    // Normal is set as explicitly as bold; otherwise the weight of a heading would run on into the
    // lines below it.
    format.setFontWeight(line.bold ? QFont::Bold : QFont::Normal);
    // An empty document already has one block. Starting a new one before the first line would put
    // a blank line at the top of the memo and of the saved file.
    if (!first) cursor.insertBlock();
    first = false;
    cursor.setCharFormat(format);
    cursor.insertText(ToQString(line.text), format);
  }
}

void TFSyncReport::ASave() {
  TXnFileDialog dialog;
  dialog.Save = true;
  dialog.Title = "Save Report";
  dialog.Filter = "Text (*.txt)|*.txt";
  dialog.DefaultExt = "txt";
  dialog.FileName = "Report";
  // FileName goes in as the proposed name and is read afterwards as the file to write. On a false
  // answer nothing is written.
  if (!prompt_.FileDialog(dialog)) return;
  std::string text;
  // The memo separates lines with a bare line feed; each is written back with CR LF, the last one
  // included.
  for (const QString& line : memo_->toPlainText().split('\n')) text += FromQString(line) + "\r\n";
  try {
    ReplaceFileContents(dialog.FileName, text);
  } catch (const std::runtime_error&) {
    // The dialog stays open after a failed write, so the user can try another file.
    prompt_.MessageBox("Cannot write " + FromQString(PathToQString(dialog.FileName)), "Error!", kMbOk | kMbIconStop);
  }
}

// The position is stored only on this path; rejecting the dialog does not pass through here.
void TFSyncReport::ADone() {
  position_->Store();
  accept();
}

}  // namespace lumen
