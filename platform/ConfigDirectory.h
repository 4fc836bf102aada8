#pragma once

#include <filesystem>
#include <string>

// Where the program keeps its settings, profiles and logs when the command
// line names no directory: "config" beside the executable when that place is
// writable (a portable install), else the user's configuration directory.
namespace ConfigDirectory
{
constexpr const char* APPLICATION_DIRECTORY = "Lumivex";

struct Environment
{
    std::filesystem::path executable_directory;   // empty when unknown
    std::string           xdg_config_home;        // $XDG_CONFIG_HOME, empty when unset
    std::string           home;                   // $HOME (or the passwd entry), empty when unknown
};

struct Choice
{
    std::filesystem::path directory;
    bool                  beside_executable = false;
};

// This process: /proc/self/exe's directory and the environment.
Environment CurrentEnvironment();

// $XDG_CONFIG_HOME/Lumivex, or ~/.config/Lumivex when that variable is unset or
// not absolute; "./config" when neither is known.
std::filesystem::path UserDirectory(const Environment& env);

// `given` when not empty; else "config" beside the executable when it is (or
// can be made) writable; else the user directory. Creates nothing.
Choice Choose(const std::filesystem::path& given, const Environment& env);

// access(W_OK) and an actual file created and removed in the directory.
bool IsWritableDirectory(const std::filesystem::path& directory);
}
