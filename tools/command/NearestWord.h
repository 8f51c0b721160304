// The word a user most likely meant, for a suggestion after a misspelling.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The candidate fewest single-character edits (insertions, deletions, substitutions, swaps
// of neighbours) away from `word`, when it is near enough to be a likely slip: at most two
// edits, and fewer than half the word's length. Of equally near candidates, the first.
std::optional<std::string> NearestWord(const std::string& word,
                                       const std::vector<std::string>& candidates);
