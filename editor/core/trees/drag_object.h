#pragma once

#include <string>

namespace lumen {

// Where the node under the cursor stands relative to the dragged node.
enum class TXnDestPosition {
  xndpNoAll,     // neither index set
  xndpNoStart,   // no dragged node
  xndpNoEnd,     // no node under the cursor
  xndpStartEnd,  // the target stands before the dragged node (upward)
  xndpEndStart,  // the target stands after the dragged node (downward)
  xndpConcur,    // onto itself
};

enum class TXnSourceIsSender { xnsisNostat, xnsisTrue, xnsisFalse };

// The state of a drag inside or between the object trees, and the last
// mouse position in a tree (which the object service reads to find the node
// a command acts on). Plain state: no ownership, no database.
class TXnDragObject {
 public:
  const std::string& ObjectName() const { return object_name_; }
  void SetObjectName(const std::string& value) { object_name_ = value; }

  int StartIndex() const { return start_index_; }
  void SetStartIndex(int value);
  int EndIndex() const { return end_index_; }
  void SetEndIndex(int value);
  int StartData = 0;    // row id of the dragged node
  int EndData = 0;      // row id of the node under the cursor (0: none)
  bool Accept = false;  // the last drag-over allowed a drop
  TXnDestPosition DestPosition() const { return dest_position_; }

  int CursorX() const { return cursor_x_; }
  int CursorY() const { return cursor_y_; }
  // Ignored while DataCursorFix is set (a drop being written keeps its point).
  void SetCursorX(int value);
  void SetCursorY(int value);
  void SetCursor(int x, int y) {
    SetCursorX(x);
    SetCursorY(y);
  }
  bool DataCursorFix = false;

  const std::string& SourceName() const { return source_name_; }
  void SetSourceName(const std::string& value);
  const std::string& SenderName() const { return sender_name_; }
  void SetSenderName(const std::string& value);
  TXnSourceIsSender SenderIsSource() const { return sender_is_source_; }

  int ImageIndex = -1;  // image of the dragged node

 private:
  void UpdateDestPosition();
  void UpdateSenderIsSource();

  std::string object_name_;
  int start_index_ = -1;
  int end_index_ = -1;
  TXnDestPosition dest_position_ = TXnDestPosition::xndpNoAll;
  int cursor_x_ = 0;
  int cursor_y_ = 0;
  std::string source_name_;
  std::string sender_name_;
  TXnSourceIsSender sender_is_source_ = TXnSourceIsSender::xnsisNostat;
};

}  // namespace lumen
