/*
 * Checks the binary device description for versions 0 to 6: the bytes the writers emit, the input
 * the readers accept, and the state a failed read leaves behind. Expected bytes are spelled as
 * typed tokens such as "u16:3", which DescriptionBytes turns into bytes, and a filled fixture
 * device is the usual source. Write and Read wrap the size, write and read functions, so a test
 * can go from a device to bytes and back into a fresh device. Both sides must be given the same
 * version, because the bytes do not state which format they follow.
 */
#include "RGBControllerDescription.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "DescriptionFixture.h"
#include "RGBController.h"

namespace
{
std::string Hex(const std::vector<unsigned char>& bytes)
{
    std::string out;
    // Two hex digits, a space and the NUL that snprintf adds fill the four bytes exactly.
    char        byte[4];
    for(unsigned char b : bytes)
    {
        snprintf(byte, sizeof(byte), "%02X ", b);
        out += byte;
    }
    return out;
}

std::vector<unsigned char> Write(RGBController& device, uint32_t version)
{
    // The buffer is sized by the size function alone, so the writer has to stop exactly at its
    // end. A mismatch is reported, but the bytes are still returned for the caller to compare.
    std::vector<unsigned char> bytes(GetDeviceDescriptionSize(&device, version));
    unsigned char*             end = WriteDeviceDescription(bytes.data(), &device, version);
    EXPECT_EQ(end, bytes.data() + bytes.size()) << "size function and writer disagree at version " << version;
    return bytes;
}

// Reads from a heap copy of exactly the given length, so a read past the end
// is caught by the address sanitizer.
bool Read(const std::vector<unsigned char>& bytes, size_t length, RGBController& device, uint32_t version)
{
    std::unique_ptr<unsigned char[]> exact(new unsigned char[length ? length : 1]);
    // The length must not exceed bytes.size(), since the copy takes that many bytes from the
    // front.
    std::copy(bytes.begin(), bytes.begin() + length, exact.get());
    const unsigned char* end = ReadDeviceDescription(exact.get(), static_cast<uint32_t>(length), &device, version);
    return end != nullptr;
}

// The suffix gives the versions that share a layout. Versions 3 to 5 add the words 0, 100 and 50
// to the mode. Version 6, spelled out in Goldens, drops the leading i32 value, and only there do
// flag 0x800 and the direction 7 of the same fixture mode appear; older layouts get 0x51 and 0.
const char* const WAVE_V0_2   = "s:Wave i32:2 u32:0x51 u32:1 u32:5 u32:1 u32:2 u32:3 u32:0 u32:2 u16:1 u32:0xFF ";
const char* const WAVE_V3_5   = "s:Wave i32:2 u32:0x51 u32:1 u32:5 u32:0 u32:100 u32:1 u32:2 u32:3 u32:50 u32:0 u32:2 u16:1 u32:0xFF ";
// Version 0 has no vendor, so "s:V" is the one difference from the later identity block.
const char* const IDENTITY_V0 = "u32:5 s:Kb s:D s:1 s:S s:L u16:1 i32:0 ";
const char* const IDENTITY    = "u32:5 s:Kb s:V s:D s:1 s:S s:L u16:1 i32:0 ";
// Up to version 5 each LED is a name and a value; version 6 writes the names only. The second
// u16:3 counts the colours.
const char* const LEDS_V0_5   = "u16:3 s:A u32:10 s:B u32:11 s:C u32:20 u16:3 u32:0x11 u32:0x22 u32:0x33 ";
// After the name come type, minimum, maximum and LED count. The u16:16 is the byte size of the
// matrix block: 4 for the height, 4 for the width and 2 cells of 4 bytes.
const char* const KEYS_V0_3   = "s:Keys u32:2 u32:2 u32:2 u32:2 u16:16 u32:1 u32:2 u32:0 u32:1 ";
// Below version 5 this zone is written with a fixed size of 1, the number of LEDs it really has in
// the device. Version 5 and later give its limits 1 to 10 and its count 3.
const char* const STRIP_V0_3  = "s:Strip u32:1 u32:1 u32:1 u32:1 u16:0 ";

struct Golden
{
    // An empty rewritten text means that the second write must reproduce the first one.
    uint32_t    version;
    std::string written;
    // What writing the read device gives again, when reading adds to it.
    std::string rewritten;
};

std::vector<Golden> Goldens()
{
    const std::string v0_2_zones = std::string("u16:2 ") + KEYS_V0_3 + STRIP_V0_3;
    const std::string v5_tail    = "u16:1 s:X u32:1";
    auto v5 = [&](const char* keys_flags, const char* strip_flags) {
        // Only the two zone flag words vary, because they alone differ between the first write and
        // the write after a read.
        return std::string(IDENTITY) + WAVE_V3_5 + "u16:2 "
             + KEYS_V0_3 + "u16:0 u32:" + keys_flags + " "
             + "s:Strip u32:1 u32:1 u32:10 u32:3 u16:0 u16:1 s:Seg u32:6 u32:0 u32:3 u32:" + strip_flags + " "
             + LEDS_V0_5 + v5_tail;
    };
    return {
        {0, std::string(IDENTITY_V0) + WAVE_V0_2 + v0_2_zones + LEDS_V0_5, ""},
        {1, std::string(IDENTITY) + WAVE_V0_2 + v0_2_zones + LEDS_V0_5, ""},
        {2, std::string(IDENTITY) + WAVE_V0_2 + v0_2_zones + LEDS_V0_5, ""},
        {3, std::string(IDENTITY) + WAVE_V3_5 + v0_2_zones + LEDS_V0_5, ""},
        {4, std::string(IDENTITY) + WAVE_V3_5 + "u16:2 " + KEYS_V0_3 + "u16:0 "
                + STRIP_V0_3 + "u16:1 s:Seg u32:6 u32:0 u32:3 " + LEDS_V0_5, ""},
        // Below 6 the reader derives size flags: 0x1000 for a set size.
        {5, v5("0", "1"), v5("0x1000", "0x1001")},
        {6, std::string(IDENTITY)
                + "s:Wave u32:0x851 u32:1 u32:5 u32:0 u32:100 u32:1 u32:2 u32:3 u32:50 u32:7 u32:2 u16:1 u32:0xFF "
                + "u16:2 " + KEYS_V0_3 + "u16:0 u32:0 i32:-1 u16:0 s: "
                + "s:Strip u32:6 u32:1 u32:10 u32:3 u16:0 "
                + "u16:1 s:Seg u32:6 u32:0 u32:3 u16:12 u32:1 u32:1 u32:0 u32:5 "
                + "u32:1 i32:0 u16:1 s:Static u32:0x40 u32:0 u32:0 u32:0 u32:0 u32:1 u32:1 u32:0 u32:0 u32:0 u32:2 u16:1 u32:0xFF00 s:Desk "
                + "u16:3 s:A s:B s:C u16:3 u32:0x11 u32:0x22 u32:0x33 "
                + "u16:1 s:X u32:1 s:Mine ls:{}", ""},
    };
}
}

TEST(DeviceDescription, GoldenBytesEveryVersion)
{
    RGBController_Dummy device;
    FillDescriptionFixture(device);

    for(const Golden& g : Goldens())
    {
        const std::vector<unsigned char> golden = DescriptionBytes(g.written);
        const std::vector<unsigned char> bytes  = Write(device, g.version);
        EXPECT_EQ(Hex(bytes), Hex(golden)) << "written for version " << g.version;

        // A fresh device per version keeps fields of an earlier, richer or poorer version from
        // hiding a reader that skips something.
        RGBController_Dummy read;
        ASSERT_TRUE(Read(golden, golden.size(), read, g.version)) << "version " << g.version;
        // Writing the device just read shows that no carried field was lost, without comparing the
        // members one by one.
        const std::vector<unsigned char> again = DescriptionBytes(g.rewritten.empty() ? g.written : g.rewritten);
        EXPECT_EQ(Hex(Write(read, g.version)), Hex(again)) << "read back at version " << g.version;
        EXPECT_EQ(read.colors.size(), 3u);
        // The Keys zone owns colours 0 and 1, so Strip starts at 2. Neither the index nor the
        // pointer is in the bytes; reading has to derive both.
        EXPECT_EQ(read.zones[1].start_idx, 2u);
        EXPECT_EQ(read.zones[1].colors, read.colors.data() + 2);
        EXPECT_EQ(read.vendor, g.version == 0 ? "" : "V");
    }
}

TEST(DeviceDescription, ReadKeepsWhatTheVersionDoesNotCarry)
{
    RGBController_Dummy source;
    FillDescriptionFixture(source);
    std::vector<unsigned char> v0 = Write(source, 0);

    RGBController_Dummy target;
    target.vendor       = "Kept";
    target.display_name = "Kept too";
    target.flags        = 0x8;
    // The target already has a mode at index 0, so the read meets an existing entry with a value
    // of its own. Version 0 carries the value and must replace 99 with 2.
    target.modes.resize(1);
    target.modes[0].value = 99;
    ASSERT_TRUE(Read(v0, v0.size(), target, 0));
    EXPECT_EQ(target.vendor, "Kept");
    EXPECT_EQ(target.display_name, "Kept too");
    EXPECT_EQ(target.flags, 0x8u);
    EXPECT_EQ(target.modes[0].value, 2);

    // This read has to follow the version 0 read, which put the mode value 2 and the LED value 10
    // into the target. Version 6 carries neither, so they survive only if the reader keeps the
    // values of existing entries.
    std::vector<unsigned char> v6 = Write(source, 6);
    ASSERT_TRUE(Read(v6, v6.size(), target, 6));
    EXPECT_EQ(target.modes[0].value, 2) << "version 6 carries no mode value";
    EXPECT_EQ(target.leds[0].value, 10u) << "version 6 carries no LED value";
}

TEST(DeviceDescription, EmptyDeviceSize)
{
    RGBController_Dummy empty;
    empty.type = DEVICE_TYPE_UNKNOWN;
    // type, six string fields, counts, active mode, colour count, alternate
    // name count, flags, display name, configuration length and NUL.
    const uint32_t expected = 4 + 6 * 3 + 2 + 4 + 2 + 2 + 2 + 2 + 4 + 3 + 4 + 1;
    // The sum is 48. An empty string takes 3 bytes, a two-byte length and a NUL, while the
    // configuration has a four-byte length and takes 5.
    EXPECT_EQ(GetDeviceDescriptionSize(&empty, 6), expected);
    EXPECT_EQ(Write(empty, 6).size(), expected);
}

TEST(DeviceDescription, EveryTruncationFailsAndLeavesDeviceUntouched)
{
    RGBController_Dummy source;
    FillDescriptionFixture(source);

    for(uint32_t version = 0; version <= 6; version++)
    {
        const std::vector<unsigned char> bytes = Write(source, version);
        // Every proper prefix is tried, starting with no bytes at all. The full length is left out
        // because it must succeed.
        for(size_t length = 0; length < bytes.size(); length++)
        {
            RGBController_Dummy target;
            // The name is the first string in the layout, so a reader that stored fields while
            // still parsing would already have changed it in all but the shortest prefixes.
            target.name = "before";
            ASSERT_FALSE(Read(bytes, length, target, version)) << "version " << version << " length " << length;
            EXPECT_EQ(target.name, "before");
            EXPECT_TRUE(target.modes.empty() && target.zones.empty() && target.leds.empty());
        }
    }
}

TEST(DeviceDescription, ReturnsEndOfDescriptionNotOfBuffer)
{
    RGBController_Dummy source;
    FillDescriptionFixture(source);
    std::vector<unsigned char> bytes = Write(source, 6);
    // The true size is kept before 16 filler bytes are appended. The reader is told the padded
    // length and must still stop at the end of the description, so that a caller can go on reading
    // from there.
    const size_t               size  = bytes.size();
    bytes.resize(size + 16, 0xAA);

    RGBController_Dummy target;
    EXPECT_EQ(ReadDeviceDescription(bytes.data(), static_cast<uint32_t>(bytes.size()), &target, 6), bytes.data() + size);
}

TEST(DeviceDescription, OversizedCountsRejected)
{
    const std::string identity = "u32:5 s:N s:V s:D s:1 s:S s:L ";
    // A device with one LED and one zone of the given size.
    auto one_zone = [&](const char* size) {
        // One LED and one colour follow the zone, so the bytes are well formed whatever size is
        // put in and only the zone's claim can be at fault.
        return identity + "u16:0 i32:0 u16:1 s:Z u32:1 u32:0 u32:0 u32:" + size
             + " u16:0 u16:0 u32:0 i32:-1 u16:0 s: u16:1 s:A u16:1 u32:0 u16:0 u32:0 s: ls:";
    };
    struct Case { const char* name; std::string tokens; };
    // Most texts stop right after the oversized claim. The 65536 x 65536 matrix has 2^32 cells, a
    // product that becomes 0 in 32 bits, so a check done in that width would see an empty matrix
    // that fits.
    const Case cases[] = {
        {"mode count beyond the bytes", identity + "u16:0xFFFF i32:0 u16:0"},
        {"zone count beyond the bytes", identity + "u16:0 i32:0 u16:0xFFFF"},
        {"LED count beyond the bytes", identity + "u16:0 i32:0 u16:0 u16:0xFFFF"},
        {"colour count beyond the bytes", identity + "u16:0 i32:0 u16:0 u16:0 u16:0xFFFF u32:1"},
        {"string longer than the bytes", "u32:5 u16:0xFFFF"},
        {"configuration longer than the bytes",
         identity + "u16:0 i32:0 u16:0 u16:0 u16:0 u16:0 u32:0 s: u32:0xFFFFFFFF"},
        {"matrix of 1000 x 1000 in a few bytes",
         identity + "u16:0 i32:0 u16:1 s:Z u32:2 u32:0 u32:0 u32:0 u16:8 u32:1000 u32:1000 u32:0"},
        {"matrix of 65536 x 65536",
         identity + "u16:0 i32:0 u16:1 s:Z u32:2 u32:0 u32:0 u32:0 u16:8 u32:0x10000 u32:0x10000"},
        // Consistent bytes, but the zone claims LEDs the device does not have:
        // SetupColors would allocate 4 G colours.
        {"zone larger than the device", one_zone("0xFFFFFFFF")},
        {"zone one LED larger than the device", one_zone("2")},
    };
    for(const Case& c : cases)
    {
        const std::vector<unsigned char> bytes = DescriptionBytes(c.tokens);
        RGBController_Dummy              target;
        EXPECT_FALSE(Read(bytes, bytes.size(), target, 6)) << c.name;
        // Rejection must come before anything is stored, so the target keeps its empty lists.
        EXPECT_TRUE(target.zones.empty() && target.colors.empty()) << c.name;
    }

    // The same tokens with a zone of exactly one LED are accepted, which ties the two zone
    // rejections above to the size alone.
    const std::vector<unsigned char> fits = DescriptionBytes(one_zone("1"));
    RGBController_Dummy              target;
    EXPECT_TRUE(Read(fits, fits.size(), target, 6));
}

TEST(DeviceDescription, ZoneReadDerivesSizeFlagsBelowVersion6)
{
    zone z;
    z.name       = "Z";
    z.leds_min   = 1;
    z.leds_max   = 100;
    z.leds_count = 30;
    std::vector<unsigned char> bytes(GetZoneDescriptionSize(z, 5));
    WriteZoneDescription(bytes.data(), z, 5);

    zone read5;
    ASSERT_NE(ReadZoneDescription(bytes.data(), static_cast<uint32_t>(bytes.size()), read5, 5), nullptr);
    // The zone was written with no flags set. A count of 30 gives 0x1000, and the limits 1 and 100
    // give 0x2 as well; the Keys zone in the golden table, with both limits at 2, gets only
    // 0x1000.
    EXPECT_EQ(read5.flags, 0x1002u);

    // Version 6 carries the flags, so 0x40 comes back with nothing derived, although the size
    // fields are the same as before.
    z.flags = 0x40;
    bytes.assign(GetZoneDescriptionSize(z, 6), 0);
    WriteZoneDescription(bytes.data(), z, 6);
    zone read6;
    ASSERT_NE(ReadZoneDescription(bytes.data(), static_cast<uint32_t>(bytes.size()), read6, 6), nullptr);
    EXPECT_EQ(read6.flags, 0x40u);
}

TEST(DeviceDescription, MatrixBlocks)
{
    struct Case { uint32_t height, width; std::string block; };
    // A 0 x 0 map writes no bytes at all. A map with one side of 0 still writes its height and
    // width, so that shape is kept.
    const Case cases[] = {
        {0, 0, ""},
        {0, 5, "u32:0 u32:5"},
        {2, 1, "u32:2 u32:1 u32:0 u32:0"},
    };
    for(const Case& c : cases)
    {
        matrix_map map;
        map.Set(c.height, c.width, nullptr);
        std::vector<unsigned char> bytes(64);
        unsigned char*             end = WriteMatrixMapDescription(bytes.data(), map);
        // The buffer starts larger than any case needs; the returned end tells how many bytes were
        // really written.
        bytes.resize(end - bytes.data());
        EXPECT_EQ(Hex(bytes), Hex(DescriptionBytes(c.block)));
    }

    // 1 000 x 1 000 cells claimed in a 100-byte buffer: the map stays as it was.
    std::vector<unsigned char> claim = DescriptionBytes("u32:1000 u32:1000");
    // After the 8 bytes of height and width, 92 bytes remain, enough for 23 cells out of the
    // million claimed.
    claim.resize(100);
    matrix_map map;
    map.Set(1, 1, nullptr);
    EXPECT_EQ(ReadMatrixMapDescription(claim.data(), 100, map), nullptr);
    EXPECT_EQ(map.height, 1u);
    EXPECT_EQ(map.map.size(), 1u);
}

// 8 + 4 x 16 382 cells is 65 536, whose low 16 bits are 0: the size field
// must still say that a block follows.
TEST(DeviceDescription, MatrixWhoseSizeWrapsToZeroStillRoundTrips)
{
    zone z;
    z.name = "Wall";
    z.matrix_map.Set(2, 8191, nullptr);
    std::vector<unsigned char> bytes(GetZoneDescriptionSize(z, 6));
    // The size function has to count the whole 65536-byte block, not the 0 left in the 16-bit size
    // field.
    ASSERT_EQ(WriteZoneDescription(bytes.data(), z, 6), bytes.data() + bytes.size());

    zone read;
    ASSERT_EQ(ReadZoneDescription(bytes.data(), static_cast<uint32_t>(bytes.size()), read, 6), bytes.data() + bytes.size());
    EXPECT_EQ(read.matrix_map.width, 8191u);
    // The number of cells has to come from the height and width, 2 x 8191, since the size field
    // cannot express it.
    EXPECT_EQ(read.matrix_map.map.size(), 16382u);
}

TEST(DeviceDescription, StringFields)
{
    struct Case { std::vector<unsigned char> field; std::string name; };
    // The length is a little-endian 16-bit number. Length 0 is an empty name, trailing NULs are
    // dropped, and a NUL between other characters is kept. The last field has no terminator, so
    // the reader must go by the length.
    const Case cases[] = {
        {{0, 0}, ""},
        {{6, 0, 'a', 'b', 'c', 0, 0, 0}, "abc"},
        {{3, 0, 'a', 0, 'b'}, std::string("a\0b", 3)},
    };
    // The fixed part of a segment follows the name: type, start and count. Reading type 1
    // correctly shows that the name consumed exactly its stated length.
    const std::vector<unsigned char> rest = DescriptionBytes("u32:1 u32:0 u32:0");
    for(const Case& c : cases)
    {
        std::vector<unsigned char> bytes = c.field;
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        segment s;
        ASSERT_EQ(ReadSegmentDescription(bytes.data(), static_cast<uint32_t>(bytes.size()), s, 5), bytes.data() + bytes.size());
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.type, 1u);
    }
}

// The writer finds a name's first NUL a word at a time: every length around
// the word size, with a NUL at every place or none, writes the text before it.
TEST(DeviceDescription, WrittenNameEndsAtItsFirstNul)
{
    for(std::size_t length = 0; length <= 24; length++)
    {
        // When nul equals length, the name has no NUL inside and is written whole.
        for(std::size_t nul = 0; nul <= length; nul++)
        {
            segment s;
            s.name = std::string(length, 'n');
            if(nul < length)
            {
                s.name[nul] = '\0';
            }
            std::vector<unsigned char> bytes(GetSegmentDescriptionSize(s, 5));
            ASSERT_EQ(WriteSegmentDescription(bytes.data(), s, 5), bytes.data() + bytes.size());
            // The written length counts the closing NUL. A name of 5 characters with a NUL at 2
            // gives length 3, then 'n', 'n' and 0; what stood after the NUL is left out of both
            // the size and the bytes.
            std::vector<unsigned char> expected = DescriptionBytes("u16:" + std::to_string(nul + 1));
            expected.insert(expected.end(), nul, 'n');
            expected.push_back(0);
            const std::vector<unsigned char> tail = DescriptionBytes("u32:0 u32:0 u32:0");
            expected.insert(expected.end(), tail.begin(), tail.end());
            EXPECT_EQ(Hex(bytes), Hex(expected)) << "length " << length << ", NUL at " << nul;
        }
    }
}

TEST(DeviceDescription, ColourBlockIntoDevice)
{
    RGBController_Dummy device;
    zone z;
    z.leds_count = 10;
    device.zones = {z};
    // The colours are filled before SetupColors, which keeps them and points the zone at them. The
    // 7s show later which entries a read has left alone.
    device.colors.assign(10, 7);
    device.SetupColors();

    std::vector<unsigned char> five = DescriptionBytes("u16:5 u32:1 u32:2 u32:3 u32:4 u32:5");
    // A block shorter than the device is accepted and overwrites only the first five colours.
    ASSERT_NE(ReadColorsDescription(five.data(), static_cast<uint32_t>(five.size()), &device, false), nullptr);
    EXPECT_EQ(device.colors, (std::vector<rgb_color>{1, 2, 3, 4, 5, 7, 7, 7, 7, 7}));
    EXPECT_EQ(device.zones[0].colors[4], 5u);

    // One colour more than the device holds rejects the whole block, so not even the first ten are
    // applied.
    std::vector<unsigned char> eleven = DescriptionBytes("u16:11 u32:9 u32:9 u32:9 u32:9 u32:9 u32:9 u32:9 u32:9 u32:9 u32:9 u32:9");
    EXPECT_EQ(ReadColorsDescription(eleven.data(), static_cast<uint32_t>(eleven.size()), &device, false), nullptr);
    EXPECT_EQ(device.colors[0], 1u);

    // Five bytes hold the count and 3 of the 20 colour bytes.
    EXPECT_EQ(ReadColorsDescription(five.data(), 5, &device, false), nullptr) << "block cut short";
}
