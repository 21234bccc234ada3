/*
 * Shows a two-label notice in the editing pane in place of an editor. Each setter stores its value
 * and calls Show(), which rebuilds both labels from the stored fields, so the setters may come in
 * any order. SetObjectName() and ShowMenuItem() write the same name, and the later call wins.
 */
#include "editor/app/pending_frame.h"

#include <QLabel>
#include <QVBoxLayout>

#include "editor/ui/qt_text.h"

namespace lumen {

const char* XnFrameKindName(TXnLUMGATEFrame kind) {
  // Indexed by the numeric value of the kind, so the entries must keep the order of the enum:
  // value 1 gives "HTML page". A list shorter than kXnFrameKindCount would still compile and leave
  // null pointers at its end.
  static const char* const kNames[kXnFrameKindCount] = {
      "",
      "HTML page",
      "JavaScript menu template",
      "JavaScript menu item",
      "link",
      "text object",
      "text template",
      "picture",
      "folder",
      "file object",
      "search template",
      "meta keywords",
      "meta description",
      "custom meta tag",
      "meta refresh",
      "site structure item",
      "visit statistics request",
      "search request statistics",
      "HTML code",
      "search box",
      "background",
      "gallery",
      "gallery template",
      "form action",
      "form data report",
      "favicon",
      "virtual path template",
      "poll",
      "poll template",
      "HTML menu item",
      "HTML menu template",
      "registration form",
  };
  const int k = static_cast<int>(kind);
  return k >= 0 && k < kXnFrameKindCount ? kNames[k] : "";
}

TFrPending::TFrPending(TXnLUMGATEFrame kind, QWidget* pane) : QWidget(pane), kind_(kind) {
  setObjectName("FrPending");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  title_ = new QLabel;
  title_->setObjectName("PendingTitle");
  QFont bold = title_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  title_->setFont(bold);
  body_ = new QLabel;
  body_->setObjectName("PendingText");
  body_->setWordWrap(true);
  layout->addWidget(title_);
  layout->addWidget(body_);
  layout->addStretch(1);
  if (pane != nullptr) {
    if (pane->layout() == nullptr) new QVBoxLayout(pane);
    pane->layout()->setContentsMargins(0, 0, 0, 0);
    pane->layout()->addWidget(this);
  }
  // Show() fills the labels; the inherited show() makes the widget visible, which a child added to
  // an already visible pane is not by itself.
  Show();
  show();
}

QString TFrPending::Text() const { return title_->text() + "\n" + body_->text(); }

void TFrPending::Init() {
  id_ = -1;
  item_ = -1;
  Show();
}
void TFrPending::SetObjectId(int id) {
  id_ = id;
  Show();
}
void TFrPending::SetObjectName(const std::string& name) {
  name_ = name;
  Show();
}
void TFrPending::SetFileType(const std::string& type) {
  type_ = type;
  Show();
}
void TFrPending::SetCurrentItem(int index) {
  item_ = index;
  Show();
}
void TFrPending::ShowMenuItem(const TXnWebJSMenuItem& item) {
  name_ = item.Caption;
  Show();
}

void TFrPending::Show() {
  const QString kind = QString::fromLatin1(XnFrameKindName(kind_));
  QString title = kind.left(1).toUpper() + kind.mid(1);
  if (!name_.empty()) title += ": \"" + ToQString(name_) + "\"";
  // Ids of 0 and below, such as the -1 set by Init(), are left out. A picture named Logo with id
  // 12 reads: Picture: "Logo" {12}.
  if (id_ > 0) title += QString(" {%1}").arg(id_);
  title_->setText(title);
  body_->setText("The editor of the " + kind + " is not built yet: this object cannot be edited here.");
}

}  // namespace lumen
