// The registry functions, with their Win32 names, contracts and ERROR_* results, over the
// store of platform/RegistryStore.h.
//
// Here the registry is HKEY_CLASSES_ROOT alone, and it holds string values (REG_SZ) alone:
// another root gives ERROR_INVALID_HANDLE and another type ERROR_NOT_SUPPORTED. Access
// rights, security attributes and classes are accepted and ignored. A handle names its key
// by path: once the key is deleted, calls on it give ERROR_KEY_DELETED. Key and value names
// compare without regard to ASCII case. Every call reads the store as it is now; a store that
// does not parse gives ERROR_BADDB. Safe on any thread.
#pragma once

#include "platform/LastError.h"

using LSTATUS = LONG;
using REGSAM = DWORD;
using PHKEY = HKEY*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// The predefined key, with its Windows value.
inline HKEY const HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000000u)));

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens subKey below key, creating it and any missing parents. An empty subKey opens key
// itself; a subKey starting with a backslash or holding an empty part gives
// ERROR_BAD_PATHNAME. Volatile keys are not supported.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                        LPDWORD disposition);
// ERROR_FILE_NOT_FOUND when the key does not exist. A null or empty subKey opens key itself.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCloseKey(HKEY key);

// A null or empty name is the default value. REG_SZ data is UTF-16 of `bytes` bytes, read up
// to its terminator.
LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD bytes);
// Writes the type, the data with its terminator and its size in bytes. Without data, only
// the size; with too small a buffer, the size needed and ERROR_MORE_DATA.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD bytes);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);

// Subkeys and values in name order; ERROR_NO_MORE_ITEMS past the last. *nameChars is the
// buffer's size in characters and becomes the name's length without the terminator; a name
// that does not fit gives ERROR_MORE_DATA.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                      LPWSTR keyClass, LPDWORD classChars, PFILETIME lastWriteTime);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                      LPDWORD type, LPBYTE data, LPDWORD bytes);

// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some).
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Deletes subKey with everything below it; a null subKey deletes the subkeys and values of
// key itself, which stays.
LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);
