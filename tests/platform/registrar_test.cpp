// The registrar's script language and its markers, run against a store file of the test's.
#include "platform/AtlRegistrar.h"
#include "platform/LastError.h"
#include "support/ComTestSupport.h"
#include "support/RegistryStoreScope.h"

#include <string>

namespace {

// An array and not a pointer, so that sizeof kHeader - 1 is the length of the text to cut off. It
// must match the heading the store writes, byte for byte.
constexpr char kHeader[] =
    "DADuvovo registry 1\n; Keys of HKEY_CLASSES_ROOT and their string values.\n";

// One round trip: the store is prepared, the script registered and the text compared, then
// unregistered and compared again.
struct CScriptCase {
    const char* what;
    const char* before;  // the store's keys before registering (after the header)
    const char* script;
    HRESULT registered;  // what registering returns
    const char* afterRegister;
    const char* afterUnregister;  // nullptr: not unregistered
};

// Unregistering does not restore what was there before. The ForceRemove case ends empty although
// its key existed at the start, and in the Prog case the named value and the CLSID subkey go,
// while the default text "P" stays with the key that Foreign keeps alive. The NoRemove key Kept
// likewise retains its value.
const CScriptCase kCases[] = {
    {"nested keys, default and named values", "",
     "HKCR { Thing = s 'A thing' { val Kind = s 'plain' Sub { Deeper = s 'd' } } }", S_OK,
     "\n[Thing]\n@=\"A "
     "thing\"\n\"Kind\"=\"plain\"\n\n[Thing\\Sub]\n\n[Thing\\Sub\\Deeper]\n@=\"d\"\n",
     ""},
    {"NoRemove keeps its key and what others put there",
     "\n[CLSID]\n\n[CLSID\\{Other}]\n@=\"theirs\"\n",
     "HKEY_CLASSES_ROOT { NoRemove CLSID { Mine = s 'ours' } }", S_OK,
     "\n[CLSID]\n\n[CLSID\\Mine]\n@=\"ours\"\n\n[CLSID\\{Other}]\n@=\"theirs\"\n",
     "\n[CLSID]\n\n[CLSID\\{Other}]\n@=\"theirs\"\n"},
    {"ForceRemove rewrites its key from scratch and removes it whole",
     "\n[Class]\n@=\"old\"\n\"Stale\"=\"x\"\n\n[Class\\Leftover]\n",
     "HKCR { ForceRemove Class = s 'new' { Server = s 'lib' } }", S_OK,
     "\n[Class]\n@=\"new\"\n\n[Class\\Server]\n@=\"lib\"\n", ""},
    {"a plain key stays while subkeys the script does not name remain",
     "\n[Prog]\n\n[Prog\\Foreign]\n", "HKCR { Prog = s 'P' { val Named = s 'v' CLSID = s '{C}' } }",
     S_OK, "\n[Prog]\n@=\"P\"\n\"Named\"=\"v\"\n\n[Prog\\CLSID]\n@=\"{C}\"\n\n[Prog\\Foreign]\n",
     "\n[Prog]\n@=\"P\"\n\n[Prog\\Foreign]\n"},
    {"replacements, in names and texts, and %% for a percent sign", "",
     "HKCR { '%NAME%' = s '%MODULE%' { val Rate = s '100%%' } }", S_OK,
     "\n[Key of 'mine' {x}]\n@=\"/lib/it's {here}.so\"\n\"Rate\"=\"100%\"\n", ""},
    {"quoting: spaces, braces and doubled quotes inside quotes", "",
     "HKCR{'a b {c}'=s'it''s'{val 'x=y'=s''}}", S_OK, "\n[a b {c}]\n@=\"it's\"\n\"x=y\"=\"\"\n",
     ""},
    {"markers and keywords are read without regard to case", "",
     "hkcr { noremove Kept { VAL v = S 'x' } FORCEREMOVE Gone }", S_OK,
     "\n[Gone]\n\n[Kept]\n\"v\"=\"x\"\n", "\n[Kept]\n"},
    {"unregistering what is missing is no failure", "", nullptr, S_OK, "", ""},
    {"a registry call that fails stops the run, keeping what came before", "",
     "HKCR { First = s '1' 'Bad%LINE%Name' Third }", HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER),
     "\n[First]\n@=\"1\"\n", nullptr},
};

// Malformed scripts are refused before anything is written.
const char* const kMalformed[] = {
    "HKCR { Key = s '%UNKNOWN%' }",
    "HKCR { Key = s '50% off' }",
    "HKCR { Key = s 'unclosed }",
    "HKCR { Key { }",
    "HKCR { Key } }",
    "HKLM { Software }",
    "HKCR { Key = d '5' }",
    "HKCR { Key = }",
    "HKCR { Key { val = s 'x' } }",
    "HKCR { ForceRemove }",
    "HKCR { '' = s 'empty name' }",
    "Key = s 'outside a root'",
};

// The texts contain quotes, braces and spaces, so inserting them unescaped into the script would
// change its structure. The second name is added in lower case but used as %NAME%, which shows
// that names match without regard to case.
void AddCaseReplacements(CRegistrar* registrar) {
    registrar->AddReplacement(u"MODULE", u"/lib/it's {here}.so");
    registrar->AddReplacement(u"name", u"Key of 'mine' {x}");
    // A line break makes a key name that parses but that the registry call rejects. It yields a
    // failure in the middle of a run, as opposed to a script refused at the start.
    registrar->AddReplacement(u"LINE", u"\n");
}

TEST(Registrar, registers_and_unregisters_by_the_markers) {
    for (const CScriptCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new scope for each case, so that no keys carry over from the one before.
        CRegistryStoreScope store;
        if (c.before[0] != '\0') store.Write(std::string(kHeader) + c.before);
        // A case without a script goes straight to unregistering, using this one, which names keys
        // the store does not have and covers NoRemove, ForceRemove, a plain key and a value.
        const char* script =
            c.script != nullptr
                ? c.script
                : "HKCR { NoRemove CLSID { ForceRemove '{C}' Plain { val V = s '' } } }";
        CRegistrar registrar;
        AddCaseReplacements(&registrar);
        EXPECT_HR(c.registered, c.script != nullptr ? registrar.StringRegister(script) : S_OK);
        const std::string registered = store.Text();
        // The header is cut off only when there is text, since substr throws if its start lies
        // beyond the end of the string.
        EXPECT_EQ(c.afterRegister, registered.empty() ? "" : registered.substr(sizeof kHeader - 1));
        if (c.afterUnregister == nullptr) continue;
        EXPECT_HR(S_OK, registrar.StringUnregister(script));
        const std::string unregistered = store.Text();
        EXPECT_EQ(c.afterUnregister,
                  unregistered.empty() ? "" : unregistered.substr(sizeof kHeader - 1));
    }
}

TEST(Registrar, registering_twice_leaves_the_store_as_it_was) {
    CRegistryStoreScope store;
    CRegistrar registrar;
    // Mixes plain, NoRemove and ForceRemove keys, so the second run meets existing keys of each
    // kind and must neither duplicate nor lose any.
    const char* script =
        "HKCR { P = s 'D' { CLSID = s '{C}' } NoRemove CLSID { ForceRemove '{C}' = s 'D' "
        "{ ForceRemove Programmable InprocServer32 = s 'm' { val ThreadingModel = s 'Both' } } } }";
    ASSERT_HR(S_OK, registrar.StringRegister(script));
    const std::string once = store.Text();
    ASSERT_HR(S_OK, registrar.StringRegister(script));
    EXPECT_EQ(once, store.Text());
}

TEST(Registrar, refuses_a_malformed_script_writing_nothing) {
    for (const char* script : kMalformed) {
        SCOPED_TRACE(script);
        CRegistryStoreScope store;
        // Gives the store a key of its own, so that clearing or rewriting the file would show as
        // well as adding to it.
        store.Write(std::string(kHeader) + "\n[Existing]\n");
        const std::string before = store.Text();
        CRegistrar registrar;
        EXPECT_HR(DISP_E_EXCEPTION, registrar.StringRegister(script));
        // Unregistering must refuse the same scripts; acting on the part before the mistake would
        // remove keys and then fail.
        EXPECT_HR(DISP_E_EXCEPTION, registrar.StringUnregister(script));
        EXPECT_EQ(before, store.Text());
    }
}

}  // namespace
