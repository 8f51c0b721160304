// Basic Windows types and status codes, with their Windows sizes and values.
// LONG and ULONG are 32-bit, as on Windows, never the C++ `long` of LP64.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using INT = int32_t;
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using SCODE = int32_t;
using LCID = DWORD;
using DISPID = LONG;
using MEMBERID = DISPID;
using VARTYPE = uint16_t;
using DATE = double;

using DWORD_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// UTF-16 code units, as on Windows.
using WCHAR = char16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
// A BSTR points at the first character; a 4-byte byte count precedes it.
using BSTR = OLECHAR*;

using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using HANDLE = void*;
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HKEY = struct HKEY__*;

// A calendar date and time, as the clock and automation dates exchange it.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1 to 12
    WORD wDayOfWeek;  // 0 Sunday to 6 Saturday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

inline constexpr UINT WM_USER = 0x0400;

constexpr HRESULT MakeStatus(uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeStatus(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeStatus(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeStatus(0x80004003u);
inline constexpr HRESULT E_ABORT = MakeStatus(0x80004004u);
inline constexpr HRESULT E_FAIL = MakeStatus(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeStatus(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = MakeStatus(0x80070005u);
inline constexpr HRESULT E_HANDLE = MakeStatus(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeStatus(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeStatus(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeStatus(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeStatus(0x80040111u);
inline constexpr HRESULT REGDB_E_READREGDB = MakeStatus(0x80040150u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = MakeStatus(0x80040151u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeStatus(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = MakeStatus(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MakeStatus(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = MakeStatus(0x800401F9u);
inline constexpr HRESULT CO_E_OBJNOTREG = MakeStatus(0x800401FBu);
inline constexpr HRESULT CO_E_OBJNOTCONNECTED = MakeStatus(0x800401FDu);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeStatus(0x80040200u);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeStatus(0x80040201u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeStatus(0x80040202u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeStatus(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeStatus(0x80020003u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeStatus(0x80020006u);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeStatus(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeStatus(0x80020009u);
inline constexpr HRESULT DISP_E_BADINDEX = MakeStatus(0x8002000Bu);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeStatus(0x8002000Eu);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeStatus(0x8002802Bu);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MakeStatus(0x8002801Du);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeStatus(0x8002000Du);
inline constexpr HRESULT RPC_E_CHANGED_MODE = MakeStatus(0x80010106u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Calling conventions of COM methods and exported API functions. 32-bit Windows gives them
// the standard convention; here, as on 64-bit Windows, there is only one.
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" type STDAPICALLTYPE

// An OLECHAR string literal: UTF-16 here, wide (L"...") where OLECHAR is wchar_t.
#define OLESTR(text) u##text
