#include "platform/Guid.h"

#include "platform/GuidLiteral.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void PutHex(LPOLESTR text, int at, uint32_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        text[at + i] = static_cast<OLECHAR>(kHex[value & 0xF]);
        value >>= 4;
    }
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR text, int cchMax) {
    constexpr int kChars = 38;
    if (text == nullptr || cchMax < kChars + 1) return 0;
    text[0] = u'{';
    PutHex(text, 1, guid.Data1, 8);
    text[9] = u'-';
    PutHex(text, 10, guid.Data2, 4);
    text[14] = u'-';
    PutHex(text, 15, guid.Data3, 4);
    text[19] = u'-';
    PutHex(text, 20, guid.Data4[0], 2);
    PutHex(text, 22, guid.Data4[1], 2);
    text[24] = u'-';
    for (int i = 2; i < 8; ++i) PutHex(text, 25 + 2 * (i - 2), guid.Data4[i], 2);
    text[37] = u'}';
    text[38] = u'\0';
    return kChars + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (clsid == nullptr) return E_INVALIDARG;
    if (text == nullptr) return CO_E_CLASSSTRING;
    // Stop at a terminator before reading past a short string.
    for (int i = 0; i < 38; ++i)
        if (text[i] == u'\0') return CO_E_CLASSSTRING;
    GUID parsed{};
    if (text[38] != u'\0' || !guid_text::Parse(text, parsed)) return CO_E_CLASSSTRING;
    *clsid = parsed;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) { return CLSIDFromString(text, iid); }
