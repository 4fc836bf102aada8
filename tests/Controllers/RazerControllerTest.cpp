/*
 * Checks the controller and its device table against a fake HID device and a fake clock. The table
 * tests compare the catalogue with typed lists: counts, models, zones, key maps and lookups. The
 * controller tests build a RazerController through Make, queue the replies it is to read, call it,
 * and look at the reports and sleeps that were recorded. Replies have to be queued before the call
 * that reads them, for effect discovery even before construction. The keep-alive and locking tests
 * involve a second thread, so the order in which threads start, signal and stop matters there.
 */
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "PrivateLockDirectory.h"

#include "Controllers/RazerController/RazerController/RazerController.h"
#include "Controllers/RazerController/RazerController/RazerDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The one path used to register the device, open it, queue its replies and read the record back.
// If these differed, the controller would not find its replies.
const char* PATH = "/dev/hidraw5";

// A reply as the device sends it: report id, status, transaction id, header,
// class, id, then the arguments.
std::vector<uint8_t> Reply(uint8_t status, uint8_t tid, uint8_t cls, uint8_t id, uint8_t data_size,
                           std::vector<uint8_t> args = {}, uint8_t report_id = 0x00)
{
    // Zero-filled to the full report length, so the checksum byte of a reply stays zero, which the
    // queries below accept.
    std::vector<uint8_t> r(RAZER_FEATURE_SIZE, 0);
    r[0]                        = report_id;
    // Status codes as the tests use them: 1 is still busy, 2 is success, 3 is finished without
    // success.
    r[RAZER_OFS_STATUS]         = status;
    r[RAZER_OFS_TRANSACTION_ID] = tid;
    r[RAZER_OFS_DATA_SIZE]      = data_size;
    r[RAZER_OFS_COMMAND_CLASS]  = cls;
    r[RAZER_OFS_COMMAND_ID]     = id;
    // Arguments are copied whole, so a caller keeps them within RAZER_ARGUMENTS_SIZE.
    // PairedDevices cuts its long list to that size before it calls this.
    for(size_t i = 0; i < args.size(); i++)
    {
        r[RAZER_OFS_ARGUMENTS + i] = args[i];
    }
    return r;
}

std::vector<FakeHid::Report> Calls(FakeHid::Report::Kind kind)
{
    // Collects copies in the order the reports were made, so the result stays valid after the
    // record is cleared, and positions can be compared with an expected sequence.
    std::vector<FakeHid::Report> out;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind == kind)
        {
            out.push_back(r);
        }
    }
    return out;
}

// Optionally makes the pause between a query and its read last real time on
// the testing thread, so another thread's report would have room to fall in.
class QueryPauseClock : public FakeClock
{
public:
    void SleepFor(Clock::duration d) override
    {
        // A sleep of 5 ms marks the pause between a query and its read. Other threads, such as the
        // keep-alive, go on with fake time alone, so they get many chances to send while this
        // thread really sleeps.
        if(slow_reads && d == 5ms && std::this_thread::get_id() == test_thread)
        {
            std::this_thread::sleep_for(5ms);
        }
        // Fake time moves on in either case, so recorded sleeps and timings don't depend on
        // slow_reads.
        FakeClock::SleepFor(d);
    }

    // Atomic because the test thread sets it while a keep-alive thread may be reading it in
    // SleepFor.
    std::atomic<bool> slow_reads{false};
    // Taken when the fixture is constructed, which happens on the thread that runs the test body.
    std::thread::id   test_thread = std::this_thread::get_id();
};

// Every controller takes the named lock: keep its file in a private directory.
class RazerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        // The product id registered here isn't the model under test. Make passes its own pid to
        // the controller, so this one fake device serves for any model of the table.
        FakeHid::AddDevice({PATH, 0x1532, 0x0203});
    }
    void TearDown() override
    {
        // The controller goes before the fake device is reset, as it still holds a handle and may
        // have a thread running.
        ctrl.reset();
        FakeHid::Reset();
    }

    RazerController& Make(uint16_t pid)
    {
        // Ends the previous controller before a new handle is opened, so two controllers never use
        // the path at once. References returned by earlier calls are invalid from here on.
        ctrl.reset();
        hid_device* dev = hid_open_path(PATH);
        // The same handle fills both device parameters, so the controller's reports and replies
        // are all recorded under the one path.
        ctrl = std::make_unique<RazerController>(dev, dev, PATH, pid, "Razer Test");
        return *ctrl;
    }

    // Members are destroyed in reverse order, so the controller would go first, then the clock it
    // sleeps on, then the lock directory. Keep ctrl last, so that it never outlives what it uses,
    // even without the reset in TearDown.
    PrivateLockDirectory             locks;
    QueryPauseClock                  clock;
    std::unique_ptr<RazerController> ctrl;
};

const RazerDeviceTableEntry& EntryOf(uint16_t pid)
{
    // Works for an unknown id too, since the lookup then gives the index of a default entry;
    // Lookups checks this with 0xFFFF.
    return RazerDeviceTable[FindRazerDeviceIndex(pid)];
}
}

TEST(RazerDeviceTable, CatalogueCountsByKindAndTransactionId)
{
    // Keyed by the pair of matrix kind and transaction id, so a wrong byte in one entry shows up
    // as one count too low and another too high.
    std::map<std::pair<int, int>, int> counts;
    std::map<int, int>                 led_ids;
    std::set<uint16_t>                 pids;
    int                                key_maps = 0;
    for(const RazerDeviceTableEntry& e : RazerDeviceTable)
    {
        // insert reports false for an id that is already in the set. This comes before the skip,
        // so the two skipped ids are checked for duplicates as well.
        EXPECT_TRUE(pids.insert(e.pid).second) << "duplicate id " << e.pid;
        // These two ids are left out of the counts, which therefore cover 201 of the 203 entries.
        if(e.pid == 0x0501 || e.pid == 0x0506)
        {
            continue;
        }
        counts[{e.matrix_kind, e.transaction_id}]++;
        led_ids[e.led_id]++;
        // Adds 1 for an entry with a map. Models are counted, not maps, so a map shared by several
        // models would count once for each of them.
        key_maps += e.key_map != nullptr;
        bool gap = false;
        // Remembers the first empty slot and fails on a used one after it: zone, null, zone fails,
        // while zone, zone, null passes. With no holes, a reader can stop at the first null slot.
        for(const RazerZoneEntry* z : e.zones)
        {
            EXPECT_FALSE(gap && z != nullptr) << e.name << ": used zone slots come first";
            gap = gap || z == nullptr;
        }
        // Every model has at least one zone and it is in slot 0. Lookups relies on this when it
        // dereferences zones[0].
        EXPECT_NE(e.zones[0], nullptr) << e.name;
    }
    // These counts add up to 201, and so do the LED id counts 70 + 2 + 129. A new model therefore
    // means raising one number in each of the two maps, and the table size as well.
    std::map<std::pair<int, int>, int> expected = {
        {{0, 0x00}, 7},  {{1, 0x1F}, 4}, {{1, 0x3F}, 40}, {{2, 0x1F}, 65}, {{2, 0x3F}, 59}, {{2, 0x60}, 4},
        {{2, 0x9F}, 6},  {{2, 0xFF}, 1}, {{3, 0x3F}, 8},  {{4, 0x3F}, 1},  {{5, 0x1F}, 3},  {{5, 0x3F}, 3},
    };
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(led_ids, (std::map<int, int>{{0x00, 70}, {0x04, 2}, {0x05, 129}}));
    // This is also the number of rows in EveryKeyMapWithItsOverlaysAndEdits, so a model that gains
    // a key map has to be entered in both tests.
    EXPECT_EQ(key_maps, 53);
    EXPECT_EQ(RazerDeviceTableSize, 203u) << "201 catalogued models and the two Kraken 7.1 ids";
}

// The whole catalogue, entry by entry, against the models as typed from the
// product list: name, type, protocol bytes, frame and zones.
TEST(RazerDeviceTable, EveryModelWithItsFrameAndZones)
{
    struct Zone
    {
        const char* name;
        // Zone types are written as numbers; read together with Lookups, 0 is ZONE_TYPE_SINGLE, 1
        // is ZONE_TYPE_LINEAR and 2 is ZONE_TYPE_MATRIX. The type doesn't follow from the size:
        // one 1 x 8 zone is listed with type 0, and some 1 x 1 zones with type 1.
        uint32_t    type, rows, columns;
    };
    struct Model
    {
        const char*       name;
        uint16_t          pid;
        // The device type is a number as well: 5 is a keyboard, 6 a mouse, 8 a headset, going by
        // Lookups. Renumbering the DEVICE_TYPE_ constants would fail this test, although the table
        // itself had not changed.
        uint32_t          type;
        int               kind, tid, led_id;
        uint32_t          rows, columns;
        std::vector<Zone> zones;
    };
    // Fields run name, id, type, kind, transaction id, LED id, frame rows and columns, then the
    // zones. The zones share the frame: 0x0215 has 1 x 9 positions, split into a window light of 1
    // and a strip of 8. Some models leave positions over, and
    // ZonesFillTheFrameExceptTheShortEntries lists them. The order of the rows is free, since both
    // sides are compared as maps.
    const Model models[] = {
        {"Razer Core", 0x0215, 2, 1, 0x3F, 0x05, 1, 9, {{"Side Window Lights", 0, 1, 1}, {"LED Strip", 1, 1, 8}}},
        {"Razer Core X", 0x0F1A, 2, 2, 0x3F, 0x00, 1, 16, {{"Side Window Lights", 0, 1, 1}, {"LED Strip", 1, 1, 15}}},
        {"Razer Hanbo Chroma", 0x0F35, 3, 2, 0x3F, 0x00, 1, 70, {{"Pump", 1, 1, 16}, {"Fan 1", 1, 1, 18}, {"Fan 2", 1, 1, 18}, {"Fan 3", 1, 1, 18}}},
        {"Razer Laptop Stand Chroma", 0x0F0D, 4, 2, 0x1F, 0x00, 1, 15, {{"LED Strip", 1, 1, 15}}},
        {"Razer Laptop Stand Chroma V2", 0x0F2B, 4, 2, 0x1F, 0x00, 1, 15, {{"LED Strip", 1, 1, 15}}},
        {"Lian Li O11 Dynamic - Razer Edition", 0x0F13, 4, 2, 0x1F, 0x00, 4, 16, {{"Case LEDs", 1, 4, 16}}},
        {"Razer Chroma HDK", 0x0F09, 4, 2, 0x3F, 0x00, 4, 16, {{"Channel 1", 1, 1, 16}, {"Channel 2", 1, 1, 16}, {"Channel 3", 1, 1, 16}, {"Channel 4", 1, 1, 16}}},
        {"Razer Chroma PC Case Lighting Kit", 0x0F0E, 4, 2, 0x3F, 0x05, 2, 16, {{"Channel 1", 1, 1, 16}, {"Channel 2", 1, 1, 16}}},
        {"Razer Chroma Addressable RGB Controller", 0x0F1F, 4, 4, 0x3F, 0x05, 6, 80, {{"Channel 1", 1, 1, 80}, {"Channel 2", 1, 1, 80}, {"Channel 3", 1, 1, 80}, {"Channel 4", 1, 1, 80}, {"Channel 5", 1, 1, 80}, {"Channel 6", 1, 1, 80}}},
        {"Razer BlackWidow Chroma", 0x0203, 5, 1, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Blackwidow Chroma Overwatch", 0x0211, 5, 1, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow Chroma Tournament Edition", 0x0209, 5, 1, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow Chroma V2", 0x0221, 5, 1, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow X Chroma", 0x0216, 5, 1, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow X Chroma Tournament Edition", 0x021A, 5, 1, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer DeathStalker V2 Pro TKL (Wired)", 0x0298, 5, 2, 0x1F, 0x00, 6, 17, {{"Keyboard", 2, 6, 17}}},
        {"Razer BlackWidow 2019", 0x0241, 5, 2, 0x1F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow Elite", 0x0228, 5, 2, 0x1F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow V3 Mini (Wired)", 0x0258, 5, 2, 0x1F, 0x05, 5, 16, {{"Keyboard", 2, 5, 16}}},
        {"Razer Blackwidow V4", 0x0287, 5, 2, 0x1F, 0x05, 8, 23, {{"Keyboard", 2, 6, 23}, {"Underglow Left", 1, 1, 9}, {"Underglow Right", 1, 1, 9}}},
        {"Razer Blackwidow V4 Pro", 0x028D, 5, 2, 0x1F, 0x05, 8, 23, {{"Keyboard", 2, 6, 23}, {"Underglow Left", 1, 1, 9}, {"Underglow Right", 1, 1, 9}, {"Void", 1, 1, 5}, {"Underglow Wrist Rest", 1, 1, 20}}},
        {"Razer Blackwidow V4 Pro 75% (Wired)", 0x02B3, 5, 2, 0x1F, 0x05, 6, 18, {{"Keyboard", 2, 6, 18}}},
        {"Razer Blackwidow V4 Pro 75% (Wireless)", 0x02B4, 5, 2, 0x1F, 0x05, 6, 18, {{"Keyboard", 2, 6, 18}}},
        {"Razer Blackwidow V4 75% (Wired)", 0x02A5, 5, 2, 0x1F, 0x05, 6, 18, {{"Keyboard", 2, 6, 18}}},
        {"Razer Blackwidow V4 X", 0x0293, 5, 2, 0x1F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Blackwidow V4 TKL (Wired)", 0x02D7, 5, 2, 0x1F, 0x05, 6, 18, {{"Keyboard", 2, 6, 18}}},
        {"Razer Blackwidow V4 Low Profile TKL (Wired)", 0x02D4, 5, 2, 0x1F, 0x05, 6, 18, {{"Keyboard", 2, 6, 18}}},
        {"Razer Cynosa v2", 0x025E, 5, 2, 0x1F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Deathstalker V2", 0x0295, 5, 2, 0x1F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Huntsman Mini Analog", 0x0282, 5, 2, 0x1F, 0x05, 5, 15, {{"Keyboard", 2, 5, 15}}},
        {"Razer Ornata Chroma V2", 0x025D, 5, 2, 0x1F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Ornata V3", 0x028F, 5, 2, 0x1F, 0x05, 1, 10, {{"Keyboard", 1, 1, 10}}},
        {"Razer Ornata V3 rev2", 0x02A1, 5, 2, 0x1F, 0x05, 1, 10, {{"Keyboard", 1, 1, 10}}},
        {"Razer Ornata V3 TKL", 0x02A3, 5, 2, 0x1F, 0x05, 1, 8, {{"Keyboard", 0, 1, 8}}},
        {"Razer Ornata V3 X", 0x0294, 5, 2, 0x1F, 0x05, 1, 1, {{"Keyboard", 0, 1, 1}}},
        {"Razer Ornata V3 X Rev2", 0x02A2, 5, 2, 0x1F, 0x05, 1, 1, {{"Keyboard", 0, 1, 1}}},
        {"Razer Blackwidow V3", 0x024E, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow V3 Pro (Wired)", 0x025A, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow V3 Pro (Wireless)", 0x025C, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow V3 Pro (Bluetooth)", 0x025B, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow V3 TKL", 0x0A24, 5, 2, 0x3F, 0x05, 6, 18, {{"Keyboard", 2, 6, 18}}},
        {"Razer Cynosa Chroma", 0x022A, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Cynosa Lite", 0x023F, 5, 2, 0x3F, 0x05, 1, 1, {{"Keyboard", 0, 1, 1}}},
        {"Razer Huntsman", 0x0227, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Huntsman Elite", 0x0226, 5, 2, 0x3F, 0x05, 9, 22, {{"Keyboard", 2, 6, 22}, {"Underglow", 2, 3, 22}}},
        {"Razer Huntsman Mini", 0x0257, 5, 2, 0x3F, 0x05, 5, 15, {{"Keyboard", 2, 5, 15}}},
        {"Razer Huntsman Tournament Edition", 0x0243, 5, 2, 0x3F, 0x05, 6, 18, {{"Keyboard", 2, 6, 18}}},
        {"Razer Huntsman V2", 0x026C, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Huntsman V2 Analog", 0x0266, 5, 2, 0x3F, 0x05, 9, 22, {{"Keyboard", 2, 6, 22}, {"Underglow", 2, 3, 22}}},
        {"Razer Huntsman V2 TKL", 0x026B, 5, 2, 0x3F, 0x05, 6, 17, {{"Keyboard", 2, 6, 17}}},
        {"Razer Huntsman V3 Pro", 0x02A6, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Huntsman V3 Pro TKL White", 0x02A7, 5, 2, 0x3F, 0x05, 6, 19, {{"Keyboard", 2, 6, 19}}},
        {"Razer Huntsman V3 HE Magnetic Mini", 0x02E4, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer Ornata Chroma", 0x021E, 5, 2, 0x3F, 0x05, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer DeathStalker V2 Pro TKL (Wireless)", 0x0296, 5, 2, 0x9F, 0x00, 6, 17, {{"Keyboard", 2, 6, 17}}},
        {"Razer DeathStalker V2 Pro (Wired)", 0x0292, 5, 2, 0x9F, 0x00, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer DeathStalker V2 Pro (Wireless)", 0x0290, 5, 2, 0x9F, 0x00, 6, 22, {{"Keyboard", 2, 6, 22}}},
        {"Razer BlackWidow V3 Mini (Wireless)", 0x0271, 5, 2, 0x9F, 0x05, 5, 16, {{"Keyboard", 2, 5, 16}}},
        {"Razer Blackwidow V4 TKL (Wireless)", 0x02D5, 5, 2, 0x9F, 0x05, 6, 18, {{"Keyboard", 2, 6, 18}}},
        {"Razer Blackwidow V4 Low Profile TKL (Wireless)", 0x02D2, 5, 2, 0x9F, 0x05, 6, 18, {{"Keyboard", 2, 6, 18}}},
        {"Razer DeathStalker Chroma", 0x0204, 5, 3, 0x3F, 0x05, 1, 12, {{"Keyboard", 1, 1, 12}}},
        {"Razer Naga Hex V2", 0x0050, 6, 1, 0x3F, 0x05, 1, 3, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Basilisk Ultimate", 0x0086, 6, 2, 0x1F, 0x00, 1, 14, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"Left LED Strip", 1, 1, 8}, {"Right LED Strip", 1, 1, 4}}},
        {"Razer Basilisk Ultimate (Wireless)", 0x0088, 6, 2, 0x1F, 0x00, 1, 14, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"Left LED Strip", 1, 1, 8}, {"Right LED Strip", 1, 1, 4}}},
        {"Razer Basilisk V3", 0x0099, 6, 2, 0x1F, 0x00, 1, 11, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"LED Strip", 1, 1, 9}}},
        {"Razer Basilisk V3 35K", 0x00CB, 6, 2, 0x1F, 0x00, 1, 11, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"LED Strip", 1, 1, 9}}},
        {"Razer Basilisk V3 Pro (Wired)", 0x00AA, 6, 2, 0x1F, 0x00, 1, 13, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"LED Strip", 1, 1, 11}}},
        {"Razer Basilisk V3 Pro (Wireless)", 0x00AB, 6, 2, 0x1F, 0x00, 1, 13, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"LED Strip", 1, 1, 11}}},
        {"Razer Basilisk V3 Pro 35K (Wired)", 0x00CC, 6, 2, 0x1F, 0x00, 1, 13, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"LED Strip", 1, 1, 11}}},
        {"Razer Basilisk V3 Pro 35K (Wireless)", 0x00CD, 6, 2, 0x1F, 0x00, 1, 13, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"LED Strip", 1, 1, 11}}},
        {"Razer Basilisk V3 Pro 35K Phantom Green Edition (Wired)", 0x00D6, 6, 2, 0x1F, 0x00, 1, 13, {{"Scroll Wheel", 0, 1, 1}, {"LED Strip", 1, 1, 11}}},
        {"Razer Basilisk V3 Pro 35K Phantom Green Edition (Wireless)", 0x00D7, 6, 2, 0x1F, 0x00, 1, 13, {{"Scroll Wheel", 0, 1, 1}, {"LED Strip", 1, 1, 11}}},
        {"Razer Basilisk V3 Pro 35K Phantom Green Edition (Bluetooth)", 0x00D8, 6, 2, 0x1F, 0x00, 1, 13, {{"Scroll Wheel", 0, 1, 1}, {"LED Strip", 1, 1, 11}}},
        {"Razer Basilisk V3 Pro (Bluetooth)", 0x00AC, 6, 2, 0x1F, 0x00, 1, 13, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"LED Strip", 1, 1, 11}}},
        {"Razer Basilisk V3 X HyperSpeed", 0x00B9, 6, 2, 0x1F, 0x00, 1, 1, {{"Scroll Wheel", 0, 1, 1}}},
        {"Razer Basilisk V4 Pro (Wired)", 0x00E2, 6, 2, 0x1F, 0x00, 1, 13, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"LED Strip", 1, 1, 5}}},
        {"Razer Basilisk V4 Pro (Wireless)", 0x00E3, 6, 2, 0x1F, 0x00, 1, 13, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"LED Strip", 1, 1, 5}}},
        {"Razer Cobra Pro (Wired)", 0x00AF, 6, 2, 0x1F, 0x00, 1, 11, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"Underglow", 1, 1, 9}}},
        {"Razer Cobra Pro (Wireless)", 0x00B0, 6, 2, 0x1F, 0x00, 1, 11, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"Underglow", 1, 1, 9}}},
        {"Razer DeathAdder Essential V2", 0x0098, 6, 2, 0x1F, 0x00, 1, 2, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer DeathAdder V2", 0x0084, 6, 2, 0x1F, 0x00, 1, 2, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}}},
        {"Razer DeathAdder V2 Mini", 0x008C, 6, 2, 0x1F, 0x00, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Mamba Elite", 0x006C, 6, 2, 0x1F, 0x00, 1, 20, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"Left LED Strip", 1, 1, 9}, {"Right LED Strip", 1, 1, 9}}},
        {"Razer Naga Classic", 0x0093, 6, 2, 0x1F, 0x00, 1, 3, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Naga Left Handed", 0x008D, 6, 2, 0x1F, 0x00, 1, 3, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Naga Pro V2 (Wired)", 0x00A7, 6, 2, 0x1F, 0x00, 1, 2, {{"Logo", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Naga Pro V2 (Wireless)", 0x00A8, 6, 2, 0x1F, 0x00, 1, 2, {{"Logo", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Naga Pro V3 (Wired)", 0x00E7, 6, 2, 0x1F, 0x00, 1, 3, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Naga Pro V3 (Wireless)", 0x00E8, 6, 2, 0x1F, 0x00, 1, 3, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Mouse Bungee V3 Chroma", 0x0F1D, 6, 2, 0x1F, 0x00, 1, 8, {{"LED Strip", 1, 1, 8}}},
        {"Razer Cobra", 0x00A3, 6, 2, 0x1F, 0x05, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Naga Pro (Wired)", 0x008F, 6, 2, 0x1F, 0x05, 1, 3, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Naga Pro (Wireless)", 0x0090, 6, 2, 0x1F, 0x05, 1, 3, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Viper 8kHz", 0x0091, 6, 2, 0x1F, 0x05, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer DeathAdder Elite", 0x005C, 6, 2, 0x3F, 0x00, 1, 2, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer Mamba Hyperflux (Wired)", 0x0069, 6, 2, 0x3F, 0x00, 1, 2, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}}},
        {"Razer Viper Mini", 0x008A, 6, 2, 0x3F, 0x04, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Viper", 0x0078, 6, 2, 0x3F, 0x04, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Abyssus Elite DVa Edition", 0x006A, 6, 2, 0x3F, 0x05, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Abyssus Essential", 0x006B, 6, 2, 0x3F, 0x05, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Basilisk", 0x0064, 6, 2, 0x3F, 0x05, 1, 2, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer Basilisk Essential", 0x0065, 6, 2, 0x3F, 0x05, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Basilisk V2", 0x0085, 6, 2, 0x3F, 0x05, 1, 2, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}}},
        {"Razer DeathAdder Essential", 0x006E, 6, 2, 0x3F, 0x05, 1, 2, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer DeathAdder Essential (White Edition)", 0x0071, 6, 2, 0x3F, 0x05, 1, 2, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer DeathAdder V2 (Wired)", 0x007C, 6, 2, 0x3F, 0x05, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer DeathAdder V2 (Wireless)", 0x007D, 6, 2, 0x3F, 0x05, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Lancehead 2017 (Wired)", 0x0059, 6, 2, 0x3F, 0x05, 1, 16, {{"Right LED Strip", 1, 1, 7}, {"Left LED Strip", 1, 1, 7}, {"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer Lancehead 2017 (Wireless)", 0x005A, 6, 2, 0x3F, 0x05, 1, 16, {{"Right LED Strip", 1, 1, 7}, {"Left LED Strip", 1, 1, 7}, {"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer Lancehead 2019 (Wired)", 0x0070, 6, 2, 0x3F, 0x05, 1, 16, {{"Right LED Strip", 1, 1, 7}, {"Left LED Strip", 1, 1, 7}, {"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer Lancehead 2019 (Wireless)", 0x006F, 6, 2, 0x3F, 0x05, 1, 16, {{"Right LED Strip", 1, 1, 7}, {"Left LED Strip", 1, 1, 7}, {"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer Lancehead Tournament Edition", 0x0060, 6, 2, 0x3F, 0x05, 1, 16, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"Right LED Strip", 1, 1, 7}, {"Left LED Strip", 1, 1, 7}}},
        {"Razer Mamba 2018 (Wired)", 0x0073, 6, 2, 0x3F, 0x05, 1, 2, {{"Scroll Wheel Zone", 0, 1, 1}, {"Logo Zone", 0, 1, 1}}},
        {"Razer Mamba 2018 (Wireless)", 0x0072, 6, 2, 0x3F, 0x05, 1, 2, {{"Scroll Wheel Zone", 0, 1, 1}, {"Logo Zone", 0, 1, 1}}},
        {"Razer Naga Trinity", 0x0067, 6, 2, 0x3F, 0x05, 1, 3, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Viper Ultimate (Wired)", 0x007A, 6, 2, 0x3F, 0x05, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Viper Ultimate (Wireless)", 0x007B, 6, 2, 0x3F, 0x05, 1, 1, {{"Logo", 0, 1, 1}}},
        {"Razer Diamondback Chroma", 0x004C, 6, 3, 0x3F, 0x05, 1, 21, {{"LED Strip", 1, 1, 19}, {"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer Mamba 2015 (Wired)", 0x0044, 6, 3, 0x3F, 0x05, 1, 15, {{"Chroma Zone", 1, 1, 15}}},
        {"Razer Mamba (Wireless)", 0x0045, 6, 3, 0x3F, 0x05, 1, 15, {{"Chroma Zone", 1, 1, 15}}},
        {"Razer Mamba Tournament Edition", 0x0046, 6, 3, 0x3F, 0x05, 1, 16, {{"Left LED Strip", 1, 1, 7}, {"Right LED Strip", 1, 1, 7}, {"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer Naga Chroma", 0x0053, 6, 3, 0x3F, 0x05, 1, 3, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer DeathAdder Chroma", 0x0043, 6, 5, 0x1F, 0x05, 1, 2, {{"Logo", 0, 1, 1}, {"Scroll Wheel", 0, 1, 1}}},
        {"Razer Naga Epic Chroma", 0x003E, 6, 5, 0x1F, 0x05, 1, 2, {{"Scroll Wheel", 0, 1, 1}, {"Numpad", 0, 1, 1}}},
        {"Razer Mamba 2012 (Wired)", 0x0024, 6, 5, 0x3F, 0x05, 1, 15, {{"Scroll Wheel", 1, 1, 1}}},
        {"Razer Mamba 2012 (Wireless)", 0x0025, 6, 5, 0x3F, 0x05, 1, 15, {{"Scroll Wheel", 1, 1, 1}}},
        {"Razer Firefly V2 Pro", 0x0C08, 7, 2, 0x1F, 0x00, 1, 17, {{"LED Strip", 1, 1, 17}}},
        {"Razer Goliathus Chroma 3XL", 0x0C06, 7, 2, 0x1F, 0x00, 1, 1, {{"LED Strip", 0, 1, 1}}},
        {"Razer Firefly Hyperflux", 0x0068, 7, 2, 0x3F, 0x00, 1, 14, {{"Scroll Wheel", 0, 1, 1}, {"Logo", 0, 1, 1}, {"Mousemat", 1, 1, 12}}},
        {"Razer Firefly V2", 0x0C04, 7, 2, 0x3F, 0x00, 1, 19, {{"LED Strip", 1, 1, 19}}},
        {"Razer Goliathus", 0x0C01, 7, 2, 0x3F, 0x00, 1, 1, {{"LED Strip", 0, 1, 1}}},
        {"Razer Goliathus Extended", 0x0C02, 7, 2, 0x3F, 0x00, 1, 1, {{"LED Strip", 0, 1, 1}}},
        {"Razer Strider Chroma", 0x0C05, 7, 2, 0x3F, 0x00, 1, 19, {{"LED Strip", 1, 1, 19}}},
        {"Razer Firefly", 0x0C00, 7, 3, 0x3F, 0x05, 1, 15, {{"LED Strip", 1, 1, 15}}},
        {"Razer Kraken 7.1 Chroma", 0x0504, 8, 0, 0x00, 0x00, 1, 1, {{"Headset", 0, 1, 1}}},
        {"Razer Kraken 7.1 V2", 0x0510, 8, 0, 0x00, 0x00, 1, 1, {{"Headset", 0, 1, 1}}},
        {"Razer Kraken Ultimate", 0x0527, 8, 0, 0x00, 0x00, 1, 1, {{"Headset", 0, 1, 1}}},
        {"Razer Kraken V3 HyperSense", 0x0533, 8, 0, 0x00, 0x00, 1, 1, {{"Headset", 0, 1, 1}}},
        {"Razer Kraken V3 X", 0x0537, 8, 0, 0x00, 0x00, 1, 1, {{"Headset", 0, 1, 1}}},
        {"Razer Kraken V3", 0x0549, 8, 0, 0x00, 0x00, 1, 1, {{"Headset", 0, 1, 1}}},
        {"Razer Kraken Kitty V2 Pro", 0x0554, 8, 0, 0x00, 0x00, 1, 4, {{"Left Cat Ear", 0, 1, 1}, {"Right Cat Ear", 0, 1, 1}, {"Left Logo", 0, 1, 1}, {"Right Logo", 0, 1, 1}}},
        {"Razer Kraken Kitty Edition", 0x0F19, 8, 2, 0x1F, 0x05, 1, 4, {{"Headset", 1, 1, 4}}},
        {"Razer Kraken Kitty Black Edition V2", 0x0560, 8, 2, 0x3F, 0x00, 1, 4, {{"Headset Left", 0, 1, 1}, {"Headset Right", 0, 1, 1}, {"Cat ears", 1, 1, 2}}},
        {"Razer Tiamat 7.1 V2", 0x0F03, 8, 2, 0x3F, 0x05, 1, 17, {{"Controller", 1, 1, 15}, {"Headset Left", 0, 1, 1}, {"Headset Right", 0, 1, 1}}},
        {"Razer Kraken V4 (Wired)", 0x056B, 8, 2, 0x60, 0x00, 1, 9, {{"Headset", 1, 1, 9}}},
        {"Razer Kraken V4 (Wireless)", 0x056C, 8, 2, 0x60, 0x00, 1, 9, {{"Headset", 1, 1, 9}}},
        {"Razer Kraken Kitty V3 Pro (Wired)", 0x0587, 8, 2, 0x60, 0x00, 1, 10, {{"Headset", 1, 1, 9}, {"Ears", 0, 1, 1}}},
        {"Razer Kraken Kitty V3 Pro (Wireless)", 0x0588, 8, 2, 0x60, 0x00, 1, 10, {{"Headset", 1, 1, 9}, {"Ears", 0, 1, 1}}},
        {"Razer Base Station V2 Chroma", 0x0F20, 9, 2, 0x1F, 0x00, 1, 8, {{"LED Strip", 1, 1, 8}}},
        {"Razer Base Station Chroma", 0x0F08, 9, 2, 0x3F, 0x00, 1, 15, {{"LED Strip", 1, 1, 15}}},
        {"Razer Mouse Dock Chroma", 0x007E, 11, 2, 0x3F, 0x05, 1, 1, {{"Base", 0, 1, 1}}},
        {"Razer Mouse Dock Pro", 0x00A4, 11, 2, 0xFF, 0x00, 1, 9, {{"Base", 1, 1, 9}}},
        {"Razer Leviathan V2", 0x0532, 12, 2, 0x1F, 0x00, 2, 9, {{"Speaker Underglow", 1, 2, 9}}},
        {"Razer Leviathan V2 X", 0x054A, 12, 2, 0x1F, 0x00, 1, 14, {{"Speaker Underglow", 1, 1, 14}}},
        {"Razer Nommo Chroma", 0x0517, 12, 2, 0x3F, 0x05, 2, 24, {{"Right Speaker", 1, 1, 24}, {"Left Speaker", 1, 1, 24}}},
        {"Razer Nommo Pro", 0x0518, 12, 2, 0x3F, 0x05, 2, 8, {{"Left Speaker", 1, 1, 8}, {"Right Speaker", 1, 1, 8}}},
        {"Razer Seiren Emote", 0x0F1B, 16, 2, 0x3F, 0x05, 4, 16, {{"8-Bit LED Matrix", 2, 8, 8}}},
        {"Razer Charging Pad Chroma", 0x0F26, 17, 2, 0x1F, 0x00, 1, 10, {{"LED Strip", 1, 1, 10}}},
        {"Razer Thunderbolt 4 Dock Chroma", 0x0F21, 17, 2, 0x3F, 0x05, 1, 12, {{"LED Strip", 1, 1, 12}}},
        {"Razer Thunderbolt 5 Dock Chroma", 0x0F52, 17, 2, 0x3F, 0x05, 1, 12, {{"LED Strip", 1, 1, 12}}},
        {"Razer Chroma Mug Holder", 0x0F07, 17, 3, 0x3F, 0x05, 1, 15, {{"LED Strip", 1, 1, 15}}},
        {"Razer Tartarus Pro", 0x0244, 18, 2, 0x1F, 0x00, 1, 21, {{"Keypad", 2, 4, 5}, {"Keypad LED 20", 0, 1, 1}}},
        {"Razer Tartarus V2", 0x022B, 18, 2, 0x1F, 0x00, 4, 6, {{"Keypad", 2, 4, 6}}},
        {"Razer Tartarus Chroma", 0x0208, 18, 5, 0x1F, 0x05, 1, 1, {{"Keypad", 0, 1, 1}}},
        {"Razer Orbweaver Chroma", 0x0207, 18, 5, 0x3F, 0x05, 4, 5, {{"Keypad", 2, 4, 5}}},
        {"Razer Blade 14 (2022)", 0x028C, 19, 1, 0x1F, 0x00, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 14 (2023)", 0x029D, 19, 1, 0x1F, 0x00, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2022)", 0x028A, 19, 1, 0x1F, 0x00, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2021 Base)", 0x027A, 19, 1, 0x1F, 0x05, 1, 16, {{"Keyboard", 1, 1, 16}}},
        {"Razer Blade (2016)", 0x020F, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade (Late 2016)", 0x0224, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2018 Advanced)", 0x0233, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2018 Base)", 0x023B, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2018 Mercury)", 0x0240, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2019 Advanced)", 0x023A, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2019 Base)", 0x0246, 19, 1, 0x3F, 0x05, 1, 1, {{"Keyboard", 0, 1, 1}}},
        {"Razer Blade 15 (2019 Mercury)", 0x0245, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2019 Studio)", 0x024D, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2020 Advanced)", 0x0253, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2020 Base)", 0x0255, 19, 1, 0x3F, 0x05, 1, 16, {{"Keyboard", 1, 1, 16}}},
        {"Razer Blade (Late 2020)", 0x0268, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2021 Advanced)", 0x026D, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 15 (2021 Base)", 0x026F, 19, 1, 0x3F, 0x05, 1, 16, {{"Keyboard", 1, 1, 16}}},
        {"Razer Blade 15 (Late 2021 Advanced)", 0x0276, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade 14 (2021)", 0x0270, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Book 13 (2020)", 0x026A, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Pro (2016)", 0x0210, 19, 1, 0x3F, 0x05, 6, 25, {{"Keyboard", 2, 6, 25}}},
        {"Razer Blade Pro (2017)", 0x0225, 19, 1, 0x3F, 0x05, 6, 25, {{"Keyboard", 2, 6, 25}}},
        {"Razer Blade Pro (2017 FullHD)", 0x022F, 19, 1, 0x3F, 0x05, 6, 25, {{"Keyboard", 2, 6, 25}}},
        {"Razer Blade Pro (2019)", 0x0234, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Pro (Late 2019)", 0x024C, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Pro 17 (2020)", 0x0256, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Pro 17 (2021)", 0x0279, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Stealth (2016)", 0x0205, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Stealth (Late 2016)", 0x0220, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Stealth (2017)", 0x022D, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Stealth (Late 2017)", 0x0232, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Stealth (2019)", 0x0239, 19, 1, 0x3F, 0x05, 6, 16, {{"Keyboard", 2, 6, 16}}},
        {"Razer Blade Stealth (Late 2019)", 0x024A, 19, 1, 0x3F, 0x05, 1, 1, {{"Keyboard", 0, 1, 1}}},
        {"Razer Blade Stealth (2020)", 0x0252, 19, 1, 0x3F, 0x05, 1, 1, {{"Keyboard", 0, 1, 1}}},
        {"Razer Blade Stealth (Late 2020)", 0x0259, 19, 1, 0x3F, 0x05, 1, 16, {{"Keyboard", 1, 1, 16}}},
    };
    // Turns a model into one string. Both sides go through it, so a difference shows up as
    // readable text. For 0x0C01 the part after the name reads "type 7 kind 2 tid 3f led 00 1x1 |
    // LED Strip 0 1x1".
    auto text = [](const std::string& name, uint32_t type, int kind, int tid, int led_id, uint32_t rows,
                   uint32_t columns, const std::vector<Zone>& zones) {
        // snprintf cuts off text that doesn't fit instead of writing past the buffer. The longest
        // heads in this list have about 34 characters, so nothing is lost; a longer format would
        // need a larger buffer.
        char head[64];
        std::snprintf(head, sizeof(head), " type %u kind %d tid %02x led %02x %ux%u", type, kind, tid, led_id, rows,
                      columns);
        std::string out = name + head;
        for(const Zone& z : zones)
        {
            out += std::string(" | ") + z.name + " " + std::to_string(z.type) + " " + std::to_string(z.rows) + "x"
                 + std::to_string(z.columns);
        }
        return out;
    };
    // Keyed by id and not by name, because names repeat: 0x027A and 0x026F carry the same one, and
    // one would overwrite the other.
    std::map<uint16_t, std::string> expected, found;
    for(const Model& m : models)
    {
        // emplace keeps the first entry and reports false when the id is already there, so an id
        // typed twice fails here instead of silently hiding a row.
        EXPECT_TRUE(expected.emplace(m.pid, text(m.name, m.type, m.kind, m.tid, m.led_id, m.rows, m.columns, m.zones))
                        .second)
            << m.name;
    }
    for(const RazerDeviceTableEntry& e : RazerDeviceTable)
    {
        if(e.pid == 0x0501 || e.pid == 0x0506)
        {
            continue;    // the two Kraken 7.1 ids, checked with the lookups
        }
        std::vector<Zone> zones;
        for(const RazerZoneEntry* z : e.zones)
        {
            // Unused slots are null. Skipping them leaves the real zones in slot order, and that
            // order is part of the compared text.
            if(z)
            {
                zones.push_back({z->name, z->zone_type, z->rows, z->columns});
            }
        }
        found[e.pid] = text(e.name, e.type, e.matrix_kind, e.transaction_id, e.led_id, e.rows, e.columns, zones);
    }
    // Comparing whole maps catches a changed field, a model missing from the table and a table
    // entry missing from the list.
    EXPECT_EQ(found, expected);
}

// Every key map of the catalogue, by the model that uses it: its size, its
// regional overlays and its edits in order ("opcode row,column=name").
TEST(RazerDeviceTable, EveryKeyMapWithItsOverlaysAndEdits)
{
    // An empty name after the equals sign is an edit that gives no key name. Opcode 0 is
    // KEYBOARD_OPCODE_INSERT_KEY, as Lookups shows for 0x028A. Sizes are numbers too: 0 is
    // KEYBOARD_SIZE_EMPTY and 7 is KEYBOARD_SIZE_TKL. Repeated edits, such as four times "2 5,9="
    // in a row, are separate steps, so neither their number nor their order may change.
    const std::map<std::string, std::string> expected = {
        {"Razer BlackWidow 2019",
         "size 15 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 2 5,6=; 0 5,11=Logo"},
        {"Razer BlackWidow X Chroma",
         "size 15 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 1 0,20=Logo"},
        {"Razer Cynosa Chroma",
         "size 15 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 1 0,20=Logo"},
        {"Razer BlackWidow Chroma",
         "size 15 | edits: 0 0,0=; 0 1,0=Key: M1; 0 2,0=Key: M2; 0 3,0=Key: M3; 0 4,0=Key: M4; 0 5,0=Key: M5; 1 0,20=Logo"},
        {"Razer BlackWidow Chroma V2",
         "size 15 | edits: 0 0,0=; 0 1,0=Key: M1; 0 2,0=Key: M2; 0 3,0=Key: M3; 0 4,0=Key: M4; 0 5,0=Key: M5; 1 0,20=Logo"},
        {"Razer BlackWidow Chroma Tournament Edition",
         "size 7 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 1 0,20=Logo"},
        {"Razer BlackWidow X Chroma Tournament Edition",
         "size 7 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 1 0,20=Logo"},
        {"Razer BlackWidow Elite",
         "size 15 | edits: 0 0,0=; 0 0,18=Key: Media Previous; 0 0,19=Key: Media Play/Pause; 0 0,20=Key: Media Next; 0 0,21=Key: Media Mute; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 2 5,6=; 0 5,11=Logo"},
        {"Razer Blackwidow V3",
         "size 15 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 1 5,6=Key: Space; 1 5,7=; 1 5,10=Key: Right Alt; 1 5,11=Logo"},
        {"Razer BlackWidow V3 Mini (Wired)",
         "size 1 | edits: 1 0,0=Key: Escape; 0 0,13=; 1 0,15=Key: Delete; 1 1,15=Key: Page Up; 1 2,15=Key: Page Down; 1 3,14=Key: Insert; 1 3,15=Key: Up Arrow; 1 4,7=Logo; 1 4,12=Key: Right Control; 1 4,13=Key: Left Arrow; 1 4,14=Key: Down Arrow; 1 4,15=Key: Right Arrow"},
        {"Razer BlackWidow V3 Mini (Wireless)",
         "size 1 | edits: 1 0,0=Key: Escape; 0 0,13=; 1 0,15=Key: Delete; 1 1,15=Key: Page Up; 1 2,15=Key: Page Down; 1 3,14=Key: Insert; 1 3,15=Key: Up Arrow; 1 4,7=Logo; 1 4,12=Key: Right Control; 1 4,13=Key: Left Arrow; 1 4,14=Key: Down Arrow; 1 4,15=Key: Right Arrow"},
        {"Razer BlackWidow V3 Pro (Wired)",
         "size 15 | edits: 0 0,18=Key: Media Previous; 0 0,19=Key: Media Play/Pause; 0 0,20=Key: Media Next; 0 0,21=Key: Media Mute; 1 3,14=Logo"},
        {"Razer BlackWidow V3 Pro (Wireless)",
         "size 15 | edits: 0 0,18=Key: Media Previous; 0 0,19=Key: Media Play/Pause; 0 0,20=Key: Media Next; 0 0,21=Key: Media Mute; 1 3,14=Logo"},
        {"Razer BlackWidow V3 Pro (Bluetooth)",
         "size 15 | edits: 0 0,18=Key: Media Previous; 0 0,19=Key: Media Play/Pause; 0 0,20=Key: Media Next; 0 0,21=Key: Media Mute; 1 3,14=Logo"},
        {"Razer BlackWidow V3 TKL",
         "size 7 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0="},
        {"Razer Huntsman Tournament Edition",
         "size 7 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0="},
        {"Razer Blackwidow V4",
         "size 15 | edits: 0 0,0=; 0 0,1=Key: M6; 0 0,19=Key: Media Previous; 0 0,20=Key: Media Play/Pause; 0 0,21=Key: Media Next; 0 0,22=Key: Media Mute; 0 1,0=; 0 1,1=Key: M5; 0 2,0=; 0 2,1=Key: M4; 0 3,0=; 0 3,1=Key: M3; 0 4,0=; 0 4,1=Key: M2; 0 5,0=; 0 5,1=Key: M1"},
        {"Razer Blackwidow V4 Pro",
         "size 15 | edits: 0 0,0=; 0 0,1=Key: Dial; 0 0,19=Key: Media Previous; 0 0,20=Key: Media Play/Pause; 0 0,21=Key: Media Next; 0 0,22=Key: Media Mute; 0 1,0=; 0 1,1=Key: M5; 0 2,0=; 0 2,1=Key: M4; 0 3,0=; 0 3,1=Key: M3; 0 4,0=; 0 4,1=Key: M2; 0 5,0=; 0 5,1=Key: M1"},
        {"Razer Blackwidow V4 Pro 75% (Wired)",
         "size 3 | edits: 0 0,0=Left Underglow 0; 2 0,2=; 1 0,14=Left Underglow 1; 1 0,15=Left Underglow 5; 1 0,16=Left Underglow 8; 0 0,17=Right Underglow 0; 0 1,0=Left Underglow 2; 0 1,14=; 0 1,16=Key: Delete; 0 1,17=Right Underglow 2; 0 2,0=Left Underglow 3; 0 2,16=Key: Page Up; 0 2,17=Right Underglow 3; 0 3,0=Left Underglow 4; 0 3,16=Key: Page Down; 0 3,17=Right Underglow 4; 0 4,0=Left Underglow 6; 0 4,15=Key: Up Arrow; 0 4,16=Key: Insert; 0 4,17=Right Underglow 6; 0 5,0=Left Underglow 7; 1 5,5=Right Underglow 1; 1 5,6=Right Underglow 5; 1 5,8=Right Underglow 8; 2 5,13=; 0 5,14=Key: Left Arrow; 0 5,15=Key: Down Arrow; 0 5,16=Key: Right Arrow; 0 5,17=Right Underglow 7"},
        {"Razer Blackwidow V4 Pro 75% (Wireless)",
         "size 3 | edits: 0 0,0=Left Underglow 0; 2 0,2=; 1 0,14=Left Underglow 1; 1 0,15=Left Underglow 5; 1 0,16=Left Underglow 8; 0 0,17=Right Underglow 0; 0 1,0=Left Underglow 2; 0 1,14=; 0 1,16=Key: Delete; 0 1,17=Right Underglow 2; 0 2,0=Left Underglow 3; 0 2,16=Key: Page Up; 0 2,17=Right Underglow 3; 0 3,0=Left Underglow 4; 0 3,16=Key: Page Down; 0 3,17=Right Underglow 4; 0 4,0=Left Underglow 6; 0 4,15=Key: Up Arrow; 0 4,16=Key: Insert; 0 4,17=Right Underglow 6; 0 5,0=Left Underglow 7; 1 5,5=Right Underglow 1; 1 5,6=Right Underglow 5; 1 5,8=Right Underglow 8; 2 5,13=; 0 5,14=Key: Left Arrow; 0 5,15=Key: Down Arrow; 0 5,16=Key: Right Arrow; 0 5,17=Right Underglow 7"},
        {"Razer Blackwidow V4 75% (Wired)",
         "size 3 | edits: 0 0,0=Left Underglow 0; 2 0,2=; 1 0,14=Left Underglow 1; 1 0,15=Left Underglow 5; 1 0,16=Left Underglow 8; 0 0,17=Right Underglow 0; 0 1,0=Left Underglow 2; 0 1,14=; 0 1,16=Key: Delete; 0 1,17=Right Underglow 2; 0 2,0=Left Underglow 3; 0 2,16=Key: Page Up; 0 2,17=Right Underglow 3; 0 3,0=Left Underglow 4; 0 3,16=Key: Page Down; 0 3,17=Right Underglow 4; 0 4,0=Left Underglow 6; 0 4,15=Key: Up Arrow; 0 4,16=Key: Insert; 0 4,17=Right Underglow 6; 0 5,0=Left Underglow 7; 1 5,5=Right Underglow 1; 1 5,6=Right Underglow 5; 1 5,8=Right Underglow 8; 2 5,13=; 0 5,14=Key: Left Arrow; 0 5,15=Key: Down Arrow; 0 5,16=Key: Right Arrow; 0 5,17=Right Underglow 7"},
        {"Razer Blackwidow V4 X",
         "size 15 | edits: 0 0,0=Key: M6; 0 1,0=Key: M5; 0 2,0=Key: M4; 0 3,0=Key: M3; 0 4,0=Key: M2; 0 5,0=Key: M1"},
        {"Razer Blackwidow V4 TKL (Wired)",
         "size 7 | edits: 0 0,10=; 0 1,14=; 0 2,14=; 0 4,14=; 0 5,5="},
        {"Razer Blackwidow V4 TKL (Wireless)",
         "size 7 | edits: 0 0,10=; 0 1,14=; 0 2,14=; 0 4,14=; 0 5,5="},
        {"Razer Blackwidow V4 Low Profile TKL (Wired)",
         "size 7 | edits: 0 0,10=; 0 1,14=; 0 2,14=; 0 4,14=; 0 5,5="},
        {"Razer Blackwidow V4 Low Profile TKL (Wireless)",
         "size 7 | edits: 0 0,10=; 0 1,14=; 0 2,14=; 0 4,14=; 0 5,5="},
        {"Razer Blade Pro (2017)",
         "size 3 | edits: 0 0,0=; 1 0,1=; 1 0,2=Key: Escape; 1 0,15=Key: Insert; 1 0,17=Key: Delete; 1 0,19=Key: Media Previous; 1 0,20=Key: Media Next; 1 0,21=Key: Media Volume; 1 0,23=Key: Media Play/Pause; 1 0,24=Key: Media Mute; 0 1,0=; 0 1,0=; 1 1,19=Trackpad; 1 1,20=Trackpad; 1 1,21=Trackpad; 1 1,22=Trackpad; 1 1,23=Trackpad; 1 1,24=Trackpad; 0 2,0=; 0 2,0=; 0 2,3=; 0 2,16=; 1 2,19=Trackpad; 1 2,24=Trackpad; 0 3,0=; 0 3,2=; 0 3,3=; 0 3,16=; 0 3,16=; 1 3,19=Trackpad; 1 3,24=Trackpad; 0 4,2=; 0 4,3=; 0 4,14=Key: Up Arrow; 0 4,16=; 0 4,17=; 1 4,19=Trackpad; 1 4,24=Trackpad; 1 5,1=; 1 5,2=Key: Left Fn; 1 5,3=Key: Left Windows; 1 5,5=Key: Left Alt; 1 5,6=; 1 5,7=Key: Space; 1 5,11=; 1 5,12=Key: Right Control; 1 5,13=Key: Left Arrow; 0 5,14=Key: Down Arrow; 0 5,15=Key: Right Arrow; 0 5,16=Key: Right Fn; 0 5,19=Trackpad; 0 5,20=Trackpad; 0 5,21=Trackpad; 0 5,22=Trackpad; 0 5,23=Trackpad; 0 5,24=Trackpad"},
        {"Razer Blade 15 (Late 2021 Advanced)",
         "size 7 | layout 2: 1 2,13=Key: Enter (ISO); 1 3,13= | edits: 0 0,1=Key: Escape; 0 1,0=; 0 1,14=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 0 5,5=Key: Left Alt; 0 5,9=Key: Right Alt; 1 0,0=; 1 0,14=Key: Insert; 1 0,15=Key: Delete; 1 0,16=; 1 1,16=; 1 1,17=; 1 1,18=; 1 2,15=; 1 2,16=; 1 2,17=; 1 4,13=; 1 4,15=Key: Right Shift; 1 5,2=Key: Left Fn; 1 5,3=Key: Left Windows; 1 5,6=; 1 5,10=Key: Right Fn; 1 5,11=Key: Right Control; 1 5,12=Key: Left Arrow; 1 5,13=Key: Up Arrow; 1 5,14=Key: Right Arrow; 1 5,15=Key: Down Arrow; 1 5,16="},
        {"Razer Blade 15 (2022)",
         "size 7 | layout 1: 1 4,1= | layout 2: 1 2,13=Key: Enter (ISO); 1 3,13= | edits: 0 0,0=; 0 1,0=; 0 1,14=; 0 2,0=; 0 2,14=; 0 3,0=; 0 3,13=; 0 3,14=; 0 4,0=; 0 5,0=; 0 5,5=Key: Left Alt; 0 5,6=; 0 5,9=Key: Right Alt; 1 0,14=Key: Delete; 1 0,15=Key: Power; 1 0,16=; 1 1,16=; 1 1,17=; 1 1,18=; 1 2,16=; 1 2,17=; 1 2,18=; 1 4,13=; 1 4,15=Key: Right Shift; 1 5,2=Key: Left Fn; 1 5,3=Key: Left Windows; 1 5,10=Key: Right Fn; 1 5,11=Key: Right Control; 1 5,12=Key: Left Arrow; 1 5,13=Key: Up Arrow; 1 5,14=Key: Right Arrow; 1 5,15=Key: Down Arrow; 1 5,16="},
        {"Razer Blade Pro 17 (2021)",
         "size 3 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 0 1,14=; 0 2,14=; 0 3,14=; 0 4,14=; 2 0,2=; 1 0,14=Key: Insert; 1 0,15=Key: Delete; 0 5,2=Key: Left Fn; 0 5,4=; 2 5,9=; 2 5,9=; 2 5,9=; 2 5,9=; 2 5,11=; 0 5,12=Key: Left Arrow; 0 5,13=Key: Up Arrow; 0 5,14=Key: Right Arrow; 0 5,15=Key: Down Arrow"},
        {"Razer Blade Stealth (2016)",
         "size 3 | edits: 0 0,0=; 2 0,2=; 0 0,14=Key: Insert; 0 0,15=Key: Delete; 0 1,0=; 0 1,15=Key: Backspace; 0 2,1=; 0 2,15=Key: \\ (ANSI); 0 3,1=; 0 3,15=Key: Enter; 1 4,12=Key: Right Shift; 1 4,13=Key: Right Shift; 0 4,14=Key: Right Shift; 0 5,1=Key: Left Fn; 1 5,5=Key: Space; 2 5,6=; 2 5,8=; 1 5,8=Key: Space; 2 5,11=; 0 5,12=Key: Left Arrow; 0 5,13=Key: Up Arrow; 0 5,14=Key: Right Arrow; 0 5,15=Key: Down Arrow"},
        {"Razer Cynosa v2",
         "size 15 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 1 0,18=Key: Media Previous; 1 0,19=Key: Media Play/Pause; 1 0,20=Key: Media Next; 1 0,21=Key: Media Mute; 1 4,15=Key: Media Volume +; 1 4,17=Key: Media Volume -"},
        {"Razer Deathstalker V2",
         "size 15 | layout 1: 1 4,1= | layout 2: 1 2,13=; 1 4,1=Key: \\ (ISO) | edits: 0 1,13="},
        {"Razer DeathStalker V2 Pro (Wired)",
         "size 15 | layout 1: 1 4,1= | layout 2: 1 2,13=; 1 4,1=Key: \\ (ISO) | edits: "},
        {"Razer DeathStalker V2 Pro (Wireless)",
         "size 15 | layout 1: 1 4,1= | layout 2: 1 2,13=; 1 4,1=Key: \\ (ISO) | edits: "},
        {"Razer DeathStalker V2 Pro TKL (Wired)",
         "size 7 | layout 1: 1 4,1= | layout 2: 1 2,13=; 1 4,1=Key: \\ (ISO) | edits: 1 0,14=; 1 0,15=; 1 0,16="},
        {"Razer DeathStalker V2 Pro TKL (Wireless)",
         "size 7 | layout 1: 1 4,1= | layout 2: 1 2,13=; 1 4,1=Key: \\ (ISO) | edits: 1 0,14=; 1 0,15=; 1 0,16="},
        {"Razer Huntsman",
         "size 15 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0="},
        {"Razer Ornata Chroma",
         "size 15 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0="},
        {"Razer Huntsman Elite",
         "size 15 | edits: 0 0,0=; 0 0,18=Key: Media Previous; 0 0,19=Key: Media Play/Pause; 0 0,20=Key: Media Next; 0 0,21=Key: Media Mute; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0="},
        {"Razer Huntsman V2 Analog",
         "size 15 | edits: 0 0,0=; 0 0,18=Key: Media Previous; 0 0,19=Key: Media Play/Pause; 0 0,20=Key: Media Next; 0 0,21=Key: Media Mute; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0="},
        {"Razer Ornata Chroma V2",
         "size 15 | edits: 0 0,0=; 0 0,18=Key: Media Previous; 0 0,19=Key: Media Play/Pause; 0 0,20=Key: Media Next; 0 0,21=Key: Media Mute; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0="},
        {"Razer Huntsman Mini",
         "size 1 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0="},
        {"Razer Huntsman Mini Analog",
         "size 1 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0="},
        {"Razer Huntsman V2",
         "size 15 | edits: 0 0,17=Key: Media Previous; 0 0,18=Key: Media Play/Pause; 0 0,19=Key: Media Next; 0 0,20=Key: Media Mute"},
        {"Razer Huntsman V2 TKL",
         "size 7 | edits: "},
        {"Razer Huntsman V3 Pro",
         "size 15 | edits: 0 0,0=; 0 0,18=Media group; 0 0,20=Media: Volume Dial; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 2 5,17="},
        {"Razer Huntsman V3 Pro TKL White",
         "size 7 | edits: 0 0,0=; 1 0,15=Xbox Game Bar; 1 0,16=Key: Media Play/Pause; 0 0,17=; 1 0,18=Media: Volume Dial; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0="},
        {"Razer Blade 14 (2021)",
         "size 3 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 0 1,14=; 0 2,14=; 0 3,14=; 0 4,14=; 2 0,2=; 1 0,14=Key: Delete; 1 0,15=Key: Power; 0 5,2=Key: Left Fn; 0 5,4=; 2 5,9=; 2 5,9=; 2 5,9=; 2 5,9=; 2 5,10=; 1 5,10=; 0 5,12=Key: Left Arrow; 0 5,13=Key: Up Arrow; 0 5,14=Key: Right Arrow; 0 5,15=Key: Down Arrow"},
        {"Razer Book 13 (2020)",
         "size 3 | edits: 0 0,0=; 0 1,0=; 0 2,0=; 0 3,0=; 0 4,0=; 0 5,0=; 0 1,14=; 0 2,14=; 0 3,14=; 0 4,14=; 2 0,2=; 1 0,14=Key: Delete; 1 0,15=Key: Power; 0 5,2=Key: Left Fn; 0 5,4=; 2 5,9=; 2 5,9=; 2 5,9=; 2 5,9=; 2 5,10=; 1 5,10=; 0 5,12=Key: Left Arrow; 0 5,13=Key: Up Arrow; 0 5,14=Key: Right Arrow; 0 5,15=Key: Down Arrow"},
        {"Razer Blade 14 (2022)",
         "size 3 | edits: 1 0,0=; 1 0,1=Key: Escape; 1 0,14=Key: Delete; 1 0,15=Key: Power; 0 1,0=; 0 1,14=; 0 2,0=; 0 2,14=; 0 3,0=; 0 3,14=; 0 4,0=; 0 4,14=; 1 5,0=; 1 5,1=Key: Left Control; 1 5,2=Key: Left Fn; 1 5,3=Key: Left Windows; 1 5,5=Key: Left Alt; 1 5,6=; 1 5,7=Key: Space; 1 5,9=Key: Right Alt; 1 5,10=; 1 5,11=Key: Right Control; 1 5,12=Key: Left Arrow; 1 5,13=Key: Up Arrow; 0 5,14=Key: Right Arrow; 0 5,15=Key: Down Arrow"},
        {"Razer Blade 14 (2023)",
         "size 3 | edits: 1 0,0=; 1 0,1=Key: Escape; 1 0,14=Key: Delete; 1 0,15=Key: Power; 0 1,0=; 0 1,14=; 0 2,0=; 0 2,14=; 0 3,0=; 0 3,14=; 0 4,0=; 0 4,14=; 1 5,0=; 1 5,1=Key: Left Control; 1 5,2=Key: Left Fn; 1 5,3=Key: Left Windows; 1 5,5=Key: Left Alt; 1 5,6=; 1 5,7=Key: Space; 1 5,9=Key: Right Alt; 1 5,10=; 1 5,11=Key: Right Control; 1 5,12=Key: Left Arrow; 1 5,13=Key: Up Arrow; 0 5,14=Key: Right Arrow; 0 5,15=Key: Down Arrow"},
        {"Razer Tartarus V2",
         "size 0 | edits: 0 0,0=Key: 01; 0 0,1=Key: 02; 0 0,2=Key: 03; 0 0,3=Key: 04; 0 0,4=Key: 05; 0 1,0=Key: 06; 0 1,1=Key: 07; 0 1,2=Key: 08; 0 1,3=Key: 09; 0 1,4=Key: 10; 0 2,0=Key: 11; 0 2,1=Key: 12; 0 2,2=Key: 13; 0 2,3=Key: 14; 0 2,4=Key: 15; 0 3,0=Key: 16; 0 3,1=Key: 17; 0 3,2=Key: 18; 0 3,3=Key: 19; 0 3,4=Key: Scroll Wheel; 0 3,5=Key: 20"},
    };
    // Renders a list of edits and, on the way, checks the fields that the text leaves out. A zone,
    // value or alternative name that was set would otherwise go unnoticed, as it would not change
    // the string.
    auto edits = [](const std::vector<keyboard_led>& list) {
        std::string out;
        for(const keyboard_led& k : list)
        {
            EXPECT_EQ(k.zone, 0u);
            EXPECT_EQ(k.value, 0u);
            EXPECT_STREQ(k.alt_name, "");
            // The separator goes in front of an edit unless it is the first. An empty list thus
            // gives an empty string, as for the model listed with size 7 and nothing after "edits:
            // ".
            out += (out.empty() ? "" : "; ") + std::to_string(k.opcode) + " " + std::to_string(k.row) + ","
                 + std::to_string(k.col) + "=" + k.name;
        }
        return out;
    };
    std::map<std::string, std::string> found;
    for(const RazerDeviceTableEntry& e : RazerDeviceTable)
    {
        // Models without a key map stay out of the result, so one that gains a map shows up as an
        // extra name in the comparison.
        if(!e.key_map)
        {
            continue;
        }
        SCOPED_TRACE(e.name);
        // key_values isn't part of the text, so it is checked apart. Changes to a layout are
        // expected in the edits and the regional overlays alone.
        EXPECT_TRUE(e.key_map->overlay.key_values.empty());
        std::string text = "size " + std::to_string(e.key_map->size);
        // Going by 0x028A in Lookups, layout 1 is KEYBOARD_LAYOUT_ANSI_QWERTY and layout 2 is
        // KEYBOARD_LAYOUT_ISO_QWERTY. A map without overlays skips this loop, and its text goes
        // from the size straight to the edits.
        for(const auto& [layout, keys] : e.key_map->overlay.regional_overlay)
        {
            text += " | layout " + std::to_string(layout) + ": " + edits(keys);
        }
        // Keyed by name, so two models with one name and a map each would overwrite one another.
        // The names listed above are distinct, which keeps this key usable here.
        found[e.name] = text + " | edits: " + edits(e.key_map->edits);
    }
    EXPECT_EQ(found, expected);
}

TEST(RazerDeviceTable, ZonesFillTheFrameExceptTheShortEntries)
{
    // LED totals of the models whose zones don't cover the frame. For the first, 6 x 23 + 9 + 9 =
    // 156 LEDs lie in a frame of 8 x 23 = 184 positions. The second has two more zones of 5 and 20
    // LEDs and reaches 181.
    const std::map<std::string, uint32_t> short_entries = {
        {"Razer Blackwidow V4", 156},
        {"Razer Blackwidow V4 Pro", 181},
        {"Razer Basilisk V3 Pro 35K Phantom Green Edition (Wired)", 12},
        {"Razer Basilisk V3 Pro 35K Phantom Green Edition (Wireless)", 12},
        {"Razer Basilisk V3 Pro 35K Phantom Green Edition (Bluetooth)", 12},
        {"Razer Basilisk V4 Pro (Wired)", 7},
        {"Razer Basilisk V4 Pro (Wireless)", 7},
        {"Razer Mamba 2012 (Wired)", 1},
        {"Razer Mamba 2012 (Wireless)", 1},
    };
    std::map<std::string, uint32_t> found;
    for(const RazerDeviceTableEntry& e : RazerDeviceTable)
    {
        uint32_t leds = RazerZoneLedCount(e);
        // rows x columns is the number of positions in the frame. Models whose zones match it are
        // left out, so the final comparison also fails for a listed model that no longer falls
        // short.
        if(leds != e.rows * e.columns)
        {
            found[e.name] = leds;
            // A difference may only go downwards: zones with more LEDs than the frame has
            // positions would have LEDs with no place in it.
            EXPECT_LT(leds, e.rows * e.columns) << e.name;
        }
    }
    EXPECT_EQ(found, short_entries);
}

TEST(RazerDeviceTable, Lookups)
{
    for(size_t i = 0; i < RazerDeviceTableSize; i++)
    {
        // Each id has to lead back to its own row, which also rules out an earlier row with the
        // same id. ASSERT ends the test at the first failure, since the cases below depend on the
        // same lookup.
        ASSERT_EQ(FindRazerDeviceIndex(RazerDeviceTable[i].pid), i) << RazerDeviceTable[i].name;
    }

    struct Case
    {
        uint16_t    pid;
        const char* name;
        uint32_t    type;
        int         kind;
        int         tid;
        int         rows, columns;
        const char* zone0;
        uint32_t    zone0_type;
        uint32_t    zone0_leds;
    };
    // 0xFFFF isn't in the table and gets the entry of 0x0241, so an unknown id is treated as a 6 x
    // 22 keyboard. 0x0F1B shows that a zone need not have the shape of the frame: 8 x 8 = 64 LEDs
    // lie in a 4 x 16 frame.
    const Case cases[] = {
        {0xFFFF, "Razer BlackWidow 2019", DEVICE_TYPE_KEYBOARD, 2, 0x1F, 6, 22, "Keyboard", ZONE_TYPE_MATRIX, 132},
        {0x0501, "Razer Kraken 7.1", DEVICE_TYPE_HEADSET, 0, 0x00, 1, 1, "Headset", ZONE_TYPE_SINGLE, 1},
        {0x0506, "Razer Kraken 7.1", DEVICE_TYPE_HEADSET, 0, 0x00, 1, 1, "Headset", ZONE_TYPE_SINGLE, 1},
        {0x0504, "Razer Kraken 7.1 Chroma", DEVICE_TYPE_HEADSET, 0, 0x00, 1, 1, "Headset", ZONE_TYPE_SINGLE, 1},
        {0x0F1F, "Razer Chroma Addressable RGB Controller", DEVICE_TYPE_LEDSTRIP, 4, 0x3F, 6, 80, "Channel 1", ZONE_TYPE_LINEAR, 80},
        {0x0024, "Razer Mamba 2012 (Wired)", DEVICE_TYPE_MOUSE, 5, 0x3F, 1, 15, "Scroll Wheel", ZONE_TYPE_LINEAR, 1},
        {0x0F1B, "Razer Seiren Emote", DEVICE_TYPE_MICROPHONE, 2, 0x3F, 4, 16, "8-Bit LED Matrix", ZONE_TYPE_MATRIX, 64},
        {0x023F, "Razer Cynosa Lite", DEVICE_TYPE_KEYBOARD, 2, 0x3F, 1, 1, "Keyboard", ZONE_TYPE_SINGLE, 1},
        {0x0532, "Razer Leviathan V2", DEVICE_TYPE_SPEAKER, 2, 0x1F, 2, 9, "Speaker Underglow", ZONE_TYPE_LINEAR, 18},
    };
    for(const Case& c : cases)
    {
        const RazerDeviceTableEntry& e = EntryOf(c.pid);
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(e.name, c.name);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.matrix_kind, c.kind);
        EXPECT_EQ(e.transaction_id, c.tid);
        // The case fields are int while the table's are unsigned; the cast avoids comparing signed
        // with unsigned values.
        EXPECT_EQ(e.rows, uint32_t(c.rows));
        EXPECT_EQ(e.columns, uint32_t(c.columns));
        EXPECT_STREQ(e.zones[0]->name, c.zone0);
        EXPECT_EQ(e.zones[0]->zone_type, c.zone0_type);
        // The zone's size is a product of its own rows and columns, for example 6 x 22 = 132 for
        // the keyboard and 2 x 9 = 18 for the speaker.
        EXPECT_EQ(e.zones[0]->rows * e.zones[0]->columns, c.zone0_leds);
    }
    // A model with one zone: slot 1 is null, which ends its list, and no key map is attached.
    EXPECT_EQ(EntryOf(0x0501).zones[1], nullptr);
    EXPECT_EQ(EntryOf(0x0501).key_map, nullptr);

    const keyboard_key_map* tartarus = EntryOf(0x022B).key_map;
    // ASSERT and not EXPECT, because the checks that follow dereference the pointer. The same goes
    // for the size check before edits[19] is read.
    ASSERT_NE(tartarus, nullptr);
    // This map starts from an empty keyboard, so its 21 keys come from the edits. Rows 0 to 2 have
    // five keys each, which puts edit 19 at row 3, column 4, and leaves row 3, column 5 for the
    // last one.
    EXPECT_EQ(tartarus->size, KEYBOARD_SIZE_EMPTY);
    ASSERT_EQ(tartarus->edits.size(), 21u);
    EXPECT_STREQ(tartarus->edits[19].name, "Key: Scroll Wheel");
    EXPECT_EQ(tartarus->edits[19].row, 3);
    EXPECT_EQ(tartarus->edits[19].col, 4);

    // A row range stands for one edit per row; overlays per regional layout.
    const keyboard_key_map* blade = EntryOf(0x028A).key_map;
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->size, KEYBOARD_SIZE_TKL);
    // The ANSI overlay is checked just for presence, the ISO one for its content. at() throws for
    // a layout that isn't there, so a missing ISO overlay fails the test as well.
    ASSERT_EQ(blade->overlay.regional_overlay.count(KEYBOARD_LAYOUT_ANSI_QWERTY), 1u);
    ASSERT_EQ(blade->overlay.regional_overlay.at(KEYBOARD_LAYOUT_ISO_QWERTY).size(), 2u);
    EXPECT_STREQ(blade->overlay.regional_overlay.at(KEYBOARD_LAYOUT_ISO_QWERTY)[0].name, "Key: Enter (ISO)");
    // The first two edits blank column 0 in rows 0 and 1: one row range, unrolled into separate
    // edits in ascending row order.
    EXPECT_EQ(blade->edits[0].row, 0);
    EXPECT_EQ(blade->edits[1].row, 1);
    EXPECT_EQ(blade->edits[1].opcode, KEYBOARD_OPCODE_INSERT_KEY);
}

TEST_F(RazerTest, ReportEncoding)
{
    struct Case
    {
        uint16_t    pid;
        const char* what;
        std::string header;   // report id .. command id
        uint8_t     crc;
    };
    // The checksum is an XOR that here comes down to size, class and command id, the other bytes
    // being zero: 02 ^ 00 ^ 81 = 83 and 16 ^ 00 ^ 82 = 94. Report id and transaction id stay out
    // of it, as the two firmware rows differ in both and still share 83.
    const Case cases[] = {
        {0x0203, "firmware", "00 00 3F 00 00 00 02 00 81", 0x83},
        {0x0203, "serial", "00 00 3F 00 00 00 16 00 82", 0x94},
        {0x0203, "keyboard info", "00 00 3F 00 00 00 00 00 86", 0x86},
        {0x0532, "firmware", "07 00 1F 00 00 00 02 00 81", 0x83},
        {0x054A, "keyboard info", "07 00 1F 00 00 00 00 00 86", 0x86},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.pid));
        RazerController& r = Make(c.pid);
        // Construction can send requests of its own, as with the LED list query for matrix kind 2
        // and LED id 0, which 0x0532 has. The record is cleared so that it holds just the call
        // under test.
        FakeHid::ClearReports();
        std::string w = c.what;
        uint8_t     layout, variant;
        // No reply is queued, so these queries fail. The test looks at the request they send and
        // at how they ask for the reply, not at their results.
        if(w == "firmware")
            r.GetFirmwareString();
        else if(w == "serial")
            r.GetSerialString();
        else
            r.GetKeyboardInfo(&layout, &variant);

        auto sent = Calls(FakeHid::Report::Feature);
        // Exactly one request goes out: a query isn't repeated when its read fails. The assertion
        // also protects the access to sent[0].
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].bytes.size(), RAZER_FEATURE_SIZE);
        // Bytes gives the header at the full report length, and the checksum then goes in at its
        // own offset. The comparison thus covers the zero bytes in between as well.
        std::vector<uint8_t> expected = Bytes(c.header, RAZER_FEATURE_SIZE);
        expected[RAZER_OFS_CRC]       = c.crc;
        EXPECT_EQ(Hex(sent[0].bytes.data(), sent[0].bytes.size()), Hex(expected.data(), expected.size()));
        auto reads = Calls(FakeHid::Report::GetFeature);
        ASSERT_EQ(reads.size(), 1u);
        // hid_get_feature_report takes the wanted report id in the first byte of the buffer, so a
        // device that is written to with id 07 has to be read with 07 too.
        EXPECT_EQ(reads[0].bytes, std::vector<uint8_t>{expected[0]}) << "reads ask for the same report id";
        EXPECT_EQ(reads[0].length, RAZER_FEATURE_SIZE);
    }
}

TEST_F(RazerTest, QueriesReadTheirReplies)
{
    RazerController& r = Make(0x0203);
    // The two arguments are the parts of the version, printed in decimal: {1, 23} gives v1.23.
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, Reply(2, 0x3F, 0x00, 0x81, 2, {1, 23}));
    EXPECT_EQ(r.GetFirmwareString(), "v1.23");

    // Fifteen readable characters, then 01, FF and the zeros of the rest. The result has the 22
    // characters that the size 0x16 stands for, and bytes that can't be printed become spaces,
    // which makes 15 characters and 7 spaces.
    std::vector<uint8_t> serial = {'P', 'M', '2', '1', '4', '3', 'H', '0', '8', '1', '0', '0', '2', '3', '4', 0x01, 0xFF};
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, Reply(2, 0x3F, 0x00, 0x82, 0x16, serial));
    EXPECT_EQ(r.GetSerialString(), "PM2143H08100234       ");

    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, Reply(2, 0x3F, 0x00, 0x86, 0, {12, 0x82}));
    // Set to zero first, so that 12 and 0x82 can only come from the reply. Its data size of 0
    // doesn't keep the two codes from being read.
    uint8_t layout = 0, variant = 0;
    r.GetKeyboardInfo(&layout, &variant);
    EXPECT_EQ(layout, 12);
    EXPECT_EQ(variant, 0x82);
}

TEST_F(RazerTest, FailedQueryReadsGiveEmptyVersionAndSerialAndLogOnce)
{
    RazerController& r = Make(0x0203);
    // Nothing is queued from here on, so the reads of all four calls below fail.
    LogRecorder log;
    EXPECT_EQ(r.GetFirmwareString(), "");
    EXPECT_EQ(r.GetSerialString(), "");
    // A failed read leaves layout and variant at 0. The lookups turn this into an unknown layout,
    // but into the ordinary name of variant 0, so a variant name is no proof that the device has
    // answered.
    EXPECT_EQ(r.GetKeyboardLayoutName(), "Unknown: 0");
    EXPECT_EQ(r.GetVariantName(), "Black");
    // Four failures but a single warning, so a device that doesn't answer can't flood the log.
    EXPECT_EQ(log.Count(LL_WARNING, "No reply"), 1u);
}

TEST(RazerKeyboardInfo, LayoutAndVariantNames)
{
    struct Case
    {
        uint8_t     code;
        const char* name;
        uint8_t     type;
    };
    // Several codes can share a type, as 1 and 20 do with type 1. Codes without a name, here 0, 21
    // and 33, show their number in decimal and get type 15.
    const Case layouts[] = {
        {1, "US (ANSI)", 1}, {3, "German (QWERTZ)", 8}, {4, "French (ISO)", 16}, {12, "Japanese (JIS)", 4},
        {20, "Arabic (ANSI)", 1}, {0, "Unknown: 0", 15}, {21, "Unknown: 21", 15}, {33, "Unknown: 33", 15},
    };
    for(const Case& c : layouts)
    {
        // These lookups are called on the class, without a controller, so this test needs neither
        // the fixture nor the fake device.
        EXPECT_EQ(RazerController::LayoutName(c.code), c.name);
        EXPECT_EQ(RazerController::LayoutType(c.code), c.type) << c.name;
    }
    EXPECT_EQ(RazerController::VariantName(0x00), "Black");
    EXPECT_EQ(RazerController::VariantName(0x80), "Quartz");
    EXPECT_EQ(RazerController::VariantName(0x82), "Mercury");
    // 0x81 lies between two known codes and still gets the fallback name, so the lookup goes by
    // exact values and not by ranges.
    EXPECT_EQ(RazerController::VariantName(0x81), "Unkown Variant");
}

TEST_F(RazerTest, AcknowledgementPolling)
{
    RazerController& r = Make(0x0203);
    // Makes SendReport read replies until the command has finished, and the cases below count
    // those reads.
    r.SetWaitForAck(true);

    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        size_t                            polls;
    };
    // The first case queues four replies but takes three polls: busy goes on, a finished reply for
    // command 82 belongs to another command and is passed over, and status 3 for 81 ends it even
    // though it isn't success. An empty queue makes the read fail, which stops at once. Sixty busy
    // replies run into the limit of 50 polls.
    const Case cases[] = {
        {"busy, other command, then finished",
         {Reply(1, 0x3F, 0x00, 0x81, 2), Reply(3, 0x3F, 0x00, 0x82, 2), Reply(3, 0x3F, 0x00, 0x81, 2),
          Reply(2, 0x3F, 0x00, 0x81, 2)},
         3},
        {"failed read ends the polling", {}, 1},
        {"never finished", std::vector<std::vector<uint8_t>>(60, Reply(1, 0x3F, 0x00, 0x81, 2)), 50},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        for(const auto& reply : c.replies)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, reply);
        }
        // The class stays 0 and the command becomes 81, so replies with class 00 and id 81 are the
        // ones that match this request.
        RazerFeatureReport request{};
        request[RAZER_OFS_TRANSACTION_ID] = 0x3F;
        request[RAZER_OFS_DATA_SIZE]      = 2;
        request[RAZER_OFS_COMMAND_ID]     = 0x81;
        // Forgets the sleeps from before the send, so that the list checked below holds the pauses
        // of the polls alone.
        clock.ClearSleeps();
        // The return value just tells that the report went out. It is the full length even when
        // the read fails or the device never finishes, so a caller can't take it for an
        // acknowledgement.
        EXPECT_EQ(r.SendReport(request.data()), int(RAZER_FEATURE_SIZE));
        EXPECT_EQ(Calls(FakeHid::Report::GetFeature).size(), c.polls);
        // One pause of 2 ms for each poll, so the limit of 50 polls costs 100 ms.
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.polls, 2ms));
        // Unread replies stay queued: one after the first case and ten after the last. They are
        // read off here, since they would otherwise answer the polls of the next case and change
        // its count.
        while(FakeHid::PendingReplies(PATH) > 0)
        {
            hid_device* h = hid_open_path(PATH);
            uint8_t     buf[RAZER_FEATURE_SIZE] = {};
            // Each read takes one reply off the queue, which is what ends the loop. It goes
            // through a handle of its own and past the controller, so no polling logic is
            // involved.
            hid_get_feature_report(h, buf, sizeof(buf));
            hid_close(h);
        }
    }
}

TEST_F(RazerTest, SilentDeviceGivesUpAfterThreeAttempts)
{
    // Matrix kind 2 with LED id 0: construction asks for the LED list.
    RazerController& r = Make(0x0F1A);
    // Neither the sleeps nor the reports were cleared after Make, so the figures below cover the
    // construction, which is where the waiting takes place.
    auto sleeps = clock.Sleeps();
    Clock::duration total{};
    for(auto s : sleeps)
        total += s;
    // 156 ms of fake time for 3 requests is 52 ms per request on average, and 75 reads make 25 per
    // request. A silent device thus holds up construction for a bounded time.
    EXPECT_EQ(total, 156ms);
    EXPECT_EQ(Calls(FakeHid::Report::Feature).size(), 3u);
    EXPECT_EQ(Calls(FakeHid::Report::GetFeature).size(), 75u);
    EXPECT_TRUE(r.SupportsBreathing()) << "falls back on the product-id lists";
    // For this model the lists grant breathing and wave but not starlight, so a device that fails
    // discovery still offers a reduced set of effects.
    EXPECT_TRUE(r.SupportsWave());
    EXPECT_FALSE(r.SupportsStarlight());
}

TEST_F(RazerTest, PairedDevices)
{
    RazerController& r = Make(0x0203);
    // After the count come entries of three bytes with the id in the last two, high byte first: 0,
    // 00, 7C is 0x007C. The count is 3, but the middle entry has id 0 and is dropped, so two ids
    // come back without a gap between them.
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature,
                        Reply(2, 0x3F, 0x00, 0xBF, 0x50, {3, 0, 0x00, 0x7C, 0, 0x00, 0x00, 0, 0x02, 0x8D}));
    uint16_t pids[8] = {};
    ASSERT_EQ(r.GetPairedDevicePIDs(pids, 8), 2u);
    EXPECT_EQ(pids[0], 0x007C);
    EXPECT_EQ(pids[1], 0x028D);

    // A count past the argument bytes stops at their end; the capacity holds.
    std::vector<uint8_t> many = {255};
    for(int j = 0; j < 30; j++)
    {
        // Entry j carries the id 0x0010 + j, so the eighth one, with j = 7, is 0x0017.
        many.insert(many.end(), {0, 0x00, uint8_t(0x10 + j)});
    }
    // Thirty entries and the count make 91 bytes. The list is brought to the size of the argument
    // space, because Reply copies whatever it is given.
    many.resize(RAZER_ARGUMENTS_SIZE);
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, Reply(2, 0x3F, 0x00, 0xBF, 0x50, many));
    // pids has eight places, and the second argument caps the result at that number, however many
    // the reply claims.
    EXPECT_EQ(r.GetPairedDevicePIDs(pids, 8), 8u);
    EXPECT_EQ(pids[7], 0x0017);

    // The entry itself is well formed, so it is the status 3 alone that makes the result 0.
    FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, Reply(3, 0x3F, 0x00, 0xBF, 0x50, {1, 0, 0x00, 0x7C}));
    EXPECT_EQ(r.GetPairedDevicePIDs(pids, 8), 0u) << "finished but not successful";
}

TEST_F(RazerTest, EffectDiscovery)
{
    struct Case
    {
        const char*                       what;
        uint16_t                          pid;
        std::vector<std::vector<uint8_t>> replies;
        bool                              breathing, wave, starlight, fire, reactive;
        std::vector<std::string>          asked;   // class, id, first argument of each request
    };
    // Effect 2 is breathing, 4 wave, 5 reactive, 7 starlight and 9 fire. In the first case LEDs 01
    // and 04 are listed, with the zeros between them skipped. They share 2 and 7, so wave,
    // reactive and fire, each reported by one LED, stay off. In the second, LED 04 answers with
    // status 3, which discards what LED 01 reported: starlight is off, and wave comes from the
    // lists.
    const Case cases[] = {
        {"every LED must report an effect", 0x0F1A,
         {Reply(2, 0x3F, 0x0F, 0x80, 0x50, {0x01, 0, 0, 0, 0, 0x04}), Reply(2, 0x3F, 0x0F, 0x81, 4, {0x01, 2, 4, 7}),
          Reply(2, 0x3F, 0x0F, 0x81, 5, {0x04, 2, 5, 7, 9})},
         true, false, true, false, false, {"0f 80 00", "0f 81 01", "0f 81 04"}},
        {"a failed LED leaves the product-id lists", 0x0F1A,
         {Reply(2, 0x3F, 0x0F, 0x80, 0x50, {0x01, 0, 0, 0, 0, 0x04}), Reply(2, 0x3F, 0x0F, 0x81, 4, {0x01, 2, 7}),
          Reply(3, 0x3F, 0x0F, 0x81, 4, {0x04, 2, 7})},
         true, true, false, false, false, {"0f 80 00", "0f 81 01", "0f 81 04"}},
        {"the table's LED id is the only LED asked", 0x007E,
         {Reply(2, 0x3F, 0x0F, 0x81, 4, {0x05, 2, 6, 9})}, true, false, false, true, false, {"0f 81 05"}},
        {"reactive needs a keyboard, mouse or keypad", 0x0298,
         {Reply(2, 0x1F, 0x0F, 0x80, 0x50, {0x05}), Reply(2, 0x1F, 0x0F, 0x81, 3, {0x05, 5, 6})},
         false, false, false, false, true, {"0f 80 00", "0f 81 05"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The old controller has to be gone before the record is cleared and replies are queued.
        // Otherwise it could still add reports or take replies meant for the new one.
        ctrl.reset();
        FakeHid::ClearReports();
        for(const auto& reply : c.replies)
        {
            FakeHid::QueueReply(PATH, FakeHid::Report::GetFeature, reply);
        }
        // Discovery runs in the constructor, so the replies had to be in the queue before this
        // call, and the requests are already recorded after it.
        RazerController& r = Make(c.pid);
        EXPECT_EQ(r.SupportsBreathing(), c.breathing);
        EXPECT_EQ(r.SupportsWave(), c.wave);
        EXPECT_EQ(r.SupportsStarlight(), c.starlight);
        EXPECT_EQ(r.SupportsFire(), c.fire);
        EXPECT_EQ(r.SupportsReactive(), c.reactive);
        std::vector<std::string> asked;
        for(const auto& f : Calls(FakeHid::Report::Feature))
        {
            // Class, id and first argument are neighbouring bytes, so three bytes from the class
            // on identify a request: 0f 81 04 asks LED 04 for its effects.
            asked.push_back(Hex(f.bytes.data() + RAZER_OFS_COMMAND_CLASS, 3));
        }
        // With LED id 0 in the table the LED list is asked for first; a known id such as 05 goes
        // straight to its effects. The second case has no repeated request, so status 3 isn't
        // tried again, unlike silence, which leads to three requests.
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(RazerTest, KeepAliveOnlyForTheTwoLaptops)
{
    // Picks out the requests with command 84 and returns their fake-clock times, which tells
    // keep-alives from other traffic and lets the intervals be compared.
    auto keepalives = [] {
        std::vector<Clock::time_point> at;
        for(const auto& f : Calls(FakeHid::Report::Feature))
        {
            if(f.bytes[RAZER_OFS_COMMAND_ID] == 0x84)
            {
                at.push_back(f.at);
            }
        }
        return at;
    };
    // The first two send keep-alives and the third must not. All three have the same device type
    // and matrix kind in the table, so neither of these can decide it.
    for(uint16_t pid : {0x0270, 0x028C, 0x028A})
    {
        SCOPED_TRACE(pid);
        ctrl.reset();
        FakeHid::ClearReports();
        Make(pid);
        bool laptop = pid != 0x028A;
        // Waits in real time for the background thread: up to 2000 rounds of 1 ms, ending as soon
        // as three reports are there. For the silent model it waits out 50 rounds, so that an
        // unwanted report has time to appear.
        for(int i = 0; i < (laptop ? 2000 : 50) && keepalives().size() < 3; i++)
        {
            std::this_thread::sleep_for(1ms);
        }
        // Destroying the controller ends its keep-alives before the times are read, so the list no
        // longer changes during the checks.
        ctrl.reset();
        auto at = keepalives();
        if(!laptop)
        {
            EXPECT_TRUE(at.empty());
            continue;
        }
        // Three times are needed for the two intervals, and ASSERT keeps at[1] and at[2] from
        // being read when there are fewer.
        ASSERT_GE(at.size(), 3u);
        // The interval is taken from the fake clock, where delays of the real scheduler don't
        // count, so an exact value can be required instead of a tolerance.
        EXPECT_EQ(at[1] - at[0], 1007ms);
        EXPECT_EQ(at[2] - at[1], 1007ms);
        if(pid == 0x028C)
        {
            // The checksum follows the same XOR as in ReportEncoding: 02 ^ 00 ^ 84 = 86. Reading
            // index 0 also shows that this model sends no other feature report before its first
            // keep-alive.
            std::vector<uint8_t> expected = Bytes("00 00 1F 00 00 00 02 00 84", RAZER_FEATURE_SIZE);
            expected[RAZER_OFS_CRC]       = 0x86;
            EXPECT_EQ(Calls(FakeHid::Report::Feature)[0].bytes, expected);
        }
    }
}

TEST_F(RazerTest, KeepAliveNeverFallsBetweenRequestAndReply)
{
    RazerController& r = Make(0x028C);
    // From now on the pause between request and reply takes real time. This gives the keep-alive
    // thread a window in which it would break in if the two steps weren't guarded together.
    clock.slow_reads = true;
    // Twenty queries with a real pause of 5 ms give about 100 ms of such windows. A single query
    // could easily pass by luck.
    for(int i = 0; i < 20; i++)
    {
        r.GetFirmwareString();
    }
    // Stops the keep-alives, so the record is complete and no longer changes when it is read.
    ctrl.reset();
    auto calls = FakeHid::Reports(PATH);
    // The bound i + 1 < size() leaves out the last call, which has no successor. It also copes
    // with an empty record, where size() - 1 would wrap around to a huge value.
    for(size_t i = 0; i + 1 < calls.size(); i++)
    {
        if(calls[i].kind == FakeHid::Report::Feature)
        {
            // The keep-alives have to pass this check too, so they also read a reply before the
            // next request goes out. Two requests in a row would mean that a reply could reach the
            // wrong reader.
            ASSERT_EQ(calls[i + 1].kind, FakeHid::Report::GetFeature) << "call " << i;
        }
    }
}

TEST_F(RazerTest, HeldGuardSkipsTheReportWithinTheBoundAndLogsOnce)
{
    // Built before the other thread takes the lock, so the construction itself isn't held up or
    // cut short by it.
    RazerController& r = Make(0x0203);
    FakeHid::ClearReports();
    LogRecorder log;

    // Two promises put the threads in order: held tells the test that the lock is taken, and done
    // tells the holder to let go.
    std::promise<void> held, done;
    std::thread holder([&] {
        RazerDeviceGuard other;
        EXPECT_TRUE(other.Acquire());
        held.set_value();
        done.get_future().wait();
        other.Release();
    });
    // Without this wait the first send could run before the lock is taken, and it would then
    // succeed.
    held.get_future().wait();

    // Zero-filled content is enough here, since the test is about the lock and not about the bytes
    // sent.
    RazerFeatureReport request{};
    for(int i = 0; i < 2; i++)
    {
        auto start = clock.Now();
        // The holder keeps the lock until done is set, so an attempt without a time limit would
        // hang the test. These checks are EXPECT and not ASSERT for a reason: returning early
        // would destroy a joinable thread, which terminates the program.
        EXPECT_LT(r.SendReport(request.data()), 0);
        EXPECT_LE(clock.Now() - start, 1100ms);
    }
    EXPECT_EQ(r.GetFirmwareString(), "") << "a skipped request reads no reply";
    // Neither the two sends nor the query left a trace, so without the lock there is no traffic at
    // all, not even a read.
    EXPECT_TRUE(FakeHid::Reports(PATH).empty());
    // Three attempts were refused, two sends and one query, but a single warning is logged.
    EXPECT_EQ(log.Count(LL_WARNING, "Device lock"), 1u);

    done.set_value();
    // join returns after the holder has released the lock, so the last send finds it free. Its
    // success shows that being refused leaves the controller usable.
    holder.join();
    EXPECT_EQ(r.SendReport(request.data()), int(RAZER_FEATURE_SIZE));
}
