// The registry store's content and its text form.
//
// The store holds the keys of HKEY_CLASSES_ROOT, each with named string values (the default
// value has the empty name). Names compare without regard to ASCII case and keep the case
// they were first written with. The text is UTF-8, one line each:
//
//     DADuvovo registry 1                    the first line, always
//     ; a comment                            ignored, as are empty lines
//     [CLSID\{29E0F691-...}]                 a key: its path from the root, parts split by "\"
//     @="FlyMotion Class"                    the key's default value
//     "AppID"="{246EEBB7-...}"               a named value
//
// Inside quotes, \\ \" \n \r \t and \xHH stand for a backslash, a quote and control
// characters. Keys are written parents first, in name order, so equal content gives equal
// text. Key names are 1 to 255 characters without a backslash or control characters.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct RegistryValue {
    std::string name;  // as first written; empty for the default value
    std::string data;
};

struct RegistryKey {
    std::string name;                             // as first written; empty for the root
    std::map<std::string, RegistryValue> values;  // by folded name
    std::map<std::string, RegistryKey> subkeys;   // by folded name
};

// The name by which keys and values are looked up: ASCII letters in lower case.
std::string FoldRegistryName(std::string_view name);

// Whether a key of this name can be stored (non-empty, short enough, nothing the text form
// cannot hold).
bool IsValidRegistryKeyName(std::string_view name);

// The content of a store's text, or nothing when the text is not a store. An empty text is
// an empty store.
std::optional<RegistryKey> ParseRegistryText(std::string_view text);

std::string RegistryText(const RegistryKey& root);
