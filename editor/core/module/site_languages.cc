#include "editor/core/module/site_languages.h"

#include "editor/core/base/run_rows.h"
#include "editor/core/commands/action_registry.h"
#include "editor/core/controls/list_control.h"
#include "editor/core/module/dm_context.h"
#include "foundation/run.h"
#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "richtext/model/field_list.h"

namespace lumen {

void TDmLanguages::BindActions() {
  ctx_.AM->SetHandler("AGetLangList", [this] { AGetLangList(); });
  ctx_.AM->SetHandler("AClearLangList", [this] { AClearLangList(); });
}

void TDmLanguages::AGetLangList() {
  list_.Clear();
  if (ctx_.XnRun == nullptr || ctx_.XnTagUtils == nullptr) return;
  const TXnRows parts = SelectRows(*ctx_.XnRun, "select blb from blb where label = 'site' order by queue");
  if (parts.empty()) return;
  std::string data;
  for (const auto& part : parts) data += part[0];
  TXnTagUtils& tags = *ctx_.XnTagUtils;
  list_.UnPackList(tags.GetTagData(data, "lang", 1));
  const int limit = StringToInt(tags.GetTagData(data, "fsizelim", 1));
  ctx_.iAvailableFileSize = limit > 0 ? static_cast<unsigned>(limit) : 0;
}

void TDmLanguages::AClearLangList() { list_.Clear(); }

void TDmLanguages::GetLangList(TXnListControl& combo) const {
  combo.Clear();
  for (int i = 0; i < list_.FFieldListItems.Count(); ++i) combo.Add(list_.FFieldListItems.GetItem(i).ItemLabel, i);
}

int TDmLanguages::Count() const { return list_.FFieldListItems.Count(); }

}  // namespace lumen
