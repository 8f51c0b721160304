// Parsing an XML file's bytes with the XML library, safely for any bytes at all.
#pragma once

#include "route/RouteFileProblem.h"
#include "route/XmlShapeScan.h"

#include <tinyxml.h>

#include <optional>
#include <string>
#include <string_view>

// The text the parser reads: line ends normalised as the library's own file loading does
// ("\r\n" and a lone "\r" become "\n"). Nothing when the bytes hold a NUL, which no text
// file has and which would hide the rest of the file from the parser.
std::optional<std::string> XmlTextOf(std::string_view fileBytes);

// Whether the parser may be given the text: true when the shape scan accepts it within
// the limits; otherwise false, with the reason and its line in *problem.
bool CheckXmlShape(std::string_view text, const XmlLimits& limits, RouteFileProblem* problem);

// Parses the bytes into an empty document with the library's encoding detection (a UTF-8
// byte-order mark or declaration selects UTF-8, otherwise bytes are taken as they are).
// False, without parsing, when the shape scan does not accept the text; false too when the
// parser reports an error. Either way *problem (when not null) says why.
bool ParseXmlSafely(std::string fileBytes, TiXmlDocument* document,
                    RouteFileProblem* problem = nullptr);
