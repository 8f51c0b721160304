// A linear look at an XML text before the XML library parses it.
//
// The library's parser recurses once per nesting level and compares each new attribute with
// all before it, so a hostile text can overflow the stack or keep it busy for minutes. It
// also takes a UTF-8 lead byte's length and a numeric character reference's extent on
// trust, which lets it read past the end of its buffer or over markup. The scan follows the
// library's own reading of the text (declarations, comments, CDATA, "<!...>" and "<?...>"
// nodes, quoting, character references, end tags and where it stops), measures the nesting
// and the attributes it will meet, and refuses a text that it could read differently.
#pragma once

#include <string_view>

// Room for route files of some 150,000 points. The parser builds each element in some 200
// bytes and each attribute in some 130 and its value, so that no text within these limits
// and a file's size makes it build much more than 200 MiB.
struct XmlLimits {
    int depth = 64;                 // the root element is at depth 1
    int attributes = 64;            // on any one element
    int elements = 150000;          // in all
    int totalAttributes = 1000000;  // in all
};

enum class XmlVerdict {
    Accepted,
    TooDeep,
    TooManyAttributes,
    TooManyElements,
    TooManyAttributesInAll,
    Ambiguous,  // the parser could read this text differently from the scan
    Malformed,  // the parser would stop reading here
};

struct XmlShape {
    XmlVerdict verdict;
    // As far as the scan went: the elements begun, the deepest of them and the most
    // attributes on one of them. For an accepted text these are exactly what the parser
    // builds when it succeeds, and never less when it fails part way.
    int elements;
    int maxDepth;
    int maxAttributes;
    size_t stoppedAt;  // the offset in the text where a refused text was refused
};

XmlShape ScanXmlShape(std::string_view text, const XmlLimits& limits);
