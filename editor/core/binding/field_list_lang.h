#pragma once

#include <string>

#include "editor/core/binding/data_frame_manager.h"
#include "richtext/model/field_list.h"

namespace lumen {

// The site's language list as the editor keeps it (an option list whose
// labels begin with the language code and whose values are the charsets),
// offered to the data-binding managers. The list is read live, not copied;
// it is not owned and must outlive this source.
class TXnFieldListLangSource : public TXnLangListSource {
 public:
  explicit TXnFieldListLangSource(const TXnFieldList& list) : list_(list) {}

  int LangCount() const override { return list_.FFieldListItems.Count(); }
  std::string LangLabel(int index) const override { return list_.FFieldListItems.GetItem(index).ItemLabel; }

 private:
  const TXnFieldList& list_;
};

}  // namespace lumen
