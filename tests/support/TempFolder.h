// A fresh folder under the system's temporary folder, removed with all it holds.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

class CTempFolder {
public:
    CTempFolder() {
#if defined(_WIN32)
        // No mkdtemp there: a random name, taken only if nobody had it.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("duvovo-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate.string();
        }
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "duvovo-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
#endif
    }
    ~CTempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    bool Exists() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};
