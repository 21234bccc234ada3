#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace lumen {

class TXnRun;

// lumgate writes a text's search row with the words of the texts it
// includes as they stand on the server when the text arrives. A
// publication therefore sends the texts a text includes before it.

// The ids of the texts a stored text document includes, in the order they
// appear, each once: its text snippets, which are published as
// "<#page=N>" or "<#pgeg=N;...>", and such placeholders typed into a
// special character, whose text goes to the page as typed. (An HTML
// snippet's code is another object's, and lumgate leaves it out of a
// text's search row.)
std::vector<int64_t> IncludedTextIds(std::string_view stored);

// `ids` ordered so that every id comes after the ids it includes
// (`includes`, directly or through others) that are among `ids`; apart
// from that the order of `ids` is kept. The members of a cycle keep
// their order in `ids`, and the cycle goes as one after what any of its
// members includes. Duplicates after the first are dropped.
std::vector<int64_t> IncludedTextsFirst(const std::vector<int64_t>& ids,
                                        const std::map<int64_t, std::vector<int64_t>>& includes);

// The texts of `candidates` (in their order) that include one of `sent`,
// directly or through other candidates: their rows on the server hold the
// words of what is sent, so they go again after it. `includes` holds the
// candidates' inclusions.
std::vector<int64_t> TextsIncludingAny(const std::vector<int64_t>& sent, const std::vector<int64_t>& candidates,
                                       const std::map<int64_t, std::vector<int64_t>>& includes);

// The inclusions of the stored texts `ids`, read from the editor's
// database in a few queries whatever their number: one finds the texts to
// read, and batches of some megabytes read them. A text whose parts could
// not be read has no entry; with `only_including`, neither has a text that
// includes none (those are not read whole).
std::map<int64_t, std::vector<int64_t>> ReadTextInclusions(TXnRun& run, const std::vector<int64_t>& ids,
                                                           bool only_including = false);

// The order of a text run: `ids` with the unchanged texts that include
// one of them, each after the texts it includes (OnOrderUploads of the
// Texts family).
void OrderTextUploads(TXnRun& run, std::vector<int64_t>& ids, const std::vector<int64_t>& unchanged);

}  // namespace lumen
