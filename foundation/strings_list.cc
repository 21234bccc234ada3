/*
 * Keeps several lists of text lines in one ordered collection and works on them by item index. The
 * TXnStringsList methods test that index with IsValid and answer an invalid one quietly, so the
 * exception from the collection's own GetItem is met only by code that calls it directly.
 * Name/value reads split the stored line on each call.
 */
#include "foundation/strings_list.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/text_helpers.h"

namespace lumen {

namespace {

bool ContainsIgnoringCase(const std::vector<std::string>& lines, std::string_view s) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return EqualsIgnoreCase(line, s); });
}

}  // namespace

TXnStringsListItem& TXnStringsListCollection::Add(TXnStringsListItem item) {
  items_.push_back(std::move(item));
  return items_.back();
}

TXnStringsListItem& TXnStringsListCollection::GetItem(int Index) {
  // Must run before the cast to size_t, which would turn -1 into a huge index.
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)];
}

const TXnStringsListItem& TXnStringsListCollection::GetItem(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)];
}

void TXnStringsListCollection::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw std::out_of_range("string list item " + std::to_string(Index) + " of " + std::to_string(Count()));
}

bool TXnStringsList::IsValid(int I) const { return I >= 0 && I < items_.Count(); }

void TXnStringsList::Clear() {
  for (int i = 0; i < items_.Count(); ++i) Clear(i);
}

void TXnStringsList::Clear(int I) {
  if (!IsValid(I)) return;
  TXnStringsListItem& item = items_.GetItem(I);
  // Within this class only clearing honours Constant; Add and AddUnique still append to such an
  // item.
  if (!item.Constant()) item.Strings().clear();
}

int TXnStringsList::Add(int I, std::string_view Str) {
  if (!IsValid(I)) return -1;
  std::vector<std::string>& lines = items_.GetItem(I).Strings();
  lines.emplace_back(Str);
  return static_cast<int>(lines.size()) - 1;
}

int TXnStringsList::Count(int I) const {
  return IsValid(I) ? static_cast<int>(items_.GetItem(I).Strings().size()) : -1;
}

const std::string* TXnStringsList::LineAt(int I, int Indx) const {
  if (!IsValid(I)) return nullptr;
  const std::vector<std::string>& lines = items_.GetItem(I).Strings();
  if (Indx < 0 || static_cast<size_t>(Indx) >= lines.size()) return nullptr;
  // Points into the item's own vector, so it is good only until that item's lines change; the
  // callers here copy from it at once.
  return &lines[static_cast<size_t>(Indx)];
}

std::string TXnStringsList::GetString(int I, int ListIndex) const {
  const std::string* line = LineAt(I, ListIndex);
  return line ? *line : std::string();
}

std::string TXnStringsList::GetText(int I) const {
  if (!IsValid(I)) return {};
  std::string text;
  for (const std::string& line : items_.GetItem(I).Strings()) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string TXnStringsList::GetName(int I, int Indx) const {
  const std::string* line = LineAt(I, Indx);
  if (!line) return {};
  const size_t eq = line->find('=');
  // A line "=x" gives an empty name too, so the result alone can't tell it from a line without
  // "=".
  return eq == std::string::npos ? std::string() : line->substr(0, eq);
}

std::string TXnStringsList::GetValueFromIndex(int I, int Indx) const {
  const std::string* line = LineAt(I, Indx);
  if (!line) return {};
  const size_t eq = line->find('=');
  // Later "=" signs stay in the value: "a=b=c" gives "b=c".
  return eq == std::string::npos ? std::string() : line->substr(eq + 1);
}

std::string TXnStringsList::GetValue(int I, std::string_view Name) const {
  if (!IsValid(I)) return {};
  for (const std::string& line : items_.GetItem(I).Strings()) {
    const size_t eq = line.find('=');
    // A match with nothing after "=" ends the search with an empty value, the same answer as no
    // match.
    if (eq != std::string::npos && EqualsIgnoreCase(std::string_view(line).substr(0, eq), Name))
      return line.substr(eq + 1);
  }
  return {};
}

bool TXnStringsList::AddUnique(int I, std::string_view Str) {
  if (!IsValid(I)) return false;
  std::vector<std::string>& lines = items_.GetItem(I).Strings();
  // With "Abc" stored, adding "ABC" returns false and the first spelling stays.
  if (ContainsIgnoringCase(lines, Str)) return false;
  lines.emplace_back(Str);
  return true;
}

bool TXnStringsList::HasCommon(int I, int J) const {
  if (!IsValid(I) || !IsValid(J)) return false;
  const std::vector<std::string>& low = items_.GetItem(std::min(I, J)).Strings();
  const std::vector<std::string>& high = items_.GetItem(std::max(I, J)).Strings();
  // Stops at the first shared line; an empty item on either side gives false. The work can grow
  // with the product of both line counts.
  return std::any_of(low.begin(), low.end(),
                     [&](const std::string& line) { return ContainsIgnoringCase(high, line); });
}

}  // namespace lumen
