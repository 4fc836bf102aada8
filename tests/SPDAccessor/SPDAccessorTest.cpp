/*
 * Checks how SPD data is read over a simulated SMBus, from single bytes up to the selection of
 * modules by JEDEC id. The tests put modules on the bus, run an accessor, detector or wrapper
 * against them and compare the result, often together with the bus log, so an extra or missing
 * page select fails even where the value is right. The layers build on each other: presence probes
 * serve the detector, a detector feeds the wrapper, and the wrapper reads through an accessor. A
 * log line holds the address, R or W, the operation and its data, with ! for an access that got no
 * answer.
 */
#include "DDR4DirectAccessor.h"
#include "DDR5DirectAccessor.h"
#include "FakeClock.h"
#include "SPDDetector.h"
#include "SPDWrapper.h"
#include "SimulatedSMBus.h"
#include "SimulatedSpd.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
// An empty log gives an empty string, so two logs compare as one multi-line text and a mismatch
// shows both in full.
std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for(const std::string& l : lines)
    {
        s += l + "\n";
    }
    return s;
}

// One accessor call with its expected value and exact bus traffic. An empty log is a claim too:
// the call must not touch the bus, as for offsets out of range.
struct AccessCase
{
    const char*                      name;
    // Takes the base class, so one table type serves both DDR4 and DDR5. An operation on a range
    // folds its bytes into the int it returns.
    std::function<int(SPDAccessor&)> op;
    int                              result;
    std::vector<std::string>         log;
};

// Runs each case on a new accessor, so no remembered page carries over and a case that reads
// begins its log with a page select. The chips on the bus do persist from case to case.
void RunAccessCases(SimulatedSMBus& bus, const std::function<std::unique_ptr<SPDAccessor>()>& make,
                    const std::vector<AccessCase>& cases)
{
    for(const AccessCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SPDAccessor> accessor = make();
        // Cleared after construction, so the log holds just the traffic of the operation and none
        // from make().
        bus.ClearLog();
        EXPECT_EQ(c.op(*accessor), c.result);
        EXPECT_EQ(Join(bus.Log()), Join(c.log));
    }
}

class SpdFixture : public ::testing::Test
{
protected:
    FakeClock      clock;   // the 1 ms settle waits return at once
    SimulatedSMBus bus;
};
}

TEST_F(SpdFixture, Ddr4ReadsSelectTheSharedPage)
{
    Ddr4SpdSet           set(bus);
    std::vector<uint8_t> image = Ddr4SpdImage(0x04, 0xCD, "F4-3200C16");
    // Offset 353 is manufacturer byte 0: 353 - 256 = 97, the 0x61 read on page 1 in the logs
    // below.
    image[353]                 = 0x5C;
    set.AddModule(0x50, image);

    // A write to 0x36 selects page 0 and one to 0x37 page 1, 256 bytes each; the module then
    // answers at 0x50 to the low eight bits of the offset. The JEDEC id comes from bytes 320 and
    // 321: 0x04 is the high byte, and 0xCD without its top bit, less one, gives the low byte 0x4C.
    RunAccessCases(bus, [&] { return std::make_unique<DDR4DirectAccessor>(&bus, 0x50); },
                   {
                       {"memory type on page 0", [](auto& a) { return a.GetMemoryType(); }, 0x0C,
                        {"36 W byte_data 00 ff", "50 R byte_data 02 -> 0c"}},
                       {"JEDEC id selects page 1 once", [](auto& a) { return a.GetJEDECID(); }, 0x044C,
                        {"37 W byte_data 00 ff", "50 R byte_data 40 -> 04", "50 R byte_data 41 -> cd"}},
                       {"manufacturer data", [](auto& a) { return a.GetManufacturerData(0); }, 0x5C,
                        {"37 W byte_data 00 ff", "50 R byte_data 61 -> 5c"}},
                       {"manufacturer data past its 29 bytes", [](auto& a) { return a.GetManufacturerData(29); }, 0, {}},
                       {"a manufacturer range takes one page select",
                        [](auto& a) {
                            uint8_t bytes[2] = {};
                            a.ReadManufacturerData(0, bytes);
                            // The first byte goes in the high half, so 0x5C and 0x00 give 0x5C00
                            // and swapped bytes would be noticed.
                            return bytes[0] << 8 | bytes[1];
                        },
                        0x5C00, {"37 W byte_data 00 ff", "50 R byte_data 61 -> 5c", "50 R byte_data 62 -> 00"}},
                       {"a manufacturer range past its 29 bytes reads 0 there",
                        [](auto& a) {
                            // Starts as ones, so a sum of 0 proves that both bytes were written.
                            // Index 28 is the last valid one, offset 381, read as 0x7d on page 1;
                            // index 29 gets its 0 without a bus read.
                            uint8_t bytes[2] = {1, 1};
                            a.ReadManufacturerData(28, bytes);
                            return bytes[0] + bytes[1];
                        },
                        0, {"37 W byte_data 00 ff", "50 R byte_data 7d -> 00"}},
                       {"beyond the 512 bytes", [](auto& a) { return a.At(512); }, 0xFF, {}},
                       {"page switches back", [](auto& a) { a.At(0x100); return a.At(0); }, 0x23,
                        {"37 W byte_data 00 ff", "50 R byte_data 00 -> 00", "36 W byte_data 00 ff", "50 R byte_data 00 -> 23"}},
                   });
}

TEST_F(SpdFixture, Ddr5ReadsGoThroughTheHubPageRegister)
{
    std::vector<uint8_t> image = Ddr5SpdImage(0x80, 0xCE, "M323R2GA3BB0-CQKOL");
    // Offset 639 lies on page 4, as 639 - 4 * 128 = 127, and is read at 0x80 + 127 = 0xFF. It is
    // manufacturer byte 84, the last of 85.
    image[639]                 = 0x77;
    AddDdr5Hub(bus, 0x51, image);

    // The page number goes into register 0x0B at the module's own address, and the page's 128
    // bytes are read from 0x80 upward, so the type at offset 2 is register 0x82 on page 0. The id
    // follows the DDR4 rule: 0x80 and 0xCE give 0x804D.
    RunAccessCases(bus, [&] { return std::make_unique<DDR5DirectAccessor>(&bus, 0x51); },
                   {
                       {"memory type", [](auto& a) { return a.GetMemoryType(); }, 0x12,
                        {"51 W byte_data 0b 00", "51 R byte_data 82 -> 12"}},
                       {"JEDEC id on page 4", [](auto& a) { return a.GetJEDECID(); }, 0x804D,
                        {"51 W byte_data 0b 04", "51 R byte_data 80 -> 80", "51 R byte_data 81 -> ce"}},
                       {"last manufacturer byte is 639", [](auto& a) { return a.GetManufacturerData(84); }, 0x77,
                        {"51 W byte_data 0b 04", "51 R byte_data ff -> 77"}},
                       {"manufacturer data past its 85 bytes", [](auto& a) { return a.GetManufacturerData(85); }, 0, {}},
                       {"beyond the 2048 bytes", [](auto& a) { return a.At(2048); }, 0xFF, {}},
                   });
}

TEST_F(SpdFixture, FailedReadsShowAsFF)
{
    Ddr4SpdSet set(bus);
    set.AddModule(0x50, Ddr4SpdImage(0x04, 0xCD, "X"));
    DDR4DirectAccessor accessor(&bus, 0x50);
    bus.FailNext(SimOp::ByteData, 100, -1, 0x50);
    // A failed read counts as 0xFF and the id formula still runs on it: the high byte stays 0xFF
    // and 0x7F - 1 gives 0x7E, so the result is not 0xFFFF.
    EXPECT_EQ(accessor.GetJEDECID(), 0xFF7E);
    // 0xFF is neither blank nor NUL, so trimming leaves all 20 bytes of the DDR4 field.
    EXPECT_EQ(accessor.GetPartNumber(), std::string(20, '\xFF'));
}

TEST_F(SpdFixture, PartNumberLosesTrailingBlanksAndNuls)
{
    // Twelve characters and eight NULs fill the 20-byte DDR4 field; the DDR5 field takes 30.
    // Trimming works on the tail alone, so "AB CD" keeps its blank, while a field of nothing but
    // NULs ends up empty.
    const struct
    {
        const char* name;
        bool        ddr5;
        std::string stored;   // written over the blank-padded field
        std::string expected;
    } cases[] = {
        {"blanks", false, "CMK16GX4M2B", "CMK16GX4M2B"},
        {"NULs", false, std::string("KHX3200C16D4") + std::string(8, '\0'), "KHX3200C16D4"},
        {"inner blank kept", false, "AB CD", "AB CD"},
        {"DDR5 full length", true, std::string(30, 'Z'), std::string(30, 'Z')},
        {"DDR5 empty", true, std::string(30, '\0'), ""},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Hides the fixture's bus. The cases use 0x50 and 0x51 again, so each needs a bus without
        // the chips of the one before.
        SimulatedSMBus               bus;
        std::unique_ptr<SPDAccessor> accessor;
        if(c.ddr5)
        {
            AddDdr5Hub(bus, 0x51, Ddr5SpdImage(0, 0, c.stored));
            accessor = std::make_unique<DDR5DirectAccessor>(&bus, 0x51);
        }
        else
        {
            Ddr4SpdSet set(bus);
            set.AddModule(0x50, Ddr4SpdImage(0, 0, c.stored));
            accessor = std::make_unique<DDR4DirectAccessor>(&bus, 0x50);
        }
        EXPECT_EQ(accessor->GetPartNumber(), c.expected);
    }
}

TEST_F(SpdFixture, MemoryTypeAbove20IsUnknown)
{
    Ddr4SpdSet set(bus);
    set.AddModule(0x50, Ddr4SpdImage(0, 0, "", 30));
    // A type byte of 30 is above the known range, so the accessor reports SPD_UNKNOWN. The slot
    // still counts as valid, and the detector's 20 has a name of its own, so the type can be used
    // as an index into the name table.
    EXPECT_EQ(DDR4DirectAccessor(&bus, 0x50).GetMemoryType(), SPD_UNKNOWN);
    SPDDetector detector(&bus, 0x50, 0);
    EXPECT_TRUE(detector.IsValid());
    EXPECT_EQ(detector.GetMemoryType(), 20);
    EXPECT_STREQ(spd_memory_type_names[detector.GetMemoryType()], "Unknown");
    EXPECT_STREQ(spd_memory_type_names[SPD_DDR5_SDRAM], "DDR5");
}

// DDR4 pages are bus-wide, so a clone selects its own; a DDR5 hub's page is its own, so a clone trusts it.
TEST_F(SpdFixture, ClonesKnowWhichPageTheyCanTrust)
{
    Ddr4SpdSet set(bus);
    set.AddModule(0x50, Ddr4SpdImage(0x04, 0xCD, ""));
    AddDdr5Hub(bus, 0x51, Ddr5SpdImage(0x80, 0xCE, ""));

    DDR4DirectAccessor ddr4(&bus, 0x50);
    DDR5DirectAccessor ddr5(&bus, 0x51);
    // Leaves DDR4 on page 1 and the hub on page 4 (512 / 128), the same pages the clones read from
    // next.
    ddr4.At(320);
    ddr5.At(512);
    bus.ClearLog();
    // Offset 321 is 0x41 on page 1. The log shows page 1 selected again although it is already
    // active, while the DDR5 read has no write to register 0x0B before it.
    EXPECT_EQ(ddr4.Clone()->At(321), 0xCD);
    EXPECT_EQ(ddr5.Clone()->At(513), 0xCE);
    EXPECT_EQ(Join(bus.Log()), "37 W byte_data 00 ff\n50 R byte_data 41 -> cd\n51 R byte_data 81 -> ce\n");
}

// The page select reaches every module: whatever page another slot's probe or
// reader left selected, each field is read from its own page.
TEST_F(SpdFixture, Ddr4FieldsSelectTheirPageAfterOthersMovedIt)
{
    Ddr4SpdSet           set(bus);
    std::vector<uint8_t> image = Ddr4SpdImage(0x04, 0xCD, "");
    image[353]                 = 0x5C;
    set.AddModule(0x50, image);
    set.AddModule(0x51, Ddr4SpdImage(0x01, 0x98, ""));

    const std::pair<const char*, std::function<void()>> others[] = {
        {"a probe of the next slot", [&] { DDR4DirectAccessor::IsAvailable(&bus, 0x51); }},
        {"the next slot's memory type", [&] { DDR4DirectAccessor(&bus, 0x51).GetMemoryType(); }},
    };
    // Both actions leave page 0 selected, while the accessor last used page 1. If it relied on
    // that memory, byte 353 would be read at 0x61 of page 0 and miss the 0x5C. The type read at
    // the end checks the way back to page 0.
    for(const auto& [what, other] : others)
    {
        SCOPED_TRACE(what);
        DDR4DirectAccessor accessor(&bus, 0x50);
        EXPECT_EQ(accessor.GetJEDECID(), 0x044C);
        other();
        EXPECT_EQ(accessor.GetManufacturerData(0), 0x5C);
        EXPECT_EQ(accessor.GetMemoryType(), 0x0C);
    }
}

TEST_F(SpdFixture, Ddr4PresenceTest)
{
    Ddr4SpdSet set(bus);
    set.AddModule(0x50, Ddr4SpdImage(0, 0, ""));
    EXPECT_TRUE(DDR4DirectAccessor::IsAvailable(&bus, 0x50));
    EXPECT_FALSE(DDR4DirectAccessor::IsAvailable(&bus, 0x53));
    // The probe selects page 0 with a plain byte write and then reads offset 0 of the slot. At
    // 0x53 that read gets no answer, which makes the second call false.
    EXPECT_EQ(Join(bus.Log()), "36 W byte 00\n50 R byte_data 00 -> 23\n36 W byte 00\n53 R byte_data 00 !\n");
}

TEST_F(SpdFixture, Ddr5PresenceTest)
{
    // Registers 0 and 1 must read 0x51 and then 0x18 or 0x08. If they don't, register 0x0B tells
    // whether another page hides them: a non-zero page is set to 0 and the identity read once
    // more, with no third attempt. A hub already on page 0 is turned down at once, and one that
    // does not answer is not even asked for its page.
    const struct
    {
        const char*                       name;
        std::vector<std::vector<uint8_t>> replies;   // to the hub's reads in order; {} NACKs
        bool                              available;
        std::vector<std::string>          log;
    } cases[] = {
        {"hub identity", {{0x51}, {0x18}}, true, {"51 R byte_data 00 -> 51", "51 R byte_data 01 -> 18"}},
        {"other hub part", {{0x51}, {0x08}}, true, {"51 R byte_data 00 -> 51", "51 R byte_data 01 -> 08"}},
        {"left on page 3: reset and tested again", {{0x00}, {0x00}, {0x03}, {0x51}, {0x18}}, true,
         {"51 R byte_data 00 -> 00", "51 R byte_data 01 -> 00", "51 R byte_data 0b -> 03", "51 W byte_data 0b 00",
          "51 R byte_data 00 -> 51", "51 R byte_data 01 -> 18"}},
        {"still wrong on the second attempt", {{0x00}, {0x00}, {0x03}, {0x00}, {0x00}, {0x03}}, false,
         {"51 R byte_data 00 -> 00", "51 R byte_data 01 -> 00", "51 R byte_data 0b -> 03", "51 W byte_data 0b 00",
          "51 R byte_data 00 -> 00", "51 R byte_data 01 -> 00", "51 R byte_data 0b -> 03"}},
        {"wrong identity on page 0", {{0x12}, {0x34}, {0x00}}, false,
         {"51 R byte_data 00 -> 12", "51 R byte_data 01 -> 34", "51 R byte_data 0b -> 00"}},
        {"no answer", {{}, {}}, false, {"51 R byte_data 00 !", "51 R byte_data 01 !"}},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimulatedSMBus bus;
        // Hands out the queued replies in order, whichever register is read. In the successful
        // page 3 case five replies serve five reads; the write between them uses none.
        ScriptedChip&  hub = bus.Add<ScriptedChip>(0x51);
        for(const auto& r : c.replies)
        {
            hub.Reply(r);
        }
        EXPECT_EQ(DDR5DirectAccessor::IsAvailable(&bus, 0x51), c.available);
        EXPECT_EQ(Join(bus.Log()), Join(c.log));
    }
}

TEST_F(SpdFixture, DetectorSlotFindings)
{
    enum Module { NONE, DDR4, DDR5, OLDER_DDR3, LPDDR4 };
    // A hint narrows the search: 18 goes straight to the hub registers with no DDR4 page select,
    // and 12 keeps a DDR5 module from being tried as one. A type can be set on an invalid slot
    // too, such as the hint 12 or the 11 of an older module, so IsValid has to be checked before
    // the type is used.
    const struct
    {
        const char* name;
        Module      module;
        int         hint;
        bool        valid;
        int         type;
        std::vector<std::string> log;   // checked when not empty
    } cases[] = {
        {"DDR4 without hint", DDR4, 0, true, 12, {}},
        {"DDR4 with hint", DDR4, 12, true, 12, {}},
        {"DDR5 without hint", DDR5, 0, true, 18, {}},
        {"DDR5 with hint", DDR5, 18, true, 18, {"52 R byte_data 00 -> 51", "52 R byte_data 01 -> 18",
                                                 "52 W byte_data 0b 00", "52 R byte_data 82 -> 12"}},
        {"DDR5 with DDR4 hint is not tried as DDR5", DDR5, 12, false, 12, {"36 W byte 00 !", "52 R byte_data 00 -> 51"}},
        {"empty slot", NONE, 0, false, 0, {}},
        {"module older than DDR4", OLDER_DDR3, 0, false, 11, {}},
        {"LPDDR4 read as older module", LPDDR4, 0, true, 16, {}},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimulatedSMBus bus;
        // Declared outside the if so the set lives until the detector has run. It is filled for
        // DDR4 alone, so in the DDR5 case with hint 12 the page select at 0x36 goes unanswered.
        std::optional<Ddr4SpdSet> ddr4;
        if(c.module == DDR4)
        {
            ddr4.emplace(bus).AddModule(0x52, Ddr4SpdImage(0, 0, ""));
        }
        if(c.module == DDR5)
        {
            AddDdr5Hub(bus, 0x52, Ddr5SpdImage(0, 0, ""));
        }
        if(c.module == OLDER_DDR3 || c.module == LPDDR4)
        {
            // The type byte sits at offset 2 here as well, but this chip is added without a page
            // select or a hub, so it stands for neither DDR4 nor DDR5.
            bus.Add<RegisterFileChip>(0x52).regs[2] = c.module == LPDDR4 ? 16 : 11;
        }
        bus.ClearLog();
        SPDDetector detector(&bus, 0x52, c.hint);
        EXPECT_EQ(detector.IsValid(), c.valid);
        EXPECT_EQ(detector.GetMemoryType(), c.type);
        EXPECT_EQ(detector.GetAddress(), 0x52);
        if(!c.log.empty())
        {
            EXPECT_EQ(Join(bus.Log()), Join(c.log));
        }
    }
}

TEST_F(SpdFixture, WrappersOfAScannedBusSelectByJEDECID)
{
    Ddr4SpdSet set(bus);
    set.AddModule(0x50, Ddr4SpdImage(0x04, 0xCD, ""));   // 0x044C
    set.AddModule(0x51, Ddr4SpdImage(0x01, 0x98, ""));   // 0x0117
    set.AddModule(0x53, Ddr4SpdImage(0x04, 0xCD, ""));

    // As the memory phase scans: the previous occupied slot's type is the next hint.
    std::vector<SPDWrapper> slots;
    int                     hint = 0;
    for(uint8_t address = 0x50; address <= 0x57; address++)
    {
        // An empty slot leaves the hint alone: after the gap at 0x52, slot 0x53 is still tried
        // with the type found at 0x51.
        SPDDetector detector(&bus, address, hint);
        if(detector.IsValid())
        {
            hint = detector.GetMemoryType();
            slots.emplace_back(detector);
        }
    }
    ASSERT_EQ(slots.size(), 3u);
    // The index comes from the address, 0x53 - 0x50 = 3, and not from the place in the vector,
    // which is 2 because 0x52 is empty.
    EXPECT_EQ(slots[2].GetIndex(), 3);
    EXPECT_EQ(slots[1].GetJEDECID(), 0x0117);

    EXPECT_TRUE(AnySlotHasJEDECID(slots, 0x0117));
    EXPECT_FALSE(AnySlotHasJEDECID(slots, 0x0118));
    std::vector<const SPDWrapper*> selected = SelectDIMMsByJEDECID(slots, 0x044C);
    ASSERT_EQ(selected.size(), 2u);
    // The selection points into slots, in slot order, and holds no copies, so slots must outlive
    // it and must not grow while it is in use.
    EXPECT_EQ(selected[0], &slots[0]);
    EXPECT_EQ(selected[1], &slots[2]);

    bus.ClearLog();
    SPDWrapper copy(slots[1]);
    EXPECT_EQ(copy.GetJEDECID(), 0x0117);
    EXPECT_EQ(Join(bus.Log()), "37 W byte_data 00 ff\n51 R byte_data 40 -> 01\n51 R byte_data 41 -> 98\n")
        << "a copy reads the id again through its own accessor";
}

TEST_F(SpdFixture, WrapperOfTypeWithoutReaderHasNoAccessor)
{
    // This type passes the detector but has no accessor class behind it. The wrapper then answers
    // 0 for the id and the manufacturer data and still keeps the type.
    bus.Add<RegisterFileChip>(0x54).regs[2] = SPD_LPDDR4_SDRAM;
    SPDWrapper wrapper{SPDDetector(&bus, 0x54, 0)};
    EXPECT_EQ(wrapper.GetAccessor(), nullptr);
    EXPECT_EQ(wrapper.GetJEDECID(), 0);
    EXPECT_EQ(wrapper.GetManufacturerData(0), 0);
    EXPECT_EQ(wrapper.GetMemoryType(), SPD_LPDDR4_SDRAM);
    // Copying has to cope with the null accessor as well, since there is nothing to clone.
    SPDWrapper copy = wrapper;
    EXPECT_EQ(copy.GetAccessor(), nullptr);
}
