/*
 * Shows the form settings of a text in a modal dialog and writes them back into the caller's
 * struct on OK. The constructor fills the controls from the struct, except the action list, which
 * FormShow reads from the database each time the dialog is shown. AOK checks the three free texts
 * first and copies the settings only when all of them pass and the current frame is of a text
 * kind. The caller learns through Written, or the result of Edit, whether its struct was written.
 */
#include "editor/objects/pickers/html_form_param_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "editor/core/base/prompt_service.h"
#include "editor/core/base/run_rows.h"
#include "editor/core/module/data_module.h"
#include "editor/objects/widgets/shared_widgets.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/xn_panel.h"
#include "foundation/text_helpers.h"
#include "richtext/model/xn_data.h"

namespace lumen {

TXnHtmlFormParams TXnHtmlFormParams::FromLayout(const TXNLayoutInfo& layout) {
  // The values are matched to the fields by position. Target, encoder and method are all strings,
  // so a swapped pair would still compile.
  return {layout.HtmlFormAction, layout.HtmlFormTarget, layout.HtmlFormEncode, layout.HtmlFormMethod,
          layout.IsHtmlForm};
}

void TXnHtmlFormParams::ToLayout(TXNLayoutInfo& layout) const {
  layout.HtmlFormAction = HtmlAction;
  layout.HtmlFormTarget = HtmlTarget;
  layout.HtmlFormEncode = HtmlEncoder;
  layout.HtmlFormMethod = HtmlMethod;
  layout.IsHtmlForm = IsHtmlForm;
}

namespace {

QComboBox* FreeTextCombo(const char* name, const QStringList& entries, const std::string& text) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  combo->setEditable(true);
  combo->setLineEdit(NewFreeTextEdit());
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(entries);
  // This comes after addItems, because filling an empty combo box selects its first entry and
  // would replace the text.
  combo->setEditText(ToQString(text));
  return combo;
}

}  // namespace

TFHtmlFormParam::TFHtmlFormParam(TDM& dm, TXnHtmlFormParams& params, QWidget* parent)
    : QDialog(parent), dm_(dm), params_(params), position_(*this, "htmlformparam", &dm.CheckIniFile) {
  setObjectName("TFHtmlFormParam");
  setWindowTitle("Html Form Parameters");
  setModal(true);
  action_ = new QComboBox;
  action_->setObjectName("CBAction");
  action_->setMinimumWidth(260);
  target_ = FreeTextCombo("CBTarget", {"_blank", "_parent", "_self", "_top"}, params.HtmlTarget);
  encoder_ = FreeTextCombo("CBEncoder", {"", "application/x-www-form-urlencoded", "multipart/form-data"},
                           params.HtmlEncoder);
  method_ = FreeTextCombo("CBMethod", {"Default", "GET", "POST"}, params.HtmlMethod);
  is_form_ = new QCheckBox("Use Text Object As Html Form");
  is_form_->setObjectName("CBIsHtmlForm");
  is_form_->setChecked(params.IsHtmlForm);
  ok_ = new QPushButton("OK");
  ok_->setObjectName("AOK");
  ok_->setDefault(true);
  cancel_ = new QPushButton("Cancel");
  cancel_->setObjectName("ACancel");

  auto* form = new QFormLayout;
  form->addRow("Action", action_);
  form->addRow("Target", target_);
  form->addRow("URL Encoded", encoder_);
  form->addRow("Method", method_);
  form->addRow(is_form_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(XnDialogPanel(this));
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, [this] { AOK(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { ACancel(); });
}

bool TFHtmlFormParam::Edit(TDM& dm, TXnHtmlFormParams& params, QWidget* parent) {
  TFHtmlFormParam dialog(dm, params, parent);
  // exec returns once the dialog is closed, so the local dialog and the reference to params live
  // long enough.
  dialog.exec();
  return dialog.Written();
}

void TFHtmlFormParam::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFHtmlFormParam::FormShow() {
  position_.Restore();
  action_->clear();
  action_->addItem("--No Action--", 0);
  for (const auto& row : SelectRows(dm_.XnRun, "select id, name from rtree where type = 'formaction'")) {
    // The id travels as the item's data, so AOK reads it back whatever the order of the rows.
    action_->addItem(ToQString(row[1]), StringToInt(row[0]));
  }
  action_->setCurrentIndex(0);
  // An action that is gone leaves "--No Action--" chosen.
  if (params_.HtmlAction != 0) {
    // findData gives -1 for an id that is not in the list, and row 0 is already chosen, so only a
    // later row needs selecting.
    const int at = action_->findData(params_.HtmlAction);
    if (at > 0) action_->setCurrentIndex(at);
  }
}

void TFHtmlFormParam::AOK() {
  // The settings are kept as they are typed, each in a quoted attribute of
  // the text's stored layout and of the form the page server writes: a
  // quote or an angle bracket would end the attribute or the element, and
  // a character the site's code page lacks would be stored as "?".
  for (QComboBox* box : {target_, encoder_, method_}) {
    if (box->currentText().contains(QRegularExpression("[\"<>]"))) {
      if (dm_.Context.Prompt != nullptr)
        dm_.Context.Prompt->MessageBox(kFormSettingMarkup, "Warning!", kMbOk | kMbIconWarning);
      box->setFocus();
      return;
    }
    if (RefuseUnstorableText(dm_, box->currentText(), box)) return;
  }
  const TXnLUMGATEFrame kind = dm_.Frames.CurrentLUMGATEFrame();
  // With another kind of frame the dialog still closes as accepted, but written_ stays false and
  // Edit returns false.
  if (kind == xnlumgateOBJECTTEXT || kind == xnlumgateOBJECTTEXTTMPL) {
    params_.HtmlAction = action_->currentData().toInt();
    params_.HtmlTarget = FromQString(target_->currentText());
    params_.HtmlEncoder = FromQString(encoder_->currentText());
    params_.HtmlMethod = FromQString(method_->currentText());
    params_.IsHtmlForm = is_form_->isChecked();
    written_ = true;
  }
  position_.Store();
  accept();
}

void TFHtmlFormParam::ACancel() {
  position_.Store();
  reject();
}

}  // namespace lumen
