/*
 * Finds a suggestion for a misspelt word by measuring its edit distance to each candidate in turn
 * and keeping the nearest one within the limits.
 */
#include "tools/command/NearestWord.h"

#include <algorithm>

namespace {

// Edits from a to b, a swap of two neighbouring characters counting as one.
size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the cost of turning the first i characters of a into the first j of b.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Makes "ab" to "ba" cost 1 instead of 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> NearestWord(const std::string& word,
                                       const std::vector<std::string>& candidates) {
    constexpr size_t kMostEdits = 2;
    std::optional<std::string> nearest;
    // One above the limit, so the strict comparison below both enforces it and keeps the first of
    // equals.
    size_t best = kMostEdits + 1;
    for (const std::string& candidate : candidates) {
        const size_t edits = EditDistance(word, candidate);
        // A word of 4 letters allows 1 edit, since 2 * 2 is not below 4.
        if (edits < best && 2 * edits < word.size()) {
            best = edits;
            nearest = candidate;
        }
    }
    return nearest;
}
