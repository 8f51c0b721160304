// Output files: checked before the flight without harm to existing files, written after.
#include "TrackFixture.h"

#include "tools/OutputFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Exists()); }

    std::string PathOf(const std::string& name) const { return (directory / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CTempFolder folder;
    fs::path directory{folder.Path()};
};

TEST_F(OutputFiles, writes_every_file_in_its_format) {
    COutputFiles outputs;
    ASSERT_EQ(std::nullopt, outputs.Prepare({PathOf("t.csv"), PathOf("t.KML"), PathOf("t.svg")}));
    ASSERT_EQ(std::nullopt, outputs.Write(SmallTrack()));
    EXPECT_EQ(0u, Read(PathOf("t.csv")).find("frame,time_s,"));
    EXPECT_NE(std::string::npos, Read(PathOf("t.KML")).find("<kml"));
    EXPECT_NE(std::string::npos, Read(PathOf("t.svg")).find("<svg"));
}

TEST_F(OutputFiles, refuses_a_path_it_cannot_write_and_keeps_nothing_it_created) {
    const std::string created = PathOf("first.csv");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {PathOf("missing/t.csv"), "No such file or directory"},
        {directory.string() + "/sub.csv", "Is a directory"},
    };
    fs::create_directories(directory / "sub.csv");
    for (const Case& c : cases) {
        COutputFiles outputs;
        const auto error = outputs.Prepare({created, c.path});
        ASSERT_TRUE(error.has_value()) << c.path;
        EXPECT_EQ("cannot write " + c.path + ": " + c.reason, *error);
        EXPECT_FALSE(fs::exists(created)) << "the first output was left behind";
    }
}

TEST_F(OutputFiles, leaves_existing_files_alone_until_written) {
    const std::string existing = PathOf("old.csv");
    const std::string fresh = PathOf("new.kml");
    std::ofstream(existing) << "earlier flight\n";
    {
        COutputFiles outputs;
        ASSERT_EQ(std::nullopt, outputs.Prepare({existing, fresh}));
        EXPECT_TRUE(fs::exists(fresh));
        // No flight: destroyed unwritten.
    }
    EXPECT_EQ("earlier flight\n", Read(existing));
    EXPECT_FALSE(fs::exists(fresh));
}

}  // namespace
