/*
 * Collects rows of text and writes them in right-aligned columns, with the widths worked out only
 * when the table is written.
 */
#include "tools/command/TextTable.h"

#include <algorithm>
#include <utility>

CTextTable::CTextTable(std::vector<std::string> headings) { rows_.push_back(std::move(headings)); }

void CTextTable::AddRow(std::vector<std::string> cells) {
    // A short row is padded with empty cells and a long one cut, which keeps WriteTo's column
    // index inside widths.
    cells.resize(rows_.front().size());
    rows_.push_back(std::move(cells));
}

void CTextTable::WriteTo(std::ostream& out, const std::string& indent) const {
    std::vector<size_t> widths(rows_.front().size(), 0);
    for (const auto& row : rows_)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    for (const auto& row : rows_) {
        out << indent;
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out << "  ";
            out << std::string(widths[c] - row[c].size(), ' ') << row[c];
        }
        out << '\n';
    }
}
