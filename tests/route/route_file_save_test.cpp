/*
 * Checks what saving a route does to whatever already stands at the target path. The failure
 * fixture saves a one-point route, keeps its bytes and then enlarges the route, so a save that
 * fails has an intact file to spoil and different content to spoil it with. Its helper afterwards
 * compares both the old bytes and the folder listing. The tests on the plain fixture cover saves
 * that succeed, over an existing file and through a symbolic link.
 */
#include "RouteFileTesting.h"
#include "support/FileSizeLimit.h"

#include <sys/stat.h>

namespace {

using RouteFileSave = RouteFileTest;

class RouteFileSaveFailure : public RouteFileSave {
protected:
    // An old route file that a failed save must leave as it was.
    void SetUp() override {
        RouteFileSave::SetUp();
        route->AddPoint(Record(1, 2, 3, 4, 5, 0, 6));
        ASSERT_HR(S_OK, Save(folder / "old.xml"));
        oldBytes = ReadBytes(folder / "old.xml");
        // Makes the next save far larger than the old file: 200 more points cannot fit into the
        // 100 extra bytes that the size limit test allows.
        for (int i = 0; i < 200; ++i) route->AddPoint(Record(i, i, i, i, i, 0, 1));
    }
    void ExpectOldFileAndNothingElse(const std::vector<std::string>& entries) {
        EXPECT_EQ(oldBytes, ReadBytes(folder / "old.xml"));
        EXPECT_EQ(entries, FolderEntries()) << "no temporary file is left behind";
    }
    std::string oldBytes;
};

TEST_F(RouteFileSaveFailure, a_write_cut_short_by_the_file_size_limit_keeps_the_old_file) {
    {
        // The inner scope ends the limit before the old file is compared and saved again.
        CFileSizeLimit limit(oldBytes.size() + 100);
        ASSERT_TRUE(limit.Active());
        EXPECT_HR(S_FALSE, Save(folder / "old.xml"));
    }
    ExpectOldFileAndNothingElse({"old.xml"});
    EXPECT_HR(S_OK, Save(folder / "old.xml")) << "the limit is gone again";
}

TEST_F(RouteFileSaveFailure, a_missing_folder_fails_and_creates_nothing) {
    EXPECT_HR(S_FALSE, Save(folder / "nowhere/route.xml"));
    EXPECT_HR(S_FALSE, Save(folder / "old.xml/route.xml")) << "a file where a folder should be";
    ExpectOldFileAndNothingElse({"old.xml"});
}

TEST_F(RouteFileSaveFailure, a_target_that_is_no_regular_file_is_left_alone) {
    ASSERT_EQ(0, mkdir((folder / "routes.xml").c_str(), 0755));
    WriteBytes(folder / "routes.xml/inside", "kept");
    // Opening a FIFO for writing normally blocks until a reader opens it, so a save that simply
    // opened its target would hang here.
    ASSERT_EQ(0, mkfifo((folder / "pipe.xml").c_str(), 0644));
    EXPECT_HR(S_FALSE, Save(folder / "routes.xml"));
    EXPECT_HR(S_FALSE, Save(folder / "pipe.xml"));
    struct stat status {};
    ASSERT_EQ(0, stat((folder / "routes.xml").c_str(), &status));
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ("kept", ReadBytes(folder / "routes.xml/inside"));
    ASSERT_EQ(0, stat((folder / "pipe.xml").c_str(), &status));
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ExpectOldFileAndNothingElse({"old.xml", "pipe.xml", "routes.xml"});
}

TEST_F(RouteFileSave, replaces_an_old_file_keeping_its_permissions) {
    // Longer than the new text, so an overwrite without truncation would leave a tail of x and
    // fail the exact comparison.
    WriteBytes(folder / "r.xml", std::string(10000, 'x'));
    ASSERT_EQ(0, chmod((folder / "r.xml").c_str(), 0640));
    ASSERT_HR(S_OK, Save(folder / "r.xml"));
    EXPECT_EQ("<Root>\n    <FlyRoute Name=\"r\" Mode=\"FMD_PathFly\" />\n</Root>\n",
              ReadBytes(folder / "r.xml"));
    struct stat status {};
    ASSERT_EQ(0, stat((folder / "r.xml").c_str(), &status));
    EXPECT_EQ(0640u, status.st_mode & 0777);
    EXPECT_EQ(std::vector<std::string>{"r.xml"}, FolderEntries());
}

TEST_F(RouteFileSave, through_a_symbolic_link_replaces_the_file_it_names) {
    ASSERT_EQ(0, mkdir((folder / "real").c_str(), 0755));
    WriteBytes(folder / "real/r.xml", "old");
    ASSERT_EQ(0, symlink("real/r.xml", (folder / "link.xml").c_str()));
    ASSERT_HR(S_OK, Save(folder / "link.xml"));
    struct stat status {};
    ASSERT_EQ(0, lstat((folder / "link.xml").c_str(), &status));
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays";
    // The route is named after the path given to Save, not after the file the link leads to.
    EXPECT_NE(std::string::npos, ReadBytes(folder / "real/r.xml").find("Name=\"link\""));
}

}  // namespace
