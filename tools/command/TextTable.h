// A plain-text table: columns as wide as their widest cell, numbers right-aligned.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class CTextTable {
public:
    explicit CTextTable(std::vector<std::string> headings);
    void AddRow(std::vector<std::string> cells);  // as many cells as headings
    void WriteTo(std::ostream& out, const std::string& indent = "") const;

private:
    std::vector<std::vector<std::string>> rows_;  // the headings first
};
