// Loading modules (shared libraries) and finding them, with the Win32 names and contracts.
// A module handle is the loader's handle of the shared object.
#pragma once

#include "platform/LastError.h"

using FARPROC = void (*)();

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// Loads the module (once: loading a loaded one counts one more use). A name without a
// slash is searched for on the library path. Null on failure, with ERROR_MOD_NOT_FOUND when
// there is no such file and ERROR_BAD_EXE_FORMAT when it cannot be loaded.
HMODULE LoadLibraryW(LPCWSTR fileName);
// Gives back one use; the module is unloaded after its last.
BOOL FreeLibrary(HMODULE module);
// The exported function, or null with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, `name` is an address inside the module wanted
// (code or data); otherwise a null name gives the program itself and other names are not
// supported. Without UNCHANGED_REFCOUNT the caller owns one use, given back with
// FreeLibrary.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module);
// The full path of the module's file, symbolic links resolved (a null module is the
// program). Returns the characters written without the terminator; a path that does not fit
// is cut to size - 1 characters and terminated, with ERROR_INSUFFICIENT_BUFFER and size
// returned. 0 on failure.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
