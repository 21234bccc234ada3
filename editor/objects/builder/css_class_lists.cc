#include "editor/objects/builder/css_class_lists.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "editor/core/module/data_module.h"
#include "editor/objects/builder/frame_builder.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/tree_widget_adapter.h"
#include "foundation/text_helpers.h"

namespace lumen {

TXnCssClassLists::TXnCssClassLists(TDM& dm, TXnFieldControls& fields, int id_row, std::vector<ClassRow> rows)
    : dm_(dm), fields_(fields), id_row_(id_row), rows_(std::move(rows)) {
  for (const ClassRow& r : rows_) {
    auto* combo = qobject_cast<QComboBox*>(fields_.Control(r.Row));
    // A class is chosen from the style set's list: a name typed there that
    // the set does not hold would be stored but show as none on the next
    // load, and the save after it would drop it.
    if (r.IfUnknown == Unknown::kNoStyle) combo->setEditable(false);
    lists_.push_back(std::make_unique<TXnListWidgetAdapter>(*combo));
  }
  widget_ = new QWidget;
  name_ = new QLineEdit;
  name_->setObjectName("LECssName");
  name_->setReadOnly(true);
  button_ = new QPushButton("...");
  button_->setObjectName("AGetCss");
  auto* line = new QHBoxLayout(widget_);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(name_, 1);
  line->addWidget(button_);
}

TXnCssClassLists::~TXnCssClassLists() = default;

void TXnCssClassLists::Select(int id) {
  for (auto& list : lists_) list->Clear();
  if (id <= 0) {
    name_->clear();
    return;
  }
  name_->setText(ToQString(dm_.Css.SelectCssClassList(id)));
  for (auto& list : lists_) dm_.Css.SetClassListComboBox(*list, true);
}

void TXnCssClassLists::ShowStored(const std::function<std::string(int row)>& stored) {
  Select(StringToInt(fields_.Text(id_row_), 0));
  ShowClasses(stored);
}

void TXnCssClassLists::ShowClasses(const std::function<std::string(int row)>& stored) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].IfUnknown == Unknown::kAsStored || lists_[i]->Count() == 0) {
      fields_.SetText(rows_[i].Row, rows_[i].IfUnknown == Unknown::kAsStored ? stored(rows_[i].Row) : "");
    } else {
      TDmCssCommands::SetDataCss(*lists_[i], stored(rows_[i].Row));
    }
  }
}

std::vector<int> TXnCssClassLists::Choose(const std::string& label, int object) {
  const int applies = dm_.Css.Applies();
  if (dm_.Dialogs.OpenDialog) dm_.Dialogs.OpenDialog("TFCSSChoice");
  const bool applied = dm_.Css.Applies() != applies;
  const int id = dm_.XnUsed.GetUid(label, object);
  const int shown = StringToInt(fields_.Text(id_row_), 0);
  // No set before and none now: nothing changed, nothing to report.
  if (id <= 0 && shown <= 0) return {};
  std::vector<std::string> before;
  for (const ClassRow& r : rows_) before.push_back(fields_.Text(r.Row));
  std::vector<int> changed;
  Select(id);
  if (id == shown && !applied) {
    // Closed without "Apply" on the set shown, perhaps edited in the
    // chooser: its classes are read anew and each choice stays where the
    // set still defines it.
    ShowClasses([&](int row) {
      for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].Row == row) return before[i];
      }
      return std::string();
    });
  } else {
    fields_.SetText(id_row_, std::to_string(id));
    if (id != shown) changed.push_back(id_row_);
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (fields_.Text(rows_[i].Row) != before[i]) changed.push_back(rows_[i].Row);
  }
  return changed;
}

}  // namespace lumen
