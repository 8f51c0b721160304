/*
 * Tests the memory layout of BSTR and the ownership rules of VARIANT. The string tests check the
 * length prefix, embedded NULs and the handling of null; the variant tests copy a string, an
 * object reference and a date, and watch a reference count to see what VariantCopy takes and
 * VariantClear gives back.
 */
#include "support/ComTestSupport.h"

#include <cstring>

namespace {

TEST(Bstr, keeps_the_byte_count_before_the_characters) {
    BSTR text = SysAllocString(u"route");
    ASSERT_NE(nullptr, text);
    uint32_t prefix = 0;
    // The BSTR points at its first character and the four-byte length sits just before it. Five
    // two-byte units give 10; the terminator at text[5] is not counted.
    std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
    EXPECT_EQ(10u, prefix);
    EXPECT_EQ(5u, SysStringLen(text));
    EXPECT_EQ(10u, SysStringByteLen(text));
    EXPECT_EQ(u'\0', text[5]);
    SysFreeString(text);
}

TEST(Bstr, may_hold_embedded_nuls_and_null_is_empty) {
    const OLECHAR raw[] = {u'a', u'\0', u'b'};
    // The length comes from the argument, so the NUL at index 1 does not end the string.
    BSTR text = SysAllocStringLen(raw, 3);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(3u, SysStringLen(text));
    EXPECT_EQ(u'b', text[2]);
    SysFreeString(text);
    EXPECT_EQ(0u, SysStringLen(nullptr));
    EXPECT_EQ(nullptr, SysAllocString(nullptr));
    SysFreeString(nullptr);
}

// Counts references so copying and clearing can be observed.
struct CountedUnknown final : IUnknown {
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    // Nothing is deleted at zero, because the object lives on the test's stack.
    ULONG Release() override { return static_cast<ULONG>(--refs); }
    LONG refs = 1;
};

TEST(Variant, copy_duplicates_strings_and_references_and_clear_frees_them) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(u"abc");

    VARIANT copy;
    // VariantCopy clears its destination first, so vt must be valid before the call.
    VariantInit(&copy);
    ASSERT_HR(S_OK, VariantCopy(&copy, &source));
    EXPECT_EQ(VT_BSTR, copy.vt);
    EXPECT_NE(source.bstrVal, copy.bstrVal);
    EXPECT_EQ(std::u16string(u"abc"), std::u16string(copy.bstrVal));

    CountedUnknown object;
    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = VT_UNKNOWN;
    unknown.punkVal = &object;
    ASSERT_HR(S_OK, VariantCopy(&copy, &unknown));  // clears the BSTR copy first
    // One reference is the object's initial count and one is the copy's. The variant named unknown
    // borrowed the pointer without AddRef, so it is not cleared.
    EXPECT_EQ(2, object.refs);
    EXPECT_HR(S_OK, VariantClear(&copy));
    EXPECT_EQ(1, object.refs);
    EXPECT_EQ(VT_EMPTY, copy.vt);
    EXPECT_HR(S_OK, VariantClear(&source));
}

TEST(Variant, copies_plain_values_bit_for_bit) {
    VARIANT date;
    VariantInit(&date);
    date.vt = VT_DATE;
    date.date = 40000.5;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_HR(S_OK, VariantCopy(&copy, &date));
    EXPECT_EQ(VT_DATE, copy.vt);
    EXPECT_EQ(40000.5, copy.date);
}

}  // namespace
