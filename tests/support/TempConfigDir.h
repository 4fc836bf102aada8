#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A fresh configuration directory for one test, removed with everything in it
// when the object goes out of scope.
class TempConfigDir
{
public:
    TempConfigDir();
    ~TempConfigDir();
    TempConfigDir(const TempConfigDir&)            = delete;
    TempConfigDir& operator=(const TempConfigDir&) = delete;

    const std::filesystem::path& Path() const { return root; }
    std::filesystem::path        File(const std::string& name) const { return root / name; }

    // Writes (creating parent directories) or reads a file relative to the directory.
    void                       WriteFile(const std::string& name, const std::string& text) const;
    std::optional<std::string> ReadFile(const std::string& name) const;
    bool                       Exists(const std::string& name) const;

private:
    std::filesystem::path root;
};
