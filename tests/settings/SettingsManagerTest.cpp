#include "SettingsManager.h"

#include "LogRecorder.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using json = nlohmann::json;

namespace
{

// Collects what the log prints while it lives (the log writes its lines to
// the console); keep the scope to the call under test.
class LogCapture
{
public:
    LogCapture()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        std::snprintf(name, sizeof(name), "%s", "/tmp/lumivex-log-XXXXXX");
        fd        = ::mkstemp(name);
        saved_out = ::dup(1);
        saved_err = ::dup(2);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
    }
    ~LogCapture() { Restore(); ::unlink(name); }

    std::string Text()
    {
        Restore();
        std::string text;
        char        buf[4096];
        ::lseek(fd, 0, SEEK_SET);
        for(ssize_t n; (n = ::read(fd, buf, sizeof(buf))) > 0;)
        {
            text.append(buf, static_cast<size_t>(n));
        }
        return text;
    }

private:
    void Restore()
    {
        if(saved_out < 0)
        {
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(saved_out, 1);
        ::dup2(saved_err, 2);
        ::close(saved_out);
        ::close(saved_err);
        saved_out = saved_err = -1;
    }

    char name[64];
    int  fd;
    int  saved_out;
    int  saved_err;
};

struct CallbackLog
{
    std::vector<unsigned int> codes;
    static void Record(void* arg, unsigned int code) { static_cast<CallbackLog*>(arg)->codes.push_back(code); }
};

const json INTEGER_A = {{"a", {{"type", "integer"}}}};

class SettingsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.LoadSettings(dir.File("Lumivex.json"));
        manager.RegisterSettingsManagerCallback(CallbackLog::Record, &calls);
    }

    TempConfigDir   dir;
    SettingsManager manager;
    CallbackLog     calls;
};

/*---------------------------------------------------------*\
| File round trip                                           |
\*---------------------------------------------------------*/

TEST_F(SettingsManagerTest, SaveWritesSortedFourSpaceJsonThatLoadsBack)
{
    manager.SetSettings("Zeta", {{"name", "Küche"}, {"count", 2}});
    manager.SetSettings("Alpha", {{"list", {1, 2}}, {"nested", {{"b", true}}}});
    ASSERT_TRUE(manager.SaveSettings());

    const std::string expected = "{\n"
                                 "    \"Alpha\": {\n"
                                 "        \"list\": [\n"
                                 "            1,\n"
                                 "            2\n"
                                 "        ],\n"
                                 "        \"nested\": {\n"
                                 "            \"b\": true\n"
                                 "        }\n"
                                 "    },\n"
                                 "    \"Zeta\": {\n"
                                 "        \"count\": 2,\n"
                                 "        \"name\": \"Küche\"\n"
                                 "    }\n"
                                 "}";
    EXPECT_EQ(dir.ReadFile("Lumivex.json"), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "temporary file left behind";

    SettingsManager reloaded;
    reloaded.LoadSettings(dir.File("Lumivex.json"));
    EXPECT_EQ(reloaded.GetSettings("Zeta"), manager.GetSettings("Zeta"));
    EXPECT_EQ(reloaded.GetSettings("Alpha"), manager.GetSettings("Alpha"));
    EXPECT_TRUE(reloaded.GetSettings("Missing").is_null());
}

TEST_F(SettingsManagerTest, EmptySettingsSaveAsNullAndLoadBackEmpty)
{
    ASSERT_TRUE(manager.SaveSettings());
    EXPECT_EQ(dir.ReadFile("Lumivex.json"), "null");

    SettingsManager reloaded;
    LogCapture      log;
    reloaded.LoadSettings(dir.File("Lumivex.json"));
    EXPECT_EQ(log.Text(), "");
    EXPECT_FALSE(dir.Exists("Lumivex.json.bak"));
}

/*---------------------------------------------------------*\
| Unreadable files and failed writes                        |
\*---------------------------------------------------------*/

TEST(SettingsManagerFileTest, UnparsableFileIsKeptAsideAndNeverOverwritten)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* log;
    };
    const Case cases[] = {
        {"broken object", "{ \"General\": { \"a\": ", "JSON parsing failed"},
        {"nested too deep", "{\"General\": " + std::string(5000, '[') + std::string(5000, ']') + "}",
         "nested deeper than 128 levels"},
        {"empty file", "", "JSON parsing failed"},
        {"comment", "// mine\n{}", "JSON parsing failed"},
        {"array at top", "[1, 2]", "not an object of sections"},
        {"number at top", "5", "not an object of sections"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempConfigDir   dir;
        SettingsManager manager;
        dir.WriteFile("Lumivex.json", c.text);
        std::string log_text;
        {
            LogCapture log;
            manager.LoadSettings(dir.File("Lumivex.json"));
            log_text = log.Text();
        }
        EXPECT_NE(log_text.find(c.log), std::string::npos) << log_text;
        EXPECT_NE(log_text.find("Lumivex.json.bak"), std::string::npos) << log_text;
        EXPECT_EQ(dir.ReadFile("Lumivex.json.bak"), c.text);
        EXPECT_FALSE(dir.Exists("Lumivex.json"));
        EXPECT_TRUE(manager.GetSettings("General").is_null());

        manager.SetSettings("General", {{"low_priority", true}});
        EXPECT_TRUE(manager.SaveSettings());
        EXPECT_EQ(dir.ReadFile("Lumivex.json.bak"), c.text);
        EXPECT_EQ(json::parse(*dir.ReadFile("Lumivex.json")), json({{"General", {{"low_priority", true}}}}));
    }
}

TEST(SettingsManagerFileTest, KeptAsideCopiesMoveUpAndOnlyTheOldestPastFiveIsDropped)
{
    TempConfigDir   dir;
    SettingsManager manager;
    for(int n = 1; n <= 7; n++)
    {
        dir.WriteFile("Lumivex.json", "{ broken " + std::to_string(n));
        LogRecorder log;
        manager.LoadSettings(dir.File("Lumivex.json"));
        EXPECT_TRUE(log.Has(LL_ERROR, "Lumivex.json.bak")) << n;
    }
    const char* slots[] = {"Lumivex.json.bak",   "Lumivex.json.bak.1", "Lumivex.json.bak.2",
                           "Lumivex.json.bak.3", "Lumivex.json.bak.4", "Lumivex.json.bak.5"};
    for(int slot = 0; slot < 6; slot++)
    {
        EXPECT_EQ(dir.ReadFile(slots[slot]), "{ broken " + std::to_string(7 - slot)) << slots[slot];
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 6);
}

// The file holds lamp tokens and keys: a save and a kept-aside copy are the
// owner's alone, whatever bits the file had before.
TEST(SettingsManagerFileTest, SavedFileAndKeptAsideCopyAreOwnerOnly)
{
    auto mode_of = [](const std::filesystem::path& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777u;
    };

    TempConfigDir dir;
    dir.WriteFile("Lumivex.json", "{ broken");
    ASSERT_EQ(::chmod(dir.File("Lumivex.json").c_str(), 0644), 0);
    SettingsManager manager;
    {
        LogCapture log;
        manager.LoadSettings(dir.File("Lumivex.json"));
    }
    EXPECT_EQ(mode_of(dir.File("Lumivex.json.bak")), 0600u);

    manager.SetSettings("General", {{"low_priority", true}});
    ASSERT_TRUE(manager.SaveSettings());
    EXPECT_EQ(mode_of(dir.File("Lumivex.json")), 0600u);

    ASSERT_EQ(::chmod(dir.File("Lumivex.json").c_str(), 0664), 0);
    ASSERT_TRUE(manager.SaveSettings());
    EXPECT_EQ(mode_of(dir.File("Lumivex.json")), 0600u);
}

TEST(SettingsManagerFileTest, TextAfterTheFirstValueIsIgnored)
{
    TempConfigDir   dir;
    SettingsManager manager;
    dir.WriteFile("Lumivex.json", "{\"General\": {\"a\": 1}} trailing");
    manager.LoadSettings(dir.File("Lumivex.json"));
    EXPECT_EQ(manager.GetSettings("General"), json({{"a", 1}}));
    EXPECT_FALSE(dir.Exists("Lumivex.json.bak"));
}

TEST(SettingsManagerFileTest, SettingsPathThatIsNoRegularFileIsSkipped)
{
    TempConfigDir dir;
    dir.WriteFile("dir/Lumivex.json/inner", "x");
    ASSERT_EQ(::mkfifo(dir.File("Lumivex.json").c_str(), 0600), 0);
    for(const char* path : {"Lumivex.json", "dir/Lumivex.json"})
    {
        SCOPED_TRACE(path);
        SettingsManager manager;
        LogRecorder     log;
        manager.LoadSettings(dir.File(path));
        manager.SetSettings("General", {{"a", 1}});
        EXPECT_FALSE(manager.SaveSettings());
        EXPECT_TRUE(log.Has(LL_WARNING, "is not a regular file, skipped"));
        EXPECT_EQ(manager.GetSettings("General"), json({{"a", 1}}));
    }
    EXPECT_EQ(std::filesystem::status(dir.File("Lumivex.json")).type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(dir.Exists("dir/Lumivex.json/inner"));
}

TEST(SettingsManagerFileTest, TextTooLargeToLoadIsNotSaved)
{
    TempConfigDir   dir;
    SettingsManager manager;
    dir.WriteFile("Lumivex.json", "{\"General\": {\"a\": 1}}");
    manager.LoadSettings(dir.File("Lumivex.json"));
    manager.SetSettings("General", {{"a", std::string(64u * 1024u * 1024u, 'x')}});
    LogRecorder log;
    EXPECT_FALSE(manager.SaveSettings());
    EXPECT_TRUE(log.Has(LL_ERROR, "larger than the 67108864 a start reads"));
    EXPECT_EQ(dir.ReadFile("Lumivex.json"), "{\"General\": {\"a\": 1}}");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SettingsManagerFileTest, BrokenFileThatCannotBeMovedAsideBlocksSaving)
{
    TempConfigDir   dir;
    SettingsManager manager;
    dir.WriteFile("Lumivex.json", "{ broken");
    dir.WriteFile("Lumivex.json.bak/keep", "x");    // a non-empty directory: the rename fails

    std::string load_log, save_log;
    bool        saved = true;
    {
        LogCapture log;
        manager.LoadSettings(dir.File("Lumivex.json"));
        load_log = log.Text();
    }
    manager.SetSettings("General", {{"a", 1}});
    {
        LogCapture log;
        saved    = manager.SaveSettings();
        save_log = log.Text();
    }
    EXPECT_NE(load_log.find("JSON parsing failed"), std::string::npos) << load_log;
    EXPECT_NE(load_log.find("will not be saved"), std::string::npos) << load_log;
    EXPECT_FALSE(saved);
    EXPECT_NE(save_log.find("[SettingsManager] Cannot write to file"), std::string::npos) << save_log;
    EXPECT_EQ(dir.ReadFile("Lumivex.json"), "{ broken");

    // Once the file is readable again, saving works.
    dir.WriteFile("Lumivex.json", "{}");
    manager.LoadSettings(dir.File("Lumivex.json"));
    EXPECT_TRUE(manager.SaveSettings());
}

TEST(SettingsManagerFileTest, FailedWriteReturnsFalseAndLogsAnError)
{
    // A parent that is a regular file stops the write even for root.
    TempConfigDir dir;
    dir.WriteFile("plain", "not a directory");

    struct Case
    {
        const char*     name;
        bool            load;
        json            values;
    };
    const Case cases[] = {
        {"parent is a file", true, {{"a", 1}}},
        {"no file chosen", false, {{"a", 1}}},
        {"invalid UTF-8", true, {{"a", std::string("\xff\xfe")}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SettingsManager manager;
        std::string     where = std::string(c.name) == "invalid UTF-8" ? "Lumivex.json" : "plain/Lumivex.json";
        if(c.load)
        {
            manager.LoadSettings(dir.File(where));
        }
        manager.SetSettings("General", c.values);
        bool        saved = true;
        std::string text;
        {
            LogCapture log;
            saved = manager.SaveSettings();
            text  = log.Text();
        }
        EXPECT_FALSE(saved);
        EXPECT_NE(text.find("[SettingsManager] Cannot write to file"), std::string::npos) << text;
        EXPECT_FALSE(dir.Exists("Lumivex.json"));
    }
    EXPECT_EQ(dir.ReadFile("plain"), "not a directory");
}

TEST(SettingsManagerFileTest, FailedSerialisationLeavesThePreviousFile)
{
    TempConfigDir   dir;
    SettingsManager manager;
    manager.LoadSettings(dir.File("Lumivex.json"));
    manager.SetSettings("General", {{"a", 1}});
    ASSERT_TRUE(manager.SaveSettings());
    std::optional<std::string> before = dir.ReadFile("Lumivex.json");

    manager.SetSettings("General", {{"a", std::string("\xc3")}});
    LogCapture log;
    EXPECT_FALSE(manager.SaveSettings());
    log.Text();
    EXPECT_EQ(dir.ReadFile("Lumivex.json"), before);
}

/*---------------------------------------------------------*\
| Filtering against the schema                              |
\*---------------------------------------------------------*/

enum SchemaKind
{
    NO_SCHEMA,
    FILTERED,
    UNFILTERED,
};

TEST_F(SettingsManagerTest, WritesAreFilteredAgainstTheSchema)
{
    struct Case
    {
        const char* name;
        SchemaKind  kind;
        json        properties;
        json        values;
        json        stored;
        const char* warning;    // empty: none expected
    };
    const Case cases[] = {
        {"unknown key dropped", FILTERED, INTEGER_A, {{"a", 1}, {"b", "x"}}, {{"a", 1}},
         "Settings key \"b\" not found in schema for \"Sec\", skipping"},
        {"bool refused as integer", FILTERED, INTEGER_A, {{"a", true}}, nullptr,
         "Settings key \"a\" has incorrect type (expected integer), skipping"},
        {"integer refuses 1.5", FILTERED, INTEGER_A, {{"a", 1.5}}, nullptr,
         "Settings key \"a\" has incorrect type (expected integer)"},
        {"number takes 1.5", FILTERED, {{"a", {{"type", "number"}}}}, {{"a", 1.5}}, {{"a", 1.5}}, ""},
        {"unsigned is an integer", FILTERED, INTEGER_A, {{"a", 7u}}, {{"a", 7u}}, ""},
        {"language is a string", FILTERED, {{"a", {{"type", "language"}}}}, {{"a", "de"}}, {{"a", "de"}}, ""},
        {"profile is an object", FILTERED, {{"a", {{"type", "profile"}}}}, {{"a", "x"}}, nullptr,
         "Settings key \"a\" has incorrect type (expected profile)"},
        {"unknown type name", FILTERED, {{"a", {{"type", "colour"}}}}, {{"a", 1}}, nullptr,
         "Unknown schema type \"colour\""},
        {"type that is not text", FILTERED, {{"a", {{"type", 5}}}}, {{"a", 1}}, nullptr, "Unknown schema type \"5\""},
        {"property without type", FILTERED, {{"a", {{"title", "A"}}}}, {{"a", {1, 2}}}, {{"a", {1, 2}}}, ""},
        {"nested keys not checked", FILTERED, {{"a", {{"type", "object"}}}}, {{"a", {{"zz", 1}}}},
         {{"a", {{"zz", 1}}}}, ""},
        {"no schema stores all", NO_SCHEMA, nullptr, {{"q", 1}, {"r", "s"}}, {{"q", 1}, {"r", "s"}}, ""},
        {"unfiltered stores all", UNFILTERED, INTEGER_A, {{"detectors", {{"X", false}}}},
         {{"detectors", {{"X", false}}}}, ""},
        {"not an object", FILTERED, INTEGER_A, json::array({1}), nullptr,
         "Settings for key \"Sec\" is not a JSON object, nothing will be stored"},
        {"null clears without a warning", FILTERED, INTEGER_A, nullptr, nullptr, ""},
        {"null clears without a schema", NO_SCHEMA, nullptr, nullptr, nullptr, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SettingsManager fresh;
        if(c.kind == FILTERED)
        {
            fresh.AddSettingsSchema("Sec", "Section", c.properties);
        }
        if(c.kind == UNFILTERED)
        {
            fresh.AddUnfilteredSettingsSchema("Sec", "Section", c.properties);
        }
        std::string text;
        {
            LogCapture log;
            fresh.SetSettings("Sec", c.values);
            text = log.Text();
        }
        EXPECT_EQ(fresh.GetSettings("Sec"), c.stored);
        if(*c.warning)
        {
            EXPECT_NE(text.find(std::string("[SettingsManager] ") + c.warning), std::string::npos) << text;
        }
        else
        {
            EXPECT_EQ(text, "");
        }
    }
}

TEST_F(SettingsManagerTest, SchemaPropertiesThatAreNotAnObjectAreIgnored)
{
    manager.SetSettings("Sec", {{"a", 1}});
    manager.AddSettingsSchema("Sec", "Section", json::array());    // refused: the section keeps no properties
    manager.AddSettingsSchema("Sec", "Section", json::object());
    LogCapture log;
    manager.UpdateSettings("Sec", {{"a", 2}});
    EXPECT_NE(log.Text().find("not found in schema"), std::string::npos);
    EXPECT_EQ(manager.GetSettings("Sec"), json({{"a", 1}}));
}

TEST_F(SettingsManagerTest, UpdateMergesRecursivelyAndSetReplaces)
{
    const json stored = {{"w", 0}, {"x", {{"z", 1}}}};
    const json values = {{"x", {{"y", 2}}}};

    manager.SetSettings("Sec", stored);
    manager.UpdateSettings("Sec", values);
    EXPECT_EQ(manager.GetSettings("Sec"), json({{"w", 0}, {"x", {{"y", 2}, {"z", 1}}}}));

    manager.SetSettings("Sec", values);
    EXPECT_EQ(manager.GetSettings("Sec"), values);

    // A merge that keeps nothing leaves the section as it was; a replace empties it.
    manager.AddSettingsSchema("Sec", "Section", INTEGER_A);
    {
        LogCapture log;
        manager.UpdateSettings("Sec", {{"unknown", 1}});
    }
    EXPECT_EQ(manager.GetSettings("Sec"), values);
    {
        LogCapture log;
        manager.SetSettings("Sec", {{"unknown", 1}});
    }
    EXPECT_TRUE(manager.GetSettings("Sec").is_null());
    EXPECT_EQ(calls.codes, std::vector<unsigned int>({0, 0, 0, 1, 0, 0}));
}

TEST_F(SettingsManagerTest, MergeIntoASectionOfAnotherTypeReplacesIt)
{
    dir.WriteFile("Lumivex.json", R"({"Sec": 5, "Other": {"k": 1}})");
    manager.LoadSettings(dir.File("Lumivex.json"));
    manager.UpdateSettings("Sec", {{"a", 1}});
    EXPECT_EQ(manager.GetSettings("Sec"), json({{"a", 1}}));
    EXPECT_EQ(manager.GetSettings("Other"), json({{"k", 1}}));
}

/*---------------------------------------------------------*\
| Schemas                                                   |
\*---------------------------------------------------------*/

TEST_F(SettingsManagerTest, SchemaRegistrationMergesAndKeepsOrder)
{
    manager.AddOrderedSettingsSchema("Sec", "First", {{"a", {{"type", "integer"}, {"default", 1}}}}, 3);
    manager.AddSettingsSchema("Sec", "Second", {{"b", {{"type", "bool"}}}, {"a", {{"type", "string"}}}});

    EXPECT_EQ(manager.GetSettingsSchema("Sec"), json({{"a", {{"type", "string"}, {"default", 1}}},
                                                      {"b", {{"type", "bool"}}}}));
    json all = manager.GetSettingsSchema("");
    EXPECT_EQ(all["Sec"]["title"], "Second");
    EXPECT_EQ(all["Sec"]["type"], "object");
    EXPECT_EQ(all["Sec"]["order"], 3);
    EXPECT_TRUE(manager.GetSettingsSchema("Unregistered").is_null());
    EXPECT_EQ(calls.codes, std::vector<unsigned int>({1, 1}));
}

TEST_F(SettingsManagerTest, ShorthandsSetTheirFlags)
{
    struct Case
    {
        const char* section;
        bool        local_only;
        bool        ignore_filter;
        bool        has_order;
    };
    const Case cases[] = {
        {"Plain", false, false, false},
        {"Unfiltered", false, true, false},
        {"Local", true, false, false},
        {"Ordered", false, false, true},
    };
    manager.AddSettingsSchema("Plain", "P", INTEGER_A);
    manager.AddUnfilteredSettingsSchema("Unfiltered", "U", INTEGER_A);
    manager.AddLocalSettingsSchema("Local", "L", INTEGER_A);
    manager.AddOrderedSettingsSchema("Ordered", "O", INTEGER_A, 0);
    json all = manager.GetSettingsSchema("");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(all[c.section]["local_only"], c.local_only);
        EXPECT_EQ(all[c.section]["ignore_filter"], c.ignore_filter);
        EXPECT_EQ(all[c.section].contains("order"), c.has_order);
    }
}

/*---------------------------------------------------------*\
| Callbacks                                                 |
\*---------------------------------------------------------*/

TEST_F(SettingsManagerTest, CallbackPairsAreRegisteredOnce)
{
    CallbackLog other;
    manager.RegisterSettingsManagerCallback(CallbackLog::Record, &calls);    // duplicate
    manager.RegisterSettingsManagerCallback(CallbackLog::Record, &other);

    manager.UpdateSettings("Sec", {{"a", 1}});
    manager.AddSettingsSchema("Sec", "S", INTEGER_A);
    EXPECT_EQ(calls.codes, std::vector<unsigned int>({0, 1}));
    EXPECT_EQ(other.codes, std::vector<unsigned int>({0, 1}));

    manager.UnregisterSettingsManagerCallback(CallbackLog::Record, &calls);
    manager.SetSettings("Sec", {{"a", 2}});
    EXPECT_EQ(calls.codes.size(), 2u);
    EXPECT_EQ(other.codes.size(), 3u);
}

/*---------------------------------------------------------*\
| Always-local sections and remote writes                   |
\*---------------------------------------------------------*/

TEST_F(SettingsManagerTest, RemoteWritesToLocalSectionsAreIgnored)
{
    manager.AddLocalSettingsSchema("Server", "Server", {{"port", {{"type", "integer"}}}});
    calls.codes.clear();

    struct Case
    {
        const char* section;
        json        values;
        bool        local;
    };
    const Case cases[] = {
        {"Plugins", {{"p", 1}}, true},
        {"Client", {{"clients", json::array()}}, true},
        {"Kervani", {{"k", 1}}, true},
        {"Server", {{"port", 6742}}, true},
        {"client", {{"c", 1}}, false},    // names compare case-sensitively
        {"General", {{"g", 1}}, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        calls.codes.clear();
        manager.SetSettings(c.section, c.values, true);
        manager.UpdateSettings(c.section, c.values, true);
        EXPECT_EQ(manager.GetSettings(c.section).is_null(), c.local);
        EXPECT_EQ(calls.codes.size(), c.local ? 0u : 2u);

        manager.SetSettings(c.section, c.values, false);
        EXPECT_EQ(manager.GetSettings(c.section), c.values);
    }
}

/*---------------------------------------------------------*\
| JSON text operations (what the network server calls)      |
\*---------------------------------------------------------*/

TEST_F(SettingsManagerTest, JsonTextOperations)
{
    manager.SetSettings("A", {{"x", 1}, {"keep", true}});
    manager.SetSettings("Client", {{"clients", json::array()}});
    calls.codes.clear();

    manager.UpdateSettingsFromJsonString(R"({"A": {"x": 2}, "B": {"y": 3}, "Client": {"clients": [1]}})", true);
    EXPECT_EQ(manager.GetSettings("A"), json({{"x", 2}, {"keep", true}}));
    EXPECT_EQ(manager.GetSettings("B"), json({{"y", 3}}));
    EXPECT_EQ(manager.GetSettings("Client"), json({{"clients", json::array()}}));
    EXPECT_EQ(calls.codes.size(), 2u);

    manager.SetSettingsFromJsonString(R"({"A": {"z": 4}})", true);
    EXPECT_EQ(manager.GetSettings("A").dump(), R"({"z":4})");

    manager.SetSettingsFromJsonString(R"({"Client": {"clients": [1]}})", false);
    EXPECT_EQ(manager.GetSettings("Client"), json({{"clients", {1}}}));

    calls.codes.clear();
    const char* ignored[] = {"{ not json", "[{\"A\": {}}]", "\"A\"", ""};
    for(const char* text : ignored)
    {
        SCOPED_TRACE(text);
        LogCapture log;
        manager.UpdateSettingsFromJsonString(text, true);
        manager.SetSettingsFromJsonString(text, true);
        EXPECT_EQ(log.Text(), "");
    }
    EXPECT_EQ(manager.GetSettings("A"), json({{"z", 4}}));
    EXPECT_TRUE(calls.codes.empty());
}

/*---------------------------------------------------------*\
| Forwarding to a local server                              |
\*---------------------------------------------------------*/

struct FakeRemote
{
    bool                     privileged = true;
    std::string              reply      = R"({"loglevel":5})";
    std::vector<std::string> gets;
    std::vector<std::string> updates;
    std::vector<std::string> sets;

    SettingsRemoteHooks Hooks()
    {
        SettingsRemoteHooks hooks;
        hooks.forward_to_server = [this] { return privileged; };
        hooks.get_settings      = [this](const std::string& s) { gets.push_back(s); return reply; };
        hooks.update_settings   = [this](const std::string& t) { updates.push_back(t); };
        hooks.set_settings      = [this](const std::string& t) { sets.push_back(t); };
        return hooks;
    }
};

TEST_F(SettingsManagerTest, NonLocalSectionsGoToTheServerWhileForwarding)
{
    FakeRemote remote;
    manager.AddSettingsSchema("LogManager", "Log Manager", {{"loglevel", {{"type", "integer"}}}});
    manager.AddLocalSettingsSchema("Server", "Server", {{"port", {{"type", "integer"}}}});
    manager.SetSettings("LogManager", {{"loglevel", 3}});
    manager.SetSettings("Kervani", {{"k", 1}});
    manager.SetRemoteHooks(remote.Hooks());
    calls.codes.clear();

    EXPECT_EQ(manager.GetSettings("LogManager"), json({{"loglevel", 5}}));
    EXPECT_EQ(manager.GetSettings("Kervani"), json({{"k", 1}}));
    EXPECT_EQ(remote.gets, std::vector<std::string>({"LogManager"}));

    // Forwarded writes are sent unfiltered and compact, and kept nowhere here.
    manager.UpdateSettings("LogManager", {{"loglevel", 6}, {"extra", "ü"}});
    manager.SetSettings("General", {{"low_priority", true}});
    manager.SetSettings("Server", {{"port", 1}});
    manager.UpdateSettings("Client", {{"clients", json::array()}});
    EXPECT_EQ(remote.updates, std::vector<std::string>({R"({"LogManager":{"extra":"ü","loglevel":6}})"}));
    EXPECT_EQ(remote.sets, std::vector<std::string>({R"({"General":{"low_priority":true}})"}));
    EXPECT_EQ(calls.codes, std::vector<unsigned int>({0, 0, 0, 0}));
    EXPECT_EQ(manager.GetSettings("Server"), json({{"port", 1}}));

    remote.privileged = false;
    EXPECT_EQ(manager.GetSettings("LogManager"), json({{"loglevel", 3}}));
    EXPECT_TRUE(manager.GetSettings("General").is_null());
}

TEST_F(SettingsManagerTest, ForwardingFailuresStayContained)
{
    FakeRemote remote;
    remote.reply = "{ cut off";
    manager.SetRemoteHooks(remote.Hooks());
    calls.codes.clear();

    EXPECT_TRUE(manager.GetSettings("General").is_null());
    remote.reply = "";
    EXPECT_TRUE(manager.GetSettings("General").is_null());

    std::string text;
    {
        LogCapture log;
        manager.SetSettings("General", {{"name", std::string("\xff")}});
        text = log.Text();
    }
    EXPECT_NE(text.find("[SettingsManager] Cannot send settings for \"General\""), std::string::npos) << text;
    EXPECT_TRUE(remote.sets.empty());
    EXPECT_TRUE(calls.codes.empty());
}

/*---------------------------------------------------------*\
| Typed reads for consumers                                 |
\*---------------------------------------------------------*/

TEST(SettingsValueTest, WrongTypesAndRangesFallBack)
{
    const json section = {{"level", 4}, {"name", "x"}, {"flag", true}, {"big", 300}, {"neg", -1}, {"real", 1.5}};
    LogCapture log;
    EXPECT_EQ(SettingsValue<int>(section, "level", 3), 4);
    EXPECT_EQ(SettingsValue<int>(section, "missing", 3), 3);
    EXPECT_EQ(SettingsValue<int>(section, "name", 3), 3);
    EXPECT_EQ(SettingsValue<int>(section, "flag", 3), 3);
    EXPECT_EQ(SettingsValue<int>(section, "real", 3), 3);
    EXPECT_EQ(SettingsValue<std::uint8_t>(section, "big", 7), 7);
    EXPECT_EQ(SettingsValue<unsigned int>(section, "neg", 7u), 7u);
    EXPECT_EQ(SettingsValue<bool>(section, "level", false), false);
    EXPECT_EQ(SettingsValue<bool>(section, "flag", false), true);
    EXPECT_EQ(SettingsValue<double>(section, "level", 0.0), 4.0);
    EXPECT_EQ(SettingsValue<std::string>(section, "level", "d"), "d");
    EXPECT_EQ(SettingsValue<std::string>(json(), "name", "d"), "d");
    EXPECT_EQ(SettingsValue<std::string>(json::array(), "name", "d"), "d");
    std::string text = log.Text();
    EXPECT_NE(text.find("[SettingsManager] Settings key \"name\" holds a string"), std::string::npos) << text;
}

}
