/*
 * Gives the route loader broken, excessive and misleading input and checks that a refusal returns
 * S_FALSE and changes nothing in the route. The fixture fills a route and takes a snapshot of it
 * before each test; ExpectRefused writes a text to a file, loads it and compares the route with
 * that snapshot. A load that succeeds makes the snapshot stale, so it comes last in a test or is
 * followed by a new snapshot. The nesting and attribute limits are tried from both sides, at 64
 * and at 65.
 */
#include "RouteFileTesting.h"

#include "support/HostileXml.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Every hostile file must fail to load and leave the route exactly as it was.
class RouteFileHostile : public RouteFileTest {
protected:
    void SetUp() override {
        RouteFileTest::SetUp();
        // Gives the fields values of their own, so a refused load that cleared or half replaced
        // one of them shows in the comparison.
        FillRoute();
        before = StateOf(route.Get());
    }
    // Uses EXPECT so that a loop over many texts goes on after a failure; the label then tells
    // which text it was.
    void ExpectRefused(std::string_view text, const char* what) {
        EXPECT_HR(S_FALSE, LoadText(text)) << what;
        EXPECT_TRUE(before == StateOf(route.Get())) << what;
    }
    CRouteState before;
};

// Nested(2, "x") gives <a><a>x</a></a>; with zero levels or fewer, only the innermost text
// remains.
std::string Nested(int levels, std::string_view innermost = "") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<a>";
    text += innermost;
    for (int i = 0; i < levels; ++i) text += "</a>";
    return text;
}

// A point route whose fly point holds elements nested to the given total depth.
std::string PointRouteOfDepth(int depth) {
    // Root, FlyRoute and FlyPoint3D are three levels themselves, so a depth of 65 takes 62 nested
    // elements. The depth must be at least 3 to be exact.
    return "<Root><FlyRoute Mode=\"FMD_PointFly\"><FlyPoint3D Longitude=\"5\">" +
           Nested(depth - 3) + "</FlyPoint3D></FlyRoute></Root>";
}

// A point route whose route element has the given number of attributes.
std::string PointRouteWithAttributes(int attributes) {
    std::string text = "<Root><FlyRoute Mode=\"FMD_PointFly\"";
    // Starts at 1 because Mode is already one attribute: for 64 it adds a1 to a63. The names
    // differ because XML forbids repeating an attribute within an element, which would be a reason
    // of its own to refuse the text.
    for (int i = 1; i < attributes; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text + "><FlyPoint3D Longitude=\"5\"/></FlyRoute></Root>";
}

TEST_F(RouteFileHostile, deep_nesting_is_refused_before_it_reaches_the_parser) {
    ExpectRefused(Nested(100000), "100,000 levels, which would overflow the parser's stack");
    ExpectRefused(PointRouteOfDepth(65), "65 levels");
    EXPECT_HR(S_OK, LoadText(PointRouteOfDepth(64))) << "64 levels are allowed";
    // The filled route had 15 here, so the 5 can only have come from the file just loaded.
    EXPECT_EQ(5.0, StateOf(route.Get()).flyPoint.Longitude);
}

TEST_F(RouteFileHostile, elements_with_too_many_attributes_are_refused) {
    ExpectRefused(PointRouteWithAttributes(100000), "100,000 attributes, quadratic for the parser");
    ExpectRefused(PointRouteWithAttributes(65), "65 attributes");
    EXPECT_HR(S_OK, LoadText(PointRouteWithAttributes(64))) << "64 attributes are allowed";
}

TEST_F(RouteFileHostile, paths_that_name_no_regular_file_are_refused) {
    ASSERT_EQ(0, mkdir((folder / "folder.xml").c_str(), 0755));
    EXPECT_HR(S_FALSE, Load(folder / "folder.xml"));
    EXPECT_HR(S_FALSE, Load(folder.Path()));
    // A symbolic link to a folder is no file either.
    ASSERT_EQ(0, symlink("folder.xml", (folder / "link.xml").c_str()));
    // The link's target is relative and resolves within the folder that holds the link, so it
    // leads to the directory made above.
    EXPECT_HR(S_FALSE, Load(folder / "link.xml"));
    EXPECT_TRUE(before == StateOf(route.Get()));
}

TEST_F(RouteFileHostile, a_fifo_is_refused_without_blocking) {
    const std::string fifo = folder / "pipe.xml";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    // The load runs on a thread of its own so that the test can stop waiting for it.
    std::future<HRESULT> load = std::async(std::launch::async, [&] { return Load(fifo); });
    // The destructor of a future from std::async waits for its task. Leaving the test with the
    // load still blocked would therefore hang it, so the reader has to be released before the
    // failure is reported.
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Opening the other end releases a reader blocked in open, so the test can end.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
        FAIL() << "loading a FIFO blocked";
    }
    // Fetching the result also waits for the loading thread to finish, so the route can be read
    // afterwards without a race.
    EXPECT_HR(S_FALSE, load.get());
    EXPECT_TRUE(before == StateOf(route.Get()));
}

TEST_F(RouteFileHostile, a_multibyte_character_cut_short_at_the_end_of_a_utf8_file_is_refused) {
    // 0xC3 opens a two-byte UTF-8 character whose second byte is absent. The three checks that
    // follow differ only in how the file makes itself known as UTF-8.
    const std::string cut = "<Root><FlyRoute Name=\"caf\xC3";
    ExpectRefused("\xEF\xBB\xBF" + cut, "after a byte-order mark");
    ExpectRefused("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + cut, "after a UTF-8 declaration");
    ExpectRefused("<?xml version=\"1.0\"?>" + cut, "after a declaration without an encoding");
    // The route in front is complete; the tail holds two bytes of a four-byte character. A loader
    // that stopped looking at the end of the root element would accept it.
    ExpectRefused(
        "\xEF\xBB\xBF<Root><FlyRoute Mode=\"FMD_PointFly\"><P/></FlyRoute></Root>\xF0\x9F",
        "after the root element");
    // 0xE9 announces a three-byte character, so a decoder that trusted it would take the quote and
    // the space after it as the other two bytes.
    ExpectRefused(
        "\xEF\xBB\xBF<Root><FlyRoute Name=\"\xE9\" Mode=\"FMD_PointFly\"><P/></FlyRoute></Root>",
        "a lead byte that would swallow the closing quote");
}

TEST_F(RouteFileHostile, documents_without_a_root_element_are_refused) {
    // These are markup that never ends, a bare comment, declaration or blanks, and text or CDATA
    // where the root element should stand. Each text serves as its own label.
    for (const char* text : {"<?xml version=\"1.0\"", "<?xml ", "<!-- no end", "<!DOCTYPE Root",
                             "<", "<!-- only a comment -->", "<?xml version=\"1.0\"?>", "   \n\t",
                             "<![CDATA[<Root/>]]>", "text before <Root/>"})
        ExpectRefused(text, text);
}

TEST_F(RouteFileHostile, every_truncation_of_a_route_file_is_refused) {
    ASSERT_HR(S_OK, Save(folder / "whole.xml"));
    // The loop tries the lengths from 0 to two below the full size. Of a file of 300 bytes, the
    // first 298 and anything shorter must fail, while the first 299, lacking only the line end,
    // must load.
    const std::string whole = ReadBytes(folder / "whole.xml");
    // Only the final line end may go: the rest of the text is then still the whole document.
    for (size_t length = 0; length + 1 < whole.size(); ++length)
        ExpectRefused(whole.substr(0, length),
                      ("first " + std::to_string(length) + " bytes").c_str());
    EXPECT_HR(S_OK, LoadText(whole.substr(0, whole.size() - 1)));
}

TEST_F(RouteFileHostile, empty_files_garbage_and_nul_bytes_are_refused) {
    ExpectRefused("", "an empty file");
    ExpectRefused("\xEF\xBB\xBF", "a byte-order mark alone");
    ExpectRefused("\xEF\xBB\xBFgarbage<Root><FlyRoute Mode=\"FMD_PointFly\"><P/></FlyRoute></Root>",
                  "garbage after a byte-order mark");
    // The s suffix makes a std::string that knows its length. A plain literal would end at its
    // first NUL byte when converted, and the bytes behind it would never reach the file.
    ExpectRefused("\xEF\xBB\xBF\xFF\xFE\x00<\x00R"s, "UTF-16 after a byte-order mark");
    // Here the suffix decides the outcome: cut at the NUL byte, the text would be a complete route
    // and would load.
    ExpectRefused("<Root><FlyRoute Mode=\"FMD_PointFly\"><P/></FlyRoute></Root>\0<x>"s,
                  "a NUL byte");
    ExpectRefused(
        "\xEF\xBB\xBF<Root>\xEF\xBB\xBF<FlyRoute Mode=\"FMD_PointFly\"><P/></FlyRoute></Root>",
        "a second byte-order mark, which the parser would skip as a blank");
    ExpectRefused(
        "<Root><FlyRoute Mode=\"FMD_PointFly\"><P Longitude=\"&#x\"x5;\"/></FlyRoute></Root>",
        "a character reference that would swallow markup");
}

// The table that every hardened XML loader of the system is held to.
TEST_F(RouteFileHostile, the_shared_hostile_texts_are_refused) {
    const std::string inner = "<FlyRoute Mode=\"FMD_PointFly\"><P/></FlyRoute>";
    // The route loads when left whole, so the refusals below are due to what each case adds or
    // changes.
    ASSERT_HR(S_OK, LoadText("<Root>" + inner + "</Root>")) << "the unspoilt route";
    FillRoute();
    // The load above has changed the route, and filling it again need not restore the first state,
    // so the comparison needs a new snapshot.
    before = StateOf(route.Get());
    for (const HostileXmlCase& c : HostileXmlCases("Root", inner))
        ExpectRefused(c.text, c.what.c_str());
}

TEST_F(RouteFileHostile, files_larger_than_any_route_are_refused_unread) {
    const std::string path = folder / "huge.xml";
    WriteBytes(path, "<Root><FlyRoute Mode=\"FMD_PointFly\"><P/></FlyRoute></Root>");
    ASSERT_EQ(0, truncate(path.c_str(), off_t{5} << 20));  // sparse: nothing is written
    EXPECT_HR(S_FALSE, Load(path));
    EXPECT_TRUE(before == StateOf(route.Get()));
}

}  // namespace
