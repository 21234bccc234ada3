#include "editor/publishing/text_inclusions.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>

#include "editor/core/base/run_rows.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"
#include "richtext/model/item_info.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xnf_format.h"

namespace lumen {

namespace {

void AddOnce(std::vector<int64_t>& ids, int64_t id) {
  if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// The texts that `html` names in "<#page=ID...>" or "<#pgeg=ID;...>", read as
// lumgate reads them: the name exactly, the parameter up to the next ">"
// without its double quotes, the id its part before the first ";", a
// decimal number without a sign.
void AddPlaceholderIds(std::string_view html, std::vector<int64_t>& ids) {
  for (std::string_view prefix : {"<#page=", "<#pgeg="}) {
    for (size_t at = html.find(prefix); at != std::string_view::npos; at = html.find(prefix, at + 1)) {
      const size_t from = at + prefix.size();
      const size_t close = html.find('>', from);
      if (close == std::string_view::npos) break;
      std::string param;
      for (char c : html.substr(from, close - from)) {
        if (c != '"') param.push_back(c);
      }
      const std::string_view id_text = std::string_view(param).substr(0, param.find(';'));
      int64_t id = 0;
      const auto [end, ec] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
      if (!id_text.empty() && ec == std::errc() && end == id_text.data() + id_text.size()) AddOnce(ids, id);
    }
  }
}

}  // namespace

std::vector<int64_t> IncludedTextIds(std::string_view stored) {
  std::vector<int64_t> out;
  // Item lines are "<h 0=STYLE ...>": the style and the item's values stand
  // in the opening tag, whose values are URL-encoded.
  for (size_t at = stored.find("<h "); at != std::string_view::npos; at = stored.find("<h ", at + 3)) {
    const size_t end = stored.find('>', at);
    if (end == std::string_view::npos) break;
    const XnfElement item(stored.substr(at, end + 1 - at));
    switch (item.Integer("0", 0)) {
      case kXnStyleObjectVellum:  // a text snippet: its text's id is "4"
        AddOnce(out, item.Integer("4", 0));
        break;
      case kXnStyleCharacter:  // written to the page as typed ("1")
        AddPlaceholderIds(item.String("1"), out);
        break;
      default:
        break;
    }
  }
  return out;
}

std::vector<int64_t> IncludedTextsFirst(const std::vector<int64_t>& ids,
                                        const std::map<int64_t, std::vector<int64_t>>& includes) {
  // Nodes are the first positions of the ids; an edge v -> w says v
  // includes w, so w goes first.
  std::vector<int64_t> nodes;
  std::unordered_map<int64_t, size_t> position;
  for (int64_t id : ids) {
    if (position.emplace(id, nodes.size()).second) nodes.push_back(id);
  }
  const size_t n = nodes.size();
  std::vector<std::vector<size_t>> edges(n);
  for (size_t v = 0; v < n; ++v) {
    const auto found = includes.find(nodes[v]);
    if (found == includes.end()) continue;
    for (int64_t included : found->second) {
      const auto w = position.find(included);
      if (w != position.end() && w->second != v) edges[v].push_back(w->second);
    }
  }

  // Strongly connected components (Tarjan's, without recursion: a chain of
  // includes may be long).
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t> index(n, kNone), low(n, 0), component(n, kNone);
  std::vector<bool> on_stack(n, false);
  std::vector<size_t> stack;
  std::vector<std::pair<size_t, size_t>> calls;  // node, next edge
  size_t counter = 0, components = 0;
  for (size_t start = 0; start < n; ++start) {
    if (index[start] != kNone) continue;
    const auto enter = [&](size_t v) {
      index[v] = low[v] = counter++;
      stack.push_back(v);
      on_stack[v] = true;
      calls.emplace_back(v, 0);
    };
    enter(start);
    while (!calls.empty()) {
      const size_t v = calls.back().first;
      const size_t e = calls.back().second;
      if (e < edges[v].size()) {
        ++calls.back().second;
        const size_t w = edges[v][e];
        if (index[w] == kNone) {
          enter(w);
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      if (low[v] == index[v]) {
        size_t w = kNone;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = false;
          component[w] = components;
        } while (w != v);
        ++components;
      }
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[v]);
    }
  }

  // The components in the order of their first member, each after the
  // components it includes.
  std::vector<std::vector<size_t>> members(components);
  for (size_t v = 0; v < n; ++v) members[component[v]].push_back(v);  // in position order
  std::vector<size_t> pending(components, 0);
  std::vector<std::vector<size_t>> waiting(components);
  for (size_t v = 0; v < n; ++v) {
    for (size_t w : edges[v]) {
      if (component[v] == component[w]) continue;
      ++pending[component[v]];
      waiting[component[w]].push_back(component[v]);
    }
  }
  using Ready = std::pair<size_t, size_t>;  // first member, component
  std::priority_queue<Ready, std::vector<Ready>, std::greater<>> ready;
  for (size_t c = 0; c < components; ++c) {
    if (pending[c] == 0) ready.emplace(members[c].front(), c);
  }
  std::vector<int64_t> out;
  out.reserve(n);
  while (!ready.empty()) {
    const size_t c = ready.top().second;
    ready.pop();
    for (size_t v : members[c]) out.push_back(nodes[v]);
    for (size_t d : waiting[c]) {
      if (--pending[d] == 0) ready.emplace(members[d].front(), d);
    }
  }
  return out;
}

std::vector<int64_t> TextsIncludingAny(const std::vector<int64_t>& sent, const std::vector<int64_t>& candidates,
                                       const std::map<int64_t, std::vector<int64_t>>& includes) {
  std::unordered_map<int64_t, std::vector<int64_t>> included_by;
  for (int64_t c : candidates) {
    const auto found = includes.find(c);
    if (found == includes.end()) continue;
    for (int64_t included : found->second) included_by[included].push_back(c);
  }
  std::unordered_map<int64_t, bool> again;
  std::vector<int64_t> walk(sent.begin(), sent.end());
  while (!walk.empty()) {
    const int64_t id = walk.back();
    walk.pop_back();
    const auto found = included_by.find(id);
    if (found == included_by.end()) continue;
    for (int64_t c : found->second) {
      if (!again[c]) {
        again[c] = true;
        walk.push_back(c);
      }
    }
  }
  std::vector<int64_t> out;
  for (int64_t c : candidates) {
    if (again.contains(c) && again[c]) out.push_back(c);
  }
  return out;
}

void OrderTextUploads(TXnRun& run, std::vector<int64_t>& ids, const std::vector<int64_t>& unchanged) {
  std::map<int64_t, std::vector<int64_t>> includes = ReadTextInclusions(run, ids);
  const std::map<int64_t, std::vector<int64_t>> others = ReadTextInclusions(run, unchanged, true);
  const std::vector<int64_t> again = TextsIncludingAny(ids, unchanged, others);
  for (int64_t id : again) includes[id] = others.at(id);
  std::vector<int64_t> all = ids;
  all.insert(all.end(), again.begin(), again.end());
  ids = IncludedTextsFirst(all, includes);
}

std::map<int64_t, std::vector<int64_t>> ReadTextInclusions(TXnRun& run, const std::vector<int64_t>& ids,
                                                           bool only_including) {
  std::map<int64_t, std::vector<int64_t>> out;
  if (ids.empty()) return out;
  const std::string parts = std::string(" and ") + TXnBlobDataExchange::kStoredPartsOnly;
  const auto in_list = [](const std::vector<int64_t>& of) {
    std::string list;
    for (int64_t id : of) list += (list.empty() ? "" : ",") + std::to_string(id);
    return list;
  };
  // One query finds the texts to read and their sizes, and the batches that
  // read them are as few as their memory allows: where they name most of
  // the texts the server reads the parts table whole, once a batch.
  const uint64_t failures = TXnRun::FailureCount();
  // A line that can include a text carries its style number: a text
  // without one includes nothing and is not read whole. A text of several
  // parts is, since a part may end inside the number.
  const std::string including = " having max(blb like '%" + std::to_string(kXnStyleObjectVellum) +
                                "%' or blb like '%" + std::to_string(kXnStyleCharacter) + "%' or queue > 1)";
  const TXnRows sizes = SelectRowsAside(
      run, "select id_fk_rtree, sum(length(blb)) from blb where id_fk_rtree in (" + in_list(ids) +
               ")" + parts + " group by id_fk_rtree" + (only_including ? including : ""));
  // Without their parts the texts keep the order they had; sending them
  // reads them again and tells a failure.
  if (TXnRun::FailureCount() != failures) return out;
  // Big enough that a site of many texts costs few queries, small enough
  // that a batch's parts stay some megabytes in memory.
  constexpr uint64_t kBatchBytes = 16u << 20;
  std::vector<int64_t> batch;
  uint64_t batch_bytes = 0;
  for (size_t r = 0; r < sizes.size(); ++r) {
    batch.push_back(StringToInteger(sizes[r][0], 0));
    batch_bytes += static_cast<uint64_t>(std::max(0, StringToInteger(sizes[r][1], 0)));
    if (batch_bytes < kBatchBytes && r + 1 < sizes.size()) continue;
    const uint64_t batch_failures = TXnRun::FailureCount();
    const TXnRows rows = SelectRowsAside(run, "select id_fk_rtree, blb from blb where id_fk_rtree in (" +
                                                  in_list(batch) + ")" + parts +
                                                  " order by id_fk_rtree, queue");
    batch.clear();
    batch_bytes = 0;
    if (TXnRun::FailureCount() != batch_failures) continue;
    std::string stored;
    for (size_t k = 0; k < rows.size(); ++k) {
      stored += rows[k][1];  // as the text converter reads it
      if (k + 1 == rows.size() || rows[k + 1][0] != rows[k][0]) {
        out[StringToInteger(rows[k][0], 0)] = IncludedTextIds(stored);
        stored.clear();
      }
    }
  }
  return out;
}

}  // namespace lumen
