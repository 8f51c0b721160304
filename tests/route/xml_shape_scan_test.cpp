/*
 * Holds a scan of raw XML text against the TinyXML parser that it has to predict. ScanXmlShape
 * reports a verdict with counts of elements, nesting and attributes, while ParsedShape lets the
 * library build its tree from the same text and measures that. For texts the scan accepts, the two
 * must agree. Further tests pin the verdicts for exceeded limits and for texts whose markup the
 * parser would misread, and the last one covers how XmlTextOf treats line ends and NUL.
 */
#include "platform/ClassicThreadLocale.h"
#include "route/SafeXmlParse.h"
#include "route/XmlShapeScan.h"
#include "support/XmlTreeShape.h"

#include <gtest/gtest.h>

namespace {

// What the library itself builds from the text (padded, as the loader pads it).
CXmlTreeShape ParsedShape(const std::string& text, bool* parsed) {
    std::string padded = text;
    padded.append(8, '\0');
    const CClassicThreadLocale classic;
    TiXmlDocument document;
    // With the encoding unknown, a byte-order mark or the declaration in the text decides whether
    // the parser reads the bytes as UTF-8.
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    *parsed = !document.Error();
    // The tree is measured even after a parse error, and then holds what was built up to that
    // point.
    return MeasureXmlTree(document);
}

// Texts the parser reads in its own peculiar ways; the scan must see what it sees.
TEST(XmlShapeScan, measures_what_the_parser_builds) {
    const char* const texts[] = {
        "<r a=\"1\" b='2'><s/><s><t/></s></r>",
        "<r><!-- <s><s><s> --></r>",
        "<r><![CDATA[<s><s>]]></r>",
        "<r><!DOCTYPE <s>><?pi <s>?></r>",
        "<r>text &lt; &#60; &#x3C; <s/>more</r>",
        "<r a=\"&quot;>&#x3E;\" b='\"'/>",
        "<r a=1 b=two/>",
        "<r ></r   >",
        "<r:x-y.z _a=\"1\"/>",
        "<?xml version=\"a>b\"?><r/>",  // quotes respected: the root follows
        "<?xml other=\"a>b\"?><r/>",    // not respected: the parser stops at the text
        "<?XML version='1.0' encoding='UTF-8' standalone='yes'?><r><s/></r>",
        "<?xml encoding=\"ISO-8859-1\"?><r n=\"\xE9\"/>",
        "<r n=\"\xE9\"/>",  // bytes as they are without a declaration
        "\xEF\xBB\xBF<r n=\"\xC3\xA9\xE2\x82\xAC\"><s/></r>",
        "<r/><s/><t><u/></t>",  // elements after the root
        "<r/>text<s/>",         // the parser stops at top-level text
        "<r>\n\t<s\n a\n=\n\"1\"\n/>\n</r>\n",
        "<\xC3\xA9l\xC3\xA9ment/>",
        "<r><!-- unterminated",
        "<_/>",
        "< r/>",
        "<1/>",
    };
    for (const std::string text : texts) {
        const XmlShape shape = ScanXmlShape(text, XmlLimits{});
        bool parsed = false;
        const CXmlTreeShape tree = ParsedShape(text, &parsed);
        // The scan may refuse a text from this list only if the parser fails on it too.
        if (shape.verdict != XmlVerdict::Accepted) {
            EXPECT_FALSE(parsed) << "refused a text the parser reads: " << text;
            continue;
        }
        // Compared whether or not the parse succeeded, so on accepted broken texts the scan must
        // match the partial tree as well.
        EXPECT_EQ(tree.elements, shape.elements) << text;
        EXPECT_EQ(tree.maxDepth, shape.maxDepth) << text;
        EXPECT_EQ(tree.maxAttributes, shape.maxAttributes) << text;
    }
}

TEST(XmlShapeScan, refuses_nesting_attributes_and_elements_beyond_the_limits) {
    // At most three levels, two attributes on one element and five elements. The root counts in
    // both depth and number: with four children there are five elements, which pass, and a fifth
    // child makes six.
    const XmlLimits limits{3, 2, 5};
    EXPECT_EQ(XmlVerdict::Accepted, ScanXmlShape("<a><b><c k='1' l='2'/></b></a>", limits).verdict);
    EXPECT_EQ(XmlVerdict::TooDeep, ScanXmlShape("<a><b><c><d/></c></b></a>", limits).verdict);
    EXPECT_EQ(XmlVerdict::TooManyAttributes,
              ScanXmlShape("<a k='1' l='2' m='3'/>", limits).verdict);
    EXPECT_EQ(XmlVerdict::TooManyElements,
              ScanXmlShape("<a><b/><b/><b/><b/><b/></a>", limits).verdict);
    EXPECT_EQ(XmlVerdict::Accepted, ScanXmlShape("<a><b/><b/><b/><b/></a>", limits).verdict);
    // Unclosed elements count as the parser meets them.
    EXPECT_EQ(XmlVerdict::TooDeep, ScanXmlShape("<a><b><c><d>", limits).verdict);

    // The fourth limit caps the attributes of the whole text. One on a and two on b make exactly
    // three, which still pass.
    const XmlLimits fewInAll{3, 2, 5, 3};
    EXPECT_EQ(XmlVerdict::Accepted,
              ScanXmlShape("<a k='1'><b k='1' l='2'/></a>", fewInAll).verdict);
    const std::string text = "<a k='1'>\n<b k='1' l='2'/><c k='1'/></a>";
    const XmlShape shape = ScanXmlShape(text, fewInAll);
    EXPECT_EQ(XmlVerdict::TooManyAttributesInAll, shape.verdict);
    // The element c starts at offset 26 and its k stands three characters further, so the expected
    // position is 29.
    EXPECT_EQ(text.find("<c k") + 3, shape.stoppedAt) << "where the fourth attribute begins";
}

TEST(XmlShapeScan, refuses_text_the_parser_would_read_over_markup_or_past_its_end) {
    struct Case {
        const char* what;
        std::string text;
    };
    // In each case the parser could take markup for part of a character or reference. In the
    // first, a reference reaching to the later semicolon would swallow the start tag of s. The
    // byte E9 announces a three-byte character in UTF-8 and would take the closing quote with it.
    const Case cases[] = {
        {"a reference running to a later ';'", "<r>&#x\"><s>x;</r>"},
        {"a reference with other characters", "<r a=\"&#12a;\"/>"},
        {"a reference without its ';'", "<r a=\"&#x41\"/>"},
        {"a UTF-8 lead byte before a quote", "\xEF\xBB\xBF<r a=\"\xE9\"><s/></r>"},
        {"a UTF-8 lead byte at the end", "<?xml version=\"1.0\"?><r/>\xE2\x82"},
        {"a byte-order mark inside UTF-8 text", "\xEF\xBB\xBF<r \xEF\xBB\xBF a=\"1\"/>"},
        {"a non-character the parser skips as a blank", "\xEF\xBB\xBF<r>\xEF\xBF\xBE<s/></r>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlVerdict::Ambiguous, ScanXmlShape(c.text, XmlLimits{}).verdict) << c.what;
    // The same bytes without UTF-8 are read one by one and harm nothing.
    EXPECT_EQ(XmlVerdict::Accepted, ScanXmlShape("<r a=\"\xE9\"><s/></r>", XmlLimits{}).verdict);
    // The declared encoding is not UTF-8, so the cut-off sequence at the end is two single bytes
    // here and not an incomplete character.
    EXPECT_EQ(
        XmlVerdict::Accepted,
        ScanXmlShape("<?xml encoding=\"latin1\"?><r a=\"\xE9\"/>\xE2\x82", XmlLimits{}).verdict);
}

TEST(XmlShapeScan, deep_documents_take_linear_time_and_no_stack) {
    std::string deep;
    for (int i = 0; i < 1000000; ++i) deep += "<a>";
    const XmlShape shape = ScanXmlShape(deep, XmlLimits{});
    // None of the million elements is closed, yet the reported depth stays at 64 because the scan
    // gives up there.
    EXPECT_EQ(XmlVerdict::TooDeep, shape.verdict);
    EXPECT_EQ(64, shape.maxDepth);
}

TEST(XmlTextOf, normalises_line_ends_as_the_library_does_and_refuses_nul) {
    // A pair of carriage return and line feed becomes one line feed, and a lone carriage return
    // becomes one too, so the line feed and two returns after c give three.
    EXPECT_EQ("a\nb\nc\n\n\nd", XmlTextOf("a\r\nb\rc\n\r\rd").value());
    // The length is given because a plain literal would end at the NUL and the text would be just
    // a.
    EXPECT_FALSE(XmlTextOf(std::string_view("a\0b", 3)));
}

}  // namespace
