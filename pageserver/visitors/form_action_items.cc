/*
 * Turns the text of a form-action definition into steps and the submitted fields into an HTML
 * table. A definition is split into items; the first letter of an item picks its step and the rest
 * is the parameter, so "c12" gives 'c' and "12".
 */
#include "pageserver/visitors/form_action_items.h"

#include "foundation/tag_utils.h"
#include "foundation/text_helpers.h"
#include "pageserver/visitors/visitor_block.h"
#include "platform/web/web_fields.h"

namespace lumen {

std::vector<std::string> SplitFormActionItems(const std::string& definition) { return SplitList(definition); }

char ParseFormActionItem(const std::string& item, std::string& parameter) {
  parameter = item.empty() ? std::string() : item.substr(1);
  char letter = item.empty() ? 'a' : item[0];
  switch (letter) {
    case 'a': case 'b': case 'c': case 'r': case 'l': case 'd': case 'e': case 'f': return letter;
    default: return 'a';
  }
}

// The earliest "l" item wins; "0" stands for no failure page.
std::string GetFailurePageId(const std::vector<std::string>& items) {
  for (const std::string& item : items) {
    std::string parameter;
    if (ParseFormActionItem(item, parameter) == 'l') return parameter;
  }
  return "0";
}

std::string FormValuesTable(const WebFields& fields) {
  TXnTagUtils tags;
  std::string rows;
  tags.AddPrepAttr("scope", "col");
  std::string head = tags.SetTagData("th", "Name", true) + tags.SetTagData("th", "Value", true);
  rows += tags.SetTagData("tr", head, true) + "\r\n";
  // Drops the header's scope attribute before the data cells are built.
  tags.ClearPrepTagAttr();
  for (int i = 0; i < fields.Count(); ++i) {
    if (EqualsIgnoreCase(fields.Name(i), "lg")) continue;
    const std::string& value = fields.ValueAt(i);
    std::string cells = tags.SetTagData("td", EscapeHtml(fields.Name(i)), true) +
                        tags.SetTagData("td", value.empty() ? "&nbsp;" : EscapeHtml(value), true);
    rows += tags.SetTagData("tr", cells, true) + "\r\n";
  }
  // Added only once the rows are finished, so that width and border go to the table and not to its
  // cells.
  tags.AddPrepAttr("width", "100%");
  tags.AddPrepAttr("border", "1");
  return tags.SetTagData("table", rows, true);
}

}  // namespace lumen
