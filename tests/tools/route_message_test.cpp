// What the tool says of route files it cannot fly: the reason the loader found, a path it
// cannot pass on exactly, and paths that are no regular file, refused without blocking.
#include "ToolProcess.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

class ToolRouteMessage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Exists()); }
    void Write(const std::string& name, std::string_view text) {
        std::ofstream(folder / name, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // The one line the tool prints for `route show NAME` and for `fly NAME`, which must agree.
    std::string LineFor(const std::string& name) {
        const ToolRun show = RunTool({"route", "show", name}, folder.Path(), 20);
        const ToolRun fly = RunTool({"fly", name}, folder.Path(), 20);
        EXPECT_EQ(1, show.status) << name;
        EXPECT_EQ(1, fly.status) << name;
        EXPECT_EQ(show.err, fly.err) << name;
        return show.err;
    }
    CTempFolder folder;
};

TEST_F(ToolRouteMessage, gives_the_reason_with_its_line_and_attribute) {
    Write("ten.xml",
          "<Root>\n<FlyRoute Name=\"ten\" Mode=\"FMD_PathFly\">\n"
          "<FlyPoint3D Longitude=\"ten\" Latitude=\"30\" Altitude=\"1000\" Tilt=\"0\" "
          "Heading=\"0\" Speed=\"1\"/>\n"
          "</FlyRoute>\n</Root>\n");
    Write("notes.txt", "not a route at all\n");
    Write("mode.xml",
          "<Root>\n  <FlyRoute Name=\"m\">\n    <FlyPoint3D/>\n  </FlyRoute>\n</Root>\n");
    EXPECT_EQ(
        "duvovo: ten.xml is not a route file: line 3: point 1: Longitude \"ten\" is not a number\n",
        LineFor("ten.xml"));
    EXPECT_EQ("duvovo: notes.txt is not a route file: no XML element\n", LineFor("notes.txt"));
    EXPECT_EQ(
        "duvovo: mode.xml is not a route file: line 2: unknown Mode \"m\" "
        "(FMD_PathFly, FMD_PointFly or FMD_SlideFly)\n",
        LineFor("mode.xml"));
}

TEST_F(ToolRouteMessage, refuses_a_path_that_is_not_utf8_instead_of_opening_another_file) {
    // The name a lossy conversion would make of caf\xE9.xml exists and is a good route.
    std::ifstream example(SourceDirectory() + "/examples/tour.xml", std::ios::binary);
    std::ofstream(folder / "caf\xEF\xBF\xBD.xml", std::ios::binary) << example.rdbuf();
    Write("caf\xE9.xml", "");
    EXPECT_EQ(
        "duvovo: cannot read caf\\xE9.xml: the path is not valid UTF-8, so it cannot be "
        "passed on exactly\n",
        LineFor("caf\xE9.xml"));
}

TEST_F(ToolRouteMessage, refuses_a_fifo_at_once) {
    ASSERT_EQ(0, mkfifo((folder / "fifo.xml").c_str(), 0644));
    EXPECT_EQ("duvovo: cannot read fifo.xml: not a regular file\n", LineFor("fifo.xml"));
}

}  // namespace
