/*
 * Checks the frames that KervaniDashboard's LED group output writes to recording devices, without
 * real hardware. A fixture builds the devices and a dashboard over them, LedGroupProbe sets the
 * dashboard's internal state directly, and each recorded frame is turned into a string with one
 * letter per LED so that a mismatch can be read at a glance. The first two tests call the tick by
 * hand, so their results depend on the number of calls and not on time; the last one starts the
 * output and lets it run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <QImage>

#include "DashboardFixture.h"
#include "LedGroupProbe.h"
#include "LogRecorder.h"
#include "tests/qt/KervaniRGB/KervaniTestDevice.h"

namespace
{

// One letter per LED: '.' black, r g b W for the pure colours, '?' anything else.
std::string Letters(const std::vector<rgb_color>& frame)
{
    // The match is exact: a dimmed or blended colour such as (254, 0, 0) becomes '?', so scaling a
    // pure colour by accident fails the comparison.
    std::string text;
    for(rgb_color c : frame)
    {
        const int r = RGBGetRValue(c), g = RGBGetGValue(c), b = RGBGetBValue(c);
        text += r == 0 && g == 0 && b == 0       ? '.'
                : r == 255 && g == 0 && b == 0   ? 'r'
                : r == 0 && g == 255 && b == 0   ? 'g'
                : r == 0 && g == 0 && b == 255   ? 'b'
                : r == 255 && g == 255 && b == 255 ? 'W'
                                                 : '?';
    }
    return text;
}

// The last frame a device got, or "" when none was written.
std::string LastFrame(RecordingDevice& device)
{
    // Frames() is kept in a local so that the emptiness check and back() look at the same list,
    // even if the device records another frame meanwhile.
    const auto frames = device.Frames();
    return frames.empty() ? std::string() : Letters(frames.back());
}

// Builds an image one pixel high, with pixel x taken from entry x, to stand for a captured video
// frame.
QImage Strip(const std::vector<QRgb>& pixels)
{
    QImage image(static_cast<int>(pixels.size()), 1, QImage::Format_RGB32);
    for(std::size_t x = 0; x < pixels.size(); x++)
    {
        image.setPixel(static_cast<int>(x), 0, pixels[x]);
    }
    return image;
}

// The base environment is constructed before these members and destroyed after them, so it
// outlives the dashboard.
struct LedGroupDashboard : DashboardTestEnv
{
    // Devices of the given LED counts, each with a Direct mode; the first is focused.
    explicit LedGroupDashboard(const std::vector<int>& leds)
    {
        for(std::size_t i = 0; i < leds.size(); i++)
        {
            owned.push_back(std::make_unique<RecordingDevice>("Strip " + std::to_string(i), DEVICE_TYPE_LEDSTRIP,
                                                              std::vector<TestMode>{ DirectMode() },
                                                              static_cast<uint32_t>(leds[i])));
            // Gives each device its own location, since the devices are otherwise alike apart from
            // name and LED count.
            owned.back()->location = "L" + std::to_string(i);
            controllers.push_back(owned.back().get());
        }
        dashboard = std::make_unique<KervaniDashboard>();
        dashboard->SetDeviceList(controllers);
    }

    // Declaration order matters: members are destroyed in reverse, so the dashboard goes first,
    // while the raw pointers in controllers still refer to live devices held by owned.
    std::vector<std::unique_ptr<RecordingDevice>> owned;
    std::vector<RGBController*>                   controllers;
    std::unique_ptr<KervaniDashboard>             dashboard;
};

} // namespace

TEST(LedGroupOutput, OneTickDrawsTheAppliedGroups)
{
    // One row of the table: devices and state before a single tick, then the expected frame of
    // each device in the same order. busy is the index of the device whose lock is held during the
    // tick, or -1 for none.
    struct Case
    {
        const char*                            name;
        std::vector<int>                       leds;
        std::vector<int>                       lane; // counts as bound; empty: the focused device alone
        std::vector<LedGroup>                  groups;
        std::function<void(KervaniDashboard&)> setup;
        int                                    busy;
        std::vector<std::string>               frames; // "" when nothing was written
    };
    // Four pixels for the four LEDs of group 2 to 5, so each LED takes one pixel and the result is
    // ".rgbr.".
    const QImage frame = Strip({ qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 0) });
    LedGroup     unapplied = AppliedGroup(7, 8, "Static");
    unapplied.applied      = false;
    // Group ranges are 1-based and include both ends: 2 to 4 on ten LEDs gives ".rrr......". In
    // the lane case the bound counts make a chain of 4 + 2 + 4 = 10 LEDs, but slices follow the
    // present counts 4, 3 and 5. The devices therefore cover 1-4, 5-7 and 8-12; the last runs past
    // 10 and gets no frame. Green on 3 to 5 crosses the first boundary, hence "rrgg" and "grr".
    const Case cases[] = {
        { "static, uncovered and unapplied dark", { 10 }, {}, { AppliedGroup(2, 4, "Static"), unapplied }, {}, -1,
          { ".rrr......" } },
        { "music at 35 with the VU meter", { 10 }, {}, { AppliedGroup(1, 10, "music") },
          [](KervaniDashboard& d) { LedGroupProbe::Music(d, 35, true, true); }, -1, { "WWWW......" } },
        { "music without the VU meter", { 10 }, {}, { AppliedGroup(1, 10, "Music") },
          [](KervaniDashboard& d) { LedGroupProbe::Music(d, 35, true, false); }, -1, { "WWWWWWWWWW" } },
        { "video from the frame", { 6 }, {}, { AppliedGroup(2, 5, "VIDEO") },
          [frame](KervaniDashboard& d) { LedGroupProbe::VideoFrame(d, frame); }, -1, { ".rgbr." } },
        { "video without a frame", { 6 }, {}, { AppliedGroup(1, 6, "Static", QColor(0, 255, 0)), AppliedGroup(2, 5, "Video") },
          {}, -1, { "g....g" } },
        { "range past the end", { 30 }, {}, { AppliedGroup(15, 40, "Static") }, {}, -1,
          { std::string(14, '.') + std::string(16, 'r') } },
        { "later groups overwrite", { 10 }, {},
          { AppliedGroup(1, 6, "Static"), AppliedGroup(4, 8, "Static", QColor(0, 0, 255)) }, {}, -1, { "rrrbbbbb.." } },
        { "lane slices by the members' counts now, one past the chain skipped", { 4, 3, 5 }, { 4, 2, 4 },
          { AppliedGroup(1, 10, "Static"), AppliedGroup(3, 5, "Static", QColor(0, 255, 0)) }, {}, -1,
          { "rrgg", "grr", "" } },
        { "region switch off", { 4, 4 }, { 4, 4 }, { AppliedGroup(1, 8, "Static") },
          [](KervaniDashboard& d) { LedGroupProbe::Music(d, 50, false, false); }, -1, { "", "" } },
        { "busy member skipped", { 4, 4 }, { 4, 4 }, { AppliedGroup(3, 6, "Static") }, {}, 1, { "..rr", "" } },
    };
    for(const Case& c : cases)
    {
        LedGroupDashboard fixture(c.leds);
        KervaniDashboard& d = *fixture.dashboard;
        if(!c.lane.empty())
        {
            LedGroupProbe::Lane(d, fixture.controllers, c.lane);
        }
        LedGroupProbe::Live(d).groups = QList<LedGroup>(c.groups.begin(), c.groups.end());
        if(c.setup)
        {
            c.setup(d);
        }
        // Drops whatever was recorded during setup, so an expected "" means that the tick itself
        // wrote nothing.
        for(auto& device : fixture.owned)
        {
            device->ClearRecords();
        }
        std::thread holder;
        if(c.busy >= 0)
        {
            holder = fixture.owned[static_cast<std::size_t>(c.busy)]->HoldLock(std::chrono::milliseconds(300));
        }
        // Runs while the busy device's lock is held for 300 ms. A tick that waited for the lock
        // would write its frame afterwards and break the expected "".
        d.LedGroupOutputTick();
        if(holder.joinable())
        {
            // Joined before the frames are read and before the fixture goes away; destroying a
            // thread that is still joinable would end the program.
            holder.join();
        }
        for(std::size_t i = 0; i < c.frames.size(); i++)
        {
            EXPECT_EQ(LastFrame(*fixture.owned[i]), c.frames[i]) << c.name << ", device " << i;
        }
    }
}

TEST(LedGroupOutput, MusicLineOnceEveryTwentyTicks)
{
    LedGroupDashboard fixture({ 10 });
    KervaniDashboard& d = *fixture.dashboard;
    // The static group starts past the tenth LED and is not a music group, so the log line still
    // reports music=1 and 4/10.
    LedGroupProbe::Live(d).groups = { AppliedGroup(1, 10, "Music"), AppliedGroup(12, 14, "Static") };
    LedGroupProbe::Music(d, 35, true, true);
    LogRecorder log;
    // Forty ticks at one line per twenty give the two identical lines expected below. Level 35% of
    // ten LEDs is 3.5, reported as 4 lit.
    for(int i = 0; i < 40; i++)
    {
        d.LedGroupOutputTick();
    }
    EXPECT_EQ(log.Texts(LL_INFO, "[MusicVerify]"),
              std::vector<std::string>(2, "[MusicVerify] groups: music=1 lit=4/10 level=35% vu=1 saturation=100 switch=smooth"));
    // Each tick moves the phase on by 0.06, so it ends at 2.4; the tolerance absorbs rounding from
    // repeated addition.
    EXPECT_NEAR(LedGroupProbe::Phase(d), 40 * 0.06, 1e-9);
}

TEST(LedGroupOutput, RunsEvery50msFromDirectModeUntilStopped)
{
    LedGroupDashboard fixture({ 6 });
    KervaniDashboard& d      = *fixture.dashboard;
    RecordingDevice&  device = *fixture.owned.front();
    LedGroupProbe::Live(d).groups = { AppliedGroup(1, 3, "Static") };
    LedGroupProbe::Live(d).selected = 0;

    // Suspending comes first to show that it outranks a start request, even with an applied group
    // ready to draw.
    d.SuspendLedGroupOutput();
    d.StartLedGroupOutput();
    EXPECT_FALSE(LedGroupProbe::Running(d)) << "a suspended output stays stopped";

    LedGroupProbe::ClearSuspended(d);
    // Cleared just before the start, so the mode request and the single frame counted below can
    // only come from that start.
    device.ClearRecords();
    d.StartLedGroupOutput();
    EXPECT_TRUE(LedGroupProbe::Running(d));
    EXPECT_GE(device.ModeRequests(), 1u) << "Direct mode asked for before the first frame";
    EXPECT_EQ(device.Frames().size(), 1u) << "one frame at once";
    EXPECT_TRUE(SpinUntil([&]() { return device.Frames().size() >= 4; })) << "then one every 50 ms";
    EXPECT_EQ(LastFrame(device), "rrr...");

    // The static group is still applied here, so the output stops because of this call and not for
    // lack of something to draw.
    d.SetLedGroupMusic(false);
    EXPECT_FALSE(LedGroupProbe::Running(d));
    // With its only group no longer applied, the next start must leave the output stopped,
    // although it isn't suspended.
    LedGroupProbe::Live(d).groups.front().applied = false;
    d.StartLedGroupOutput();
    EXPECT_FALSE(LedGroupProbe::Running(d)) << "nothing applied, nothing to draw";
}
