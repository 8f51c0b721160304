#include "platform/AtlRegistrar.h"

#include "platform/Utf8Text.h"
#include "platform/Registry.h"

#include <new>
#include <optional>

namespace {

// ---- Reading a script ----

enum class TokenKind { Word, Quoted, Open, Close, Equals, End };

struct Token {
    TokenKind kind;
    std::string_view text;  // a word, or a quoted text with its doubled quotes
};

class CLexer {
public:
    explicit CLexer(std::string_view script) : script_(script) {}

    // False for a quoted text without its closing quote.
    bool Next(Token* token) {
        while (at_ < script_.size() && IsSpace(script_[at_])) ++at_;
        if (at_ == script_.size()) {
            *token = {TokenKind::End, {}};
            return true;
        }
        const char c = script_[at_];
        if (c == '{' || c == '}' || c == '=') {
            *token = {c == '{'   ? TokenKind::Open
                      : c == '}' ? TokenKind::Close
                                 : TokenKind::Equals,
                      script_.substr(at_++, 1)};
            return true;
        }
        if (c == '\'') return NextQuoted(token);
        const size_t start = at_;
        while (at_ < script_.size() && !IsSpace(script_[at_]) && script_[at_] != '{' &&
               script_[at_] != '}' && script_[at_] != '=' && script_[at_] != '\'')
            ++at_;
        *token = {TokenKind::Word, script_.substr(start, at_ - start)};
        return true;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool NextQuoted(Token* token) {
        const size_t start = ++at_;
        for (; at_ < script_.size(); ++at_) {
            if (script_[at_] != '\'') continue;
            if (at_ + 1 < script_.size() && script_[at_ + 1] == '\'') {
                ++at_;  // a doubled quote stands for one
                continue;
            }
            *token = {TokenKind::Quoted, script_.substr(start, at_ - start)};
            ++at_;
            return true;
        }
        return false;
    }

    std::string_view script_;
    size_t at_ = 0;
};

enum class Marker { None, NoRemove, ForceRemove };

struct ScriptValue {
    OleString name;
    OleString data;
};

struct ScriptKey {
    Marker marker = Marker::None;
    OleString name;
    std::optional<OleString> defaultValue;
    std::vector<ScriptValue> values;
    std::vector<ScriptKey> subkeys;
};

bool SameWord(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char a = word[i];
        char b = keyword[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool SameName(OleStringView a, OleStringView b) {
    if (a.size() != b.size()) return false;
    auto fold = [](OLECHAR c) {
        if (c < OLESTR('A') || c > OLESTR('Z')) return c;
        return static_cast<OLECHAR>(c - OLESTR('A') + OLESTR('a'));
    };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

class CParser {
public:
    CParser(std::string_view script, const std::vector<RegistrarReplacement>& replacements)
        : lexer_(script), replacements_(replacements) {}

    // The keys below the root, or nothing when the script is refused.
    std::optional<std::vector<ScriptKey>> Parse() {
        std::vector<ScriptKey> keys;
        if (!Advance()) return std::nullopt;
        while (token_.kind != TokenKind::End) {
            if (token_.kind != TokenKind::Word ||
                !(SameWord(token_.text, "HKCR") || SameWord(token_.text, "HKEY_CLASSES_ROOT")))
                return std::nullopt;
            if (!Advance() || !Expect(TokenKind::Open)) return std::nullopt;
            while (token_.kind != TokenKind::Close) {
                ScriptKey key;
                if (!ParseKey(&key)) return std::nullopt;
                keys.push_back(std::move(key));
            }
            if (!Advance()) return std::nullopt;
        }
        return keys;
    }

private:
    bool Advance() { return lexer_.Next(&token_); }

    bool Expect(TokenKind kind) { return token_.kind == kind && Advance(); }

    bool IsName() const {
        return token_.kind == TokenKind::Word || token_.kind == TokenKind::Quoted;
    }

    // A name or text token, converted and with its replacements made.
    bool TakeText(OleString* text) {
        if (!IsName()) return false;
        std::string raw(token_.text);
        if (token_.kind == TokenKind::Quoted)
            for (size_t at = raw.find("''"); at != std::string::npos; at = raw.find("''", at + 1))
                raw.erase(at, 1);
        OleString converted;
        if (!Utf16FromUtf8(raw, &converted, true) || !Replace(converted, text)) return false;
        return Advance();
    }

    bool Replace(const OleString& text, OleString* out) const {
        out->clear();
        for (size_t at = 0; at < text.size(); ++at) {
            if (text[at] != OLESTR('%')) {
                out->push_back(text[at]);
                continue;
            }
            const size_t end = text.find(OLESTR('%'), at + 1);
            if (end == OleString::npos) return false;
            const OleStringView name(text.data() + at + 1, end - at - 1);
            if (name.empty()) {
                out->push_back(OLESTR('%'));
            } else {
                const RegistrarReplacement* found = Find(name);
                if (found == nullptr) return false;
                out->append(found->value);
            }
            at = end;
        }
        return true;
    }

    const RegistrarReplacement* Find(OleStringView name) const {
        for (const RegistrarReplacement& replacement : replacements_)
            if (SameName(replacement.name, name)) return &replacement;
        return nullptr;
    }

    // `= s TEXT`
    bool ParseAssignment(OleString* data) {
        if (!Expect(TokenKind::Equals)) return false;
        if (token_.kind != TokenKind::Word || !SameWord(token_.text, "s")) return false;
        return Advance() && TakeText(data);
    }

    bool ParseKey(ScriptKey* key) {
        if (token_.kind == TokenKind::Word && SameWord(token_.text, "NoRemove")) {
            key->marker = Marker::NoRemove;
            if (!Advance()) return false;
        } else if (token_.kind == TokenKind::Word && SameWord(token_.text, "ForceRemove")) {
            key->marker = Marker::ForceRemove;
            if (!Advance()) return false;
        }
        if (!TakeText(&key->name) || key->name.empty()) return false;
        if (token_.kind == TokenKind::Equals) {
            key->defaultValue.emplace();
            if (!ParseAssignment(&*key->defaultValue)) return false;
        }
        if (token_.kind != TokenKind::Open) return true;
        if (!Advance()) return false;
        while (token_.kind != TokenKind::Close) {
            if (token_.kind == TokenKind::End) return false;
            if (token_.kind == TokenKind::Word && SameWord(token_.text, "val")) {
                ScriptValue value;
                if (!Advance() || !TakeText(&value.name) || !ParseAssignment(&value.data))
                    return false;
                key->values.push_back(std::move(value));
            } else {
                ScriptKey subkey;
                if (!ParseKey(&subkey)) return false;
                key->subkeys.push_back(std::move(subkey));
            }
        }
        return Advance();
    }

    CLexer lexer_;
    const std::vector<RegistrarReplacement>& replacements_;
    Token token_{TokenKind::End, {}};
};

// ---- Running a script ----

HRESULT FromStatus(LSTATUS status) { return HRESULT_FROM_WIN32(static_cast<DWORD>(status)); }

class COpenKey {
public:
    COpenKey() = default;
    ~COpenKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    COpenKey(const COpenKey&) = delete;
    COpenKey& operator=(const COpenKey&) = delete;
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

LSTATUS SetString(HKEY key, const OleString* name, const OleString& data) {
    return RegSetValueExW(key, name == nullptr ? nullptr : name->c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(WCHAR)));
}

HRESULT RegisterKey(HKEY parent, const ScriptKey& key) {
    if (key.marker == Marker::ForceRemove) {
        const LSTATUS deleted = RegDeleteTreeW(parent, key.name.c_str());
        if (deleted != ERROR_SUCCESS && deleted != static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND))
            return FromStatus(deleted);
    }
    COpenKey opened;
    LSTATUS status = RegCreateKeyExW(parent, key.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, opened.Out(), nullptr);
    if (status != ERROR_SUCCESS) return FromStatus(status);
    if (key.defaultValue) {
        status = SetString(opened.Get(), nullptr, *key.defaultValue);
        if (status != ERROR_SUCCESS) return FromStatus(status);
    }
    for (const ScriptValue& value : key.values) {
        status = SetString(opened.Get(), &value.name, value.data);
        if (status != ERROR_SUCCESS) return FromStatus(status);
    }
    for (const ScriptKey& subkey : key.subkeys) {
        const HRESULT hr = RegisterKey(opened.Get(), subkey);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

bool IsMissing(LSTATUS status) { return status == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND); }

HRESULT UnregisterKey(HKEY parent, const ScriptKey& key) {
    if (key.marker == Marker::ForceRemove) {
        const LSTATUS deleted = RegDeleteTreeW(parent, key.name.c_str());
        return deleted == ERROR_SUCCESS || IsMissing(deleted) ? S_OK : FromStatus(deleted);
    }
    bool empty = false;
    {
        COpenKey opened;
        LSTATUS status = RegOpenKeyExW(parent, key.name.c_str(), 0, KEY_ALL_ACCESS, opened.Out());
        if (IsMissing(status)) return S_OK;
        if (status != ERROR_SUCCESS) return FromStatus(status);
        for (const ScriptKey& subkey : key.subkeys) {
            const HRESULT hr = UnregisterKey(opened.Get(), subkey);
            if (FAILED(hr)) return hr;
        }
        for (const ScriptValue& value : key.values) {
            status = RegDeleteValueW(opened.Get(), value.name.c_str());
            if (status != ERROR_SUCCESS && !IsMissing(status)) return FromStatus(status);
        }
        if (key.marker == Marker::NoRemove) return S_OK;
        WCHAR name[256];
        DWORD chars = 256;
        status = RegEnumKeyExW(opened.Get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS && status != static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS) &&
            status != static_cast<LSTATUS>(ERROR_MORE_DATA))
            return FromStatus(status);
        empty = status == static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS);
    }
    // Subkeys that the script does not name keep the key.
    if (!empty) return S_OK;
    const LSTATUS deleted = RegDeleteKeyW(parent, key.name.c_str());
    return deleted == ERROR_SUCCESS || IsMissing(deleted) ? S_OK : FromStatus(deleted);
}

}  // namespace

void CRegistrar::AddReplacement(OleStringView name, OleStringView value) {
    for (RegistrarReplacement& replacement : replacements_) {
        if (SameName(replacement.name, name)) {
            replacement.value = OleString(value);
            return;
        }
    }
    replacements_.push_back({OleString(name), OleString(value)});
}

HRESULT CRegistrar::StringRegister(std::string_view script) { return Run(script, true); }

HRESULT CRegistrar::StringUnregister(std::string_view script) { return Run(script, false); }

HRESULT CRegistrar::Run(std::string_view script, bool doRegister) {
    try {
        const std::optional<std::vector<ScriptKey>> keys = CParser(script, replacements_).Parse();
        if (!keys) return DISP_E_EXCEPTION;
        for (const ScriptKey& key : *keys) {
            const HRESULT hr = doRegister ? RegisterKey(HKEY_CLASSES_ROOT, key)
                                          : UnregisterKey(HKEY_CLASSES_ROOT, key);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
