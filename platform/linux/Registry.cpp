/*
 * Carries out the registry calls on a tree of keys reached through ReadRegistryStore and
 * ChangeRegistryStore. A call on a key turns its handle into a path with PathOf, adds the parts of
 * any subkey with AppendSubKey, and walks the path from the root with Find inside a callback on
 * the store. Handles thus hold no pointer into the tree, and a key deleted after it was opened
 * shows up as a path that leads nowhere. The table of open handles is shared by all threads under
 * its own mutex, which is not held while the store is used.
 */
#include "platform/Registry.h"

#include "platform/Utf8Text.h"
#include "platform/RegistryStore.h"

#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_set>
#include <vector>

// An open key: its path from the root, as the caller spelt it.
struct HKEY__ {
    // HKEY_CLASSES_ROOT is the empty path, so A\B below it is held as the two parts A and B.
    // Lookups fold each part, so handles that spell a key in different case reach the same one.
    std::vector<std::string> path;
};

namespace {

using CKeyPath = std::vector<std::string>;

// Holds the handles given out and not yet closed; an HKEY is followed as a pointer only after it
// is found here.
struct RegistryHandleTable {
    std::mutex lock;
    std::unordered_set<HKEY> open;
};

RegistryHandleTable& Handles() {
    static RegistryHandleTable table;
    return table;
}

// Returns a copy made under the lock, since another thread may close the key right after. The root
// is answered first because it is a fixed value that points to no HKEY__. Null, and handles not in
// the table, give nullopt without being dereferenced.
std::optional<CKeyPath> PathOf(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return CKeyPath{};
    RegistryHandleTable& table = Handles();
    std::lock_guard<std::mutex> guard(table.lock);
    if (key == nullptr || table.open.count(key) == 0) return std::nullopt;
    return key->path;
}

// The unique_ptr keeps ownership until the insert has succeeded, so an insert that throws frees
// the handle. After that the handle lives until RegCloseKey deletes it.
HKEY NewHandle(CKeyPath path) {
    auto handle = std::make_unique<HKEY__>(HKEY__{std::move(path)});
    RegistryHandleTable& table = Handles();
    std::lock_guard<std::mutex> guard(table.lock);
    table.open.insert(handle.get());
    return handle.release();
}

// UTF-16 to UTF-8; a null text is empty. False for text that is not UTF-16.
bool Utf8Of(LPCWSTR text, std::string* utf8) {
    if (text == nullptr) {
        utf8->clear();
        return true;
    }
    return Utf8FromUtf16(text, utf8, true);
}

std::u16string Utf16Of(const std::string& utf8) { return Utf16FromUtf8(utf8); }

// The parts of a subkey path, appended to `path`.
DWORD AppendSubKey(LPCWSTR subKey, CKeyPath* path) {
    std::string text;
    if (!Utf8Of(subKey, &text)) return ERROR_NO_UNICODE_TRANSLATION;
    if (text.empty()) return ERROR_SUCCESS;
    if (text.front() == '\\') return ERROR_BAD_PATHNAME;
    if (text.back() == '\\') text.pop_back();  // tolerated, as Windows does
    size_t start = 0;
    for (;;) {
        const size_t slash = text.find('\\', start);
        std::string part = text.substr(start, slash - start);
        if (part.empty()) return ERROR_BAD_PATHNAME;
        if (!IsValidRegistryKeyName(part)) return ERROR_INVALID_PARAMETER;
        path->push_back(std::move(part));
        if (slash == std::string::npos) return ERROR_SUCCESS;
        start = slash + 1;
    }
}

// Walks down from root by folded names and returns null at the first missing part; an empty path
// gives root itself. As a template it serves both the const tree of a read and the tree of a
// change. Callers use the pointer only inside the callback that gave them the root.
template <class Key>
Key* Find(Key& root, const CKeyPath& path) {
    Key* key = &root;
    for (const std::string& part : path) {
        auto it = key->subkeys.find(FoldRegistryName(part));
        if (it == key->subkeys.end()) return nullptr;
        key = &it->second;
    }
    return key;
}

// Runs `body` on the store's content, which it only reads.
LSTATUS WithStore(const std::function<DWORD(const RegistryKey&)>& body) {
    try {
        return static_cast<LSTATUS>(ReadRegistryStore(body));
    } catch (const std::bad_alloc&) {
        return static_cast<LSTATUS>(ERROR_OUTOFMEMORY);
    }
}

// Runs an edit of the tree; the callback returns a status and a flag that says whether it altered
// anything. The callbacks here make their checks before they edit and pair each error with false,
// so a refused call leaves the tree as it was.
LSTATUS Change(const std::function<RegistryChange(RegistryKey&)>& change) {
    try {
        return static_cast<LSTATUS>(ChangeRegistryStore(change));
    } catch (const std::bad_alloc&) {
        return static_cast<LSTATUS>(ERROR_OUTOFMEMORY);
    }
}

LSTATUS Status(DWORD code) { return static_cast<LSTATUS>(code); }

// Copies a name with its terminator into a caller's buffer of *chars characters.
DWORD CopyName(const std::string& utf8, LPWSTR name, LPDWORD chars) {
    if (name == nullptr || chars == nullptr) return ERROR_INVALID_PARAMETER;
    const std::u16string text = Utf16Of(utf8);
    // The buffer must hold the terminator too: the name abc needs *chars of at least 4, and on
    // success *chars becomes 3. When the name does not fit, *chars is left as it was.
    if (*chars < text.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(name, text.data(), text.size() * sizeof(WCHAR));
    name[text.size()] = 0;
    *chars = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

// Copies string data with its terminator, or tells its size.
DWORD CopyData(const std::string& utf8, LPDWORD type, LPBYTE data, LPDWORD bytes) {
    if (data != nullptr && bytes == nullptr) return ERROR_INVALID_PARAMETER;
    const std::u16string text = Utf16Of(utf8);
    // The size is in bytes with the terminator, so the text ab needs (2 + 1) * 2 = 6.
    const DWORD needed = static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR));
    if (type != nullptr) *type = REG_SZ;
    if (bytes == nullptr) return ERROR_SUCCESS;
    if (data != nullptr && *bytes < needed) {
        *bytes = needed;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr) {
        std::memcpy(data, text.data(), text.size() * sizeof(WCHAR));
        std::memset(data + text.size() * sizeof(WCHAR), 0, sizeof(WCHAR));
    }
    *bytes = needed;
    return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM,
                        LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
    if (result == nullptr || subKey == nullptr) return Status(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    if (options != REG_OPTION_NON_VOLATILE) return Status(ERROR_NOT_SUPPORTED);
    try {
        std::optional<CKeyPath> base = PathOf(key);
        if (!base) return Status(ERROR_INVALID_HANDLE);
        // Marks where the handle's own path ends: for a handle on A and the subkey B\C the path
        // becomes A, B, C with baseDepth 1, so only the parts at 1 and 2 may be created.
        const size_t baseDepth = base->size();
        if (const DWORD bad = AppendSubKey(subKey, &*base)) return Status(bad);
        bool created = false;
        const LSTATUS status = Change([&](RegistryKey& root) -> RegistryChange {
            RegistryKey* at = Find(root, CKeyPath(base->begin(), base->begin() + baseDepth));
            if (at == nullptr) return {ERROR_KEY_DELETED, false};
            for (size_t i = baseDepth; i < base->size(); ++i) {
                // try_emplace leaves an existing key alone, so it keeps the spelling it was
                // created with. One added part is enough to set created, and below a new part the
                // others are new as well.
                auto [it, added] = at->subkeys.try_emplace(FoldRegistryName((*base)[i]));
                if (added) it->second.name = (*base)[i];
                created = created || added;
                at = &it->second;
            }
            return {ERROR_SUCCESS, created};
        });
        // The handle is made only after the change has succeeded; base is moved into it and must
        // not be used after that.
        if (status != Status(ERROR_SUCCESS)) return status;
        *result = NewHandle(std::move(*base));
        if (disposition != nullptr)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return status;
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (result == nullptr) return Status(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    try {
        std::optional<CKeyPath> path = PathOf(key);
        if (!path) return Status(ERROR_INVALID_HANDLE);
        // Copied before the subkey is appended, so that the lookup can tell a handle whose key is
        // gone (ERROR_KEY_DELETED) from a subkey that is not there (ERROR_FILE_NOT_FOUND).
        const CKeyPath base = *path;
        if (const DWORD bad = AppendSubKey(subKey, &*path)) return Status(bad);
        const LSTATUS status = WithStore([&](const RegistryKey& root) -> DWORD {
            if (Find(root, base) == nullptr) return ERROR_KEY_DELETED;
            return Find(root, *path) == nullptr ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
        });
        if (status == Status(ERROR_SUCCESS)) *result = NewHandle(std::move(*path));
        return status;
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

LSTATUS RegCloseKey(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return Status(ERROR_SUCCESS);
    {
        RegistryHandleTable& table = Handles();
        std::lock_guard<std::mutex> guard(table.lock);
        // When two threads close the same handle, only the one whose erase finds the entry goes on
        // to delete it; the other gets ERROR_INVALID_HANDLE.
        if (key == nullptr || table.open.erase(key) == 0) return Status(ERROR_INVALID_HANDLE);
    }
    // The lock is no longer needed: the entry is gone and PathOf hands out copies, so no other
    // call can reach the object through the table.
    delete key;
    return Status(ERROR_SUCCESS);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD bytes) {
    if (type != REG_SZ) return Status(ERROR_NOT_SUPPORTED);
    if (data == nullptr && bytes != 0) return Status(ERROR_INVALID_PARAMETER);
    try {
        const std::optional<CKeyPath> path = PathOf(key);
        if (!path) return Status(ERROR_INVALID_HANDLE);
        std::string valueName;
        if (!Utf8Of(name, &valueName)) return Status(ERROR_NO_UNICODE_TRANSLATION);
        // The data up to its terminator, or all of it when it has none.
        std::u16string text(bytes / sizeof(WCHAR), u'\0');
        // An odd last byte is dropped: 7 bytes give 3 characters. For empty text the copy is
        // skipped, as data may then be null.
        if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(WCHAR));
        // c_str ends in a zero of its own, so the count stops even when the data has no
        // terminator. The text ab with its terminator comes as 6 bytes, or 3 characters, and is
        // cut to 2.
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        std::string value;
        if (!Utf8Of(text.c_str(), &value)) return Status(ERROR_NO_UNICODE_TRANSLATION);
        return Change([&](RegistryKey& root) -> RegistryChange {
            RegistryKey* at = Find(root, *path);
            if (at == nullptr) return {ERROR_KEY_DELETED, false};
            auto [it, added] = at->values.try_emplace(FoldRegistryName(valueName));
            if (added) it->second.name = valueName;
            // Writing the same text again counts as no change. A value just added counts as one
            // even when its text is empty and so equals the fresh entry's data.
            const bool changed = added || it->second.data != value;
            it->second.data = value;
            return {ERROR_SUCCESS, changed};
        });
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data,
                         LPDWORD bytes) {
    try {
        const std::optional<CKeyPath> path = PathOf(key);
        if (!path) return Status(ERROR_INVALID_HANDLE);
        std::string valueName;
        // A null name becomes the empty string, which is the name the default value is stored
        // under.
        if (!Utf8Of(name, &valueName)) return Status(ERROR_NO_UNICODE_TRANSLATION);
        return WithStore([&](const RegistryKey& root) -> DWORD {
            const RegistryKey* at = Find(root, *path);
            if (at == nullptr) return ERROR_KEY_DELETED;
            auto it = at->values.find(FoldRegistryName(valueName));
            if (it == at->values.end()) return ERROR_FILE_NOT_FOUND;
            return CopyData(it->second.data, type, data, bytes);
        });
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
    try {
        const std::optional<CKeyPath> path = PathOf(key);
        if (!path) return Status(ERROR_INVALID_HANDLE);
        std::string valueName;
        if (!Utf8Of(name, &valueName)) return Status(ERROR_NO_UNICODE_TRANSLATION);
        return Change([&](RegistryKey& root) -> RegistryChange {
            RegistryKey* at = Find(root, *path);
            if (at == nullptr) return {ERROR_KEY_DELETED, false};
            if (at->values.erase(FoldRegistryName(valueName)) == 0)
                return {ERROR_FILE_NOT_FOUND, false};
            return {ERROR_SUCCESS, true};
        });
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD,
                      LPWSTR keyClass, LPDWORD classChars, PFILETIME lastWriteTime) {
    try {
        const std::optional<CKeyPath> path = PathOf(key);
        if (!path) return Status(ERROR_INVALID_HANDLE);
        return WithStore([&](const RegistryKey& root) -> DWORD {
            const RegistryKey* at = Find(root, *path);
            if (at == nullptr) return ERROR_KEY_DELETED;
            if (index >= at->subkeys.size()) return ERROR_NO_MORE_ITEMS;
            auto it = at->subkeys.begin();
            // The position is counted from the start at each call, in the store as it then is.
            // Once the key at index 0 is deleted the next one moves to 0, so a caller that deletes
            // as it goes must ask for 0 again.
            std::advance(it, index);
            const DWORD status = CopyName(it->second.name, name, nameChars);
            if (status != ERROR_SUCCESS) return status;
            if (keyClass != nullptr && classChars != nullptr && *classChars > 0) keyClass[0] = 0;
            if (classChars != nullptr) *classChars = 0;
            if (lastWriteTime != nullptr) *lastWriteTime = FILETIME{0, 0};
            return ERROR_SUCCESS;
        });
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD bytes) {
    try {
        const std::optional<CKeyPath> path = PathOf(key);
        if (!path) return Status(ERROR_INVALID_HANDLE);
        return WithStore([&](const RegistryKey& root) -> DWORD {
            const RegistryKey* at = Find(root, *path);
            if (at == nullptr) return ERROR_KEY_DELETED;
            if (index >= at->values.size()) return ERROR_NO_MORE_ITEMS;
            auto it = at->values.begin();
            std::advance(it, index);
            const DWORD status = CopyName(it->second.name, name, nameChars);
            if (status != ERROR_SUCCESS) return status;
            return CopyData(it->second.data, type, data, bytes);
        });
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    if (subKey == nullptr) return Status(ERROR_INVALID_PARAMETER);
    try {
        std::optional<CKeyPath> path = PathOf(key);
        if (!path) return Status(ERROR_INVALID_HANDLE);
        if (const DWORD bad = AppendSubKey(subKey, &*path)) return Status(bad);
        // An empty subkey leaves the path as it is, so the handle's own key is the one deleted;
        // only for HKEY_CLASSES_ROOT is the path then empty. Past this check the path has a last
        // part, which end() - 1 below relies on.
        if (path->empty()) return Status(ERROR_ACCESS_DENIED);  // the root stays
        return Change([&](RegistryKey& root) -> RegistryChange {
            RegistryKey* parent = Find(root, CKeyPath(path->begin(), path->end() - 1));
            if (parent == nullptr) return {ERROR_FILE_NOT_FOUND, false};
            auto it = parent->subkeys.find(FoldRegistryName(path->back()));
            if (it == parent->subkeys.end()) return {ERROR_FILE_NOT_FOUND, false};
            if (!it->second.subkeys.empty()) return {ERROR_ACCESS_DENIED, false};
            parent->subkeys.erase(it);
            return {ERROR_SUCCESS, true};
        });
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
    try {
        std::optional<CKeyPath> path = PathOf(key);
        if (!path) return Status(ERROR_INVALID_HANDLE);
        const size_t baseDepth = path->size();
        if (const DWORD bad = AppendSubKey(subKey, &*path)) return Status(bad);
        // No part added means that subKey was null or empty: the key is then emptied but kept, so
        // handles open on it go on working.
        const bool ownContent = path->size() == baseDepth;
        return Change([&](RegistryKey& root) -> RegistryChange {
            if (Find(root, CKeyPath(path->begin(), path->begin() + baseDepth)) == nullptr)
                return {ERROR_KEY_DELETED, false};
            if (ownContent) {
                RegistryKey* at = Find(root, *path);
                const bool changed = !at->subkeys.empty() || !at->values.empty();
                at->subkeys.clear();
                at->values.clear();
                return {ERROR_SUCCESS, changed};
            }
            // At least one part was added, so path has a last part; erasing that entry from its
            // parent takes the whole branch below with it.
            RegistryKey* parent = Find(root, CKeyPath(path->begin(), path->end() - 1));
            if (parent == nullptr || parent->subkeys.erase(FoldRegistryName(path->back())) == 0)
                return {ERROR_FILE_NOT_FOUND, false};
            return {ERROR_SUCCESS, true};
        });
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

namespace {

// The string value `name` of the key at `path`, whose part `base` must exist (it stands for
// an open handle's key).
DWORD LookUpString(const RegistryKey& root, const CKeyPath& base, const CKeyPath& path,
                   const std::string& name, std::string* data) {
    if (Find(root, base) == nullptr) return ERROR_KEY_DELETED;
    const RegistryKey* at = Find(root, path);
    if (at == nullptr) return ERROR_FILE_NOT_FOUND;
    auto it = at->values.find(FoldRegistryName(name));
    if (it == at->values.end()) return ERROR_FILE_NOT_FOUND;
    *data = it->second.data;
    return ERROR_SUCCESS;
}

// The value's text up to any terminator, as the registry functions hand it out.
std::u16string StringOf(const std::string& data) {
    std::u16string text = Utf16Of(data);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

// Reads a string below `base` (the path of an open key) from `root`.
LSTATUS ReadString(const RegistryKey& root, const CKeyPath& base, const char16_t* subKey,
                   const char16_t* name, std::u16string* value) {
    if (value == nullptr) return Status(ERROR_INVALID_PARAMETER);
    try {
        CKeyPath path = base;
        if (const DWORD bad = AppendSubKey(subKey, &path)) return Status(bad);
        std::string valueName;
        if (!Utf8Of(name, &valueName)) return Status(ERROR_NO_UNICODE_TRANSLATION);
        std::string data;
        const DWORD status = LookUpString(root, base, path, valueName, &data);
        // The caller's string is written only on success, so a default put there beforehand
        // survives a missing value.
        if (status == ERROR_SUCCESS) *value = StringOf(data);
        return Status(status);
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}

}  // namespace

LONG CRegistryView::ReadString(const char16_t* subKey, const char16_t* name,
                               std::u16string* value) const {
    // The leading :: picks the free function; without it the name would mean this method. A view
    // starts at the root, hence the empty base path, which Find resolves to the root itself.
    return ::ReadString(root_, CKeyPath{}, subKey, name, value);
}

LONG ReadRegistryView(const std::function<LONG(const CRegistryView&)>& look) {
    // The reads that look makes through the view share one root, so they see the same version of
    // the store. The view is a temporary and look must not keep a reference to it. The result of
    // look goes through DWORD and back unchanged.
    return WithStore([&](const RegistryKey& root) -> DWORD {
        return static_cast<DWORD>(look(CRegistryView(root)));
    });
}

LONG ReadRegistryString(HKEY key, const char16_t* subKey, const char16_t* name,
                        std::u16string* value) {
    if (value == nullptr) return Status(ERROR_INVALID_PARAMETER);
    try {
        const std::optional<CKeyPath> base = PathOf(key);
        if (!base) return Status(ERROR_INVALID_HANDLE);
        // One look at one version of the store: a key deleted meanwhile is simply not there.
        return WithStore([&](const RegistryKey& root) -> DWORD {
            return static_cast<DWORD>(ReadString(root, *base, subKey, name, value));
        });
    } catch (const std::bad_alloc&) {
        return Status(ERROR_OUTOFMEMORY);
    }
}
