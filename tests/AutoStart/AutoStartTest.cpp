#include "AutoStart.h"

#include "ScopedEnv.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

namespace
{

class AutoStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.Set("XDG_CONFIG_HOME", dir.File("config").string());
        env.Set("HOME", dir.File("home").string());
    }

    static AutoStartInfo Info(const std::string& path, const std::string& args)
    {
        return {path, args, "Lumivex 3.0.3, for controlling RGB lighting.", "Lumivex", "Utility;"};
    }

    // The value of `key` in the entry file, the first line that has it.
    std::string Value(const std::string& key)
    {
        std::string text = dir.ReadFile("config/autostart/Lumivex.desktop").value_or("");
        size_t      pos  = text.find("\n" + key + "=");
        if(pos == std::string::npos)
        {
            return "<missing>";
        }
        pos += key.size() + 2;
        return text.substr(pos, text.find('\n', pos) - pos);
    }

    TempConfigDir dir;
    ScopedEnv     env;
};

TEST_F(AutoStartTest, EnableCheckDisable)
{
    AutoStart autostart("Lumivex");
    EXPECT_EQ(autostart.GetAutoStartFile(), dir.File("config/autostart/Lumivex.desktop").string());
    EXPECT_FALSE(autostart.IsAutoStartEnabled());
    EXPECT_TRUE(autostart.DisableAutoStart()) << "nothing to remove is success";

    ASSERT_TRUE(autostart.EnableAutoStart(Info("/usr/bin/Lumivex", "--startminimized")));
    ASSERT_TRUE(autostart.EnableAutoStart(Info("/usr/bin/Lumivex", "--server")));
    EXPECT_TRUE(autostart.IsAutoStartEnabled());
    EXPECT_EQ(dir.ReadFile("config/autostart/Lumivex.desktop"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Lumivex\n"
              "Comment=Lumivex 3.0.3, for controlling RGB lighting.\n"
              "Icon=Lumivex\n"
              "Exec=/usr/bin/Lumivex --server\n"
              "Terminal=false\n"
              "Categories=Utility;\n");

    EXPECT_TRUE(autostart.DisableAutoStart());
    EXPECT_FALSE(autostart.IsAutoStartEnabled());
    EXPECT_FALSE(dir.Exists("config/autostart/Lumivex.desktop"));
}

TEST_F(AutoStartTest, HandPlacedEntryCountsAsEnabled)
{
    dir.WriteFile("config/autostart/Lumivex.desktop", "anything");
    EXPECT_TRUE(AutoStart("Lumivex").IsAutoStartEnabled());
}

TEST_F(AutoStartTest, ExecLineQuoting)
{
    struct Case
    {
        const char* path;
        const char* args;
        const char* exec;   // as written in the file
    };
    const Case cases[] = {
        {"/usr/bin/Lumivex", "", "/usr/bin/Lumivex"},
        {"/opt/My Apps/Lumivex", "--startminimized", "\"/opt/My Apps/Lumivex\" --startminimized"},
        {"/opt/a\"b$c`d/Lumivex", "", "\"/opt/a\\\\\"b\\\\$c\\\\`d/Lumivex\""},
        {"/opt/back\\slash/Lumivex", "", "\"/opt/back\\\\\\\\slash/Lumivex\""},
        {"/opt/100%/Lumivex", "", "/opt/100%%/Lumivex"},
        {"/opt/it's/Lumivex", "", "\"/opt/it's/Lumivex\""},
        {"/opt/x;y&z|w/Lumivex", "", "\"/opt/x;y&z|w/Lumivex\""},
        {"/usr/bin/Lumivex", "--profile \"My Profile\" --server", "/usr/bin/Lumivex --profile \"My Profile\" --server"},
        {"/usr/bin/Lumivex", "--color %u", "/usr/bin/Lumivex --color %%u"},
        {"/usr/bin/Lumivex", "--profile \"\"", "/usr/bin/Lumivex --profile \"\""},
        {"/opt/tab\there/Lumivex", "", "\"/opt/tab\\there/Lumivex\""},
    };
    AutoStart autostart("Lumivex");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.path + std::string(" | ") + c.args);
        ASSERT_TRUE(autostart.EnableAutoStart(Info(c.path, c.args)));
        EXPECT_EQ(Value("Exec"), c.exec);
    }
}

TEST_F(AutoStartTest, AutostartDirectoryFromEnvironment)
{
    struct Case
    {
        const char* name;
        const char* xdg_config_home;   // below the temp dir, or as given when `relative`
        bool        relative;
        const char* home;
        const char* expected;          // below the temp dir; empty: no path
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "config", false, "home", "config/autostart/Lumivex.desktop"},
        {"unset XDG_CONFIG_HOME", nullptr, false, "home", "home/.config/autostart/Lumivex.desktop"},
        {"relative XDG_CONFIG_HOME is ignored", "relative/dir", true, "home", "home/.config/autostart/Lumivex.desktop"},
        {"neither", nullptr, false, nullptr, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedEnv   local;
        std::string xdg  = c.xdg_config_home ? (c.relative ? c.xdg_config_home : dir.File(c.xdg_config_home).string()) : "";
        std::string home = c.home ? dir.File(c.home).string() : "";
        local.Set("XDG_CONFIG_HOME", c.xdg_config_home ? xdg.c_str() : nullptr);
        local.Set("HOME", c.home ? home.c_str() : nullptr);
        AutoStart autostart("Lumivex");
        if(c.expected[0] == '\0')
        {
            EXPECT_EQ(autostart.GetAutoStartFile(), "");
            EXPECT_FALSE(autostart.EnableAutoStart(Info("/usr/bin/Lumivex", "")));
            EXPECT_FALSE(autostart.DisableAutoStart());
            EXPECT_FALSE(autostart.IsAutoStartEnabled());
            continue;
        }
        EXPECT_EQ(autostart.GetAutoStartFile(), dir.File(c.expected).string());
        EXPECT_TRUE(autostart.EnableAutoStart(Info("/usr/bin/Lumivex", "")));
        EXPECT_TRUE(dir.Exists(c.expected));
    }
}

TEST_F(AutoStartTest, ExePathIsThisProgram)
{
    AutoStart   autostart("Lumivex");
    std::string path = autostart.GetExePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(std::filesystem::path(path).filename(), "lumivex_tests");
}

}
