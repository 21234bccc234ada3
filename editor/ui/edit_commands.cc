/*
 * Runs the Edit menu's commands on whichever edit control has the focus. FocusTarget finds the
 * control, Can decides whether an operation is possible there, and Run carries it out. Update uses
 * the same Can to enable the commands, so the menu state and the actual effect follow one set of
 * rules. No target is stored between calls; the focus is read anew each time.
 */
#include "editor/ui/edit_commands.h"

#include <type_traits>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "editor/core/commands/action_registry.h"

namespace lumen {
namespace {

// The focused edit control, seen as one of two kinds.
struct Target {
  // At most one of the three is set; all null means there is nothing to edit.
  QLineEdit* line = nullptr;
  QTextEdit* text = nullptr;
  QPlainTextEdit* plain = nullptr;
};

Target FocusTarget() {
  Target t;
  QWidget* w = QApplication::focusWidget();
  if (w == nullptr) return t;
  if ((t.line = qobject_cast<QLineEdit*>(w))) return t;
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // A combo box that is not editable has no line edit, so the target stays empty and every
    // command is off.
    t.line = combo->isEditable() ? combo->lineEdit() : nullptr;
    return t;
  }
  if (qobject_cast<QAbstractSpinBox*>(w)) {
    // QAbstractSpinBox keeps its lineEdit() protected, so the inner edit is looked up among the
    // children.
    t.line = w->findChild<QLineEdit*>();
    return t;
  }
  if ((t.text = qobject_cast<QTextEdit*>(w))) return t;
  t.plain = qobject_cast<QPlainTextEdit*>(w);
  return t;
}

bool ClipboardHasText() {
  const QClipboard* clipboard = QApplication::clipboard();
  // A clipboard holding only an image, say, has no text and leaves Paste disabled.
  return clipboard != nullptr && !clipboard->text().isEmpty();
}

enum class Op { kCut, kCopy, kPaste, kSelectAll, kUndo, kDelete };

// Whether the command can act on the target; a masked field gives nothing
// to the clipboard.
bool Can(const Target& t, Op op) {
  if (t.line != nullptr) {
    const QLineEdit& e = *t.line;
    // Any other echo mode hides what was typed, so Cut and Copy are refused. Paste, Delete, Select
    // All and Undo do not reveal the text and stay possible.
    const bool plain = e.echoMode() == QLineEdit::Normal;
    switch (op) {
      case Op::kCut: return plain && !e.isReadOnly() && e.hasSelectedText();
      case Op::kCopy: return plain && e.hasSelectedText();
      case Op::kPaste: return !e.isReadOnly() && ClipboardHasText();
      case Op::kSelectAll: return !e.text().isEmpty();
      case Op::kUndo: return !e.isReadOnly() && e.isUndoAvailable();
      case Op::kDelete: return !e.isReadOnly() && e.hasSelectedText();
    }
  }
  // The two text edits share no base class offering these calls, so each property is read from
  // whichever one is set.
  if (t.text != nullptr || t.plain != nullptr) {
    const bool read_only = t.text ? t.text->isReadOnly() : t.plain->isReadOnly();
    const bool selection = t.text ? t.text->textCursor().hasSelection() : t.plain->textCursor().hasSelection();
    const bool empty = t.text ? t.text->document()->isEmpty() : t.plain->document()->isEmpty();
    const bool undo = t.text ? t.text->document()->isUndoAvailable() : t.plain->document()->isUndoAvailable();
    switch (op) {
      case Op::kCut: return !read_only && selection;
      case Op::kCopy: return selection;
      case Op::kPaste: return !read_only && ClipboardHasText();
      case Op::kSelectAll: return !empty;
      case Op::kUndo: return !read_only && undo;
      case Op::kDelete: return !read_only && selection;
    }
  }
  return false;
}

void Run(const Target& t, Op op) {
  // Checked again at the moment of running, since the selection or clipboard may have changed
  // after the last Update.
  if (!Can(t, op)) return;
  auto act = [op](auto* e) {
    switch (op) {
      case Op::kCut: e->cut(); break;
      case Op::kCopy: e->copy(); break;
      case Op::kPaste: e->paste(); break;
      case Op::kSelectAll: e->selectAll(); break;
      case Op::kUndo: e->undo(); break;
      case Op::kDelete:
        // del() without a selection would remove the next character, but Can has already required
        // one. The text edits have no del(); their cursor removes the selection from the document.
        if constexpr (std::is_same_v<decltype(e), QLineEdit*>) e->del();
        else e->textCursor().removeSelectedText();
        break;
    }
  };
  if (t.line != nullptr) act(t.line);
  if (t.text != nullptr) act(t.text);
  if (t.plain != nullptr) act(t.plain);
}

struct Command {
  const char* name;
  Op op;
};
// The one table from which handlers are installed and states refreshed; a command added here gets
// both.
constexpr Command kCommands[] = {
    {"EditCut1", Op::kCut},           {"EditCopy1", Op::kCopy}, {"EditPaste1", Op::kPaste},
    {"EditSelectAll1", Op::kSelectAll}, {"EditUndo1", Op::kUndo}, {"EditDelete1", Op::kDelete},
};

}  // namespace

TXnEditCommands::TXnEditCommands(TXnActionList& am) : am_(am) {
  for (const Command& c : kCommands) {
    const Op op = c.op;
    // Captures only the operation and looks for the focus when the command runs, not when the
    // handler is installed.
    am_.SetHandler(c.name, [op] { Run(FocusTarget(), op); });
  }
  Update();
}

void TXnEditCommands::Update() {
  const Target t = FocusTarget();
  for (const Command& c : kCommands) am_.Get(c.name).SetEnabled(Can(t, c.op));
}

}  // namespace lumen
