// Points the registry store at a file of a fresh temporary folder for the scope's life, so
// that a test never reads or writes the user's store; the previous setting comes back after.
#pragma once

#include "platform/RegistryStore.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

class CRegistryStoreScope {
public:
    CRegistryStoreScope() : path_(folder_ / "registry.txt") {
        if (const char* previous = std::getenv(kRegistryStoreVariable)) previous_ = previous;
        setenv(kRegistryStoreVariable, path_.c_str(), 1);
    }
    ~CRegistryStoreScope() {
        if (previous_) {
            setenv(kRegistryStoreVariable, previous_->c_str(), 1);
        } else {
            unsetenv(kRegistryStoreVariable);
        }
    }
    CRegistryStoreScope(const CRegistryStoreScope&) = delete;
    CRegistryStoreScope& operator=(const CRegistryStoreScope&) = delete;

    const CTempFolder& Folder() const { return folder_; }
    const std::string& Path() const { return path_; }

    // The store file's bytes; empty when there is none.
    std::string Text() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& text) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    }

private:
    CTempFolder folder_;
    std::string path_;
    std::optional<std::string> previous_;
};
