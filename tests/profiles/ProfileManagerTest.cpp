/*
 * Runs the profile store against a test directory and fake devices, covering saves, listings,
 * loads, deletes, refused names and sizes, and the packed form of the profile list. Tests add
 * devices to the live list, act through the store, and judge by the JSON on disk, the device
 * colours, the callback codes and the log. Fake hooks take the place of plug-ins, server and
 * client connection and write their calls into lists of strings, which makes the order of steps
 * and the choice between files and requests checkable. The final test loads profiles while a
 * second thread applies them.
 */
#include "ProfileManager.h"

#include <atomic>
#include <sys/stat.h>
#include <thread>

#include "AtomicFile.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "ProfileFixture.h"
#include "RGBControllerJSON.h"
#include "SettingsManager.h"

using json = nlohmann::json;

namespace
{

using ProfileStoreTest = ProfileFixture;

TEST_F(ProfileStoreTest, SaveListLoadDeleteRoundTrip)
{
    FakeRGBController* strip = AddDevice("Strip A", "HID: /dev/hidraw3");
    strip->SetAllColors(0x0000FF);
    ProfileCodeRecorder codes;
    store->RegisterProfileManagerCallback(ProfileCodeRecorder::Callback, &codes);

    ASSERT_TRUE(store->SaveProfile("Evening"));
    json file = ProfileFile("Evening");
    EXPECT_EQ(file["profile_version"], 6);
    EXPECT_EQ(file["profile_name"], "Evening");
    ASSERT_EQ(file["controllers"].size(), 1u);
    EXPECT_EQ(file["controllers"][0]["name"], "Strip A");
    EXPECT_FALSE(file.contains("base_color"));
    EXPECT_EQ(store->GetProfileList(), std::vector<std::string>{ "Evening" });

    // The colour is changed after the save, so the check on LED 2 passes only if the load really
    // brings the saved value back.
    strip->SetAllColors(0x00FF00);
    ASSERT_TRUE(store->LoadProfile("Evening"));
    EXPECT_EQ(strip->GetColor(2), 0x0000FFu);
    EXPECT_EQ(store->GetActiveProfile(), "Evening");
    // The LED update runs on a thread of its own, so the test waits for it instead of looking at
    // the count at once.
    EXPECT_TRUE(strip->WaitForCount("UpdateLEDs", 1));

    store->DeleteProfile("Evening");
    EXPECT_FALSE(dir.Exists("profiles/Evening.json"));
    EXPECT_TRUE(store->GetProfileList().empty());
    // Code 0 follows a change of the list, here the save and the delete; code 1 follows a change
    // of the active profile, here the load.
    EXPECT_EQ(codes.codes, (std::vector<unsigned int>{ 0, 1, 0 }));
    // The store was given the address of a local object, so the pair is taken out before that
    // object goes out of scope.
    store->UnregisterProfileManagerCallback(ProfileCodeRecorder::Callback, &codes);
}

// A device that notes, at each read of its location or flags, whether a hold
// of the device list is alive.
class HoldNotingDevice : public FakeRGBController
{
public:
    // Keeps a reference to the test's counter, which therefore has to outlive the device.
    explicit HoldNotingDevice(const std::atomic<int>& holds) : holds(holds) {}
    // The update thread a load started ends before this level of the object goes.
    ~HoldNotingDevice() override { Shutdown(); }
    std::string GetLocation() override
    {
        Note();
        return FakeRGBController::GetLocation();
    }
    uint32_t GetFlags() override
    {
        Note();
        return FakeRGBController::GetFlags();
    }
    // Hands the notes over and leaves the list empty, so each operation is judged by its own reads
    // alone.
    std::vector<bool> TakeReads()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(reads, {});
    }

private:
    // Notes true if at least one hold is alive at the moment of the read. The lock keeps a read on
    // another thread from colliding with TakeReads.
    void Note()
    {
        std::lock_guard<std::mutex> lock(mutex);
        reads.push_back(holds.load() > 0);
    }
    const std::atomic<int>& holds;
    std::mutex              mutex;
    std::vector<bool>       reads;
};

// The hold on the device list is taken before the list is copied and lives
// until the last device was read, the save written or the profile applied.
TEST_F(ProfileStoreTest, SavesAndLoadsReadEveryDeviceUnderAHold)
{
    // Declared before the devices that refer to it, so it is destroyed after them.
    std::atomic<int>                               holds{0};
    bool                                           copied_unheld = false;
    std::vector<std::unique_ptr<HoldNotingDevice>> devices;
    for(const char* location : {"HID: /dev/hidraw3", "HID: /dev/hidraw4"})
    {
        devices.push_back(std::make_unique<HoldNotingDevice>(holds));
        // Both devices get the same name, so only the location tells them apart.
        devices.back()->name     = "Strip";
        devices.back()->location = location;
        devices.back()->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        devices.back()->AddZone("Strip", 3);
        live.push_back(devices.back().get());
    }
    ProfileManagerHooks hooks = BaseHooks();
    // A copy made with no hold alive sets the flag, and later copies under a hold do not clear it;
    // only the loop below resets it before each operation.
    hooks.get_controllers     = [&] {
        copied_unheld = copied_unheld || holds.load() == 0;
        return live;
    };
    // Each hold is a shared pointer whose deleter lowers the counter when its last copy goes, so
    // the counter equals the number of holds still alive. The int merely gives the pointer
    // something to own.
    hooks.hold_controllers = [&holds] {
        holds++;
        return std::shared_ptr<void>(new int(0), [&holds](void* p) {
            delete static_cast<int*>(p);
            holds--;
        });
    };
    store->SetHooks(hooks);
    // A saved device that is absent now: the save reads the live ones last to keep it.
    std::unique_ptr<FakeRGBController> gone = MakeDevice("Gone", "HID: /dev/hidraw9");
    WriteProfileFile("Evening", {{"profile_name", "Evening"}, {"controllers", json::array({DeviceToJson(gone.get())})}});

    const std::pair<const char*, std::function<bool()>> operations[] = {
        {"save", [&] { return store->SaveProfile("Evening"); }},
        {"configuration save", [&] { return store->SaveConfiguration(); }},
        {"load", [&] { return store->LoadProfile("Evening"); }},
    };
    for(const auto& [name, operation] : operations)
    {
        SCOPED_TRACE(name);
        copied_unheld = false;
        ASSERT_TRUE(operation());
        EXPECT_FALSE(copied_unheld);
        for(const auto& device : devices)
        {
            std::vector<bool> reads = device->TakeReads();
            // An empty list would satisfy the next check without proving anything, so at least one
            // read is demanded first.
            EXPECT_FALSE(reads.empty()) << device->location;
            EXPECT_EQ(std::count(reads.begin(), reads.end(), false), 0) << device->location;
        }
        // Every hold must be given back by the time the operation returns; one left behind would
        // also make the reads of the next operation look held.
        EXPECT_EQ(holds.load(), 0);
    }
    // Two live devices plus the absent one that the save carried over.
    EXPECT_EQ(ProfileFile("Evening")["controllers"].size(), 3u);
}

// A save over an existing profile keeps what it cannot renew: the base colour and the devices that
// are not connected, listed after the live ones. A profile that held only plug-in data stays that
// way and gains no controllers, although a device is present.
TEST_F(ProfileStoreTest, SaveMergesWithTheExistingProfile)
{
    auto absent = MakeDevice("Unplugged", "HID: /dev/hidraw9", "S-9");
    WriteProfileFile("Night", { { "profile_name", "Night" }, { "base_color", 0x123456 },
                                { "controllers", { DeviceToJson(absent.get()) } } });
    WriteProfileFile("PluginsOnly", { { "profile_name", "PluginsOnly" }, { "plugins", { { "Lamp", 1 } } } });
    AddDevice("Present", "HID: /dev/hidraw1");

    ASSERT_TRUE(store->SaveProfile("Night"));
    json night = ProfileFile("Night");
    EXPECT_EQ(night["base_color"], 0x123456);
    ASSERT_EQ(night["controllers"].size(), 2u);
    EXPECT_EQ(night["controllers"][0]["name"], "Present");
    EXPECT_EQ(night["controllers"][1]["name"], "Unplugged");

    ASSERT_TRUE(store->SaveProfile("PluginsOnly"));
    json plugins_only = ProfileFile("PluginsOnly");
    EXPECT_FALSE(plugins_only.contains("controllers"));
    EXPECT_EQ(plugins_only["plugins"], json({ { "Lamp", 1 } }));
}

TEST_F(ProfileStoreTest, ListingReadsFilesByNameAndSortsByProfileName)
{
    dir.WriteFile("profiles/b.json", R"({"profile_name": "Beta"})");
    dir.WriteFile("profiles/a.json", R"({"profile_name": "Alpha"})");
    // A second file with the same profile name. Nothing merges the two, so Alpha is listed twice.
    dir.WriteFile("profiles/copy.json", R"({"profile_name": "Alpha"})");
    // The ending decides: .json.bak, .jso and .txt are passed over, while a file called just .json
    // counts and brings in Dot.
    dir.WriteFile("profiles/old.json.bak", R"({"profile_name": "Old"})");
    dir.WriteFile("profiles/.json", R"({"profile_name": "Dot"})");
    dir.WriteFile("profiles/c.jso", R"({"profile_name": "Short"})");
    dir.WriteFile("profiles/d.txt", R"({"profile_name": "Text"})");
    // This file and the next two parse correctly but offer no usable name: one has none, one has a
    // number and one refers to a parent directory.
    dir.WriteFile("profiles/nameless.json", R"({"controllers": []})");
    dir.WriteFile("profiles/number.json", R"({"profile_name": 5})");
    dir.WriteFile("profiles/escape.json", R"({"profile_name": "../up"})");
    dir.WriteFile("profiles/broken.json", "{ not json");

    LogRecorder log;
    store->UpdateProfileList();
    EXPECT_EQ(store->GetProfileList(), (std::vector<std::string>{ "Alpha", "Alpha", "Beta", "Dot" }));
    EXPECT_TRUE(log.Has(LL_ERROR, "[ProfileManager] JSON parsing failed"));
    EXPECT_TRUE(log.Has(LL_INFO, "[ProfileManager] Found file: b.json attempting to validate header"));
}

TEST_F(ProfileStoreTest, OddEntriesOfTheDirectoriesAreSkipped)
{
    // Carries the prefix of the atomic writer's temporary files, which marks it as a leftover of
    // an interrupted write. Setting the configuration directory removes it from that directory and
    // from the profiles folder.
    const std::string stale = std::string(ATOMIC_TEMP_PREFIX) + "Xy12Z9";
    dir.WriteFile("profiles/good.json", R"({"profile_name": "Good"})");
    dir.WriteFile("profiles/x.json/inner", "a directory of a profile's name");
    // Opening a FIFO for reading normally blocks until a writer comes, so a store that opened the
    // entry before checking its type would hang here.
    ASSERT_EQ(::mkfifo(dir.File("profiles/fifo.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.File("Configuration.json").c_str(), 0600), 0);
    // Looks like a temporary file but lacks the prefix, so it is neither listed nor removed.
    dir.WriteFile("profiles/Good.json.a1B2c3", R"({"profile_name": "Partial"})");
    dir.WriteFile("profiles/" + stale, R"({"profile_name": "Partial"})");
    dir.WriteFile(stale, "{");
    // Opens 100000 arrays where 128 levels are allowed, so the file is refused for its depth.
    dir.WriteFile("profiles/deep.json", "{\"profile_name\": \"Deep\", \"x\": " + std::string(100000, '[') + "}");
    // The closing brace is missing, so parsing fails with two million letters at hand. The checks
    // below make sure that not even 1000 of them in a row reach the log.
    dir.WriteFile("profiles/long.json", "{\"profile_name\": \"" + std::string(2000000, 'a'));

    LogRecorder log;
    store->SetConfigurationDirectory(dir.Path());
    EXPECT_EQ(store->GetProfileList(), (std::vector<std::string>{ "Good" }));
    EXPECT_TRUE(store->LoadConfigurationControllers().empty());
    EXPECT_TRUE(log.Has(LL_WARNING, "x.json: not a regular file"));
    EXPECT_TRUE(log.Has(LL_WARNING, "fifo.json: not a regular file"));
    EXPECT_TRUE(log.Has(LL_WARNING, "Configuration.json: not a regular file"));
    EXPECT_TRUE(log.Has(LL_ERROR, "nested deeper than 128 levels"));
    // An unparsable file is quoted in a few words, never whole.
    EXPECT_TRUE(log.Has(LL_ERROR, "long.json: [json.exception.parse_error"));
    EXPECT_FALSE(log.Has(LL_ERROR, std::string(1000, 'a')));

    EXPECT_FALSE(dir.Exists("profiles/" + stale));
    EXPECT_FALSE(dir.Exists(stale));
    EXPECT_TRUE(dir.Exists("profiles/Good.json.a1B2c3"));
    EXPECT_EQ(std::filesystem::status(dir.File("Configuration.json")).type(), std::filesystem::file_type::fifo);
}

// A colon turns into a dash, while a leading dot and a question mark drop out, so both names of
// each pair lead to one file. The file belongs to the profile name stored inside it: the other
// name is refused through either way of saving, and the owner can still save again.
TEST_F(ProfileStoreTest, NamesSharingAFileDoNotReplaceEachOther)
{
    AddDevice("Strip", "HID: /dev/hidraw1");
    struct Case
    {
        const char* saved;
        const char* other;
        const char* file;
    };
    const Case cases[] = {
        {"Game-1", "Game:1", "Game-1"},
        {"hidden", ".hidden", "hidden"},
        {"Day?", "Day", "Day"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.other);
        ASSERT_TRUE(store->SaveProfile(c.saved));
        LogRecorder log;
        EXPECT_FALSE(store->SaveProfile(c.other));
        EXPECT_FALSE(store->WriteProfileJson({ { "profile_name", c.other } }));
        EXPECT_TRUE(log.Has(LL_ERROR, std::string("holds the profile \"") + c.saved + "\""));
        EXPECT_EQ(ProfileFile(c.file)["profile_name"], c.saved);
        EXPECT_TRUE(store->SaveProfile(c.saved));
    }
}

TEST_F(ProfileStoreTest, SaveOverAnUnparsableProfileKeepsItAside)
{
    AddDevice("Strip", "HID: /dev/hidraw1");
    dir.WriteFile("profiles/Evening.json", "{ \"profile_name\": \"Evening\", broken");
    // The .bak name is taken already. The older copy moves on to .bak.1 and the newly found broken
    // file gets .bak, so neither is lost.
    dir.WriteFile("profiles/Evening.json.bak", "older copy");

    LogRecorder log;
    ASSERT_TRUE(store->SaveProfile("Evening"));
    EXPECT_TRUE(log.Has(LL_ERROR, "aside as"));
    EXPECT_EQ(dir.ReadFile("profiles/Evening.json.bak"), "{ \"profile_name\": \"Evening\", broken");
    EXPECT_EQ(dir.ReadFile("profiles/Evening.json.bak.1"), "older copy");
    EXPECT_EQ(ProfileFile("Evening")["controllers"][0]["name"], "Strip");

    // With no place to keep it, the file stays and nothing is saved.
    dir.WriteFile("profiles/Night.json", "{ broken");
    // Writing a file below it turns Night.json.bak into a folder with content, which a file cannot
    // be renamed over.
    dir.WriteFile("profiles/Night.json.bak/keep", "x");
    EXPECT_FALSE(store->SaveProfile("Night"));
    EXPECT_TRUE(log.Has(LL_ERROR, "Failed to keep unreadable"));
    EXPECT_EQ(dir.ReadFile("profiles/Night.json"), "{ broken");
}

TEST_F(ProfileStoreTest, ProfileTooLargeToLoadIsNotSaved)
{
    ASSERT_TRUE(store->WriteProfileJson({ { "profile_name", "Big" } }));
    std::optional<std::string> before = dir.ReadFile("profiles/Big.json");

    LogRecorder log;
    // 64 shifted left by 20 is 67108864, so the value of x alone fills the limit and the JSON
    // around it goes beyond.
    EXPECT_FALSE(store->WriteProfileJson({ { "profile_name", "Big" }, { "x", std::string(64u << 20, 'x') } }));
    EXPECT_TRUE(log.Has(LL_ERROR, "larger than the 67108864 a load reads"));
    EXPECT_EQ(dir.ReadFile("profiles/Big.json"), before);

    // The Error names the zone that carries the most, and its device.
    json zones = json::array({ { { "name", "Small" } }, { { "name", "Wide" }, { "x", std::string(64u << 20, 'x') } } });
    json big   = { { "profile_name", "Big" }, { "controllers", json::array({ { { "name", "Strip" }, { "zones", zones } } }) } };
    // Drops the messages of the first refusal, so the next check sees only those of the second.
    log.Clear();
    EXPECT_FALSE(store->WriteProfileJson(big));
    // The number is the zone written compactly: 67108864 letters plus the 22 characters of
    // {"name":"Wide","x":""}.
    EXPECT_TRUE(log.Has(LL_ERROR, "the file is left as it was; zone \"Wide\" of \"Strip\" carries the most, 67108886 bytes"));
    EXPECT_EQ(dir.ReadFile("profiles/Big.json"), before);
}

// A colon is accepted, because the file name is derived separately and replaces it. Two dots in a
// row are refused wherever they stand, even in x..y, while a single dot passes.
TEST(ProfileNameTest, RefusesSeparatorsParentReferencesAndControlCharacters)
{
    const struct
    {
        // A std::string, so the case with a NUL in the middle keeps its full length of 3; a plain
        // C string would end after the n.
        std::string name;
        bool        valid;
    } cases[] = {
        { "Evening", true },        { "My:Profile", true },  { "a.b", true },        { "Ünïcode", true },
        { "", false },              { "a/b", false },        { "a\\b", false },      { "..", false },
        { "x..y", false },          { "../up", false },      { "line\nfeed", false }, { "tab\t", false },
        { std::string("n\0l", 3), false }, { "del\x7f", false },
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(IsValidProfileName(c.name), c.valid) << c.name;
    }
}

TEST_F(ProfileStoreTest, RefusedNamesTouchNoFile)
{
    AddDevice("Strip", "HID: /dev/hidraw1");
    // A readable profile one level above the profiles folder. If ../victim were joined to a path
    // unchecked, the load would succeed and the delete would remove this file.
    dir.WriteFile("victim.json", R"({"profile_name": "victim"})");

    LogRecorder log;
    EXPECT_FALSE(store->SaveProfile("../escape"));
    EXPECT_FALSE(store->SaveProfileFromControllers("a/b", live, 0, false, {}));
    EXPECT_FALSE(store->WriteProfileJson({ { "profile_name", "line\nfeed" } }));
    EXPECT_FALSE(store->SetPluginProfileData("..", "Lamp", 1));
    EXPECT_FALSE(store->LoadProfile("../victim"));
    EXPECT_TRUE(store->ReadProfileJson("../victim").is_null());
    store->DeleteProfile("../victim");

    EXPECT_TRUE(dir.Exists("victim.json"));
    EXPECT_FALSE(dir.Exists("escape.json"));
    // None of the refused saves may leave anything behind, not even a file under an altered name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("profiles")));
    EXPECT_TRUE(log.Has(LL_WARNING, "Refused to save a profile"));
}

TEST_F(ProfileStoreTest, DeleteUsesTheFileSafeName)
{
    // The profile name inside has a colon and the file name a dash, so the delete has to derive
    // the file name as a save does, not use the given name directly.
    dir.WriteFile("profiles/My-Profile.json", R"({"profile_name": "My:Profile"})");
    store->UpdateProfileList();
    store->DeleteProfile("My:Profile");
    EXPECT_FALSE(dir.Exists("profiles/My-Profile.json"));
    // Deleting a profile that does not exist is allowed and leaves the list as it is.
    store->DeleteProfile("Never There");
    EXPECT_TRUE(store->GetProfileList().empty());
}

TEST_F(ProfileStoreTest, FailedWritesReportFailure)
{
    AddDevice("Strip", "HID: /dev/hidraw1");
    // The profiles directory becomes a regular file: nothing can be created below it.
    std::filesystem::remove_all(dir.File("profiles"));
    dir.WriteFile("profiles", "not a directory");

    LogRecorder log;
    EXPECT_FALSE(store->SaveProfile("Evening"));
    EXPECT_FALSE(store->SetPluginProfileData("Evening", "Lamp", 1));
    EXPECT_FALSE(store->WriteProfileJson({ { "profile_name", "Evening" } }));
    EXPECT_TRUE(log.Has(LL_ERROR, "[ProfileManager] Failed to write profile"));
    // The file in the way must survive: the store may not remove it to make room for its folder.
    EXPECT_EQ(dir.ReadFile("profiles"), "not a directory");

    // A configuration directory below a regular file: "Configuration.json" cannot be written.
    ProfileManager below(dir.File("profiles") / "config");
    below.SetHooks(BaseHooks());
    live[0]->flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME;
    EXPECT_FALSE(below.SaveConfiguration());
    EXPECT_TRUE(log.Has(LL_ERROR, "create_directories"));
}

TEST_F(ProfileStoreTest, WriteLeavesNoTemporaryFileAndEndsWithNewline)
{
    ASSERT_TRUE(store->WriteProfileJson({ { "profile_name", "Plain" }, { "profile_version", 6 } }));
    std::optional<std::string> text = dir.ReadFile("profiles/Plain.json");
    ASSERT_TRUE(text);
    // Compares the whole text, which fixes the indent of four spaces and the newline at the end.
    // The keys come out sorted because nlohmann::json orders the members of an object by key.
    EXPECT_EQ(*text, "{\n    \"profile_name\": \"Plain\",\n    \"profile_version\": 6\n}\n");
    // Counts all entries of the folder, so a temporary file left beside the profile would give 2.
    std::size_t entries = 0;
    for(const auto& entry : std::filesystem::directory_iterator(dir.File("profiles")))
    {
        (void)entry;
        entries++;
    }
    EXPECT_EQ(entries, 1u);
    // The file name comes from the profile name, so JSON without one, or with a number in its
    // place, has nowhere to go and is refused.
    EXPECT_FALSE(store->WriteProfileJson({ { "profile_version", 6 } }));
    EXPECT_FALSE(store->WriteProfileJson({ { "profile_name", 7 } }));
}

// A registration is identified by function and pointer together. Adding the first pair twice still
// brings one call per event, and removing the second pair again finds nothing and leaves the first
// in place.
TEST_F(ProfileStoreTest, CallbacksRegisterOncePerPair)
{
    ProfileCodeRecorder first;
    ProfileCodeRecorder second;
    store->RegisterProfileManagerCallback(ProfileCodeRecorder::Callback, &first);
    store->RegisterProfileManagerCallback(ProfileCodeRecorder::Callback, &first);
    store->RegisterProfileManagerCallback(ProfileCodeRecorder::Callback, &second);
    store->UnregisterProfileManagerCallback(ProfileCodeRecorder::Callback, &second);
    store->UnregisterProfileManagerCallback(ProfileCodeRecorder::Callback, &second);

    store->ClearActiveProfile();
    EXPECT_EQ(first.codes, std::vector<unsigned int>{ 1 });
    EXPECT_TRUE(second.codes.empty());
    store->UnregisterProfileManagerCallback(ProfileCodeRecorder::Callback, &first);
}

// Fixes the byte layout, numbers lowest byte first: a total of four bytes that counts itself, a
// count of two bytes, then for each name a length of two bytes and the text with its NUL, which
// the length includes. For a and bc that is 6 + (2 + 2) + (2 + 3) = 15, or 0f.
TEST(ProfileListPackingTest, PacksGoldenBytes)
{
    EXPECT_EQ(Hex(PackProfileList({})), "06 00 00 00 00 00");
    EXPECT_EQ(Hex(PackProfileList({ "a", "bc" })), "0f 00 00 00 02 00 02 00 61 00 03 00 62 63 00");
    // Names end at their first NUL.
    EXPECT_EQ(Hex(PackProfileList({ std::string("a\0z", 3) })), "0a 00 00 00 01 00 02 00 61 00");
}

TEST(ProfileListPackingTest, UnpacksWithinTheGivenBytes)
{
    const struct
    {
        const char*              hex;
        uint32_t                 size;   // 0: the whole buffer
        std::vector<std::string> names;
        bool                     complete;
    } cases[] = {
        { "0f 00 00 00 02 00 02 00 61 00 03 00 62 63 00", 0, { "a", "bc" }, true },
        { "06 00 00 00 00 00", 0, {}, true },
        { "06 00 00 00 00", 0, {}, false },                                   // shorter than the header
        { "0f 00 00 00 05 00 02 00 61 00 03 00 62 63 00", 0, { "a", "bc" }, false }, // count above the entries
        { "0f 00 00 00 02 00 02 00 61 00 09 00 62 63 00", 0, { "a" }, false }, // length past the end
        { "0f 00 00 00 02 00 02 00 61 00 00 00 62 63 00", 0, { "a" }, false }, // zero length
        { "0a 00 00 00 02 00 02 00 61 00 03 00 62 63 00", 0, { "a" }, false }, // total below the buffer bounds it
        { "0f 00 00 00 02 00 02 00 61 00 03 00 62 63 00", 12, { "a" }, false }, // size below the total bounds it
        { "08 00 00 00 01 00 02 00", 0, {}, false },                          // entry header, no bytes
        { "09 00 00 00 01 00 01 00 41", 0, { "A" }, true },                   // no NUL inside L: L bytes taken
    };
    for(const auto& c : cases)
    {
        std::vector<unsigned char> bytes = Bytes(c.hex);
        // Starts as the opposite of the expected answer, so a call that leaves the flag unset
        // fails the check.
        bool                       complete = !c.complete;
        // The one explicit size, 12, ends right after the second entry's length field: 6 bytes of
        // header, 4 for the first entry and 2 for that length. The text bc lies beyond it, so only
        // a is returned.
        uint32_t                   size     = c.size ? c.size : static_cast<uint32_t>(bytes.size());
        EXPECT_EQ(UnpackProfileList(bytes.data(), size, &complete), c.names) << c.hex;
        EXPECT_EQ(complete, c.complete) << c.hex;
    }
    // Null data gives an empty list whatever the size claims, and the completeness flag may be
    // left out.
    EXPECT_TRUE(UnpackProfileList(nullptr, 100).empty());
}

TEST_F(ProfileStoreTest, ProfileListDescriptionRoundTrip)
{
    WriteProfileFile("one", { { "profile_name", "Zulu" } });
    WriteProfileFile("two", { { "profile_name", "Alpha" } });
    store->UpdateProfileList();

    // The description is a new array owned by the caller, so it goes straight into a smart pointer
    // of the array form.
    std::unique_ptr<unsigned char[]> packed(store->GetProfileListDescription());
    // Reads the total from the first four bytes. The top byte is widened to unsigned before the
    // shift, since shifting an int by 24 could run into its sign bit.
    uint32_t size = packed[0] | (packed[1] << 8) | (packed[2] << 16) | (uint32_t(packed[3]) << 24);

    ProfileManager client(dir.Path() / "client");
    ProfileCodeRecorder codes;
    client.RegisterProfileManagerCallback(ProfileCodeRecorder::Callback, &codes);
    client.SetProfileListFromDescription(size, packed.get());
    EXPECT_EQ(client.GetProfileList(), (std::vector<std::string>{ "Alpha", "Zulu" }));

    // The second length is 255, far past the end of the 15 bytes. The name before it is still
    // taken over.
    std::vector<unsigned char> bad = Bytes("0f 00 00 00 02 00 02 00 7a 00 ff 00 62 63 00");
    LogRecorder log;
    client.SetProfileListFromDescription(static_cast<uint32_t>(bad.size()), bad.data());
    EXPECT_EQ(client.GetProfileList(), std::vector<std::string>{ "z" });
    EXPECT_TRUE(log.Has(LL_WARNING, "profile list is malformed"));
    // Both lists were announced with code 0, the malformed one included, because it changed the
    // list as well.
    EXPECT_EQ(codes.codes, (std::vector<unsigned int>{ 0, 0 }));
    client.UnregisterProfileManagerCallback(ProfileCodeRecorder::Callback, &codes);
}

// Gives the store a settings manager. The settings are loaded before the store is made, because
// making it already enters the default for each moment, and these must land in the loaded file.
// The store is created after the fixture's own SetUp and needs its hooks set again.
class AutoProfileTest : public ProfileFixture
{
protected:
    void SetUp() override
    {
        settings.LoadSettings(dir.File("Lumivex.json"));
        ProfileFixture::SetUp();
        store = std::make_unique<ProfileManager>(dir.Path(), &settings);
        store->SetHooks(BaseHooks());
    }

    SettingsManager settings;
};

TEST_F(AutoProfileTest, FreshSettingsGainEveryMomentDisabled)
{
    json file = json::parse(dir.ReadFile("Lumivex.json").value_or(""), nullptr, false);
    const char* keys[] = { "open_profile", "exit_profile", "resume_profile", "service_shutdown_profile",
                           "service_startup_profile", "suspend_profile" };
    for(const char* key : keys)
    {
        EXPECT_EQ(file["ProfileManager"][key], json({ { "enabled", false }, { "name", "" } })) << key;
    }
    EXPECT_EQ(settings.GetSettingsSchema("ProfileManager")["open_profile"]["type"], "profile");

    // Members already set are never changed.
    settings.UpdateSettings("ProfileManager", { { "open_profile", { { "enabled", true }, { "name", "Kept" } } } });
    ProfileManager again(dir.Path(), &settings);
    EXPECT_EQ(settings.GetSettings("ProfileManager")["open_profile"]["name"], "Kept");
}

TEST_F(AutoProfileTest, OnlyAnEnabledEntryWithANameLoads)
{
    AddDevice("Strip", "HID: /dev/hidraw1");
    ASSERT_TRUE(store->SaveProfile("Evening"));

    // The entry loads only if enabled is the boolean true and name is a non-empty string naming a
    // saved profile. The number 1 and the text true do not count as enabled, and an entry that is
    // no object at all is passed over without failing.
    const struct
    {
        json entry;
        bool loads;
    } cases[] = {
        { { { "enabled", true }, { "name", "Evening" } }, true },
        { { { "enabled", true }, { "name", "" } }, false },
        { { { "enabled", 1 }, { "name", "Evening" } }, false },
        { { { "enabled", "true" }, { "name", "Evening" } }, false },
        { { { "name", "Evening" } }, false },
        { { { "enabled", true } }, false },
        { { { "enabled", true }, { "name", 42 } }, false },
        { { { "enabled", true }, { "name", "Missing" } }, false },
        { "not an object", false },
    };
    for(const auto& c : cases)
    {
        settings.SetSettings("ProfileManager", { { "resume_profile", c.entry } });
        // Forgets what the previous case made active; otherwise a case that loads nothing would
        // still find Evening here.
        store->ClearActiveProfile();
        EXPECT_EQ(store->LoadResumeProfile(), c.loads) << c.entry.dump();
        EXPECT_EQ(store->GetActiveProfile(), c.loads ? "Evening" : "") << c.entry.dump();
    }
    // No case enabled the open moment, so it loads nothing although Evening exists.
    EXPECT_FALSE(store->LoadOpenProfile());
}

// Each moment reads its own key and no other; the settings page shows the key
// under its own title.
TEST_F(AutoProfileTest, EachMomentReadsItsOwnKey)
{
    AddDevice("Strip", "HID: /dev/hidraw1");
    ASSERT_TRUE(store->SaveProfile("Evening"));

    const struct Moment
    {
        const char* key;
        const char* title;
        // A pointer to the member function, so the table ties each key to the method expected to
        // read it.
        bool        (ProfileManager::*load)();
    } moments[] = {
        { "open_profile", "Load Profile on Open", &ProfileManager::LoadOpenProfile },
        { "exit_profile", "Load Profile on Exit", &ProfileManager::LoadExitProfile },
        { "suspend_profile", "Load Profile on Suspend", &ProfileManager::LoadSuspendProfile },
        { "resume_profile", "Load Profile on Resume", &ProfileManager::LoadResumeProfile },
        { "service_startup_profile", "Load Profile on Service Startup", &ProfileManager::LoadServiceStartupProfile },
        { "service_shutdown_profile", "Load Profile on Service Shutdown", &ProfileManager::LoadServiceShutdownProfile },
    };
    const json schema = settings.GetSettingsSchema("ProfileManager");
    for(const Moment& set : moments)
    {
        SCOPED_TRACE(set.key);
        EXPECT_EQ(schema[set.key]["title"], set.title);
        // The other five entries are present but disabled, so a method that reads a wrong key
        // finds a valid entry and returns false.
        json section = json::object();
        for(const Moment& m : moments)
        {
            section[m.key] = { { "enabled", false }, { "name", "" } };
        }
        section[set.key] = { { "enabled", true }, { "name", "Evening" } };
        settings.SetSettings("ProfileManager", section);
        for(const Moment& asked : moments)
        {
            store->ClearActiveProfile();
            // Both references point into the same table, so the addresses are equal only when the
            // method asked belongs to the enabled key. Of the 36 calls in total, 6 may load.
            EXPECT_EQ((store.get()->*asked.load)(), &asked == &set) << "asked " << asked.key;
        }
    }
}

// A plug-in manager with one loaded plug-in, "Lamp", whose saved data is 7.
struct FakePlugins
{
    std::vector<std::string> calls;
    json                     loaded;

    // The hooks capture this object by address, so it has to outlive the store's use of them.
    ProfilePluginHooks Hooks()
    {
        ProfilePluginHooks h;
        h.available                = [] { return true; };
        h.on_profile_about_to_load = [this] { calls.push_back("about_to_load"); };
        h.load_profile_data        = [this](const json& data) { calls.push_back("load"); loaded = data; };
        h.get_all_profile_data     = [this] { calls.push_back("get_all"); return json({ { "Lamp", 7 } }); };
        h.get_profile_data         = [this](const std::vector<std::string>& names) {
            // Notes how many names were asked for, so a test can tell whether unknown plug-ins
            // were filtered out.
            calls.push_back("get:" + std::to_string(names.size()));
            return names.empty() ? json() : json({ { "Lamp", 7 } });
        };
        // Reports two plug-ins, the second with an empty name, which must not find its way into a
        // request for data.
        h.get_plugin_count = [] { return std::size_t(2); };
        h.get_plugin_name  = [](std::size_t i) { return i == 0 ? std::string("Lamp") : std::string(); };
        return h;
    }
};

TEST_F(ProfileStoreTest, PluginDataIsSavedAndHandedOut)
{
    FakePlugins         plugins;
    ProfileManagerHooks hooks = BaseHooks();
    hooks.plugins             = plugins.Hooks();
    store->SetHooks(hooks);
    AddDevice("Strip", "HID: /dev/hidraw1");

    ASSERT_TRUE(store->SaveProfile("New"));
    EXPECT_EQ(ProfileFile("New")["plugins"], json({ { "Lamp", 7 } }));

    // Lamp is loaded and Gone is not. The save asks for one name only, seen as get:1, and the data
    // of Gone is not kept.
    WriteProfileFile("Old", { { "profile_name", "Old" }, { "plugins", { { "Lamp", 1 }, { "Gone", 2 } } } });
    ASSERT_TRUE(store->SaveProfile("Old"));
    EXPECT_EQ(ProfileFile("Old")["plugins"], json({ { "Lamp", 7 } }));
    // A new profile takes the data of all plug-ins, an existing one only that of plug-ins it
    // already names.
    EXPECT_EQ(plugins.calls, (std::vector<std::string>{ "get_all", "get:1" }));

    ASSERT_TRUE(store->SetPluginProfileData("New", "Lamp", { { "x", 1 } }));
    json replaced = ProfileFile("New");
    // The file now holds the version, the name and the given data only; the controllers of the
    // earlier save are not carried over.
    EXPECT_EQ(replaced, json({ { "profile_version", 6 }, { "profile_name", "New" }, { "plugins", { { "Lamp", { { "x", 1 } } } } } }));
    EXPECT_FALSE(store->SetPluginProfileData("", "Lamp", 1));

    plugins.calls.clear();
    // The added NUL is part of the string and must not make the parse fail. The two calls after
    // it, one with broken text and one without plug-in data, reach no plug-in, so a single load is
    // recorded.
    store->DistributePluginData(std::string(R"({"plugins": {"Lamp": 3}})") + '\0');
    store->DistributePluginData("{ broken");
    store->DistributePluginData(R"({"profile_name": "x"})");
    EXPECT_EQ(plugins.calls, std::vector<std::string>{ "load" });
    EXPECT_EQ(plugins.loaded, json({ { "Lamp", 3 } }));

    ProfileCodeRecorder codes;
    store->RegisterProfileManagerCallback(ProfileCodeRecorder::Callback, &codes);
    store->OnRemoteProfileLoading();
    EXPECT_EQ(plugins.calls.back(), "about_to_load");
    // Code 2 announces that a load is about to begin, before any new state arrives.
    EXPECT_EQ(codes.codes, std::vector<unsigned int>{ 2 });
    store->UnregisterProfileManagerCallback(ProfileCodeRecorder::Callback, &codes);
}

TEST_F(ProfileStoreTest, LocalLoadTellsPluginsServerAndClientsInOrder)
{
    AddDevice("Strip", "HID: /dev/hidraw1");
    ASSERT_TRUE(store->SaveProfile("Evening"));
    json saved       = ProfileFile("Evening");
    // The profile was saved without plug-in data, so some is added by hand; the plug-in load step
    // then has something to pass on.
    saved["plugins"] = { { "Lamp", 1 } };
    WriteProfileFile("Evening", saved);

    std::vector<std::string> order;
    FakePlugins              plugins;
    ProfileManagerHooks      hooks = BaseHooks();
    hooks.plugins                  = plugins.Hooks();
    // These two hooks are replaced so that plug-ins and server write into one list, which shows
    // their order relative to each other.
    hooks.plugins.on_profile_about_to_load = [&] { order.push_back("plugins:about_to_load"); };
    hooks.plugins.load_profile_data        = [&](const json&) { order.push_back("plugins:load"); };
    hooks.server.available                   = [] { return true; };
    hooks.server.profile_sync                = [&] { order.push_back("server:sync"); };
    hooks.server.send_profile_loaded         = [&](const std::string& text) {
        // Clients get the profile as compact text on one line, unlike the indented form in the
        // file.
        EXPECT_EQ(text.find('\n'), std::string::npos);
        order.push_back("server:loaded");
    };
    hooks.server.send_active_profile_changed = [&](const std::string& name) { order.push_back("server:active " + name); };
    hooks.server.profile_manager_updated     = [&](unsigned int code) { order.push_back("server:code " + std::to_string(code)); };
    store->SetHooks(hooks);

    ASSERT_TRUE(store->LoadProfile("Evening"));
    // Plug-ins are warned and the server syncs before any plug-in data is handed out; clients hear
    // of the loaded profile and the new active name only after that.
    EXPECT_EQ(order, (std::vector<std::string>{ "plugins:about_to_load", "server:sync", "plugins:load", "server:loaded",
                                                "server:active Evening", "server:code 1", "server:active Evening" }));

    order.clear();
    LogRecorder log;
    EXPECT_FALSE(store->LoadProfile("Missing"));
    // A profile that cannot be found is noticed before anybody is told, so no step runs and the
    // active profile stays.
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(store->GetActiveProfile(), "Evening");
    EXPECT_TRUE(log.Has(LL_WARNING, "[ProfileManager] Profile not found or empty, nothing to load: Missing"));
}

TEST_F(ProfileStoreTest, ForwardingSendsRequestsInsteadOfTouchingFiles)
{
    std::vector<std::string> sent;
    ProfileManagerHooks      hooks = BaseHooks();
    // Requests are sent only when this hook and the next both say yes; the end of the test turns
    // the second off and finds the files in use again.
    hooks.is_local_client                  = [] { return true; };
    hooks.client.server_supports_profiles  = [] { return true; };
    hooks.client.request_profile_list      = [&] { sent.push_back("150"); };
    // The reply ends in a NUL, which must be cut off before the name is compared or shown.
    hooks.client.request_active_profile    = [&] { sent.push_back("156"); return std::string("Server") + '\0'; };
    hooks.client.request_delete_profile    = [&](const std::string& n) { sent.push_back("153 " + n); };
    hooks.client.request_clear_profile     = [&] { sent.push_back("161"); };
    hooks.client.request_download_profile  = [&](const std::string& n) {
        sent.push_back("155 " + n);
        // A reply that is not JSON has to come back as a null value, as the read of Other shows.
        return n == "Remote" ? std::string(R"({"profile_name": "Remote", "base_color": 5})") : std::string("garbage");
    };
    hooks.client.request_load_profile      = [&](const std::string& n) { sent.push_back("152 " + n); };
    hooks.client.request_upload_profile    = [&](const std::string& t) { sent.push_back("154 " + t); };
    store->SetHooks(hooks);
    AddDevice("Strip", "HID: /dev/hidraw1")->flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME;

    store->UpdateProfileList();
    EXPECT_EQ(store->GetActiveProfile(), "Server");
    EXPECT_EQ(store->ReadProfileJson("Remote")["base_color"], 5);
    EXPECT_TRUE(store->ReadProfileJson("Other").is_null());
    EXPECT_TRUE(store->LoadProfile("Remote"));
    EXPECT_TRUE(store->SetPluginProfileData("Remote", "Lamp", 1));
    store->DeleteProfile("Remote");
    store->ClearActiveProfile();
    // Reports success without writing Configuration.json or sending a request, although a device
    // with the flag set is present.
    EXPECT_TRUE(store->SaveConfiguration());

    // Refreshing the list sends 150 and then 156, which is why the pair also follows the delete.
    // Asking for the active profile adds no request, since the name from the last refresh is used.
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "150", "156", "155 Remote", "155 Other", "152 Remote",
                        R"(154 {"plugins":{"Lamp":1},"profile_name":"Remote","profile_version":6})",
                        "153 Remote", "150", "156", "161" }));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("profiles")));
    EXPECT_FALSE(dir.Exists("Configuration.json"));
    // The name was cleared on this side as well; a new request would have brought back Server.
    EXPECT_EQ(store->GetActiveProfile(), "");

    // A local client whose server has no profile store keeps profiles local.
    hooks.client.server_supports_profiles = [] { return false; };
    store->SetHooks(hooks);
    EXPECT_TRUE(store->SaveProfile("Local"));
    EXPECT_TRUE(dir.Exists("profiles/Local.json"));
}

TEST_F(ProfileStoreTest, LoadsAndAppliesFromSeveralThreads)
{
    FakeRGBController* strip = AddDevice("Strip", "HID: /dev/hidraw1");
    ASSERT_TRUE(store->SaveProfile("One"));
    strip->SetAllColors(0x00FF00);
    ASSERT_TRUE(store->SaveProfile("Two"));

    // Has the same name as the strip but another location, and only the second thread applies
    // profiles to it.
    auto hotplugged = MakeDevice("Strip", "HID: /dev/hidraw7");
    std::atomic<bool> stop{false};
    std::thread       detection([&] {
        while(!stop)
        {
            store->ApplyActiveProfileToController(hotplugged.get());
            store->ApplyConfigurationToController(hotplugged.get());
        }
    });
    // Odd rounds load One and even rounds Two. The clears come in rounds 0, 10, 20 and 30, each
    // followed by further loads, so the last word belongs to round 39, which loads One.
    for(int i = 0; i < 40; i++)
    {
        store->LoadProfile(i % 2 ? "One" : "Two");
        if(i % 10 == 0)
        {
            store->ClearActiveProfile();
        }
    }
    // Has to be set before the join, as the other thread loops until it sees the flag.
    stop = true;
    detection.join();
    EXPECT_EQ(store->GetActiveProfile(), "One");
}

}
