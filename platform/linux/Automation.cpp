/*
 * Builds BSTR strings on the C heap, manages what a VARIANT owns, and turns calendar fields into
 * automation dates. A BSTR points just past its 32-bit byte count, so allocation, length and
 * freeing all depend on the same offset. VariantClear and VariantCopy rest on those string
 * functions and on interface reference counts, and treat a VT_BYREF variant as borrowing its
 * target.
 */
#include "platform/Automation.h"

#include "platform/CivilDate.h"
#include "platform/ComInterfaces.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefixBytes = sizeof(uint32_t);

// Steps back over the prefix, so text must be a non-null pointer that SysAllocStringLen returned.
uint32_t* PrefixOf(BSTR text) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - kPrefixBytes);
}

UINT Length(LPCOLESTR text) {
    UINT n = 0;
    while (text[n] != u'\0') ++n;
    return n;
}

}  // namespace

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
    // The byte count must fit the 32-bit prefix.
    if (length > (UINT32_MAX - kPrefixBytes - sizeof(OLECHAR)) / sizeof(OLECHAR)) return nullptr;
    const size_t bytes = size_t{length} * sizeof(OLECHAR);
    // For 3 units the count is 6 and the block 4 + 6 + 2 = 12 bytes; the terminator is not
    // counted.
    void* block = std::malloc(kPrefixBytes + bytes + sizeof(OLECHAR));
    if (block == nullptr) return nullptr;
    *static_cast<uint32_t*>(block) = static_cast<uint32_t>(bytes);
    BSTR result = reinterpret_cast<BSTR>(static_cast<char*>(block) + kPrefixBytes);
    // Null text with a length yields a zero-filled string of that length for the caller to fill.
    if (text != nullptr && bytes != 0)
        std::memcpy(result, text, bytes);
    else if (bytes != 0)
        std::memset(result, 0, bytes);
    result[length] = u'\0';
    return result;
}

BSTR SysAllocString(LPCOLESTR text) {
    if (text == nullptr) return nullptr;
    return SysAllocStringLen(text, Length(text));
}

void SysFreeString(BSTR text) {
    if (text != nullptr) std::free(PrefixOf(text));
}

UINT SysStringByteLen(BSTR text) { return text == nullptr ? 0 : *PrefixOf(text); }

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / UINT{sizeof(OLECHAR)}; }

// Overwrites without freeing, so a variant that still owns something must go through VariantClear
// instead.
void VariantInit(VARIANTARG* v) {
    if (v == nullptr) return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->record = {nullptr, nullptr};
}

HRESULT VariantClear(VARIANTARG* v) {
    if (v == nullptr) return E_INVALIDARG;
    if ((v->vt & VT_BYREF) == 0) {
        switch (v->vt) {
        case VT_BSTR:
            SysFreeString(v->bstrVal);
            break;
        case VT_UNKNOWN:
            if (v->punkVal != nullptr) v->punkVal->Release();
            break;
        case VT_DISPATCH:
            if (v->pdispVal != nullptr) v->pdispVal->Release();
            break;
        default:
            // An array held by value is refused before anything changes, so the variant keeps its
            // contents.
            if ((v->vt & VT_ARRAY) != 0) return DISP_E_BADVARTYPE;
            break;
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
    if (dest == nullptr || src == nullptr) return E_INVALIDARG;
    if ((src->vt & VT_ARRAY) != 0 && (src->vt & VT_BYREF) == 0) return DISP_E_BADVARTYPE;
    if (dest == src) return S_OK;
    // The copy is completed before dest is cleared, so a failed allocation leaves dest as it was.
    VARIANT copy = *src;
    if ((src->vt & VT_BYREF) == 0) {
        if (src->vt == VT_BSTR && src->bstrVal != nullptr) {
            // Taking the length from the prefix keeps embedded NULs, which SysAllocString would
            // stop at.
            copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
            if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
        } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal != nullptr) {
            src->punkVal->AddRef();
        }
    }
    const HRESULT cleared = VariantClear(dest);
    if (FAILED(cleared)) {
        // Dest refused to clear, so the new string or reference in the copy is given back.
        VariantClear(&copy);
        return cleared;
    }
    *dest = copy;
    return S_OK;
}

INT SystemTimeToVariantTime(const SYSTEMTIME* systemTime, DATE* variantTime) {
    if (systemTime == nullptr || variantTime == nullptr) return FALSE;
    const SYSTEMTIME& t = *systemTime;
    // The month is checked before DaysInMonth, which uses it as an array index.
    if (t.wYear < 100 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59)
        return FALSE;
    const int64_t days = DaysFromCivil({t.wYear, t.wMonth, t.wDay}) - DaysFromCivil({1899, 12, 30});
    const double fraction = ((t.wHour * 60.0 + t.wMinute) * 60.0 + t.wSecond) / 86400.0;
    // 29 December 1899, 06:00 has days -1 and fraction 0.25, stored as -1 - 0.25 = -1.25.
    const auto whole = static_cast<double>(days);
    *variantTime = days >= 0 ? whole + fraction : whole - fraction;
    return TRUE;
}
