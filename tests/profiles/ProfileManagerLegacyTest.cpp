/*
 * Builds legacy profile and sizes files byte by byte, places them in a test directory and checks
 * how the profile store reads and converts them. An image is a header followed by device records,
 * joined by Concat; ReadNames boils the result of a read down to device names, and LogRecorder
 * shows what the store reported. The migration tests then judge by the directory: the JSON
 * written, the old files that gained a .bak name and those that stayed. Writes are made to fail
 * either by replacing the system calls or by blocking the target path.
 */
#include "ProfileManager.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <shared_mutex>

#include "AtomicFile.h"
#include "LogRecorder.h"
#include "ProfileFixture.h"
#include "RGBControllerDescription.h"
#include "RGBControllerJSON.h"

using json = nlohmann::json;

namespace
{

using Bytes = std::vector<unsigned char>;

// Appends v with its lowest byte first, whatever the byte order of the host: 65535 goes out as FF
// FF 00 00.
void PutU32(Bytes& out, uint32_t v)
{
    for(int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<unsigned char>(v >> shift));
    }
}

// Gives 20 bytes: the magic padded with zeros to 16, then the version in four bytes. The default
// magic has 15 characters, so one zero follows it; a longer one is cut at 16.
Bytes Header(uint32_t version, const char* magic = "LUMIVEX_PROFILE")
{
    Bytes out(16, 0);
    std::memcpy(out.data(), magic, std::min<std::size_t>(std::strlen(magic), 16));
    PutU32(out, version);
    return out;
}

// One record: the size field and the device's description in `version`'s layout.
Bytes Record(RGBController& device, uint32_t version)
{
    // One shared hold covers both measuring and writing, so nobody holding the lock exclusively
    // can change the device in between and make the description outgrow its buffer.
    std::shared_lock<std::shared_mutex> lock(device.access_mutex);
    Bytes out;
    uint32_t size = GetDeviceDescriptionSize(&device, version);
    // The size field counts its own four bytes too: a description of 100 bytes is stored with size
    // 104. No valid record can therefore claim less than 4.
    PutU32(out, size + 4);
    std::size_t at = out.size();
    out.resize(at + size);
    WriteDeviceDescription(out.data() + at, &device, version);
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for(const Bytes& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

class LegacyProfileTest : public ProfileFixture
{
protected:
    void WriteLegacy(const std::string& file, const Bytes& bytes)
    {
        // The iterator pair keeps the zero bytes of the image, where a C string would end at the
        // first one.
        dir.WriteFile(file, std::string(bytes.begin(), bytes.end()));
    }

    // Takes the name without its .lxp ending and returns the device names in record order. The
    // controllers handed back belong to the caller, so each is deleted once its name is copied.
    std::vector<std::string> ReadNames(const std::string& name, bool sizes_file = false)
    {
        std::vector<std::string> names;
        for(RGBController* c : store->ReadLegacyProfile(name, sizes_file))
        {
            names.push_back(c->GetName());
            delete c;
        }
        return names;
    }
};

TEST_F(LegacyProfileTest, ReadsRecordsAndStopsAtBadOnes)
{
    auto a = MakeDevice("Alpha", "HID: a");
    auto b = MakeDevice("Beta", "HID: b");
    Bytes ra = Record(*a, 6);
    Bytes rb = Record(*b, 6);
    Bytes ra_v0 = Record(*a, 0);

    Bytes size_zero  = { 0, 0, 0, 0, 9, 9 };
    Bytes size_three = { 3, 0, 0, 0, 9, 9 };
    // Claims 65535 bytes while 6 remain. The remainder in the expected message includes the four
    // bytes of the size field.
    Bytes past_end   = { 0xFF, 0xFF, 0, 0, 9, 9 };
    Bytes short_size = { 8, 0 };
    Bytes header     = Header(6);
    // Cuts inside the version field: the 16 magic bytes and two of the four version bytes are
    // left.
    Bytes truncated(header.begin(), header.begin() + 18);

    // Records ahead of a bad one are kept, and reading ends at the bad one: with size 3 in front,
    // the valid record behind it is not reached and no name comes back. A problem in the header
    // yields no devices and a warning, a bad record an error.
    const struct
    {
        const char*              what;
        Bytes                    bytes;
        std::vector<std::string> names;
        unsigned int             log_level;   // LL_INFO: nothing expected
        const char*              log_text;
    } cases[] = {
        { "two records", Concat({ Header(6), ra, rb }), { "Alpha", "Beta" }, LL_INFO, "" },
        { "version 1 uses the version 0 layout", Concat({ Header(1), ra_v0 }), { "Alpha" }, LL_INFO, "" },
        { "record size 0", Concat({ Header(6), ra, size_zero }), { "Alpha" }, LL_ERROR, "claims 0 bytes" },
        { "record size 3", Concat({ Header(6), size_three, ra }), {}, LL_ERROR, "claims 3 bytes" },
        { "record past the end", Concat({ Header(6), ra, past_end }), { "Alpha" }, LL_ERROR, "claims 65535 bytes with 6 left" },
        { "size field cut short", Concat({ Header(6), ra, short_size }), { "Alpha" }, LL_ERROR, "with 2 left" },
        { "truncated header", truncated, {}, LL_WARNING, "Unable to read legacy profile" },
        { "wrong magic", Concat({ Header(6, "OTHER_PROFILE"), ra }), {}, LL_WARNING, "Unable to read legacy profile" },
        { "version 7", Concat({ Header(7), ra }), {}, LL_WARNING, "unsupported version 7" },
        { "header only", Header(6), {}, LL_INFO, "" },
    };
    for(const auto& c : cases)
    {
        WriteLegacy("case.lxp", c.bytes);
        // A new recorder for each case, so a message from an earlier case cannot satisfy this one.
        LogRecorder log;
        EXPECT_EQ(ReadNames("case"), c.names) << c.what;
        if(c.log_level != LL_INFO)
        {
            EXPECT_TRUE(log.Has(c.log_level, c.log_text)) << c.what;
        }
        else
        {
            EXPECT_EQ(log.Count(LL_ERROR) + log.Count(LL_WARNING), 0u) << c.what;
        }
    }
    EXPECT_TRUE(ReadNames("missing").empty());
}

TEST_F(LegacyProfileTest, MigrationConvertsEachLegacyProfileOnce)
{
    auto a = MakeDevice("Alpha", "HID: a");
    WriteLegacy("Evening.lxp", Concat({ Header(6), Record(*a, 6) }));
    // A single letter before the ending is enough to convert. The next two files are left alone:
    // one has nothing before the ending, the other has the ending in capitals.
    WriteLegacy("E.lxp", Header(6));
    WriteLegacy(".lxp", Header(6));
    WriteLegacy("Upper.LXP", Header(6));
    WriteLegacy("Broken.lxp", Concat({ Header(7), Record(*a, 6) }));
    WriteLegacy("Taken.lxp", Concat({ Header(6), Record(*a, 6) }));
    // A JSON profile of this name exists already, so the legacy file must neither replace it nor
    // be renamed.
    WriteProfileFile("Taken", { { "profile_name", "Taken" } });
    store->UpdateProfileList();

    store->MigrateLegacyProfiles();

    json evening = ProfileFile("Evening");
    EXPECT_EQ(evening["profile_name"], "Evening");
    ASSERT_EQ(evening["controllers"].size(), 1u);
    EXPECT_EQ(evening["controllers"][0]["name"], "Alpha");
    EXPECT_FALSE(evening.contains("base_color"));
    EXPECT_TRUE(dir.Exists("Evening.lxp.bak"));
    EXPECT_FALSE(dir.Exists("Evening.lxp"));

    EXPECT_TRUE(dir.Exists("E.lxp.bak"));
    // Version 7 cannot be read, yet the file is still converted: the profile exists without
    // controllers and the original survives as the backup.
    EXPECT_FALSE(ProfileFile("Broken").contains("controllers"));
    EXPECT_TRUE(dir.Exists("Broken.lxp.bak"));

    EXPECT_TRUE(dir.Exists(".lxp"));
    EXPECT_TRUE(dir.Exists("Upper.LXP"));
    EXPECT_TRUE(dir.Exists("Taken.lxp"));
    EXPECT_EQ(ProfileFile("Taken"), json({ { "profile_name", "Taken" } }));
    EXPECT_EQ(store->GetProfileList(), (std::vector<std::string>{ "Broken", "E", "Evening", "Taken" }));

    // A second start finds nothing more to do.
    LogRecorder log;
    store->MigrateLegacyProfiles();
    // Taken.lxp is still in the directory at this point, and even that must not produce another
    // Info line.
    EXPECT_EQ(log.Count(LL_INFO), 0u);
}

// Known is both in the configuration and in the sizes file, and must not be doubled: one entry
// plus two records give two controllers, the existing one first.
TEST_F(LegacyProfileTest, SizesFileJoinsTheConfigurationOnce)
{
    auto known = MakeDevice("Known", "HID: k");
    auto fresh = MakeDevice("Fresh", "HID: f");
    json configuration = { { "profile_name", "Controller Configuration" }, { "profile_version", 6 },
                           { "controllers", { DeviceToJson(known.get()) } } };
    dir.WriteFile("Configuration.json", configuration.dump(4));
    WriteLegacy("sizes.lxs", Concat({ Header(6), Record(*known, 6), Record(*fresh, 6) }));
    store = std::make_unique<ProfileManager>(dir.Path());
    store->SetHooks(BaseHooks());

    store->MigrateLegacyProfiles();

    json file = json::parse(dir.ReadFile("Configuration.json").value_or(""), nullptr, false);
    ASSERT_EQ(file["controllers"].size(), 2u);
    EXPECT_EQ(file["controllers"][0]["name"], "Known");
    EXPECT_EQ(file["controllers"][1]["name"], "Fresh");
    EXPECT_TRUE(dir.Exists("sizes.lxs.bak"));
    EXPECT_FALSE(dir.Exists("sizes.lxs"));
}

// The sizes file is renamed aside only once the configuration holding its
// sizes is written: when that write fails it stays under its name and no
// backup of it is made, so the next start takes it in.
TEST_F(LegacyProfileTest, SizesFileStaysUntilTheConfigurationIsWritten)
{
    auto              fresh = MakeDevice("Fresh", "HID: f");
    const Bytes       bytes = Concat({ Header(6), Record(*fresh, 6) });
    const std::string text(bytes.begin(), bytes.end());
    // The first call fails as on a full disk, while rename stays the real one. The table is passed
    // by address, so it has to exist for as long as writes go through it.
    static const AtomicFileCalls full = { [](int) { errno = ENOSPC; return -1; }, ::rename };
    const struct
    {
        const char*            what;
        const AtomicFileCalls* calls;
        bool                   folder; // a folder at the configuration's name
    } cases[] = {
        { "a full disk", &full, false },
        { "a folder at the configuration's name", nullptr, true },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempConfigDir config;
        config.WriteFile("sizes.lxs", text);
        if(c.folder)
        {
            std::filesystem::create_directory(config.File("Configuration.json"));
        }
        {
            // The inner block ends the first store before another opens the same directory, as a
            // restart would.
            LogRecorder    log;
            ProfileManager first(config.Path());
            first.SetHooks(BaseHooks());
            SetAtomicFileCalls(c.calls);
            first.MigrateLegacyProfiles();
            // The replacement is not tied to a store, so it is undone at once; otherwise the
            // second start would fail to write as well.
            SetAtomicFileCalls(nullptr);
            EXPECT_TRUE(log.Has(LL_ERROR, "Failed to write"));
        }
        // Gathers every name beginning with sizes, so a backup under an unexpected ending would be
        // noticed too.
        std::set<std::string> sizes_names;
        for(const auto& entry : std::filesystem::directory_iterator(config.Path()))
        {
            const std::string name = entry.path().filename().string();
            if(name.rfind("sizes", 0) == 0)
            {
                sizes_names.insert(name);
            }
        }
        EXPECT_EQ(sizes_names, std::set<std::string>{ "sizes.lxs" });
        EXPECT_EQ(config.ReadFile("sizes.lxs"), text);

        // The next start, with the write possible again, takes the sizes in.
        std::filesystem::remove(config.File("Configuration.json"));
        ProfileManager next(config.Path());
        next.SetHooks(BaseHooks());
        next.MigrateLegacyProfiles();
        json file = json::parse(config.ReadFile("Configuration.json").value_or(""), nullptr, false);
        ASSERT_EQ(file["controllers"].size(), 1u);
        EXPECT_EQ(file["controllers"][0]["name"], "Fresh");
        EXPECT_TRUE(config.Exists("sizes.lxs.bak"));
        EXPECT_FALSE(config.Exists("sizes.lxs"));
    }
}

TEST_F(LegacyProfileTest, FailedConversionLeavesTheLegacyFileInPlace)
{
    WriteLegacy("Evening.lxp", Header(6));
    // With a regular file at the path of the profiles folder, no profile can be created below it
    // and the conversion has to fail.
    std::filesystem::remove_all(dir.File("profiles"));
    dir.WriteFile("profiles", "not a directory");

    LogRecorder log;
    store->MigrateLegacyProfiles();
    EXPECT_TRUE(dir.Exists("Evening.lxp"));
    EXPECT_FALSE(dir.Exists("Evening.lxp.bak"));
    EXPECT_TRUE(log.Has(LL_ERROR, "Failed to write profile"));
}

}
