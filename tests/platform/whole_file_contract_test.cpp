// The whole-file calls' contract as it holds on every system (the Linux stand-in's own
// guarantees, such as links and permissions kept, are whole_file_test's).
#include "platform/LastError.h"
#include "platform/Utf8Text.h"
#include "platform/WholeFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The tests keep paths as UTF-8, which std::filesystem takes through u8path, and turn them into
// UTF-16 for the calls under test.
OleString Native(const std::string& utf8) { return Utf16FromUtf8(utf8); }

// Reads through the standard library, so a write is not checked by the calls under test. Binary
// mode keeps \r\n as it is on every system.
std::string ReadBack(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Passes the size along, so bytes after an embedded zero are written too.
BOOL Replace(const std::string& path, const std::string& bytes) {
    return ReplaceFileContentsW(Native(path).c_str(), bytes.data(), bytes.size());
}

class WholeFileContract : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(folder.Exists()); }
    CTempFolder folder;
};

TEST_F(WholeFileContract, a_replacement_holds_exactly_the_new_bytes_and_leaves_nothing_beside) {
    const std::string path = folder / "tour-\xC3\xA9t\xC3\xA9.xml";  // a non-ASCII name
    // The length is given because the text holds a zero byte: 5 + 2 + 1 + 21 = 29. Built from the
    // pointer alone, the string would end after 7.
    const std::string longer("route\r\n\0bytes that are longer", 29);
    ASSERT_TRUE(Replace(path, longer)) << GetLastError();
    EXPECT_EQ(longer, ReadBack(path));
    ASSERT_TRUE(Replace(path, "short")) << GetLastError();
    EXPECT_EQ("short", ReadBack(path)) << "no tail of the longer file";
    ASSERT_TRUE(Replace(path, "")) << GetLastError();
    EXPECT_EQ("", ReadBack(path));

    // Starts non-empty, so the empty result proves that the successful read replaced it.
    std::string bytes = "kept";
    ASSERT_TRUE(ReadRegularFileW(Native(path).c_str(), 100, &bytes));
    EXPECT_EQ("", bytes);
    int entries = 0;
    // The folder must hold one entry, under the same non-ASCII name; a temporary left behind would
    // fail both checks.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++entries;
        EXPECT_EQ(std::filesystem::u8path(path).filename(), entry.path().filename());
    }
    EXPECT_EQ(1, entries) << "no temporary left";
}

TEST_F(WholeFileContract, reads_only_regular_files_within_the_limit_and_says_why_not) {
    const std::string file = folder / "a.xml";
    ASSERT_TRUE(Replace(file, "route\r\nbytes"));
    ASSERT_TRUE(std::filesystem::create_directory(folder / "dir.xml"));
    std::string bytes;
    // route, \r\n and bytes make 5 + 2 + 5 = 12. A limit of 12 is accepted, and the 11 in the
    // cases below is one too few.
    ASSERT_TRUE(ReadRegularFileW(Native(file).c_str(), 12, &bytes)) << "exactly the limit";
    EXPECT_EQ("route\r\nbytes", bytes);

    // A missing last name is "file not found", whereas a path that leads through a regular file is
    // "path not found".
    const struct {
        std::string path;
        size_t maxBytes;
        DWORD error;
    } kCases[] = {
        {folder / "missing.xml", 100, ERROR_FILE_NOT_FOUND},
        {file + "/inside", 100, ERROR_PATH_NOT_FOUND},
        {folder / "dir.xml", 100, ERROR_DIRECTORY_NOT_SUPPORTED},
        {file, 11, ERROR_FILE_TOO_LARGE},
        {"", 100, ERROR_INVALID_NAME},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        // A failed read must leave the caller's string alone; the check at the end of the loop
        // relies on this text.
        bytes = "kept";
        SetLastError(0);
        EXPECT_FALSE(ReadRegularFileW(Native(c.path).c_str(), c.maxBytes, &bytes));
        EXPECT_EQ(c.error, GetLastError());
        EXPECT_EQ("kept", bytes);
    }
}

TEST_F(WholeFileContract, refuses_to_replace_what_is_no_regular_file) {
    ASSERT_TRUE(std::filesystem::create_directory(folder / "dir.xml"));
    const std::string file = folder / "a.xml";
    ASSERT_TRUE(Replace(file, "route"));
    const struct {
        std::string path;
        DWORD error;
    } kCases[] = {
        {folder / "dir.xml", ERROR_DIRECTORY_NOT_SUPPORTED},
        {file + "/inside", ERROR_PATH_NOT_FOUND},
        {"", ERROR_INVALID_NAME},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        // Reset so that an error left by an earlier case cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(Replace(c.path, "bytes"));
        EXPECT_EQ(c.error, GetLastError());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.xml"));
    // Still empty, so the refused call left no temporary inside it either.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "dir.xml"));
}

}  // namespace
