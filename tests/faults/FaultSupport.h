// What the allocation-failure scenarios share: creation that reports its status, the bytes
// of files, and the statuses that stand for running out of memory.
#pragma once

#include "DADuvovo.h"
#include "platform/ComPtr.h"
#include "support/ComTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Creates a class of the module for interface I through its factory: the factory's status.
template <class I>
HRESULT CreateObject(REFCLSID clsid, ComPtr<I>* object) {
    ComPtr<IClassFactory> factory;
    const HRESULT hr =
        DllGetClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddress());
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, IidOf<I>(), object->ReleaseAndGetVoidAddress());
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in a folder, sorted.
inline std::string FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names) listing += name + "\n";
    return listing;
}

// Temporary folders on a memory file system where there is one, so that the many runs'
// flushes cost nothing.
inline void PreferMemoryTemporaryFolder() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
}
