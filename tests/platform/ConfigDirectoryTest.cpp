/*
 * Checks the order in which ConfigDirectory::Choose settles on a directory, using a temporary tree
 * and an Environment filled in by hand. A given path comes first, then config beside the
 * executable if it is usable, then Lumivex under an absolute XDG_CONFIG_HOME, and last Lumivex
 * under .config in the home directory. Only the second of these is expected to set
 * beside_executable.
 */
#include "platform/ConfigDirectory.h"

#include "TempConfigDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(ConfigDirectoryTest, ChoosesGivenThenBesideExecutableThenUserDirectory)
{
    TempConfigDir tmp;
    tmp.WriteFile("blocker", "a file where a directory would be");
    tmp.WriteFile("portable/config", "config is a file here");
    // Gives the second row a real executable directory. The test itself doesn't create mine, xdg
    // or home, yet the rows naming them still expect those paths to be chosen.
    fs::create_directories(tmp.File("bin"));

    struct Case
    {
        const char* label;
        fs::path    given;
        fs::path    exe_dir;
        std::string xdg;
        std::string home;
        fs::path    expected;
        bool        beside;
    };
    const fs::path root = tmp.Path();
    const Case     cases[] = {
        {"given wins", root / "mine", root / "bin", (root / "xdg").string(), "", root / "mine", false},
        {"writable beside the executable", "", root / "bin", (root / "xdg").string(), "", root / "bin" / "config", true},
        // Nothing can be created under a regular file, not even by root.
        {"unwritable executable directory", "", root / "blocker" / "bin", (root / "xdg").string(), "",
         root / "xdg" / "Lumivex", false},
        {"config beside the executable is a file", "", root / "portable", (root / "xdg").string(), "",
         root / "xdg" / "Lumivex", false},
        {"no XDG_CONFIG_HOME", "", "", "", (root / "home").string(), root / "home" / ".config" / "Lumivex", false},
        {"relative XDG_CONFIG_HOME is ignored", "", "", "relative/dir", (root / "home").string(),
         root / "home" / ".config" / "Lumivex", false},
    };
    for(const Case& c : cases)
    {
        ConfigDirectory::Environment env{c.exe_dir, c.xdg, c.home};
        ConfigDirectory::Choice      choice = ConfigDirectory::Choose(c.given, env);
        EXPECT_EQ(choice.directory, c.expected) << c.label;
        EXPECT_EQ(choice.beside_executable, c.beside) << c.label;
    }
}
