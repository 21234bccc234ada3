#pragma once

#include <string>
#include <vector>

namespace lumen {

class WebFields;

// The items of a form-action definition: each item is ended by ";"; a last
// item without ";" counts as well, an empty text has none.
std::vector<std::string> SplitFormActionItems(const std::string& definition);

// The step of one item: 'a' mail, 'b' save, 'c' result page, 'r' visitor
// operation, 'l' failure page, 'd', 'e', 'f' nothing. Any other first
// letter, and an empty item, count as 'a'. `parameter` receives the item
// without its first letter.
char ParseFormActionItem(const std::string& item, std::string& parameter);

// The parameter of the first "l" item of `items`; "0" when there is none.
std::string GetFailurePageId(const std::vector<std::string>& items);

// The submitted fields as an HTML table (width 100%, border 1): a header row
// "Name"/"Value", then one row per field in order of arrival, each row
// followed by CR LF. The field "lg" is left out. Names and values are
// HTML-escaped (visitors type them); an empty value shows "&nbsp;".
std::string FormValuesTable(const WebFields& fields);

}  // namespace lumen
