// The shape of a parsed XML document, walked without recursion: the elements it holds, the
// deepest of them (the root element is at depth 1) and the most attributes on one of them.
#pragma once

#include <tinyxml.h>

#include <algorithm>

struct CXmlTreeShape {
    int elements = 0;
    int maxDepth = 0;
    int maxAttributes = 0;
};

inline CXmlTreeShape MeasureXmlTree(const TiXmlDocument& document) {
    CXmlTreeShape shape;
    const TiXmlNode* node = document.FirstChild();
    int depth = 1;
    while (node != nullptr) {
        if (const TiXmlElement* element = node->ToElement()) {
            ++shape.elements;
            shape.maxDepth = std::max(shape.maxDepth, depth);
            int attributes = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
                ++attributes;
            shape.maxAttributes = std::max(shape.maxAttributes, attributes);
        }
        if (node->FirstChild() != nullptr) {
            node = node->FirstChild();
            ++depth;
            continue;
        }
        while (node != nullptr && node->NextSibling() == nullptr) {
            node = node->Parent();
            --depth;
            if (node == &document) node = nullptr;
        }
        if (node != nullptr) node = node->NextSibling();
    }
    return shape;
}
