#pragma once

#include <QWidget>

#include "editor/core/base/editor_numbering.h"
#include "editor/core/module/edit_frame.h"

class QLabel;

namespace lumen {

// Stands in the editing pane for an object whose editing frame is not built
// yet: it shows which object was opened (name, kind and id) and says that
// its editor comes later, so that opening an object never passes in
// silence. It loads and saves nothing and takes no dropped nodes.
class TFrPending final : public QWidget, public TXnEditFrame {
 public:
  TFrPending(TXnLUMGATEFrame kind, QWidget* pane);

  TXnLUMGATEFrame Kind() const { return kind_; }
  QString Text() const;

  void Init() override;
  void SetObjectId(int id) override;
  void SetObjectName(const std::string& name) override;
  void SetFileType(const std::string& type) override;
  void SetCurrentItem(int index) override;
  void ShowMenuItem(const TXnWebJSMenuItem& item) override;

 private:
  void Show();

  TXnLUMGATEFrame kind_;
  int id_ = -1;
  int item_ = -1;
  std::string name_;
  std::string type_;
  QLabel* title_;
  QLabel* body_;
};

// What a frame kind edits, as the editor names it ("HTML page", ...).
const char* XnFrameKindName(TXnLUMGATEFrame kind);

}  // namespace lumen
