/*
 * Edits a poll template through a table that ties stored tags to controls, with extra widgets for
 * values nobody types. The style set, the result page and the mail link are plain ids in hidden
 * rows of that table: a button or a tree puts the id into its row, and the row is then recorded.
 * The code reaches such rows by their position in the table, so the table and the row numbers have
 * to change together. When a record is shown, the class lists and the two id panels are brought
 * into line with the loaded values.
 */
#include "editor/objects/frames/dynamic/votes_tmpl_frame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/core/module/css_commands.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/builder/css_class_lists.h"
#include "editor/objects/pickers/object_picker.h"
#include "foundation/text_helpers.h"

namespace lumen {
namespace {

using C = TXnFieldControl;

// These numbers are positions in the row list of VotesTmplSpec, counted from 0: "cssid" is 0,
// "pgresultid" 14, "emailid" 15. A row inserted above one of them shifts it.
constexpr int kCssRow = 0;
// The style rows "stltxtvt", "stlelm", "stltxtres" and, further down, "butstyle" at 18.
constexpr int kClassRows[] = {1, 2, 3, 18};
constexpr int kPageRow = 14;
constexpr int kEmailRow = 15;

}  // namespace

const TXnFrameSpec& VotesTmplSpec() {
  // Built once at the first call and shared from then on, so the reference stays valid for each
  // frame that uses it.
  static const TXnFrameSpec spec{
      "FrVotesTmpl",
      "LEheader",
      "Votes Template Name",
      xnmiVotesTmpl,
      {
          // The style id is chosen with the button beside "Name".
          TextRow("cssid", C::kEdit, "LECssId", "", "0").WithType(xndmfInteger),
          TextRow("stltxtvt", C::kTextList, "CBStlTxtVt", "Style text of Votes"),
          TextRow("stlelm", C::kTextList, "CBStlElm", "Votes element Style"),
          TextRow("stltxtres", C::kTextList, "CBStlTxtRes", "Style text of Votes Result"),
          ListRow("histview", "CBHistView", "Histogram", {"Horizontal"}, 0),
          CheckRow("shownum", "ChBShowNum", "Show Number of Votes", false),
          CheckRow("showpers", "ChBShowPers", "Show Number Percent", false),
          CheckRow("showline", "ChBShowLine", "Show Line Percent", false),
          CheckRow("questabove", "ChBQuestAbove", "Show Question Above Line Percent", false),
          CheckRow("questbelow", "ChBQuestBelow", "Show Question Below Line Percent", false),
          CheckRow("qlistabove", "ChBQListAbove", "Show Numbered List Of Questions Above", false),
          CheckRow("qlistbelov", "ChBQListBelow", "Show Numbered List Of Questions Below", false),
          CheckRow("showresisvote", "ChBShowResIsVote", "Show Result if Client Voted", false),
          CheckRow("sendmail", "ChBSendMail", "Send Email to Operator after Vote", false),
          // The two ids are chosen in the trees of their pages below.
          TextRow("pgresultid", C::kEdit, "LEPgResultId", "", "0").WithType(xndmfInteger),
          TextRow("emailid", C::kEdit, "LEEmailId", "", "0").WithType(xndmfInteger),
          SpinRow("restrict", "SERestrict", "Vote Available Once of: (days)", 0, 9999, 0),
          ListRow("voteselm", "CBVotesElm", "Votes Element(s)",
                  {"Radio buttons (User allow select Once Value Only)",
                   "Checkboxes (User allow select multiple values)", "Combobox (User allow select Once Value Only)"},
                  0),
          TextRow("butstyle", C::kTextList, "CBButStyle", "Button Style"),
          ListRow("butalign", "CBButAlign", "Button Alignment", {"Default", "Left", "Center", "Right"}, 0),
          SpinRow("linewidth", "SELineWidth", "Lines Width:", 1, 1000, 10),
      }};
  return spec;
}

TFrVotesTmpl::TFrVotesTmpl(TDM& dm, QWidget* pane) : TXnDataFrame(dm, pane, VotesTmplSpec()) {
  using U = TXnCssClassLists::Unknown;
  // The name is the list's to change.
  Header()->setReadOnly(true);
  std::vector<TXnCssClassLists::ClassRow> rows;
  for (int row : kClassRows) {
    // The cast is used unchecked, so each row in kClassRows has to be one whose control is a
    // QComboBox.
    qobject_cast<QComboBox*>(Fields().Control(row))->setEditable(false);
    rows.push_back({row, U::kNoStyle});
  }
  css_ = std::make_unique<TXnCssClassLists>(dm, Fields(), kCssRow, rows);
  // The hidden controls still hold the ids: OnPick writes them and ShowTarget reads them back
  // through Fields().
  for (int row : {kCssRow, kPageRow, kEmailRow}) Form().setRowVisible(Fields().Control(row), false);
  Form().insertRow(2, "CSS Styles", css_->Widget());
  connect(css_->Button(), &QPushButton::clicked, this, [this] { AGetCss(); });

  tabs_ = new QTabWidget;
  tabs_->setObjectName("PCVotesTmpl");
  struct Spec {
    int row;
    const char* tab;
    const char* tree;
    const char* caption;
    const char* panel;
    int status;
    const char* type;
  };
  // The order matters: the position here is also the tab index, the index into targets_ and the
  // number that Picker, Panel and ShowTarget take.
  const Spec specs[] = {
      {kPageRow, "Page Result", "TVPageResult", "Html Pages Choice", "Votes Result Out Page", xnsiTVPageResultVote,
       "htmlpage"},
      {kEmailRow, "Email Choice", "TVEmail", "Email Choice", "Current Email", xnsiTVEmailVote, "weblinkmailto"},
  };
  for (int t = 0; t < 2; ++t) {
    const Spec& s = specs[t];
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    auto* panel = new QLabel;
    panel->setObjectName(QString(s.tree) + "Panel");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* tree = new TXnObjectPicker(dm, s.tree, s.status, s.type);
    // A click on something that is no item stores -1, which the panel shows as "No ID". The field
    // is set first because ShowTarget reads the id from it.
    tree->OnPick = [this, t](int id, bool item) {
      const int row = targets_[static_cast<size_t>(t)].row;
      Fields().SetText(row, std::to_string(item ? id : -1));
      ShowTarget(t);
      Record(row);
    };
    form->addRow(s.panel, panel);
    form->addRow(new QLabel(s.caption));
    form->addRow(tree);
    targets_[static_cast<size_t>(t)] = {s.row, tree, panel};
    tabs_->addTab(page, s.tab);
  }
  // Each tree is read the first time its page is shown.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab >= 0 && tab < 2) targets_[static_cast<size_t>(tab)].tree->Fill();
  });
  // The first page became current while the tabs were being added, before currentChanged was
  // connected, so its tree is filled here by hand.
  targets_[0].tree->Fill();
  Body().addWidget(tabs_);
}

// Defined here because css_ points to a class the header merely declares, and deleting it needs
// the full type.
TFrVotesTmpl::~TFrVotesTmpl() = default;

// Runs with the loaded values in place: the class lists take theirs from LoadedText, the panels
// read the hidden fields.
void TFrVotesTmpl::AfterShow() {
  css_->ShowStored([this](int row) { return LoadedText(row); });
  ShowTarget(0);
  ShowTarget(1);
}

// An empty or unreadable field counts as 0 and shows "ID: 0"; just -1 shows "No ID".
void TFrVotesTmpl::ShowTarget(int which) {
  const Target& t = targets_[static_cast<size_t>(which)];
  const int id = StringToInt(Fields().Text(t.row), 0);
  t.panel->setText(id == -1 ? QString("No ID") : QString("ID: %1").arg(id));
}

// Choose returns the rows to be recorded, so one choice of a style set can record several fields.
void TFrVotesTmpl::AGetCss() {
  for (int row : css_->Choose(XnCssApplyLabel(xnlumgateVOTESTMPL), ObjectId())) Record(row);
}

}  // namespace lumen
