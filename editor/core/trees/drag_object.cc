/*
 * Recomputes a drag's derived state as soon as an input changes, so the getters only return stored
 * results: a new index leads to UpdateDestPosition, a new name to UpdateSenderIsSource.
 */
#include "editor/core/trees/drag_object.h"

namespace lumen {

void TXnDragObject::SetStartIndex(int value) {
  if (value == start_index_) return;
  start_index_ = value;
  UpdateDestPosition();
}

void TXnDragObject::SetEndIndex(int value) {
  if (value == end_index_) return;
  end_index_ = value;
  UpdateDestPosition();
}

void TXnDragObject::SetCursorX(int value) {
  // A value given while the flag is set is dropped, not applied later.
  if (!DataCursorFix) cursor_x_ = value;
}

void TXnDragObject::SetCursorY(int value) {
  if (!DataCursorFix) cursor_y_ = value;
}

void TXnDragObject::SetSourceName(const std::string& value) {
  if (value == source_name_) return;
  source_name_ = value;
  UpdateSenderIsSource();
}

void TXnDragObject::SetSenderName(const std::string& value) {
  if (value == sender_name_) return;
  sender_name_ = value;
  UpdateSenderIsSource();
}

void TXnDragObject::UpdateDestPosition() {
  if (start_index_ == end_index_) {
    dest_position_ = start_index_ == -1 ? TXnDestPosition::xndpNoAll : TXnDestPosition::xndpConcur;
  } else if (end_index_ < start_index_) {
    // An unset end (-1) sorts below a set start: 4 and -1 give xndpNoEnd, 4 and 2 give
    // xndpStartEnd.
    dest_position_ = end_index_ == -1 ? TXnDestPosition::xndpNoEnd : TXnDestPosition::xndpStartEnd;
  } else {
    dest_position_ = start_index_ == -1 ? TXnDestPosition::xndpNoStart : TXnDestPosition::xndpEndStart;
  }
}

void TXnDragObject::UpdateSenderIsSource() {
  // Two empty names are equal but must still give xnsisNostat, so this test comes first.
  if (source_name_.empty() || sender_name_.empty()) {
    sender_is_source_ = TXnSourceIsSender::xnsisNostat;
  } else {
    sender_is_source_ = source_name_ == sender_name_ ? TXnSourceIsSender::xnsisTrue : TXnSourceIsSender::xnsisFalse;
  }
}

}  // namespace lumen
