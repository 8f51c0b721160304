// CClassicThreadLocale on every system: the "C" locale for the calling thread in its scope,
// and nothing changed for the process or other threads.
#include "platform/ClassicThreadLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Linux and Windows spell locale names differently.
const char* const kCommaLocales[] = {
    "de_DE.UTF-8", "de_DE.utf8",          "fr_FR.UTF-8",        "fr_FR.utf8", "de_DE",
    "fr_FR",       "German_Germany.1252", "French_France.1252", "de-DE",      "fr-FR"};

// Reads the locale in force for the calling thread. The structure belongs to the C library and may
// be overwritten later, so only the character is handed out.
char DecimalPoint() { return std::localeconv()->decimal_point[0]; }

TEST(ClassicThreadLocale, is_active_in_a_process_with_the_c_locale) {
    // A null name only queries. The result is copied because a later setlocale call may overwrite
    // the string.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C"));
    {
        const CClassicThreadLocale classic;
        EXPECT_TRUE(classic.Active());
        EXPECT_EQ(2.75, std::strtod("2.75", nullptr));
    }
    EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
    std::setlocale(LC_ALL, before.c_str());
}

TEST(ClassicThreadLocale, gives_the_thread_the_c_locale_and_then_its_own_back) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    for (const char* name : kCommaLocales) {
        // A name that is not installed leaves the locale as it was. One that is accepted must
        // still prove that it uses a comma, or the checks below would show nothing.
        if (std::setlocale(LC_ALL, name) != nullptr && DecimalPoint() == ',') {
            comma = name;
            break;
        }
    }
    if (comma == nullptr) {
        // The search may have left another locale set, and GTEST_SKIP returns at once, so it is
        // put back first.
        std::setlocale(LC_ALL, before.c_str());
        GTEST_SKIP() << "no locale with a comma decimal separator is installed";
    }
    const std::string process = std::setlocale(LC_ALL, nullptr);
    {
        const CClassicThreadLocale classic;
#if defined(_WIN32) && !defined(_UCRT)
        // msvcrt.dll has no per-thread locale: the scope refuses and changes nothing.
        EXPECT_FALSE(classic.Active());
        EXPECT_EQ(',', DecimalPoint());
#else
        ASSERT_TRUE(classic.Active());
        EXPECT_EQ('.', DecimalPoint());
        EXPECT_EQ(2.75, std::strtod("2.75", nullptr));
        char other = 0;
        // A new thread has no locale of its own and follows the process. The join ends the write
        // to other before it is read.
        std::thread([&] { other = DecimalPoint(); }).join();
        EXPECT_EQ(',', other) << "another thread keeps the process locale";
#endif
    }
    EXPECT_EQ(',', DecimalPoint());
    // Reading the comma as the separator shows that parsing, too, is back to the process locale.
    EXPECT_EQ(2.75, std::strtod("2,75", nullptr));
    EXPECT_EQ(process, std::setlocale(LC_ALL, nullptr)) << "the process locale is untouched";
    std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
