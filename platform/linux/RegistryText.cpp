/*
 * Turns a tree of registry keys into the store's text and back. Reading checks the whole text
 * first, then walks its lines with one current key: a section line selects or creates that key,
 * and each value line after it fills it. Writing walks the tree depth first and emits the same
 * sections and value lines. Both directions share the signature and the test for control
 * characters, so they must change together. One bad line makes the whole parse fail, and no
 * partial tree is returned.
 */
#include "platform/RegistryText.h"

#include "platform/CodePage.h"

#include <climits>
#include <cstdio>
#include <vector>

namespace {

constexpr std::string_view kSignature = "DADuvovo registry 1";
constexpr size_t kMaxKeyName = 255;

// Decides what the writer escapes, which \x escapes the reader accepts and which bytes a key name
// may not hold. Bytes from 0x80 up are not control characters here, so UTF-8 sequences stay as
// they are.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// With no output buffer the conversion only counts, and a count of 0 means an invalid sequence.
// Empty text would also count 0, so it is answered first; the length must fit an int.
bool IsValidUtf8(std::string_view text) {
    if (text.empty()) return true;
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                               static_cast<int>(text.size()), nullptr, 0) > 0;
}

void AppendQuoted(std::string_view text, std::string* out) {
    out->push_back('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out->append("\\\\");
            break;
        case '"':
            out->append("\\\"");
            break;
        case '\n':
            out->append("\\n");
            break;
        case '\r':
            out->append("\\r");
            break;
        case '\t':
            out->append("\\t");
            break;
        default:
            if (IsControl(byte)) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                out->append(escape);
            } else {
                out->push_back(c);
            }
        }
    }
    out->push_back('"');
}

// A key without values still gets its section, or it would vanish on the next read; only a root
// without values is left out. Key B below A gives [A], then [A\B]. Names go into the header
// unescaped, which relies on the rules of IsValidRegistryKeyName.
void AppendKey(const RegistryKey& key, const std::string& path, std::string* out) {
    if (!path.empty() || !key.values.empty()) {
        out->append("\n[").append(path).append("]\n");
        for (const auto& [folded, value] : key.values) {
            // The default value is a bare @, so a value really named @ stays distinct: it is
            // written in quotes.
            if (value.name.empty()) {
                out->push_back('@');
            } else {
                AppendQuoted(value.name, out);
            }
            out->push_back('=');
            AppendQuoted(value.data, out);
            out->push_back('\n');
        }
    }
    for (const auto& [folded, subkey] : key.subkeys)
        AppendKey(subkey, path.empty() ? subkey.name : path + '\\' + subkey.name, out);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a quoted string at the start of *line and removes it from there.
std::optional<std::string> TakeQuoted(std::string_view* line) {
    if (line->empty() || line->front() != '"') return std::nullopt;
    std::string text;
    size_t at = 1;
    while (at < line->size() && (*line)[at] != '"') {
        const char c = (*line)[at++];
        if (IsControl(static_cast<unsigned char>(c))) return std::nullopt;
        if (c != '\\') {
            text.push_back(c);
            continue;
        }
        if (at >= line->size()) return std::nullopt;
        const char escaped = (*line)[at++];
        switch (escaped) {
        case '\\':
            text.push_back('\\');
            break;
        case '"':
            text.push_back('"');
            break;
        case 'n':
            text.push_back('\n');
            break;
        case 'r':
            text.push_back('\r');
            break;
        case 't':
            text.push_back('\t');
            break;
        case 'x': {
            if (at + 2 > line->size()) return std::nullopt;
            const int high = HexValue((*line)[at]);
            const int low = HexValue((*line)[at + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            // Only the control characters that the writer escapes; no NUL, which
            // would end the string.
            const auto byte = static_cast<unsigned char>(high * 16 + low);
            // \x1F gives 1 * 16 + 15 = 31 and is accepted; \x41 gives 65, a plain letter, and is
            // refused.
            if (byte == 0 || !IsControl(byte)) return std::nullopt;
            text.push_back(static_cast<char>(byte));
            at += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    if (at >= line->size()) return std::nullopt;  // no closing quote
    // Here at stands on the closing quote. From "a"="b" the caller is left with ="b".
    line->remove_prefix(at + 1);
    return text;
}

// The key at a section's path, made with its parents when missing; null for a bad path.
RegistryKey* SectionKey(RegistryKey* root, std::string_view path) {
    RegistryKey* key = root;
    while (!path.empty()) {
        const size_t slash = path.find('\\');
        const std::string_view name = path.substr(0, slash);
        if (!IsValidRegistryKeyName(name)) return nullptr;
        // Keys are found by folded name, so [Foo] and a later [foo] fill the same key, which keeps
        // the first spelling.
        auto [it, added] = key->subkeys.try_emplace(FoldRegistryName(name));
        if (added) it->second.name = std::string(name);
        key = &it->second;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
        if (path.empty()) return nullptr;  // a trailing backslash
    }
    return key;
}

bool ParseValueLine(std::string_view line, RegistryKey* key) {
    std::string name;
    if (!line.empty() && line.front() == '@') {
        line.remove_prefix(1);
    } else {
        std::optional<std::string> quoted = TakeQuoted(&line);
        if (!quoted || quoted->empty()) return false;  // the default value is written @
        name = std::move(*quoted);
    }
    if (line.empty() || line.front() != '=') return false;
    line.remove_prefix(1);
    std::optional<std::string> data = TakeQuoted(&line);
    // Nothing may follow the closing quote, not even a space.
    if (!data || !line.empty()) return false;
    // Two values of one name would leave it unclear which one the store holds.
    auto [it, added] = key->values.try_emplace(FoldRegistryName(name));
    if (!added) return false;
    it->second = RegistryValue{std::move(name), std::move(*data)};
    return true;
}

// The lines are views into text, which must outlive them. A final newline adds no empty last line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

// Folds ASCII letters only, whatever the locale: names that differ in the case of other letters
// stay different.
std::string FoldRegistryName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool IsValidRegistryKeyName(std::string_view name) {
    // The limit counts bytes of UTF-8, not characters.
    if (name.empty() || name.size() > kMaxKeyName) return false;
    for (const char c : name)
        if (c == '\\' || IsControl(static_cast<unsigned char>(c))) return false;
    return true;
}

std::optional<RegistryKey> ParseRegistryText(std::string_view text) {
    RegistryKey root;
    // A missing store file reaches this as empty text and becomes an empty tree, with no signature
    // needed.
    if (text.empty()) return root;
    if (!IsValidUtf8(text)) return std::nullopt;
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || lines.front() != kSignature) return std::nullopt;
    RegistryKey* key = nullptr;  // values come after a section
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2) return std::nullopt;
            key = SectionKey(&root, line.substr(1, line.size() - 2));
            if (key == nullptr) return std::nullopt;
        } else if (key == nullptr || !ParseValueLine(line, key)) {
            return std::nullopt;
        }
    }
    return root;
}

std::string RegistryText(const RegistryKey& root) {
    std::string text(kSignature);
    // The parser skips this line for its semicolon. Comments added to the file by hand are not
    // kept in the tree, so the next write drops them.
    text.append("\n; Keys of HKEY_CLASSES_ROOT and their string values.\n");
    AppendKey(root, "", &text);
    return text;
}
