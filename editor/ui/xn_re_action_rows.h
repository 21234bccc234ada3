#pragma once

// The editor command table: one row per command, in menu order.

#include <vector>

#include "editor/ui/xn_re_actions.h"

namespace lumen {

struct TXnEditorActions::Row {
  TXnActionDef Def;  // instance name, group, caption, shortcut, enabled at start
  void (TXnEditorActions::*Update)(TXnAction&) = nullptr;
  void (TXnEditorActions::*Execute)() = nullptr;
  // The table family: whether the command applies, and its body.
  bool (TXnEditorActions::*Applicable)(TableCtx&, TXnAction&) = nullptr;
  bool (TXnEditorActions::*Command)(TableCtx&) = nullptr;
  int Param = 0;           // the body's variant (alignment, border side, ...)
  bool AnyTarget = false;  // updates also without an editor
};

struct TXnEditorActionRows {
  static const std::vector<TXnEditorActions::Row>& All();
  static std::vector<TXnActionDef> Defs();
};

}  // namespace lumen
