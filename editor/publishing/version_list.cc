/*
 * Compares two lists of objects and works out what publishing has to do with each. AddItem or
 * AddItemString fills the sides, then Activate indexes both by key, walks the first side for
 * inserts, updates, unchanged and outside objects, and walks the second for deletions. The result
 * list, flags and counts are rebuilt together on each run. The string mode has to suit the way the
 * lines were added, since it decides how they are split.
 */
#include "editor/publishing/version_list.h"

#include <stdexcept>
#include <unordered_map>

#include "foundation/text_helpers.h"

namespace lumen {
namespace {

// Both members are views into the side's line, so they hold only while that list is unchanged.
struct KeyLine {
  std::string_view key;
  std::string_view version;  // empty in string mode
};

// "12=5" splits into key "12" and version "5", at the first equals sign. A line without one is all
// key, with an empty version.
KeyLine SplitLine(std::string_view line, bool string_mode) {
  if (string_mode) return {line, {}};
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {line, {}};
  return {line.substr(0, eq), line.substr(eq + 1)};
}

// "7" returns at once; "0" gives 0 under both defaults and is accepted; "x" gives 0 and then 1,
// which shows that the default came back, so it throws.
int32_t Number(std::string_view text, const char* what) {
  // StringToInteger signals no failure; two defaults tell a real 0 from one.
  int32_t a = StringToInteger(text, 0);
  if (a != 0 || StringToInteger(text, 1) == 0) return a;
  throw std::invalid_argument(std::string("version list: ") + what + " is not a number: \"" +
                              std::string(text) + "\"");
}

// A name list shorter than its key list yields an empty name instead of a read past the end.
std::string_view NameAt(const std::vector<std::string>& names, size_t i) {
  return i < names.size() ? std::string_view(names[i]) : std::string_view();
}

// The first entry of every key of one side.
using KeyIndex = std::unordered_map<std::string_view, size_t>;

KeyIndex IndexKeys(const std::vector<std::string>& lines, bool string_mode) {
  KeyIndex index;
  index.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // emplace leaves an existing key alone, so the index keeps the position of its first line. The
    // keys are views into `lines`, which must stay unchanged while the index is in use.
    index.emplace(SplitLine(lines[i], string_mode).key, i);
  }
  return index;
}

}  // namespace

void TXnVersionList::AddItem(std::string_view name, int32_t id, int side, int32_t version) {
  auto& list = side == 0 ? a_list_ : b_list_;
  auto& names = side == 0 ? a_name_ : b_name_;
  // Key and name are pushed together, because Activate pairs them by position.
  list.push_back(std::to_string(id) + "=" + std::to_string(version));
  names.emplace_back(name);
}

void TXnVersionList::AddItemString(std::string_view name, int32_t id, int side) {
  auto& list = side == 0 ? a_list_ : b_list_;
  auto& names = side == 0 ? a_name_ : b_name_;
  // Written without a version for string mode, where the whole line is the key; an "id=version"
  // line would there be matched with its version included.
  list.push_back(std::to_string(id));
  names.emplace_back(name);
}

void TXnVersionList::Clear() { Clear(true, true, true); }

void TXnVersionList::Clear(bool a, bool b, bool results) {
  if (a) {
    a_list_.clear();
    a_name_.clear();
  }
  if (b) {
    b_list_.clear();
    b_name_.clear();
  }
  // The flags and counts are left as they are; ClearTo resets those.
  if (results) results_.clear();
}

void TXnVersionList::ClearTo() {
  exist_to_action_ = exist_to_delete_ = exist_to_update_ = exist_to_insert_ =
      exist_outside_ = false;
  to_delete_ = to_update_ = to_insert_ = outside_ = 0;
}

bool TXnVersionList::GetExistToAction() const {
  return exist_to_action_ || exist_to_insert_ || exist_to_update_ || exist_to_delete_ ||
         exist_outside_;
}

void TXnVersionList::Activate() {
  results_.clear();
  ClearTo();
  const bool ab = compare_type_ == TXnVersCompareType::xnvctAB;
  const auto& first = ab ? a_list_ : b_list_;
  const auto& first_names = ab ? a_name_ : b_name_;
  const auto& second = ab ? b_list_ : a_list_;
  const auto& second_names = ab ? b_name_ : a_name_;
  const bool string_mode = string_compare_;

  const KeyIndex first_index = IndexKeys(first, string_mode);
  const KeyIndex second_index = IndexKeys(second, string_mode);
  // Room for the largest possible result: each line gives at most one item, and second-side lines
  // count only when deletions are listed.
  results_.reserve(first.size() + (allow_delete_ ? second.size() : 0));

  for (size_t i = 0; i < first.size(); ++i) {
    KeyLine line = SplitLine(first[i], string_mode);
    // For "5=1" followed by "5=2" the index holds the first position, so the second line is
    // skipped.
    if (first_index.at(line.key) != i) continue;  // a repeated key counts once
    TXnVersionListItem item;
    item.ItemId = Number(line.key, "key");
    // Keys match as text, not as numbers, so "7" and "07" do not meet.
    auto found = second_index.find(line.key);
    if (found == second_index.end()) {
      item.Action = TXnVersSQLAction::xnvsqlaInsert;
      item.Name = NameAt(first_names, i);
      // A lone version is not compared with anything, so an unreadable one becomes -1 instead of
      // stopping the run.
      if (!string_mode) item.VersA = StringToInteger(line.version, -1);
      exist_to_action_ = exist_to_insert_ = true;
      ++to_insert_;
    } else if (string_mode) {
      // Without versions the name decides: same key and same name means unchanged, another name
      // means update.
      std::string_view theirs = NameAt(second_names, found->second);
      if (theirs == NameAt(first_names, i)) {
        item.Action = TXnVersSQLAction::xnvsqlaNone;
        item.Name = theirs;
      } else {
        item.Action = TXnVersSQLAction::xnvsqlaUpdate;
        item.Name = NameAt(first_names, i);
        exist_to_action_ = exist_to_update_ = true;
        ++to_update_;
      }
    } else {
      const int32_t a = Number(line.version, "version");
      const int32_t b = Number(SplitLine(second[found->second], false).version, "version");
      item.VersA = a;
      item.VersB = b;
      // `a` belongs to the first side, whichever list that is: 7 against 5 is an update, 5 against
      // 7 is outside.
      if (b < a) {
        item.Action = TXnVersSQLAction::xnvsqlaUpdate;
        item.Name = NameAt(first_names, i);
        exist_to_action_ = exist_to_update_ = true;
        ++to_update_;
      } else if (a == b) {
        item.Action = TXnVersSQLAction::xnvsqlaNone;
        item.Name = NameAt(second_names, found->second);
      } else {
        item.Action = TXnVersSQLAction::xnvsqlaOutside;
        // The second side is the newer one here, so its name is shown.
        item.Name = NameAt(second_names, found->second);
        exist_to_action_ = exist_outside_ = true;
        ++outside_;
      }
    }
    results_.push_back(std::move(item));
  }

  // Without deletions, objects found only on the second side are neither listed nor counted.
  if (!allow_delete_) return;
  for (size_t j = 0; j < second.size(); ++j) {
    KeyLine line = SplitLine(second[j], string_mode);
    if (second_index.at(line.key) != j) continue;
    // Keys present on both sides were already handled in the first loop.
    if (first_index.contains(line.key)) continue;
    TXnVersionListItem item;
    item.Action = TXnVersSQLAction::xnvsqlaDelete;
    item.ItemId = Number(line.key, "key");
    if (!string_mode) item.VersB = StringToInteger(line.version, -1);
    item.Name = NameAt(second_names, j);
    exist_to_action_ = exist_to_delete_ = true;
    ++to_delete_;
    results_.push_back(std::move(item));
  }
}

}  // namespace lumen
