/*
 * Checks three mouse detectors against a fake HID node: the controller each one builds, the
 * reports that its modes and LED updates send, and the cases in which nothing is built. A Model
 * row joins a detector with its product id and expected strings, and WithShortCollection hands
 * that detector a linked list of two records, because it needs both collections. Colours and modes
 * are set through closures that a traffic table runs before the report lines are compared. The
 * fake keeps its state between calls, so tests that build a controller themselves reset it when
 * done.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LogitechController/LogitechGLightsyncController/LogitechGLightsyncControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint16_t LOGITECH = 0x046D;
const char* const  PATH     = "/dev/hidraw51";
const char* const  UNABLE   = "Unable to open all device report endpoints, unable to add device";

// The two collections of interface 1 on one node: short reports (usage 1)
// and long reports (usage 2).
FakeHid::VirtualDevice Collection(uint16_t pid, uint16_t usage, const std::string& path = PATH, int interface = 1,
                                  uint16_t usage_page = 0xFF00)
{
    return HidRecord(path, LOGITECH, pid, interface, usage_page, usage, L"LSSN");
}

// Runs `detect` on the long-report record with the short-report record of
// the same node listed after it.
FamilyDetect WithShortCollection(HIDDetectFunctionPointer detect, uint16_t pid)
{
    return [detect, pid](hid_device_info* info, const std::string& name) {
        const FakeHid::VirtualDevice short_reports = Collection(pid, 0x0001);
        FakeHid::AddDevice(short_reports);
        hid_device_info second = FakeHid::InfoOf(short_reports);
        // `second` lives in this frame, so the link may exist only while detect runs; it is
        // cleared before the return because `info` outlives the frame.
        info->next             = &second;
        DetectedControllers out = detect(info, name);
        info->next              = nullptr;
        return out;
    };
}

// One row of expectations per mouse. The zone names serve as LED names too, since each zone holds
// a single LED.
struct Model
{
    const char*              name;
    HIDDetectFunctionPointer detect;
    uint16_t                 pid;
    const char*              description;
    std::vector<std::string> zones;
};

const Model G403_HERO  = {"Logitech G403 HERO", &DetectLogitechGLightsyncControllers, 0xC08F,
                          "Logitech G Lightsync Mouse", {"DPI", "Logo"}};
const Model G_PRO      = {"Logitech G Pro Gaming Mouse", &DetectLogitechGProControllers, 0xC085,
                          "Logitech G Lightsync Mouse Single Zone", {"Logo"}};
const Model G203_PRODIGY = {"Logitech G203 Prodigy", &DetectLogitechG203ProdigyControllers, 0xC084,
                            "Logitech G Lightsync Mouse Single Zone", {"Logo"}};

// Gives each LED its own colour, so that swapped zones or colour bytes show in the report. The
// size test lets the one-LED models use it as well.
void Paint(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    if(d.colors.size() > 1)
    {
        d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
    }
}

// Colours go in before the mode is chosen, because the reports sent on a mode change carry them.
// Speed and brightness reach the mode only if it has the speed flag, so for Direct and Static the
// two arguments have no effect.
std::function<void(RGBController&)> PaintAndSelect(const char* mode_name, uint32_t speed = 0,
                                                   uint32_t brightness = 0)
{
    return [=](RGBController& d) {
        Paint(d);
        SelectNamedMode(mode_name, [=](mode& m) {
            if(m.flags & MODE_FLAG_HAS_SPEED)
            {
                m.speed      = speed;
                m.brightness = brightness;
            }
        })(d);
    };
}

void ExpectModelTraffic(const Model& model, std::span<const TrafficCase> cases)
{
    SCOPED_TRACE(model.name);
    ExpectTrafficTable(WithShortCollection(model.detect, model.pid), Collection(model.pid, 0x0002), model.name,
                       cases);
}

// These lines leave out trailing zero bytes, and the number after the slash is the full report
// length. So DIRECT_OFF is the four bytes 10 ff 0e 8a followed by three zeros.
const char* const DIRECT_ON  = "output 10 ff 0e 8a 01 01 /7";
const char* const DIRECT_OFF = "output 10 ff 0e 8a /7";
}

TEST(LogitechLightsyncTest, IdentityModesAndZones)
{
    // In the speed columns 200 is the slowest and 10 the fastest, so a smaller number means
    // faster.
    const ModeRow modes[] = {
        {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Spectrum Cycle", 2, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 200, 10, 50},
        {"Breathing", 3, 0x31, 0, 0, 0, MODE_COLORS_PER_LED, 0, 200, 10, 50},
    };
    for(const Model* model : {&G403_HERO, &G_PRO, &G203_PRODIGY})
    {
        SCOPED_TRACE(model->name);
        std::unique_ptr<RGBController> dev =
            DetectOnFake(WithShortCollection(model->detect, model->pid), Collection(model->pid, 0x0002), model->name);
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, {model->name, "Logitech", model->description, "", "LSSN", std::string("HID: ") + PATH,
                              DEVICE_TYPE_MOUSE});
        ExpectModeRows(dev->modes, modes);
        for(const mode& m : dev->modes)
        {
            const bool has = (m.flags & MODE_FLAG_HAS_BRIGHTNESS) != 0;
            EXPECT_EQ(m.brightness_max, has ? 100u : 0u) << m.name;
            EXPECT_EQ(m.brightness, has ? 100u : 0u) << m.name;
        }
        EXPECT_EQ(dev->GetActiveMode(), 0);
        std::vector<ZoneRow> zones;
        for(const std::string& z : model->zones)
        {
            zones.push_back({z, ZONE_TYPE_SINGLE, 1, 1, 1, 0});
        }
        ExpectZoneRows(dev->zones, zones);
        ASSERT_EQ(dev->leds.size(), model->zones.size());
        for(size_t i = 0; i < dev->leds.size(); i++)
        {
            EXPECT_EQ(dev->leds[i].name, model->zones[i]);
        }
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{}) << "nothing is sent at construction";
        // One handle per collection, though both share a path; destroying the controller must
        // close the two.
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 2);
        dev.reset();
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    }
    FakeHid::Reset();
}

TEST(LogitechLightsyncTest, TwoZoneTraffic)
{
    // A zone report reads 11 ff 0e 3a, zone, mode, red, green, blue, then the effect settings.
    // Direct goes out with mode byte 01 like Static and differs by the switch report before it.
    // The period is the speed times 100, high byte first: 200 gives 20000, or 4e 20, and 10 gives
    // 1000, or 03 e8. Spectrum Cycle has two zero bytes before the period, Breathing has one after
    // it, and brightness 37 is sent as hex 25.
    const TrafficCase cases[] = {
        {"Direct: the switch on, then a static colour per zone",
         PaintAndSelect("Direct"),
         {DIRECT_ON, "output 11 ff 0e 3a 00 01 11 22 33 02 /20", "output 11 ff 0e 3a 01 01 44 55 66 02 /20"}},
        {"Static: the switch off, the same reports",
         PaintAndSelect("Static"),
         {DIRECT_OFF, "output 11 ff 0e 3a 00 01 11 22 33 02 /20", "output 11 ff 0e 3a 01 01 44 55 66 02 /20"}},
        {"Off still carries each zone's colour",
         [](RGBController& d) {
             // Static is applied first and allowed to finish, so that clearing removes its reports
             // and only those of Off are compared.
             PaintAndSelect("Static")(d);
             WaitForDeviceIdle(d);
             FakeHid::ClearReports();
             SelectNamedMode("Off")(d);
         },
         {DIRECT_OFF, "output 11 ff 0e 3a 00 00 11 22 33 /20", "output 11 ff 0e 3a 01 00 44 55 66 /20"}},
        {"Spectrum Cycle at the slowest speed",
         PaintAndSelect("Spectrum Cycle", 200, 100),
         {DIRECT_OFF, "output 11 ff 0e 3a 00 02 11 22 33 00 00 4e 20 64 /20",
          "output 11 ff 0e 3a 01 02 44 55 66 00 00 4e 20 64 /20"}},
        {"Breathing at the fastest speed, brightness not scaled",
         PaintAndSelect("Breathing", 10, 37),
         {DIRECT_OFF, "output 11 ff 0e 3a 00 03 11 22 33 03 e8 00 25 /20",
          "output 11 ff 0e 3a 01 03 44 55 66 03 e8 00 25 /20"}},
        {"an LED update: zone 0, then zone 1",
         [](RGBController& d) {
             // No mode is selected here, so the controller is still in Off, its first mode: the
             // mode byte is 00 and no switch report comes first.
             Paint(d);
             d.UpdateLEDs();
         },
         {"output 11 ff 0e 3a 00 00 11 22 33 /20", "output 11 ff 0e 3a 01 00 44 55 66 /20"}},
        {"one LED: its zone alone",
         [](RGBController& d) {
             Paint(d);
             d.UpdateSingleLED(1);
         },
         {"output 11 ff 0e 3a 01 00 44 55 66 /20"}},
    };
    ExpectModelTraffic(G403_HERO, cases);
}

TEST(LogitechLightsyncTest, OneZoneTraffic)
{
    // With a single zone the logo is addressed as zone 00, while on the two-zone mouse it is 01.
    // Speed 50 becomes 5000, or 13 88.
    const TrafficCase g_pro[] = {
        {"Direct: the logo alone, function 0x3c",
         PaintAndSelect("Direct"),
         {DIRECT_ON, "output 11 ff 0e 3c 00 01 11 22 33 02 /20"}},
        {"Spectrum Cycle",
         PaintAndSelect("Spectrum Cycle", 50, 100),
         {DIRECT_OFF, "output 11 ff 0e 3c 00 02 11 22 33 00 00 13 88 64 /20"}},
        {"an LED update: one report",
         [](RGBController& d) {
             Paint(d);
             d.UpdateLEDs();
         },
         {"output 11 ff 0e 3c 00 00 11 22 33 /20"}},
    };
    ExpectModelTraffic(G_PRO, g_pro);

    const TrafficCase g203_prodigy[] = {
        {"Direct: the logo alone, function 0x3a",
         PaintAndSelect("Direct"),
         {DIRECT_ON, "output 11 ff 0e 3a 00 01 11 22 33 02 /20"}},
        {"Breathing",
         PaintAndSelect("Breathing", 200, 100),
         {DIRECT_OFF, "output 11 ff 0e 3a 00 03 11 22 33 4e 20 00 64 /20"}},
    };
    ExpectModelTraffic(G203_PRODIGY, g203_prodigy);
}

// Selecting Direct on two zones writes three reports, the switch and one per zone, and each is
// followed by one read limited to 1000 ms. A read without a limit would hang on a device that does
// not answer.
TEST(LogitechLightsyncTest, EveryReportWaitsBoundedForTheAnswer)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(WithShortCollection(G403_HERO.detect, G403_HERO.pid),
                                                      Collection(G403_HERO.pid, 0x0002), G403_HERO.name);
    ASSERT_NE(dev, nullptr);
    PaintAndSelect("Direct")(*dev);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{1000, 1000, 1000}));
    dev.reset();
    FakeHid::Reset();
}

// The builders walk the list from the given record on, over the records of
// its interface and usage page.
TEST(LogitechLightsyncTest, BothCollectionsOrNothing)
{
    const uint16_t PID         = G403_HERO.pid;
    const auto     SHORT       = Collection(PID, 0x0001);
    const auto     LONG        = Collection(PID, 0x0002);
    // These three differ from SHORT in the path and at most one other property. Their own paths
    // let a handle opened on them be counted apart from those on PATH.
    const auto     OTHER_IF    = Collection(PID, 0x0001, "/dev/hidraw52", 0);
    const auto     OTHER_PAGE  = Collection(PID, 0x0001, "/dev/hidraw53", 1, 0xFF01);
    const auto     OTHER_MOUSE = Collection(PID, 0x0001, "/dev/hidraw54");
    const struct Case
    {
        const char*                         what;
        std::vector<FakeHid::VirtualDevice> listed;
        size_t                              given;
        bool                                open_fails;
        bool                                built;
    } cases[] = {
        {"given the usage 1 record", {SHORT, LONG}, 0, false, true},
        {"given the usage 2 record, usage 1 listed after it", {LONG, SHORT}, 0, false, true},
        {"a second usage 2 record opens no second handle", {LONG, LONG, SHORT}, 0, false, true},
        {"a usage 1 record before the given one is not looked at", {SHORT, LONG}, 1, false, false},
        {"no usage 1 collection", {LONG}, 0, false, false},
        {"no usage 2 collection", {SHORT}, 0, false, false},
        {"usage 1 on another interface", {LONG, OTHER_IF}, 0, false, false},
        {"usage 1 on another usage page", {LONG, OTHER_PAGE}, 0, false, false},
        {"usage 1 of a second mouse of the model", {LONG, OTHER_MOUSE}, 0, false, false},
        {"the node cannot be opened", {SHORT, LONG}, 0, true, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        std::vector<hid_device_info> infos;
        for(const FakeHid::VirtualDevice& v : c.listed)
        {
            FakeHid::AddDevice(v);
            infos.push_back(FakeHid::InfoOf(v));
        }
        // Linking waits until the vector is full, since a push_back may move the records and leave
        // earlier pointers dangling.
        for(size_t i = 0; i + 1 < infos.size(); i++)
        {
            infos[i].next = &infos[i + 1];
        }
        FakeHid::FailOpen(PATH, c.open_fails);
        LogRecorder                    log;
        std::unique_ptr<RGBController> dev =
            TakeSingleAdapter(DetectLogitechGLightsyncControllers(&infos[c.given], G403_HERO.name));
        EXPECT_EQ(dev != nullptr, c.built);
        // Two handles even when usage 2 is listed twice, and none after a failure, so whatever was
        // opened for a lone collection has to be closed again.
        EXPECT_EQ(FakeHid::OpenHandles(PATH), c.built ? 2 : 0);
        EXPECT_EQ(FakeHid::OpenHandles(OTHER_IF.path) + FakeHid::OpenHandles(OTHER_PAGE.path)
                      + FakeHid::OpenHandles(OTHER_MOUSE.path),
                  0);
        EXPECT_EQ(log.Count(LL_INFO, UNABLE), c.built ? 0u : 1u);
        dev.reset();
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    }
    FakeHid::Reset();
}
