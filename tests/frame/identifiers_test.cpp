// Every identifier has its home in DADuvovo.h (and host/*.h); the type library's source and
// the registry scripts spell them again as text. These tests fail when a copy differs.
#include "DADuvovo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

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

// "kind name" -> "{GUID}" for each declaration of the IDL that carries a uuid.
std::map<std::string, std::string> IdlIdentifiers(const std::string& idl) {
    const std::regex declaration(R"(uuid\(([0-9A-Fa-f-]{36})\)[^\]]*\]\s*)"
                                 R"((library|interface|dispinterface|coclass|struct)\s+(\w+))");
    std::map<std::string, std::string> found;
    for (std::sregex_iterator at(idl.begin(), idl.end(), declaration), end; at != end; ++at)
        found[(*at)[2].str() + " " + (*at)[3].str()] = "{" + Upper((*at)[1].str()) + "}";
    return found;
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
        {"FMD_PathFly", FMD_PathFly}, {"FMD_PointFly", FMD_PointFly},
        {"FMD_SlideFly", FMD_SlideFly}, {"Flying", Flying}, {"Paused", Paused},
        {"Stopped", Stopped}, {"FST_Stopped", FST_Stopped}, {"FST_Playing", FST_Playing},
        {"FST_Stopping", FST_Stopping}, {"FST_Paused", FST_Paused},
    };
    for (const auto& value : kValues) {
        std::smatch match;
        const std::regex assignment(std::string(R"(\b)") + value.name + R"(\s*=\s*(\d+))");
        ASSERT_TRUE(std::regex_search(idl, match, assignment)) << value.name;
        EXPECT_EQ(value.value, std::stol(match[1].str())) << value.name;
    }
    const struct {
        const char* name;
        DISPID id;
    } kEvents[] = {{"OnStateChanged", DISPID_OnStateChanged},
                   {"OnSettingsChanged", DISPID_OnSettingsChanged}};
    for (const auto& event : kEvents) {
        std::smatch match;
        const std::regex method(std::string(R"(\[id\((\d+)\)\]\s*void\s+)") + event.name);
        ASSERT_TRUE(std::regex_search(idl, match, method)) << event.name;
        EXPECT_EQ(event.id, std::stol(match[1].str())) << event.name;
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
        {"frame/registry/107-LineFlySegment.rgs", &CLSID_LineFlySegment,
         &LIBID_DADuvovoSegments},
        {"frame/registry/108-CircleFlySegment.rgs", &CLSID_CircleFlySegment,
         &LIBID_DADuvovoSegments},
        {"frame/registry/109-FreeFlySegment.rgs", &CLSID_FreeFlySegment,
         &LIBID_DADuvovoSegments},
        {"frame/registry/110-FlyControl.rgs", &CLSID_FlyControl, &LIBID_DADuvovoControl},
    };
    const std::regex braced(R"(\{[0-9A-Fa-f]{8}-[0-9A-Fa-f-]{27}\})");
    for (const auto& entry : kScripts) {
        SCOPED_TRACE(entry.script);
        const std::string script = SourceFile(entry.script);
        const std::regex typeLibValue(R"(TypeLib\s*=\s*s\s*'([^']*)')");
        std::smatch typeLib;
        ASSERT_TRUE(std::regex_search(script, typeLib, typeLibValue));
        EXPECT_EQ(TextOf(*entry.typeLib), Upper(typeLib[1].str()));
        int classIds = 0;
        for (std::sregex_iterator at(script.begin(), script.end(), braced), end; at != end;
             ++at) {
            const std::string id = Upper(at->str());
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
