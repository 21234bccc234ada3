#include "editor/publishing/text_inclusions.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>

#include "editor/core/base/run_rows.h"
#include "foundation/blob_exchange.h"
#include "foundation/run.h"
#include "foundation/text_helpers.h"
#include "richtext/model/web_objects.h"
#include "richtext/model/xnf_format.h"

namespace lumen {

std::vector<int64_t> IncludedTextIds(std::string_view stored) {
  std::vector<int64_t> out;
  // Item lines are "<h 0=STYLE ...>": the snippet's style and its text's id
  // ("4") stand in the opening tag, whose values are URL-encoded.
  for (size_t at = stored.find("<h "); at != std::string_view::npos; at = stored.find("<h ", at + 3)) {
    const size_t end = stored.find('>', at);
    if (end == std::string_view::npos) break;
    const XnfElement item(stored.substr(at, end + 1 - at));
    if (item.Integer("0", 0) != kXnStyleObjectVellum) continue;
    const int64_t id = item.Integer("4", 0);
    if (id > 0 && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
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
  // Big enough that a site of many texts costs few queries, small enough
  // that a batch's parts stay a few megabytes in memory.
  constexpr size_t kBatch = 500;
  for (size_t begin = 0; begin < ids.size(); begin += kBatch) {
    const size_t end = std::min(ids.size(), begin + kBatch);
    std::string list;
    for (size_t i = begin; i < end; ++i) list += (i == begin ? "" : ",") + std::to_string(ids[i]);
    const uint64_t failures = TXnRun::FailureCount();
    const std::string parts = std::string(" and ") + TXnBlobDataExchange::kStoredPartsOnly;
    // A text snippet's line carries the snippet's style number: a text
    // without it includes nothing and is not read whole.
    const std::string texts =
        only_including ? "select id_fk_rtree from blb where id_fk_rtree in (" + list + ")" + parts +
                             " and blb like '%" + std::to_string(kXnStyleObjectVellum) + "%'"
                       : list;
    const TXnRows rows = SelectRowsAside(
        run, "select id_fk_rtree, blb from blb where id_fk_rtree in (" + texts + ")" + parts +
                 " order by id_fk_rtree, queue");
    // Without its parts the batch keeps the order it had; sending its texts
    // reads them again and tells a failure.
    if (TXnRun::FailureCount() != failures) continue;
    std::string stored;
    for (size_t r = 0; r < rows.size(); ++r) {
      stored += rows[r][1];  // as the text converter reads it
      if (r + 1 == rows.size() || rows[r + 1][0] != rows[r][0]) {
        out[StringToInteger(rows[r][0], 0)] = IncludedTextIds(stored);
        stored.clear();
      }
    }
  }
  return out;
}

}  // namespace lumen
