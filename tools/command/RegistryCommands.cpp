/*
 * Runs the regsvr and registry commands on the registry store. RunRegistryCommand picks the
 * command from the second argument and answers a request for help before it judges the other
 * arguments. For regsvr, the parsed options lead to loading the module and calling its own entry
 * point; this code then reports the status that comes back. Listing and removal both open the
 * CLSID key through OpenClasses, collect the class identifiers and look up each class's values by
 * path under HKEY_CLASSES_ROOT. Explain turns a failed status from either command into words.
 */
#include "tools/command/RegistryCommands.h"

#include "platform/Utf8Text.h"
#include "platform/Library.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "tools/command/ExitStatus.h"
#include "tools/flight/ComponentHost.h"

#include <filesystem>
#include <sstream>
#include <vector>

namespace {

constexpr char kRegsvrHelp[] =
    "Usage: duvovo regsvr [-u] MODULE\n"
    "\n"
    "Registers the classes of an in-process server module (a shared library exporting\n"
    "DllRegisterServer) in the registry store, so that hosts create them by ProgID.\n"
    "\n"
    "  -u, --unregister  remove the module's entries instead (DllUnregisterServer)\n"
    "\n"
    "The store is the file that DADUVOVO_REGISTRY names, else\n"
    "$XDG_DATA_HOME/DADuvovo/registry.txt (~/.local/share/DADuvovo/registry.txt).\n";

constexpr char kRegistryHelp[] =
    "Usage: duvovo registry [--remove-missing]\n"
    "\n"
    "Lists the classes in the registry store: class identifier, ProgID, threading model\n"
    "and the module that serves them.\n"
    "\n"
    "  --remove-missing  remove the classes whose module file no longer exists, with their\n"
    "                    ProgIDs (regsvr -u cannot, having no module to load)\n";

using EntryPoint = HRESULT (*)();

std::string Utf8(const std::u16string& text) { return Utf8FromUtf16(text); }

// Why the store itself cannot be used, whatever the command; empty for other statuses.
std::string StoreProblem(DWORD status) {
    const std::string store = RegistryStorePath();
    if (status == ERROR_INVALID_SECURITY_DESCR)
        return "the registry store " + store +
               " may be written by other users, who could make it name any module; it is not "
               "used (chmod o-w " +
               store + ")";
    return "";
}

// What a failed registration's status means for the user.
std::string Explain(HRESULT hr) {
    const std::string store = RegistryStorePath();
    // Entry points return HRESULTs, so each Win32 code is compared in its wrapped form:
    // ERROR_ACCESS_DENIED, 5, arrives as 0x80070005. A caller that holds a plain registry status
    // must wrap it first, as RunRemoveMissing does.
    if (hr == HRESULT_FROM_WIN32(ERROR_INVALID_SECURITY_DESCR))
        return StoreProblem(ERROR_INVALID_SECURITY_DESCR);
    if (hr == HRESULT_FROM_WIN32(ERROR_BADDB))
        return "the registry store " + store + " is not one; it was left as it is";
    if (hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        return "the folder of the registry store " + store + " does not exist";
    if (hr == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED))
        return "the registry store " + store + " cannot be written";
    if (hr == HRESULT_FROM_WIN32(ERROR_DISK_FULL)) return "the disk is full";
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE))
        return "the registry store " + store +
               " would pass the file-size limit of this process (ulimit -f); it was left as it is";
    if (hr == HRESULT_FROM_WIN32(ERROR_TOO_MANY_LINKS))
        return "the registry store " + store +
               " has other hard links, so it could only be changed in place, where a reader or "
               "a crash could find it half-written; it was left as it is (name it through a "
               "symbolic link instead)";
    if (hr == HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED))
        return "the registry store " + store + " could not be written";
    return "status " + StatusText(hr);
}

struct RegsvrOptions {
    bool unregister = false;
    // Empty until a MODULE is seen; ParseRegsvr relies on that to detect both a second one and
    // none at all.
    std::string module;
};

// Empty when the arguments are fine; else the usage error.
std::string ParseRegsvr(const std::vector<std::string>& arguments, RegsvrOptions* options) {
    // The first two words are the program's name and the command. Options may stand on either side
    // of MODULE, so regsvr -u a.so and regsvr a.so -u give the same result. A lone - is taken as a
    // module name, not as an option.
    for (size_t i = 2; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "-u" || word == "--unregister") {
            options->unregister = true;
        } else if (!word.empty() && word[0] == '-' && word != "-") {
            return "regsvr: unknown option " + word;
        } else if (!options->module.empty()) {
            return "regsvr: one MODULE only";
        } else {
            options->module = word;
        }
    }
    return options->module.empty() ? "regsvr: MODULE is required" : "";
}

// A module file the user names is loaded from that file, also from the current folder;
// only a bare name that is no file is searched for on the library path.
std::u16string ModuleToLoad(const std::string& module) {
    std::error_code error;
    // A file in the current folder gets ./ in front, so that its name holds a slash and is read as
    // a path: a.so becomes ./a.so, while lib/a.so stays as it is. With the error_code overload a
    // failed check counts as no file instead of throwing.
    if (module.find('/') == std::string::npos && std::filesystem::is_regular_file(module, error))
        return Utf16FromUtf8("./" + module);
    return Utf16FromUtf8(module);
}

int RunRegsvr(const RegsvrOptions& options, std::ostream& out, std::ostream& errors) {
    // The registry keeps module paths as text: a path that is not text cannot be loaded or
    // recorded, whether or not the file exists.
    std::u16string checked;
    // Only the success of this conversion matters; ModuleToLoad converts the path again for
    // loading.
    if (!Utf16FromUtf8(options.module, &checked, true)) {
        errors << "duvovo: cannot load " << options.module << ": its path is not valid UTF-8\n";
        return kExitBadInput;
    }
    const HMODULE module = LoadLibraryW(ModuleToLoad(options.module).c_str());
    if (module == nullptr) {
        errors << "duvovo: cannot load " << options.module << ": "
               << (GetLastError() == ERROR_MOD_NOT_FOUND ? "no such module"
                                                         : "not a loadable module")
               << '\n';
        return kExitBadInput;
    }
    const char* entry = options.unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const auto call = reinterpret_cast<EntryPoint>(GetProcAddress(module, entry));
    // The failures below set the status instead of returning, so that each of them still reaches
    // FreeLibrary.
    int status = kExitSuccess;
    if (call == nullptr) {
        errors << "duvovo: " << options.module << " has no " << entry << " entry point\n";
        status = kExitBadInput;
    } else if (const HRESULT hr = call(); FAILED(hr)) {
        errors << "duvovo: " << entry << " in " << options.module << " failed: " << Explain(hr)
               << '\n';
        status = kExitRegistryFailed;
    } else {
        out << (options.unregister ? "Unregistered " : "Registered ") << options.module
            << (options.unregister ? " from " : " in ") << RegistryStorePath() << '\n';
    }
    // The module must stay loaded until its entry point has returned, because the call runs code
    // inside it.
    FreeLibrary(module);
    return status;
}

// A null name reads the key's default value. Every failure gives an empty string, so callers
// cannot tell an absent key or value from an empty one.
std::u16string ValueOf(const std::u16string& key, const char16_t* name = nullptr) {
    std::u16string value;
    if (ReadRegistryString(HKEY_CLASSES_ROOT, key.c_str(), name, &value) != ERROR_SUCCESS)
        return u"";
    return value;
}

std::vector<std::u16string> ClassIdentifiers(HKEY classes) {
    std::vector<std::u16string> identifiers;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
        // RegEnumKeyExW takes the buffer's size here and writes back the name's length without its
        // terminator, so the count must be set again for each key; otherwise a short name would
        // shrink the space offered to the next one. Key names have at most 255 characters, so 256
        // holds a name and its terminator.
        DWORD chars = 256;
        if (RegEnumKeyExW(classes, i, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        identifiers.emplace_back(name, chars);
    }
    return identifiers;
}

// Whether the store itself cannot be used (the opening reported why).
bool StoreRefused(LSTATUS opened) {
    // These are the statuses for which OpenClasses writes a message, so its callers can return
    // without adding one. A status added to one function belongs in the other too.
    return opened == static_cast<LSTATUS>(ERROR_BADDB) ||
           opened == static_cast<LSTATUS>(ERROR_INVALID_SECURITY_DESCR);
}

// Opens the class keys for reading; a store that cannot be used is reported to `errors`.
LSTATUS OpenClasses(HKEY* classes, std::ostream& errors) {
    // The caller must close the key when this succeeds. A store without a CLSID key yields
    // ERROR_FILE_NOT_FOUND and no message, which leaves the caller to decide what that means.
    const LSTATUS opened = RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, classes);
    if (opened == static_cast<LSTATUS>(ERROR_BADDB))
        errors << "duvovo: the registry store " << RegistryStorePath() << " is not one\n";
    else if (const std::string problem = StoreProblem(static_cast<DWORD>(opened)); !problem.empty())
        errors << "duvovo: " << problem << '\n';
    return opened;
}

int RunList(std::ostream& out, std::ostream& errors) {
    const std::string store = RegistryStorePath();
    HKEY classes = nullptr;
    const LSTATUS opened = OpenClasses(&classes, errors);
    if (StoreRefused(opened)) return kExitBadInput;
    out << "Registry store  " << store << "\n";
    if (opened != ERROR_SUCCESS) {
        out << "No classes are registered.\n";
        // Without a CLSID key nothing has been registered, which is a valid answer; any other
        // failure to open gives an error status.
        return opened == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND) ? kExitSuccess : kExitBadInput;
    }
    // The entries are gathered here first because the number of classes is printed above them.
    std::ostringstream listing;
    int count = 0;
    for (const std::u16string& clsid : ClassIdentifiers(classes)) {
        const std::u16string key = u"CLSID\\" + clsid;
        const std::string module = Utf8(ValueOf(key + u"\\InprocServer32"));
        std::error_code error;
        // A class with no module path recorded is not marked as missing, as there is no file to
        // look for.
        const bool present = module.empty() || std::filesystem::exists(module, error);
        listing << '\n'
                << Utf8(clsid) << "  " << Utf8(ValueOf(key)) << '\n'
                << "  ProgID     " << Utf8(ValueOf(key + u"\\ProgID")) << " ("
                << Utf8(ValueOf(key + u"\\VersionIndependentProgID")) << ")\n"
                << "  threading  " << Utf8(ValueOf(key + u"\\InprocServer32", u"ThreadingModel"))
                << '\n'
                << "  module     " << module << (present ? "" : " (missing)") << '\n';
        ++count;
    }
    RegCloseKey(classes);
    if (count == 0) {
        out << "No classes are registered.\n";
        return kExitSuccess;
    }
    out << "Classes         " << count << '\n' << listing.str();
    return kExitSuccess;
}

// A class's module is missing when its registered path, which registration makes absolute,
// names no file; a bare name found on the library path is never taken for missing.
bool ModuleIsMissing(const std::string& module) {
    std::error_code error;
    // For an absent file, exists returns false and leaves error clear; when it cannot find out, it
    // also returns false but sets error. The last test therefore keeps a class whose file could
    // not be checked, and it must come after the call that fills error.
    return !module.empty() && module[0] == '/' && !std::filesystem::exists(module, error) && !error;
}

// Removes a class's key and the ProgIDs it names, where they still name this class.
LSTATUS RemoveClass(const std::u16string& clsid) {
    const std::u16string key = u"CLSID\\" + clsid;
    // The ProgIDs go before the class's key, since that key is what names them: if one cannot be
    // deleted, the key is still there and a later run can find them again.
    for (const char16_t* progIdKey : {u"\\ProgID", u"\\VersionIndependentProgID"}) {
        const std::u16string progId = ValueOf(key + progIdKey);
        // A ProgID that now belongs to another class holds that class's identifier and is left
        // alone. When both values name the same ProgID, the second pass finds it gone and skips
        // it.
        if (!progId.empty() && ValueOf(progId + u"\\CLSID") == clsid)
            if (const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
                status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
                return status;
    }
    return RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
}

int RunRemoveMissing(std::ostream& out, std::ostream& errors) {
    const std::string store = RegistryStorePath();
    HKEY classes = nullptr;
    const LSTATUS opened = OpenClasses(&classes, errors);
    if (StoreRefused(opened)) return kExitBadInput;
    std::vector<std::u16string> identifiers;
    if (opened == ERROR_SUCCESS) {
        // The identifiers are copied before anything is removed, because enumeration goes by
        // index: deleting the key at index 0 during the loop could move the next key into its
        // place, and index 1 would then pass over it.
        identifiers = ClassIdentifiers(classes);
        RegCloseKey(classes);
    }
    int removed = 0;
    for (const std::u16string& clsid : identifiers) {
        const std::u16string key = u"CLSID\\" + clsid;
        const std::string module = Utf8(ValueOf(key + u"\\InprocServer32"));
        if (!ModuleIsMissing(module)) continue;
        // Read before the removal, which deletes the key that holds the name.
        const std::string name = Utf8(ValueOf(key));
        // The first failure ends the run; classes removed before it stay removed and have already
        // been reported.
        if (const LSTATUS status = RemoveClass(clsid); status != ERROR_SUCCESS) {
            errors << "duvovo: cannot remove " << Utf8(clsid) << " from " << store << ": "
                   << Explain(HRESULT_FROM_WIN32(static_cast<DWORD>(status))) << '\n';
            return kExitRegistryFailed;
        }
        out << "Removed " << Utf8(clsid) << "  " << name << " (" << module << " is missing)\n";
        ++removed;
    }
    if (removed == 0)
        out << "No class in " << store << " names a missing module.\n";
    else
        out << "Removed " << removed << (removed == 1 ? " class" : " classes") << " from " << store
            << '\n';
    return kExitSuccess;
}

bool AsksForHelp(const std::vector<std::string>& arguments) {
    // Help counts anywhere after the command's name, so it wins over a wrong option beside it.
    for (size_t i = 2; i < arguments.size(); ++i)
        if (arguments[i] == "--help" || arguments[i] == "-h") return true;
    return false;
}

}  // namespace

std::optional<int> RunRegistryCommand(const std::vector<std::string>& arguments, std::ostream& out,
                                      std::ostream& errors) {
    if (arguments.size() < 2 || (arguments[1] != "regsvr" && arguments[1] != "registry"))
        return std::nullopt;
    const bool regsvr = arguments[1] == "regsvr";
    if (AsksForHelp(arguments)) {
        out << (regsvr ? kRegsvrHelp : kRegistryHelp);
        return kExitSuccess;
    }
    if (!regsvr) {
        // The option must be the sole argument: given twice it makes four arguments, which falls
        // through to the usage error.
        if (arguments.size() == 3 && arguments[2] == "--remove-missing")
            return RunRemoveMissing(out, errors);
        if (arguments.size() > 2) {
            errors << "duvovo: registry takes no arguments but --remove-missing "
                      "(see duvovo registry --help)\n";
            return kExitUsage;
        }
        return RunList(out, errors);
    }
    RegsvrOptions options;
    if (const std::string usage = ParseRegsvr(arguments, &options); !usage.empty()) {
        errors << "duvovo: " << usage << " (see duvovo regsvr --help)\n";
        return kExitUsage;
    }
    return RunRegsvr(options, out, errors);
}
