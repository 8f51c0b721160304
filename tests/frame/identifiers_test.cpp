// Every identifier has its home in DADuvovo.h (and host/*.h); the type library's source and
// the registry scripts spell them again as text. These tests fail when a copy differs.
#include "DADuvovo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string SourceFile(const std::string& relative) {
    const char* root = std::getenv("DADUVOVO_TEST_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The registry text form, upper case, in braces.
std::string TextOf(const GUID& guid) {
    OLECHAR wide[39] = {};
    StringFromGUID2(guid, wide, 39);
    return std::string(wide, wide + 38);
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t SkipBlanks(const std::string& text, size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// The identifier-like word at `at` (empty when there is none); `at` moves past it.
std::string WordAt(const std::string& text, size_t& at) {
    const size_t start = at;
    while (at < text.size() && IsWordCharacter(text[at])) ++at;
    return text.substr(start, at - start);
}

bool IsGuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// "kind name" -> "{GUID}" for each declaration of the IDL that carries a uuid: the attribute
// list holding uuid(...) is followed by the kind and the name.
std::map<std::string, std::string> IdlIdentifiers(const std::string& idl) {
    std::map<std::string, std::string> found;
    for (size_t at = idl.find("uuid("); at != std::string::npos; at = idl.find("uuid(", at)) {
        const std::string guid = idl.substr(at + 5, 36);
        at = idl.find(']', at);
        if (at == std::string::npos || !IsGuidText(guid)) break;
        size_t next = SkipBlanks(idl, at + 1);
        const std::string kind = WordAt(idl, next);
        next = SkipBlanks(idl, next);
        const std::string name = WordAt(idl, next);
        found[kind + " " + name] = "{" + Upper(guid) + "}";
    }
    return found;
}

// The number in `NAME = 123`, with NAME a whole word.
std::optional<long> AssignedValue(const std::string& idl, const std::string& name) {
    for (size_t at = idl.find(name); at != std::string::npos; at = idl.find(name, at + 1)) {
        if (at > 0 && IsWordCharacter(idl[at - 1])) continue;
        size_t next = at + name.size();
        if (next < idl.size() && IsWordCharacter(idl[next])) continue;
        next = SkipBlanks(idl, next);
        if (next >= idl.size() || idl[next] != '=') continue;
        next = SkipBlanks(idl, next + 1);
        const std::string digits = WordAt(idl, next);
        if (!digits.empty() && std::isdigit(static_cast<unsigned char>(digits[0])))
            return std::stol(digits);
    }
    return std::nullopt;
}

// The dispatch identifier in `[id(N)] void NAME(`.
std::optional<long> EventId(const std::string& idl, const std::string& name) {
    const size_t method = idl.find("void " + name + "(");
    if (method == std::string::npos) return std::nullopt;
    const size_t id = idl.rfind("[id(", method);
    if (id == std::string::npos) return std::nullopt;
    size_t at = id + 4;
    const std::string digits = WordAt(idl, at);
    if (digits.empty()) return std::nullopt;
    return std::stol(digits);
}

// Every {GUID} of a registry script, upper case.
std::vector<std::string> BracedGuids(const std::string& script) {
    std::vector<std::string> found;
    for (size_t at = script.find('{'); at != std::string::npos; at = script.find('{', at + 1)) {
        if (at + 37 < script.size() && script[at + 37] == '}' &&
            IsGuidText(script.substr(at + 1, 36)))
            found.push_back(Upper(script.substr(at, 38)));
    }
    return found;
}

// The value of `TypeLib = s '...'`.
std::optional<std::string> TypeLibValue(const std::string& script) {
    const size_t key = script.find("TypeLib");
    if (key == std::string::npos) return std::nullopt;
    size_t at = SkipBlanks(script, key + 7);
    if (at >= script.size() || script[at] != '=') return std::nullopt;
    at = SkipBlanks(script, at + 1);
    if (at >= script.size() || script[at] != 's') return std::nullopt;
    at = SkipBlanks(script, at + 1);
    if (at >= script.size() || script[at] != '\'') return std::nullopt;
    const size_t end = script.find('\'', at + 1);
    if (end == std::string::npos) return std::nullopt;
    return script.substr(at + 1, end - at - 1);
}

// The block of `opening` up to the first "};" after it, or empty.
std::string BlockOf(const std::string& text, const std::string& opening) {
    const size_t start = text.find(opening);
    if (start == std::string::npos) return "";
    const size_t end = text.find("};", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The methods a header declares in a block, in slot order: `virtual HRESULT Name(`.
std::vector<std::string> HeaderMethods(const std::string& block) {
    std::vector<std::string> names;
    const std::string marker = "virtual HRESULT ";
    for (size_t at = block.find(marker); at != std::string::npos; at = block.find(marker, at)) {
        at += marker.size();
        names.push_back(WordAt(block, at));
    }
    return names;
}

// The methods an IDL interface declares, in slot order, with a property's accessors named
// as C++ names them: `[propget] HRESULT Name(` is get_Name.
std::vector<std::string> IdlMethods(const std::string& block) {
    std::vector<std::string> names;
    size_t previous = block.find('{');
    const std::string marker = "HRESULT ";
    for (size_t at = block.find(marker); at != std::string::npos; at = block.find(marker, at)) {
        const std::string attributes = block.substr(previous, at - previous);
        at += marker.size();
        const std::string name = WordAt(block, at);
        if (attributes.find("propget") != std::string::npos)
            names.push_back("get_" + name);
        else if (attributes.find("propput") != std::string::npos)
            names.push_back("put_" + name);
        else
            names.push_back(name);
        previous = block.find(';', at);
        if (previous == std::string::npos) break;
    }
    return names;
}

// Dispatch callers reach a dual interface's methods through the vtable offsets the type
// library gives, so its methods must stand in the header's order.
TEST(Identifiers, the_type_library_source_declares_each_interfaces_methods_in_slot_order) {
    const std::string idl = SourceFile("typelib/Orvelle.idl");
    const std::string header = SourceFile("include/DADuvovo.h");
    const struct {
        const char* name;
        const char* base;
        std::string declaringHeader;
    } kInterfaces[] = {
        {"IFlyRoute", "IDispatch", header},
        {"IFlyMotion", "IDispatch", header},
        {"IFlySegment", "IDispatch", header},
        {"ILineFlySegment", "IFlySegment", header},
        {"ICircleFlySegment", "IFlySegment", header},
        {"IFreeFlySegment", "IFlySegment", header},
        {"IFlyControl", "IDispatch", header},
        {"IHostCamera", "IDispatch", SourceFile("host/HostCamera.h")},
        {"IHostPoint", "IDispatch", SourceFile("host/HostPoint.h")},
    };
    for (const auto& face : kInterfaces) {
        SCOPED_TRACE(face.name);
        const std::string declared = std::string(face.name) + " : " + face.base;
        const std::string cpp = BlockOf(face.declaringHeader, "struct " + declared);
        const std::string typeLib = BlockOf(idl, "interface " + declared);
        ASSERT_FALSE(cpp.empty());
        ASSERT_FALSE(typeLib.empty());
        EXPECT_EQ(HeaderMethods(cpp), IdlMethods(typeLib));
    }
}

struct CNamedId {
    const char* declaration;
    const GUID* id;
};

const CNamedId kIdlIdentifiers[] = {
    {"library Orvelle", &LIBID_Orvelle},
    {"interface IHostCamera", &IID_IHostCamera},
    {"interface IHostPoint", &IID_IHostPoint},
    {"interface IFlyRoute", &IID_IFlyRoute},
    {"interface IFlyMotion", &IID_IFlyMotion},
    {"interface IFlySegment", &IID_IFlySegment},
    {"interface ILineFlySegment", &IID_ILineFlySegment},
    {"interface ICircleFlySegment", &IID_ICircleFlySegment},
    {"interface IFreeFlySegment", &IID_IFreeFlySegment},
    {"interface IFlyControl", &IID_IFlyControl},
    {"dispinterface _IFlyControlEvents", &DIID__IFlyControlEvents},
    {"coclass FlyRoute", &CLSID_FlyRoute},
    {"coclass FlyMotion", &CLSID_FlyMotion},
    {"coclass LineFlySegment", &CLSID_LineFlySegment},
    {"coclass CircleFlySegment", &CLSID_CircleFlySegment},
    {"coclass FreeFlySegment", &CLSID_FreeFlySegment},
    {"coclass FlyControl", &CLSID_FlyControl},
};

TEST(Identifiers, the_type_library_source_spells_each_identifier_of_the_header) {
    std::map<std::string, std::string> idl = IdlIdentifiers(SourceFile("typelib/Orvelle.idl"));
    ASSERT_FALSE(idl.empty()) << "typelib/Orvelle.idl not found or not parsed";
    for (const CNamedId& named : kIdlIdentifiers) {
        SCOPED_TRACE(named.declaration);
        auto found = idl.find(named.declaration);
        ASSERT_NE(idl.end(), found);
        EXPECT_EQ(TextOf(*named.id), found->second);
        idl.erase(found);
    }
    // The record's identifier lives in the type library alone; nothing else may.
    idl.erase("struct FlyPoint3D");
    EXPECT_TRUE(idl.empty()) << "declared in the IDL only: " << idl.begin()->first;
}

TEST(Identifiers, the_type_library_source_gives_the_header_values) {
    const std::string idl = SourceFile("typelib/Orvelle.idl");
    const struct {
        const char* name;
        long value;
    } kValues[] = {
        {"FMD_PathFly", FMD_PathFly},
        {"FMD_PointFly", FMD_PointFly},
        {"FMD_SlideFly", FMD_SlideFly},
        {"Flying", Flying},
        {"Paused", Paused},
        {"Stopped", Stopped},
        {"FST_Stopped", FST_Stopped},
        {"FST_Playing", FST_Playing},
        {"FST_Stopping", FST_Stopping},
        {"FST_Paused", FST_Paused},
    };
    for (const auto& value : kValues) {
        const std::optional<long> assigned = AssignedValue(idl, value.name);
        ASSERT_TRUE(assigned.has_value()) << value.name;
        EXPECT_EQ(value.value, *assigned) << value.name;
    }
    const struct {
        const char* name;
        DISPID id;
    } kEvents[] = {{"OnStateChanged", DISPID_OnStateChanged},
                   {"OnSettingsChanged", DISPID_OnSettingsChanged}};
    for (const auto& event : kEvents) {
        const std::optional<long> id = EventId(idl, event.name);
        ASSERT_TRUE(id.has_value()) << event.name;
        EXPECT_EQ(event.id, *id) << event.name;
    }
}

// Each class's script names its class identifier (as the ProgIDs' CLSID and the class key)
// and the type library of its registry entry, and no other identifier.
TEST(Identifiers, each_registry_script_names_its_class_and_type_library) {
    const struct {
        const char* script;
        const CLSID* clsid;
        const GUID* typeLib;
    } kScripts[] = {
        {"frame/registry/102-FlyMotion.rgs", &CLSID_FlyMotion, &LIBID_DADuvovoMotion},
        {"frame/registry/104-FlyRoute.rgs", &CLSID_FlyRoute, &LIBID_DADuvovoMotion},
        {"frame/registry/107-LineFlySegment.rgs", &CLSID_LineFlySegment, &LIBID_DADuvovoSegments},
        {"frame/registry/108-CircleFlySegment.rgs", &CLSID_CircleFlySegment,
         &LIBID_DADuvovoSegments},
        {"frame/registry/109-FreeFlySegment.rgs", &CLSID_FreeFlySegment, &LIBID_DADuvovoSegments},
        {"frame/registry/110-FlyControl.rgs", &CLSID_FlyControl, &LIBID_DADuvovoControl},
    };
    for (const auto& entry : kScripts) {
        SCOPED_TRACE(entry.script);
        const std::string script = SourceFile(entry.script);
        const std::optional<std::string> typeLib = TypeLibValue(script);
        ASSERT_TRUE(typeLib.has_value());
        EXPECT_EQ(TextOf(*entry.typeLib), Upper(*typeLib));
        int classIds = 0;
        for (const std::string& id : BracedGuids(script)) {
            if (id == TextOf(*entry.clsid)) {
                ++classIds;
                continue;
            }
            EXPECT_EQ(TextOf(*entry.typeLib), id) << "an identifier of another class";
        }
        EXPECT_EQ(3, classIds) << "both ProgIDs' CLSID values and the class key";
    }
}

}  // namespace
