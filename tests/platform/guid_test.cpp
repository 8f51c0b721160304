/*
 * Checks GUIDs in their three forms: the literal parsed at compile time, the field layout, and the
 * braced text written and read at run time. TextOf turns an identifier into text through
 * StringFromGUID2, and CLSIDFromString brings text back. Refusals are tested as closely as
 * successes: bad text must leave the output as it was, and a buffer that is too short must report
 * nothing written.
 */
#include "support/ComTestSupport.h"

#include <string>

namespace {

// The text takes 39 units: 32 digits, 4 hyphens, 2 braces and the terminating null, which the
// returned count includes.
std::u16string TextOf(const GUID& guid) {
    OLECHAR text[39];
    EXPECT_EQ(39, StringFromGUID2(guid, text, 39));
    return text;
}

TEST(Guid, literal_parses_into_the_windows_fields) {
    // Being constexpr, the literal is parsed by the compiler.
    constexpr GUID g = MakeGuid("{0F0ADC77-7DAF-41F4-AF88-6854D1AC2CEC}");
    EXPECT_EQ(0x0F0ADC77u, g.Data1);
    EXPECT_EQ(0x7DAF, g.Data2);
    EXPECT_EQ(0x41F4, g.Data3);
    // The last two groups are stored byte by byte in reading order, unlike the first three, which
    // are whole numbers.
    const uint8_t tail[8] = {0xAF, 0x88, 0x68, 0x54, 0xD1, 0xAC, 0x2C, 0xEC};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tail[i], g.Data4[i]) << i;
}

// The interface maps' constants restate the system's IIDs, which a Windows build declares
// extern; they must give the system's values.
TEST(Guid, the_standard_interfaces_constants_are_the_systems_identifiers) {
    const struct {
        const IID& constant;
        const IID& system;
    } kStandard[] = {
        {kIidOf<IUnknown>, IID_IUnknown},
        {kIidOf<IClassFactory>, IID_IClassFactory},
        {kIidOf<IMarshal>, IID_IMarshal},
        {kIidOf<IRunnableObject>, IID_IRunnableObject},
        {kIidOf<IDispatch>, IID_IDispatch},
        {kIidOf<ITypeInfo>, IID_ITypeInfo},
        {kIidOf<ITypeLib>, IID_ITypeLib},
        {kIidOf<IConnectionPointContainer>, IID_IConnectionPointContainer},
        {kIidOf<IEnumConnectionPoints>, IID_IEnumConnectionPoints},
        {kIidOf<IConnectionPoint>, IID_IConnectionPoint},
        {kIidOf<IEnumConnections>, IID_IEnumConnections},
    };
    // Compared as text so that a mismatch prints both identifiers legibly.
    for (const auto& iid : kStandard) EXPECT_EQ(TextOf(iid.system), TextOf(iid.constant));
}

TEST(Guid, text_form_round_trips_in_upper_case) {
    const std::u16string text = TextOf(IID_IFlyRoute);
    EXPECT_EQ(u"{A543C09C-27A1-4CC0-8874-3A4B3B604B33}", text);
    GUID back{};
    ASSERT_HR(S_OK, CLSIDFromString(text.c_str(), &back));
    EXPECT_EQ(IID_IFlyRoute, back);
    // Lower-case hex digits are read too.
    ASSERT_HR(S_OK, CLSIDFromString(u"{a543c09c-27a1-4cc0-8874-3a4b3b604b33}", &back));
    EXPECT_EQ(IID_IFlyRoute, back);
}

TEST(Guid, malformed_text_is_refused) {
    const char16_t* const cases[] = {
        u"",
        u"{A543C09C-27A1-4CC0-8874-3A4B3B604B3}",    // one digit short
        u"{A543C09C-27A1-4CC0-8874-3A4B3B604B33",    // no closing brace
        u"{A543C09C-27A1-4CC0-8874-3A4B3B604B33}x",  // trailing text
        u"{A543C09C+27A1-4CC0-8874-3A4B3B604B33}",   // wrong separator
        u"{G543C09C-27A1-4CC0-8874-3A4B3B604B33}",   // not hex
    };
    for (const char16_t* text : cases) {
        // Filled with a known identifier first, so that a partial parse written to the output
        // would show.
        GUID out = IID_IDispatch;
        EXPECT_HR(CO_E_CLASSSTRING, CLSIDFromString(text, &out));
        EXPECT_EQ(IID_IDispatch, out) << "left unchanged";
    }
}

TEST(Guid, short_buffer_gets_nothing) {
    // Room for the 38 visible characters but not for the null, so the call must return 0.
    OLECHAR text[38];
    EXPECT_EQ(0, StringFromGUID2(IID_IUnknown, text, 38));
}

}  // namespace
