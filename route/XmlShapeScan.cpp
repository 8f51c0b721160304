#include "route/XmlShapeScan.h"

#include <tinyxml.h>

#include <algorithm>
#include <optional>

// Character classes are those of the parser under the "C" locale: it takes every byte from
// 127 up as a letter, since it cannot tell letters of other scripts apart.

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || Byte(c) >= 127; }
bool IsNameStart(char c) { return IsLetter(c) || c == '_'; }
bool IsNameChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '.' || c == ':';
}
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

// The parser switches to UTF-8 for what follows the first declaration unless it names
// another encoding. A value with a reference is taken as UTF-8, the stricter case.
bool DeclaresUtf8(std::string_view encoding) {
    return encoding.empty() || encoding.find('&') != std::string_view::npos ||
           StartsWithNoCase(encoding, "UTF-8") || StartsWithNoCase(encoding, "UTF8");
}

class CShapeScanner {
public:
    CShapeScanner(std::string_view text, const XmlLimits& limits) : text_(text), limits_(limits) {}

    XmlShape Run() {
        Document();
        return {verdict_, elements_, maxDepth_, maxAttributes_, stoppedAt_};
    }

private:
    bool Stop(XmlVerdict verdict) {
        verdict_ = verdict;
        stoppedAt_ = std::min(at_, text_.size());
        return false;
    }
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek(size_t ahead = 0) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }
    bool LooksAt(std::string_view prefix) const { return text_.substr(at_).starts_with(prefix); }
    bool LooksAtNoCase(std::string_view prefix) const {
        return StartsWithNoCase(text_.substr(at_), prefix);
    }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek())) ++at_;
    }
    // Moves past the next occurrence of end, or to the end of the text.
    bool SkipPast(std::string_view end) {
        const size_t found = text_.find(end, at_);
        at_ = found == std::string_view::npos ? text_.size() : found + end.size();
        return found != std::string_view::npos;
    }

    void Document() {
        // The parser reads UTF-8 from the start after a byte-order mark, and from the first
        // declaration on unless it names another encoding; before that, byte by byte.
        bool encodingKnown = false;
        if (LooksAt(kByteOrderMark)) {
            encodingKnown = true;
            if (!ReadsAsUtf8From(0)) return;
            at_ = kByteOrderMark.size();
        }
        SkipSpace();
        // The parser stops without complaint at text outside the root element.
        while (!AtEnd() && Peek() == '<') {
            const size_t start = at_;
            std::optional<std::string_view> encoding;
            if (!Node(1, &encoding)) return;
            if (!encodingKnown && encoding) {
                encodingKnown = true;
                if (DeclaresUtf8(*encoding) && !ReadsAsUtf8From(start)) return;
            }
            SkipSpace();
        }
    }

    // At '<'. A declaration hands back its encoding when asked.
    bool Node(int depth, std::optional<std::string_view>* declaredEncoding) {
        if (LooksAtNoCase("<?xml")) {
            std::string_view encoding;
            if (!Declaration(&encoding)) return false;
            if (declaredEncoding != nullptr) *declaredEncoding = encoding;
            return true;
        }
        if (LooksAt("<!--")) {
            at_ += 4;
            SkipPast("-->");  // unterminated, it runs to the end
            return true;
        }
        if (LooksAt("<![CDATA[")) {
            at_ += 9;
            if (!SkipPast("]]>") || AtEnd()) return Stop(XmlVerdict::Malformed);
            return true;
        }
        if (IsNameStart(Peek(1))) return Element(depth);
        ++at_;  // anything else is skipped up to the next '>'
        SkipPast(">");
        return true;
    }

    bool Element(int depth) {
        if (depth > limits_.depth) return Stop(XmlVerdict::TooDeep);
        if (++elements_ > limits_.elements) return Stop(XmlVerdict::TooManyElements);
        maxDepth_ = std::max(maxDepth_, depth);
        ++at_;
        const size_t nameStart = at_;
        while (!AtEnd() && IsNameChar(Peek())) ++at_;
        const std::string_view name = text_.substr(nameStart, at_ - nameStart);
        int attributes = 0;
        for (;;) {
            SkipSpace();
            if (AtEnd()) return Stop(XmlVerdict::Malformed);
            if (Peek() == '/') {
                if (Peek(1) != '>') return Stop(XmlVerdict::Malformed);
                at_ += 2;
                return true;
            }
            if (Peek() == '>') {
                ++at_;
                return Content(depth) && EndTag(name);
            }
            if (++attributes > limits_.attributes) return Stop(XmlVerdict::TooManyAttributes);
            if (++allAttributes_ > limits_.totalAttributes)
                return Stop(XmlVerdict::TooManyAttributesInAll);
            maxAttributes_ = std::max(maxAttributes_, attributes);
            std::string_view value;
            if (!Attribute(&value)) return false;
            if (AtEnd()) return Stop(XmlVerdict::Malformed);
        }
    }

    // Returns at the "</" that ends the element.
    bool Content(int depth) {
        SkipSpace();
        while (!AtEnd()) {
            if (Peek() != '<') {
                if (!TextThrough('<')) return false;
                --at_;  // the '<' begins the next node
            } else if (LooksAt("</")) {
                return true;
            } else if (!Node(depth + 1, nullptr)) {
                return false;
            }
            SkipSpace();
        }
        return Stop(XmlVerdict::Malformed);
    }

    // The parser matches the name as a prefix, then allows blanks before '>'.
    bool EndTag(std::string_view name) {
        at_ += 2;
        if (text_.substr(at_, name.size()) != name) return Stop(XmlVerdict::Malformed);
        at_ += name.size();
        SkipSpace();
        if (Peek() != '>') return Stop(XmlVerdict::Malformed);
        ++at_;
        return true;
    }

    // name = value, the value quoted or, as the parser tolerates, bare.
    bool Attribute(std::string_view* value) {
        if (!IsNameStart(Peek())) return Stop(XmlVerdict::Malformed);
        while (!AtEnd() && IsNameChar(Peek())) ++at_;
        SkipSpace();
        if (Peek() != '=') return Stop(XmlVerdict::Malformed);
        ++at_;
        SkipSpace();
        if (AtEnd()) return Stop(XmlVerdict::Malformed);
        const char quote = Peek();
        if (quote == '"' || quote == '\'') {
            const size_t start = ++at_;
            if (!TextThrough(quote)) return false;
            *value = text_.substr(start, at_ - 1 - start);
            return true;
        }
        const size_t start = at_;
        while (!AtEnd() && !IsSpace(Peek()) && Peek() != '/' && Peek() != '>') {
            if (Peek() == '"' || Peek() == '\'') return Stop(XmlVerdict::Malformed);
            ++at_;
        }
        *value = text_.substr(start, at_ - start);
        return true;
    }

    // Text whose references the parser decodes, up to and past end; the parser fails when
    // end is missing or is the last character.
    bool TextThrough(char end) {
        while (!AtEnd() && Peek() != end) {
            if (Peek() == '&' && Peek(1) == '#') {
                if (!NumericReference()) return false;
            } else {
                ++at_;
            }
        }
        if (AtEnd()) return Stop(XmlVerdict::Malformed);
        ++at_;
        if (AtEnd()) return Stop(XmlVerdict::Malformed);
        return true;
    }

    // The parser runs from "&#" to the next ';' anywhere and checks only the digits next to
    // it, so a reference other than "&#x<hex>;" or "&#<digits>;" could swallow markup.
    bool NumericReference() {
        size_t i = at_ + 2;
        const bool hex = i < text_.size() && text_[i] == 'x';
        if (hex) ++i;
        while (i < text_.size() && (hex ? IsHexDigit(text_[i]) : IsDigit(text_[i]))) ++i;
        if (i >= text_.size() || text_[i] != ';') return Stop(XmlVerdict::Ambiguous);
        at_ = i + 1;
        return true;
    }

    // The parser's own loop: known names are read as attributes (quotes respected), any
    // other text is skipped up to a blank or '>'.
    bool Declaration(std::string_view* encoding) {
        at_ += 5;
        while (!AtEnd()) {
            if (Peek() == '>') {
                ++at_;
                return true;
            }
            SkipSpace();
            if (AtEnd()) break;
            std::string_view value;
            if (LooksAtNoCase("version") || LooksAtNoCase("standalone")) {
                if (!Attribute(&value)) return false;
            } else if (LooksAtNoCase("encoding")) {
                if (!Attribute(encoding)) return false;
            } else {
                while (!AtEnd() && Peek() != '>' && !IsSpace(Peek())) ++at_;
            }
        }
        return Stop(XmlVerdict::Malformed);
    }

    // Read as UTF-8, the parser steps over a lead byte's whole sequence unchecked and
    // skips byte-order marks wherever it skips blanks. Either would make it read the text
    // otherwise than the scan does (or beyond its end), so both are refused.
    bool ReadsAsUtf8From(size_t from) {
        for (size_t i = from; i < text_.size(); ++i) {
            const int length = TiXmlBase::utf8ByteTable[Byte(text_[i])];
            for (int k = 1; k < length; ++k)
                if (i + k >= text_.size() || (Byte(text_[i + k]) & 0xC0) != 0x80)
                    return Stop(XmlVerdict::Ambiguous);
            const bool leadingMark = i == 0 && text_.starts_with(kByteOrderMark);
            if (!leadingMark && length == 3 && IsByteOrderMark(text_.substr(i, 3)))
                return Stop(XmlVerdict::Ambiguous);
        }
        return true;
    }

    static bool IsByteOrderMark(std::string_view three) {
        return three == kByteOrderMark || three == "\xEF\xBF\xBE" || three == "\xEF\xBF\xBF";
    }

    std::string_view text_;
    XmlLimits limits_;
    size_t at_ = 0;
    XmlVerdict verdict_ = XmlVerdict::Accepted;
    int elements_ = 0;
    int maxDepth_ = 0;
    int maxAttributes_ = 0;
    int allAttributes_ = 0;
    size_t stoppedAt_ = 0;
};

}  // namespace

XmlShape ScanXmlShape(std::string_view text, const XmlLimits& limits) {
    return CShapeScanner(text, limits).Run();
}
