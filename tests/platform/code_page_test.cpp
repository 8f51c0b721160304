/*
 * Tests the conversions between UTF-16 and UTF-8, the last-error value they leave behind, and the
 * making of a CComBSTR from UTF-8. Narrow and Widen call a conversion twice, first for the size
 * and then into a buffer of just that size, and return the output together with the error. Success
 * does not clear the error, so the order is to reset it, convert, and only then read it. Tests of
 * refused arguments and of the terminator call the functions directly, because the helpers work
 * out pointers and counts themselves.
 */
#include "platform/CodePage.h"
#include "platform/ComBstr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

// Converts the whole text with a size query first, as callers do.
struct CNarrowed {
    // False when the size query returned 0; bytes is then empty and error tells why.
    bool ok;
    std::string bytes;
    DWORD error;
};

CNarrowed Narrow(std::u16string_view text, UINT codePage = CP_UTF8, DWORD flags = 0) {
    SetLastError(ERROR_SUCCESS);
    // The count is passed explicitly, so NULs inside the text are converted like other characters
    // and no terminator is added to the result.
    const int wideCount = static_cast<int>(text.size());
    const int needed =
        WideCharToMultiByte(codePage, flags, text.data(), wideCount, nullptr, 0, nullptr, nullptr);
    // 0 means failure. An empty text ends here too, since a count of 0 is refused as an invalid
    // parameter.
    if (needed == 0) return {false, {}, GetLastError()};
    // The filler occurs in none of the expected results, so a byte the second call fails to write
    // shows up in the comparison.
    std::string bytes(static_cast<size_t>(needed), '\x7F');
    const int written = WideCharToMultiByte(codePage, flags, text.data(), wideCount, bytes.data(),
                                            needed, nullptr, nullptr);
    EXPECT_EQ(needed, written);
    return {true, bytes, GetLastError()};
}

struct CWidened {
    bool ok;
    std::u16string units;
    DWORD error;
};

// The counterpart of Narrow, with the same two calls. needed counts UTF-16 units, not characters:
// a character beyond U+FFFF takes two.
CWidened Widen(std::string_view bytes, DWORD flags = 0) {
    SetLastError(ERROR_SUCCESS);
    const int count = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(CP_UTF8, flags, bytes.data(), count, nullptr, 0);
    if (needed == 0) return {false, {}, GetLastError()};
    std::u16string units(static_cast<size_t>(needed), u'\x7F');
    EXPECT_EQ(needed,
              MultiByteToWideChar(CP_UTF8, flags, bytes.data(), count, units.data(), needed));
    return {true, units, GetLastError()};
}

TEST(WideCharToMultiByte, encodes_every_plane_as_utf8_for_both_code_pages) {
    // One character for each UTF-8 length: a takes 1 byte, U+00E9 2, U+20AC 3 and U+1F600, a
    // surrogate pair here, 4. The slash after the pair shows that both of its units were consumed.
    const std::u16string text = u"a\u00E9\u20AC\U0001F600/";
    const std::string expected = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80/";
    for (UINT codePage : {CP_ACP, CP_UTF8}) {
        const CNarrowed result = Narrow(text, codePage);
        ASSERT_TRUE(result.ok) << codePage;
        EXPECT_EQ(expected, result.bytes);
    }
}

TEST(WideCharToMultiByte,
     lone_surrogates_fail_under_the_error_flag_and_become_replacements_otherwise) {
    // The ways a surrogate can lack its partner: a high one before an ordinary letter, a low one
    // with no high one before it, a high one at the end of the text, and a pair in the wrong
    // order.
    for (std::u16string text :
         {std::u16string(u"a") + char16_t(0xD800) + u"b", std::u16string(u"a") + char16_t(0xDC00),
          std::u16string(1, char16_t(0xDBFF)),
          std::u16string{char16_t(0xDC00), char16_t(0xD800)}}) {
        const CNarrowed strict = Narrow(text, CP_UTF8, WC_ERR_INVALID_CHARS);
        EXPECT_FALSE(strict.ok);
        EXPECT_EQ(ERROR_NO_UNICODE_TRANSLATION, strict.error);

        const CNarrowed lenient = Narrow(text, CP_UTF8, 0);
        ASSERT_TRUE(lenient.ok);
        // These three bytes are U+FFFD, the replacement character.
        EXPECT_NE(std::string::npos, lenient.bytes.find("\xEF\xBF\xBD"));
        // The surrogates U+D800 to U+DFFF would all begin with the byte ED if they were encoded as
        // they stand.
        EXPECT_EQ(lenient.bytes.find('\xED'), std::string::npos) << "no surrogate is encoded";
    }
    // One lone surrogate gives one replacement, and the b after it survives. The literal is split
    // because b is a hexadecimal digit and would otherwise be read as part of the last escape.
    EXPECT_EQ(
        "a\xEF\xBF\xBD"
        "b",
        Narrow(std::u16string(u"a") + char16_t(0xD800) + u"b").bytes);
}

TEST(WideCharToMultiByte, a_count_of_minus_one_converts_the_terminator_too) {
    // The x filling makes a missing terminator visible: without the third byte the text would read
    // "abxxxxx".
    char bytes[8] = "xxxxxxx";
    EXPECT_EQ(3, WideCharToMultiByte(CP_UTF8, 0, u"ab", -1, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(3, WideCharToMultiByte(CP_UTF8, 0, u"ab", -1, bytes, 8, nullptr, nullptr));
    EXPECT_STREQ("ab", bytes);
}

TEST(WideCharToMultiByte, refuses_bad_arguments_and_small_buffers_with_the_win32_errors) {
    char bytes[4];
    BOOL used = FALSE;
    struct Case {
        const char* what;
        // Kept as a function so that the loop can reset the error right before each call; building
        // the table runs none of them.
        std::function<int()> call;
        DWORD error;
    };
    // Every row but the last changes a single argument of a call that would succeed, so the error
    // can be put down to that argument.
    const Case cases[] = {
        {"code page",
         [&] { return WideCharToMultiByte(1252, 0, u"a", 1, bytes, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"flags",
         [&] { return WideCharToMultiByte(CP_UTF8, 0x400, u"a", 1, bytes, 4, nullptr, nullptr); },
         ERROR_INVALID_FLAGS},
        {"null input",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, nullptr, 1, bytes, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"zero count",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 0, bytes, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"negative count",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", -2, bytes, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"null output",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"negative size",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, -1, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"default char",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 4, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
        {"used default",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 4, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"small buffer",
         [&] {
             // Two euro signs need 6 bytes and 4 are offered. One would fit, yet the result is 0
             // and not a partial count.
             return WideCharToMultiByte(CP_UTF8, 0, u"\u20AC\u20AC", 2, bytes, 4, nullptr, nullptr);
         },
         ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(0, c.call()) << c.what;
        EXPECT_EQ(c.error, GetLastError()) << c.what;
    }
}

TEST(MultiByteToWideChar, decodes_every_plane_for_both_code_pages) {
    const std::string bytes = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(u"a\u00E9\u20AC\U0001F600", Widen(bytes).units);
    char16_t units[8] = {};
    // The count of -1 includes the terminator: three single units, the two of the pair and the NUL
    // make 6.
    EXPECT_EQ(6, MultiByteToWideChar(CP_ACP, 0, bytes.data(), -1, units, 8));
    EXPECT_EQ(std::u16string(u"a\u00E9\u20AC\U0001F600"), std::u16string(units));
}

TEST(MultiByteToWideChar,
     invalid_utf8_fails_under_the_error_flag_and_is_replaced_by_maximal_subparts) {
    struct Case {
        std::string bytes;
        std::u16string lenient;
    };
    // Bytes that begin a valid sequence are replaced together: E2 82 lacks only its last byte and
    // gives one U+FFFD. E0 80, ED A0 and F4 90 begin no valid sequence, so the lead byte is
    // replaced alone and each continuation byte after it again by itself, which makes three, three
    // and four.
    for (const Case& c : {
             Case{"\x80", u"\uFFFD"},                                // a lone continuation byte
             Case{"\xC0\xAF", u"\uFFFD\uFFFD"},                      // an overlong '/'
             Case{"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // an overlong three-byte form
             Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
             Case{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
             Case{"a\xE2\x82", u"a\uFFFD"},                          // cut short at the end
             Case{"\xE2\x82z", u"\uFFFDz"},                          // cut short by an ASCII byte
             Case{"\xF0\x9F\x98", u"\uFFFD"},
             Case{"\xFF", u"\uFFFD"},
         }) {
        const CWidened strict = Widen(c.bytes, MB_ERR_INVALID_CHARS);
        EXPECT_FALSE(strict.ok) << c.bytes;
        EXPECT_EQ(ERROR_NO_UNICODE_TRANSLATION, strict.error);
        EXPECT_EQ(c.lenient, Widen(c.bytes).units) << c.bytes;
    }
}

TEST(MultiByteToWideChar, refuses_bad_arguments_and_small_buffers) {
    char16_t units[2];
    SetLastError(ERROR_SUCCESS);
    // Three units are needed and two are offered.
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, 0, "abc", 3, units, 2));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, 0, "abc", 0, units, 2));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(0, MultiByteToWideChar(437, 0, "abc", 3, units, 2));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, 0x1, "abc", 3, units, 2));
    EXPECT_EQ(ERROR_INVALID_FLAGS, GetLastError());
}

TEST(CodePage, converts_round_trip_and_keeps_embedded_nuls) {
    // The length is given because the constructor would otherwise stop at the NUL. It counts
    // units: x, NUL, y, the two of the pair and z make 6, while the UTF-8 form has 1 + 1 + 1 + 4 +
    // 1 = 8 bytes.
    const std::u16string text(u"x\0y\U00010348z", 6);
    const CNarrowed narrow = Narrow(text, CP_ACP, WC_ERR_INVALID_CHARS);
    ASSERT_TRUE(narrow.ok);
    EXPECT_EQ(std::string("x\0y\xF0\x90\x8D\x88z", 8), narrow.bytes);
    EXPECT_EQ(text, Widen(narrow.bytes, MB_ERR_INVALID_CHARS).units);
}

TEST(LastError, is_kept_per_thread_and_left_alone_by_success) {
    // A leftover error is set on purpose: the successful call below must neither clear nor replace
    // it.
    SetLastError(ERROR_INVALID_FLAGS);
    char bytes[4];
    EXPECT_EQ(1, WideCharToMultiByte(CP_UTF8, 0, u"a", 1, bytes, 4, nullptr, nullptr));
    EXPECT_EQ(ERROR_INVALID_FLAGS, GetLastError());
    // Starts at a value other than ERROR_SUCCESS, so the check passes only if the new thread has
    // stored its own error here.
    DWORD seenElsewhere = 1;
    std::thread([&] { seenElsewhere = GetLastError(); }).join();
    EXPECT_EQ(ERROR_SUCCESS, seenElsewhere);
}

}  // namespace

TEST(CComBSTR, is_made_from_utf8_with_invalid_bytes_replaced) {
    EXPECT_EQ(u"out/tour.csv", Utf16FromUtf8("out/tour.csv"));
    EXPECT_EQ(u"\u00E9t\u00E9", Utf16FromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(u"\U0001F30D", Utf16FromUtf8("\xF0\x9F\x8C\x8D"));  // a surrogate pair
    EXPECT_EQ(u"a\uFFFDb", Utf16FromUtf8("a\xFF"
                                         "b"));             // invalid byte
    EXPECT_EQ(u"\uFFFD\uFFFD", Utf16FromUtf8("\xC0\xAF"));  // overlong '/'
    EXPECT_EQ(u"\uFFFD", Utf16FromUtf8("\xE2\x82"));        // cut short: one subsequence
    const CComBSTR bstr = CComBSTR::FromUtf8("tour.xml");
    ASSERT_NE(nullptr, bstr.Get());
    // Counts UTF-16 units without the terminator.
    EXPECT_EQ(8u, SysStringLen(bstr));
    CComBSTR moved = CComBSTR(u"x");
    // Assigns over a string that is already held; the length of 2 shows that the new one took the
    // place of "x".
    moved = CComBSTR(u"yz");
    EXPECT_EQ(2u, SysStringLen(moved));
}
