// What the writers' tests read back: a track written whole in a format, and XML parsed.
#pragma once

#include "tools/output/TrackFormat.h"

#include <tinyxml.h>

#include <sstream>
#include <string>
#include <vector>

inline std::string Written(TrackFormat format, const FlightTrack& track) {
    std::ostringstream out;
    WriteTrack(format, out, track);
    return out.str();
}

// Parses XML text; the document is empty when it does not parse.
struct ParsedXml {
    explicit ParsedXml(const std::string& text) {
        document.Parse(text.c_str());
        error = document.Error() ? document.ErrorDesc() : "";
    }
    TiXmlDocument document;
    std::string error;
};

// The elements of that name below a node, in document order.
inline std::vector<const TiXmlElement*> AllNamed(const TiXmlNode* node, const std::string& name) {
    std::vector<const TiXmlElement*> found;
    for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == name) found.push_back(e);
        const auto below = AllNamed(e, name);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}
