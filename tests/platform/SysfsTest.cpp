/*
 * Exercises the attribute readers, the writer and the directory listing on a fake sysfs tree. Each
 * test creates its files first and then goes through Sysfs::Path to reach them. A value that is
 * missing, malformed or too large is expected as an empty optional, never as a partial or wrapped
 * number.
 */
#include "platform/Sysfs.h"

#include "FakeSysfs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(Sysfs, HexAttributes)
{
    FakeSysfs sysfs;
    struct Case
    {
        const char*                 text;
        std::optional<unsigned int> value;
    };
    // The limit of 4 counts digits without the optional 0x: "0x10de" passes, "12345" does not. A
    // bare "0x" has no digits, and "12g4" must not be read as 0x12.
    const Case cases[] = {
        {"8086\n", 0x8086}, {"0x10de\n", 0x10DE}, {"ABCD", 0xABCD}, {"12345\n", std::nullopt},
        {"0x\n", std::nullopt}, {"12g4\n", std::nullopt}, {"\n", std::nullopt},
    };
    for(const Case& c : cases)
    {
        sysfs.WriteFile("attr", c.text);
        EXPECT_EQ(Sysfs::ReadHexAttribute(Sysfs::Path("attr"), 4), c.value) << c.text;
    }
    EXPECT_EQ(Sysfs::ReadHexAttribute(Sysfs::Path("missing"), 4), std::nullopt);
}

TEST(Sysfs, DecimalAttributes)
{
    FakeSysfs sysfs;
    struct Case
    {
        const char*                 text;
        std::optional<unsigned int> value;
    };
    // The maximum is inclusive: 255 passes and 256 fails. The row of twenty nines exceeds 64 bits
    // and must be refused rather than wrap into range.
    const Case cases[] = {
        {"3\n", 3u},           {"0", 0u},           {"255\n", 255u},         {"256\n", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"-1\n", std::nullopt}, {"0x3\n", std::nullopt}, {"\n", std::nullopt},
    };
    for(const Case& c : cases)
    {
        sysfs.WriteFile("attr", c.text);
        EXPECT_EQ(Sysfs::ReadDecimalAttribute(Sysfs::Path("attr"), 255), c.value) << c.text;
    }
    EXPECT_EQ(Sysfs::ReadDecimalAttribute(Sysfs::Path("missing"), 255), std::nullopt);
}

TEST(Sysfs, WritesGoOnlyToRegularFiles)
{
    FakeSysfs sysfs;
    sysfs.WriteFile("leds/kbd/brightness", "3\n");
    sysfs.Symlink("leds/link", "kbd/brightness");
    sysfs.MakeDir("leds/dir");

    EXPECT_TRUE(Sysfs::WriteAttribute(Sysfs::Path("leds/kbd/brightness"), "1"));
    EXPECT_EQ(Sysfs::ReadAttribute(Sysfs::Path("leds/kbd/brightness")), "1");
    // The link leads to a writable regular file, so the refusal is for the link itself; the next
    // read confirms that its target kept "1".
    EXPECT_FALSE(Sysfs::WriteAttribute(Sysfs::Path("leds/link"), "2"));
    EXPECT_EQ(Sysfs::ReadAttribute(Sysfs::Path("leds/kbd/brightness")), "1");
    EXPECT_FALSE(Sysfs::WriteAttribute(Sysfs::Path("leds/dir"), "2"));
    EXPECT_FALSE(Sysfs::WriteAttribute(Sysfs::Path("leds/missing"), "2"));
    // The failed write must not have created the file.
    EXPECT_FALSE(Sysfs::Exists(Sysfs::Path("leds/missing")));
    // A FIFO without a reader fails at once instead of waiting for one.
    ASSERT_EQ(mkfifo(Sysfs::Path("leds/fifo").c_str(), 0600), 0);
    EXPECT_FALSE(Sysfs::WriteAttribute(Sysfs::Path("leds/fifo"), "2"));
}

TEST(Sysfs, TextAttributes)
{
    FakeSysfs sysfs;
    struct Case
    {
        std::string                text;
        std::optional<std::string> trimmed;
        std::optional<std::string> line;
    };
    // ReadAttribute drops all trailing white space, ReadAttributeLine just one final newline:
    // "Raider\n\n" gives "Raider" and "Raider\n". Both keep leading spaces. An empty file is a
    // valid empty string, while 5000 characters give no value instead of a cut one.
    const Case cases[] = {
        {"Raider\n", "Raider", "Raider"},
        {"Raider \n", "Raider", "Raider "},
        {"Raider\n\n", "Raider", "Raider\n"},
        {" Raider\t", " Raider", " Raider\t"},
        {"", "", ""},
        {std::string(5000, 'x'), std::nullopt, std::nullopt},
    };
    for(const Case& c : cases)
    {
        sysfs.WriteFile("attr", c.text);
        EXPECT_EQ(Sysfs::ReadAttribute(Sysfs::Path("attr")), c.trimmed) << c.text;
        EXPECT_EQ(Sysfs::ReadAttributeLine(Sysfs::Path("attr")), c.line) << c.text;
    }
    // A missing file gives no value, which tells it apart from an empty one.
    EXPECT_EQ(Sysfs::ReadAttributeLine(Sysfs::Path("missing")), std::nullopt);
}

TEST(Sysfs, FakeI2cAdaptersLeadToTheirPciParent)
{
    FakeSysfs sysfs;
    sysfs.AddI2cAdapter(3, "SMBus I801 adapter at efa0", FakeSysfs::PciIds{0x8086, 0x7A23, 0x1043, 0x8882});
    // Added without PCI ids, so it has no device/vendor file, as the last check shows.
    sysfs.AddI2cAdapter(7, "i915 gmbus dpb");

    EXPECT_EQ(Sysfs::ListDirectory(Sysfs::Path("bus/i2c/devices")), (std::vector<std::string>{"i2c-3", "i2c-7"}));
    std::string adapter = Sysfs::Path("bus/i2c/devices/i2c-3");
    EXPECT_EQ(Sysfs::ReadAttribute(adapter + "/name"), "SMBus I801 adapter at efa0");
    // The four ids come back in the order they were given: vendor, device, subsystem vendor,
    // subsystem device.
    EXPECT_EQ(Sysfs::ReadHexAttribute(adapter + "/device/vendor", 4), 0x8086u);
    EXPECT_EQ(Sysfs::ReadHexAttribute(adapter + "/device/device", 4), 0x7A23u);
    EXPECT_EQ(Sysfs::ReadHexAttribute(adapter + "/device/subsystem_vendor", 4), 0x1043u);
    EXPECT_EQ(Sysfs::ReadHexAttribute(adapter + "/device/subsystem_device", 4), 0x8882u);
    EXPECT_FALSE(Sysfs::Exists(Sysfs::Path("bus/i2c/devices/i2c-7/device/vendor")));
}
