// `duvovo regsvr` and `duvovo registry` run as a user runs them, on a store of the test's.
#include "ToolProcess.h"

#include "support/FileSizeLimit.h"
#include "support/RegistryStoreScope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the regsvr and registry commands through RunTool and compares exit status, output and
// error text with what is expected. A test that needs a store opens with its own
// CRegistryStoreScope, and its later runs build on what the earlier ones left there, so their
// order matters. The scope's Write and Text plant and read the store's contents without the tool,
// which shows whether a refused command changed anything. Status 2 marks an unusable command line,
// 4 a failed DllRegisterServer, and 1 the other failures.
const std::string kModule = DADUVOVO_LIBRARY;

TEST(RegistryCommands, register_list_and_unregister_a_module) {
    CRegistryStoreScope store;
    ToolRun run = RunTool({"regsvr", kModule});
    ASSERT_EQ(0, run.status) << run.err;
    // regsvr echoes the module path as it was given; the listing below prints the resolved one.
    EXPECT_EQ("Registered " + kModule + " in " + store.Path() + "\n", run.out);

    run = RunTool({"registry"});
    ASSERT_EQ(0, run.status) << run.err;
    // One module registers six classes; the loop below looks at three of them in full.
    EXPECT_NE(std::string::npos, run.out.find("Classes         6\n")) << run.out;
    // canonical resolves symbolic links and relative parts, so the expected text holds even where
    // the build names the library through a link.
    const std::string realModule = std::filesystem::canonical(kModule).string();
    // Each entry is joined to its module line and searched for as one run of text, so a right path
    // under the wrong class does not pass.
    for (const std::string entry : {
             "\n{29E0F691-E9F8-467B-9F12-0E9DAA98C7EA}  FlyMotion Class\n"
             "  ProgID     DADuvovo.FlyMotion.1 (DADuvovo.FlyMotion)\n"
             "  threading  Both\n",
             "\n{9D914B32-3DB3-48FA-B713-E74C1F9BD001}  FlyRoute Class\n"
             "  ProgID     DADuvovo.FlyRoute.1 (DADuvovo.FlyRoute)\n"
             "  threading  Apartment\n",
             "\n{B0C77283-CFA2-4067-AC72-D12F45A52A3B}  FreeFlySegment Class\n"
             "  ProgID     Tamrik3D.FreeFlySegment.1 (Tamrik3D.FreeFlySegment)\n"
             "  threading  Both\n",
         })
        EXPECT_NE(std::string::npos, run.out.find(entry + "  module     " + realModule + "\n"))
            << run.out;

    // A module that has gone is marked.
    const std::string gone = store.Folder() / "gone.so";
    // The copy carries the same class ids as the original, so registering it replaces the module
    // path those classes had.
    std::filesystem::copy_file(kModule, gone);
    // The copy has to be registered before it is deleted, since regsvr loads the module to
    // register it.
    ASSERT_EQ(0, RunTool({"regsvr", gone}).status);
    std::filesystem::remove(gone);
    run = RunTool({"registry"});
    EXPECT_NE(std::string::npos, run.out.find("  module     " + gone + " (missing)\n")) << run.out;
    // Points the classes back at the original, so that the store names kModule again before it is
    // asked to unregister them.
    ASSERT_EQ(0, RunTool({"regsvr", kModule}).status);

    run = RunTool({"regsvr", "-u", kModule});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ("Unregistered " + kModule + " from " + store.Path() + "\n", run.out);
    run = RunTool({"registry"});
    EXPECT_EQ(0, run.status);
    // Unregistering the last classes leaves something the listing still accepts: an empty store is
    // a normal answer with status 0, not an error.
    EXPECT_EQ("Registry store  " + store.Path() + "\nNo classes are registered.\n", run.out);
}

// regsvr -u cannot remove what a module that has gone registered, having nothing to load.
TEST(RegistryCommands, remove_the_classes_whose_module_is_missing_and_nothing_else) {
    CRegistryStoreScope store;
    ASSERT_EQ(0, RunTool({"regsvr", kModule}).status);
    // First the case with nothing to do: the module exists, so the command succeeds and says so.
    ToolRun run = RunTool({"registry", "--remove-missing"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("No class in " + store.Path() + " names a missing module.\n", run.out);

    // The motion's class as a copy of the module registered it, the copy since deleted.
    const std::string gone = store.Folder() / "gone.so";
    // The pattern stops just after the opening quote of the key's default value, so the match's
    // end is where the module path starts.
    const std::string motion =
        "[CLSID\\{29E0F691-E9F8-467B-9F12-0E9DAA98C7EA}\\InprocServer32]\n@=\"";
    std::string text = store.Text();
    const size_t at = text.find(motion);
    // Without this stop, npos plus the pattern's length would wrap round to a small position and
    // the wrong text would be replaced.
    ASSERT_NE(std::string::npos, at) << text;
    const size_t value = at + motion.size();
    // The second argument is a length, the closing quote's position less the start: a value from
    // 100 with its quote at 130 replaces 30 characters. Only this class gets the path of a file
    // that does not exist; the others keep theirs.
    text.replace(value, text.find('"', value) - value, gone);
    store.Write(text);

    run = RunTool({"registry", "--remove-missing"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("Removed {29E0F691-E9F8-467B-9F12-0E9DAA98C7EA}  FlyMotion Class (" + gone +
                  " is missing)\nRemoved 1 class from " + store.Path() + "\n",
              run.out);
    const std::string left = store.Text();
    // Searched without braces or key name, so a mention left anywhere in the store fails, not just
    // the CLSID key.
    EXPECT_EQ(std::string::npos, left.find("29E0F691")) << left;
    // The pattern has no closing bracket, so it catches both DADuvovo.FlyMotion and
    // DADuvovo.FlyMotion.1.
    EXPECT_EQ(std::string::npos, left.find("[DADuvovo.FlyMotion")) << "its ProgIDs go too";
    EXPECT_NE(std::string::npos, left.find("[DADuvovo.FlyRoute.1]")) << left;
    // Six classes less the one removed.
    run = RunTool({"registry"});
    EXPECT_NE(std::string::npos, run.out.find("Classes         5\n")) << run.out;
}

TEST(RegistryCommands, refuse_what_they_cannot_do_with_one_line) {
    CRegistryStoreScope store;
    // An existing file with a library's suffix, which tells "not a loadable module" apart from "no
    // such module".
    const std::string text = store.Folder() / "notes.so";
    std::ofstream(text) << "not a module\n";
    // The message is the whole of standard error, so an extra line fails the case too.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } kCases[] = {
        {{"regsvr"}, 2, "duvovo: regsvr: MODULE is required (see duvovo regsvr --help)\n"},
        {{"regsvr", "--all", kModule},
         2,
         "duvovo: regsvr: unknown option --all (see duvovo regsvr --help)\n"},
        {{"regsvr", kModule, kModule},
         2,
         "duvovo: regsvr: one MODULE only (see duvovo regsvr --help)\n"},
        {{"registry", "CLSID"},
         2,
         "duvovo: registry takes no arguments but --remove-missing (see duvovo registry --help)\n"},
        {{"registry", "--remove-missing", "CLSID"},
         2,
         "duvovo: registry takes no arguments but --remove-missing (see duvovo registry --help)\n"},
        {{"regsvr", "libNoSuchModule.so"},
         1,
         "duvovo: cannot load libNoSuchModule.so: no such module\n"},
        {{"regsvr", text}, 1, "duvovo: cannot load " + text + ": not a loadable module\n"},
        {{"regsvr", DAPLATFORM_LIBRARY},
         1,
         std::string("duvovo: ") + DAPLATFORM_LIBRARY + " has no DllRegisterServer entry point\n"},
    };
    // The eight cases share one store and none may write to it, so it is checked once after the
    // loop.
    for (const auto& c : kCases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(c.status, run.status) << c.message;
        EXPECT_EQ(c.message, run.err);
        EXPECT_EQ("", run.out) << c.message;
    }
    EXPECT_EQ("", store.Text()) << "nothing was registered";

    // A store that is not one is reported and kept.
    store.Write("my notes\n");
    // The same bad store gives 4 here, where the module's DllRegisterServer reports the failure,
    // and 1 below, where the listing reads the store itself.
    ToolRun run = RunTool({"regsvr", kModule});
    EXPECT_EQ(4, run.status);
    EXPECT_EQ("duvovo: DllRegisterServer in " + kModule + " failed: the registry store " +
                  store.Path() + " is not one; it was left as it is\n",
              run.err);
    run = RunTool({"registry"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("duvovo: the registry store " + store.Path() + " is not one\n", run.err);
    EXPECT_EQ("my notes\n", store.Text());
}

TEST(RegistryCommands, say_what_keeps_a_store_or_a_module_from_use) {
    CRegistryStoreScope store;
    // A valid store with a key of its own, so that a rewrite by a refused command would show.
    const std::string original = "DADuvovo registry 1\n[Kept]\n";
    const std::string failed = "duvovo: DllRegisterServer in " + kModule + " failed: ";
    const std::string other = store.Folder() / "other-name.txt";
    // The byte FF occurs in no valid UTF-8 text. The escape ends there because the next letter, o,
    // is not a hexadecimal digit.
    const std::string oddModule = store.Folder() / "lib\xFFodd.so";
    // A true copy of the module, so that its name is the only thing wrong with it.
    std::filesystem::copy_file(kModule, oddModule);
    const struct {
        const char* what;
        // Both run while the locals they capture by reference are alive; undo takes back what
        // prepare did, so the next case starts from an ordinary store.
        std::function<void()> prepare, undo;
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } kCases[] = {
        {"a store with another hard link",
         [&] { ASSERT_EQ(0, link(store.Path().c_str(), other.c_str())); },
         [&] { std::filesystem::remove(other); },
         {"regsvr", kModule},
         4,
         failed + "the registry store " + store.Path() +
             " has other hard links, so it could only be changed in place, where a reader or "
             "a crash could find it half-written; it was left as it is (name it through a "
             "symbolic link instead)\n"},
        {"a store others may write",
         [&] { chmod(store.Path().c_str(), 0666); },
         [&] { chmod(store.Path().c_str(), 0644); },
         {"regsvr", kModule},
         4,
         failed + "the registry store " + store.Path() +
             " may be written by other users, who could make it name any module; it is not "
             "used (chmod o-w " +
             store.Path() + ")\n"},
        {"listing a store others may write",
         [&] { chmod(store.Path().c_str(), 0666); },
         [&] { chmod(store.Path().c_str(), 0644); },
         {"registry"},
         1,
         "duvovo: the registry store " + store.Path() +
             " may be written by other users, who could make it name any module; it is not "
             "used (chmod o-w " +
             store.Path() + ")\n"},
        {"a module path that is not UTF-8",
         [] {},
         [] {},
         {"regsvr", oddModule},
         1,
         "duvovo: cannot load " + oddModule + ": its path is not valid UTF-8\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The store is written before prepare, because a hard link or a change of mode needs an
        // existing file.
        store.Write(original);
        c.prepare();
        const ToolRun run = RunTool(c.arguments);
        // Undone before the checks, so a failed expectation cannot carry the link or the mode into
        // the next case.
        c.undo();
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.message, run.err);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(original, store.Text());
    }

    // Past the file-size limit, the new store cannot be written and the old one stays.
    store.Write(original);
    // Declared outside the block so that the result outlives the limit, which covers this one run
    // and not the checks after it.
    ToolRun run;
    {
        const CFileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        run = RunTool({"regsvr", kModule});
    }
    EXPECT_EQ(4, run.status);
    EXPECT_EQ(failed + "the registry store " + store.Path() +
                  " would pass the file-size limit of this process (ulimit -f); it was left as "
                  "it is\n",
              run.err);
    EXPECT_EQ(original, store.Text());
}

TEST(RegistryCommands, explain_themselves) {
    for (const char* command : {"regsvr", "registry"}) {
        const ToolRun run = RunTool({command, "--help"});
        EXPECT_EQ(0, run.status);
        // Position 0 means the usage line opens the output, with nothing printed before it.
        EXPECT_EQ(0u, run.out.find(std::string("Usage: duvovo ") + command)) << run.out;
    }
    const ToolRun run = RunTool({"--help"});
    EXPECT_NE(std::string::npos, run.out.find("regsvr [-u] MODULE")) << run.out;
}

}  // namespace
