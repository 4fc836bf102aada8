/*
 * Exercises how a controller changes its zones and device settings, and how it lays out, compares
 * and writes out what it holds. A zone request carries values plus bits saying which of them are
 * configured; the controller takes those over, fits the matrix map and segments to the LED count,
 * runs the device's hook, fits again and signals. The tests follow that path through a fake
 * device's hook list, an event recorder and a log recorder. Codes seen here are 3 for a configured
 * or resized zone, 5 and 4 for adding and clearing segments, and 10 for a configured device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "FakeRGBController.h"
#include "LogRecorder.h"
#include "RGBControllerBounds.h"

namespace
{
// Gives each test a device with two unlike zones: zone 0 has 10 LEDs and may be resized, zone 1
// has 4 and carries no flags. Index 2 is therefore the first one outside the list.
class ZoneConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev.AddZone("Strip", 10, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
        dev.AddZone("Fixed", 4);
        // Registered after the zones exist, so the recorder holds just what the test body causes.
        dev.RegisterUpdateCallback(UpdateEventRecorder::Callback, &events);
    }

    FakeRGBController   dev;
    UpdateEventRecorder events;
};
}

TEST_F(ZoneConfigTest, ConfigureZoneAppliesOnlyTheBitsTheRequestBrings)
{
    // A reference into the device's own list, so the checks below read the live zone. It would
    // dangle if a zone were added meanwhile.
    zone& z = dev.zones[0];
    // The earlier configuration is written straight into the zone, without a request, so no hook
    // or event from it disturbs the checks further down.
    z.matrix_map.Set(2, 5, nullptr);
    z.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP | ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS
             | ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC;
    z.segments.resize(2);

    // The copy still carries the 2 x 5 map and both segments, but the flags set next name only
    // size and name. Type and leds_min are changed without a bit to announce them and must be
    // ignored.
    zone request     = dev.GetZone(0);
    request.flags    = ZONE_FLAG_MANUALLY_CONFIGURED_SIZE | ZONE_FLAG_MANUALLY_CONFIGURED_NAME;
    request.leds_count   = 20;
    request.display_name = "Desk";
    request.type         = ZONE_TYPE_MATRIX;
    request.leds_min     = 99;
    dev.ConfigureZone(0, request);

    EXPECT_EQ(z.leds_count, 20u);
    EXPECT_EQ(dev.GetZoneDisplayName(0), "Desk");
    EXPECT_EQ(z.type, uint32_t(ZONE_TYPE_LINEAR));
    EXPECT_EQ(z.leds_min, 10u);
    // The zone's own "configurable" bit survives while the configured bits are replaced by those
    // of the request, so the map, segment and device-specific bits go.
    EXPECT_EQ(z.flags, uint32_t(ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE | ZONE_FLAG_MANUALLY_CONFIGURED_SIZE
                                | ZONE_FLAG_MANUALLY_CONFIGURED_NAME));
    // Losing its bit does not erase the map: the 2 x 5 cells stay. The segments, in contrast, are
    // emptied along with theirs.
    EXPECT_EQ(z.matrix_map.height, 2u);
    EXPECT_EQ(z.matrix_map.map.size(), 10u);
    EXPECT_TRUE(z.segments.empty());
    EXPECT_EQ(dev.HookNames(), std::vector<std::string>{"ConfigureZone"});
    EXPECT_EQ(events.Codes(), std::vector<uint32_t>{3});

    // A request with nothing configured clears every configured bit.
    zone bare;
    dev.ConfigureZone(0, bare);
    // The size has no earlier value to return to and stays 20, whereas the display name falls back
    // to the zone's own name once its bit is gone.
    EXPECT_EQ(z.flags, uint32_t(ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE));
    EXPECT_EQ(z.leds_count, 20u);
    EXPECT_EQ(dev.GetZoneDisplayName(0), "Strip");
}

TEST_F(ZoneConfigTest, ConfigureZoneCopiesTypeMapSegmentsAndDeviceSpecificBit)
{
    zone request;
    request.flags = ZONE_FLAG_MANUALLY_CONFIGURED_TYPE | ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP
                  | ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS | ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC;
    request.type = ZONE_TYPE_MATRIX;
    // Four cells for a 2 x 2 map, one of them empty; the map must come back cell for cell, the
    // marker for the empty cell included.
    const uint32_t cells[] = {0, 1, MATRIX_NO_LED, 2};
    request.matrix_map.Set(2, 2, cells);
    segment s;
    s.name       = "Left";
    s.leds_count = 3;
    request.segments = {s};
    dev.ConfigureZone(1, request);

    EXPECT_EQ(dev.GetZoneType(1), uint32_t(ZONE_TYPE_MATRIX));
    EXPECT_EQ(dev.GetZoneMatrixMap(1).map, std::vector<uint32_t>(cells, cells + 4));
    EXPECT_EQ(dev.GetZoneSegmentName(1, 0), "Left");
    EXPECT_EQ(dev.GetZoneSegmentLEDsCount(1, 0), 3u);
    // Zone 1 started without flags, so its flags now equal those of the request. The size bit is
    // not among them, which is why the zone still has 4 LEDs below.
    EXPECT_EQ(dev.GetZoneFlags(1), request.flags);
    EXPECT_EQ(dev.GetZoneLEDsCount(1), 4u);
}

TEST_F(ZoneConfigTest, ResizeZoneNeedsAResizableZoneAndKeepsOtherConfiguredValues)
{
    // The expected outcome depends on the index and on either of two flags: manual sizing or
    // effects-only resizing permits the change. Indexes 5 and -1 must leave zone 0 alone although
    // its flags would allow it.
    struct Case { int zone; uint32_t flags; bool applied; };
    const Case cases[] =
    {
        {0, 0, false},
        {0, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE, true},
        {0, ZONE_FLAG_RESIZE_EFFECTS_ONLY, true},
        {5, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE, false},
        {-1, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE, false},
    };
    for(const Case& c : cases)
    {
        // The cases share one device, so size, name and flags are put back before each resize;
        // otherwise the 12 LEDs of one case would hide a failure in the next.
        zone& z        = dev.zones[0];
        z.flags        = c.flags | ZONE_FLAG_MANUALLY_CONFIGURED_NAME;
        z.leds_count   = 10;
        z.display_name = "Named";
        events.Clear();
        dev.ResizeZone(c.zone, 12);
        EXPECT_EQ(z.leds_count, c.applied ? 12u : 10u) << "zone " << c.zone << " flags " << c.flags;
        EXPECT_EQ(events.Codes().size(), c.applied ? 1u : 0u);
        if(c.applied)
        {
            EXPECT_EQ(dev.GetZoneDisplayName(0), "Named");
            // A resize adds the size bit to the configured bits already there, unlike a zone
            // request, which replaces them.
            EXPECT_TRUE(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE);
        }
    }
}

TEST_F(ZoneConfigTest, SegmentsOutsideTheZoneListAreIgnored)
{
    // With two zones, 7, -1 and 2 all lie outside; 2 is the nearest miss. Such calls must not even
    // signal, so listeners are not told of a change that never happened.
    segment s;
    s.name = "Top";
    dev.AddSegment(7, s);
    dev.AddSegment(-1, s);
    dev.ClearSegments(2);
    EXPECT_TRUE(events.Codes().empty());

    dev.AddSegment(1, s);
    EXPECT_EQ(dev.GetZoneSegmentCount(1), 1u);
    EXPECT_TRUE(dev.GetZoneFlags(1) & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS);
    dev.ClearSegments(1);
    EXPECT_EQ(dev.GetZoneSegmentCount(1), 0u);
    // Clearing removes the configured bit as well as the rows, so the zone no longer counts as
    // having segments of its own.
    EXPECT_FALSE(dev.GetZoneFlags(1) & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS);
    EXPECT_EQ(events.Codes(), (std::vector<uint32_t>{5, 4}));
}

// Whoever adds them, a zone of 4 LEDs keeps 4 segments at most.
TEST_F(ZoneConfigTest, AZoneKeepsOneSegmentPerLEDAtMost)
{
    segment s;
    s.name       = "Part";
    s.leds_count = 1;
    for(int i = 0; i < 5; i++)
    {
        // A fresh recorder for each pass counts the lines of that one call. The first four
        // additions log nothing; the fifth leaves the count at 4 and logs one Warning.
        LogRecorder log;
        dev.AddSegment(1, s);
        EXPECT_EQ(dev.GetZoneSegmentCount(1), std::min<std::size_t>(i + 1, 4)) << "segment " << i;
        EXPECT_EQ(log.Count(LL_WARNING), i < 4 ? 0u : 1u) << "segment " << i;
    }
    // Five calls but four events: a refused segment is not signalled. All five are copies of one
    // segment, so the limit counts segments and not the LEDs they cover.
    EXPECT_EQ(events.Count(5), 4u);
}

namespace
{
// Builds a segment from numbers. With height and width left out its map has no cells, so it adds
// nothing to the zone's total of map cells.
segment Part(uint32_t start, uint32_t count, uint32_t height = 0, uint32_t width = 0, uint32_t flags = 0)
{
    segment s;
    s.name       = "Part";
    s.start_idx  = start;
    s.leds_count = count;
    s.flags      = flags;
    s.matrix_map.Set(height, width, nullptr);
    return s;
}

// Builds a zone request that sets a configured bit just for the parts it is given, since a part
// without its bit is not taken over. It never sets the size bit; a caller that wants a size
// applied adds the bit and leds_count itself.
zone Shaped(uint32_t map_height, uint32_t map_width, std::vector<segment> segments)
{
    zone z;
    if(map_height * map_width > 0)
    {
        z.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP;
        z.matrix_map.Set(map_height, map_width, nullptr);
    }
    if(!segments.empty())
    {
        z.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS;
        z.segments = std::move(segments);
    }
    return z;
}

// A group row of no LEDs, then one one-LED member, per LED: the zone editor's form.
std::vector<segment> OneLEDGroups(uint32_t leds)
{
    std::vector<segment> rows;
    for(uint32_t i = 0; i < leds; i++)
    {
        // Flag 1 goes with the group row and 2 with its member. For 4 LEDs this gives 8 rows, of
        // which 4 hold LEDs.
        rows.push_back(Part(0, 0, 0, 0, 1));
        rows.push_back(Part(i, 1, 0, 0, 2));
    }
    return rows;
}
}

// The bounds hold what memory and the file need, not how densely a layout
// places its LEDs; a request is refused exactly when a restore would leave
// something of it out.
TEST(ZoneShapeBounds, RealLayoutsFitAndOnlyTheirSizeIsBounded)
{
    std::vector<segment> sixty_seven_rows(67, Part(0, 0));
    // Three maps of 4096 cells plus a zone map of 4096 make exactly 16384, the total that 100 LEDs
    // may keep. The zone's own map counts towards that total, so one further cell is refused.
    std::vector<segment> wide_maps(3, Part(0, 1, 64, 64));
    std::vector<segment> spare_group = OneLEDGroups(4);
    // A ninth row on 4 LEDs. Rows without LEDs do not count against the one-segment-per-LED limit;
    // they run into the separate limit on rows, which for one LED lies at 66.
    spare_group.push_back(Part(0, 0, 0, 0, 1));
    // The numbers fit a map bound of 4096 cells or 4 per LED, whichever is larger, and a total of
    // 16384 or 16 per LED: 100 LEDs get 4096 and 16384, 2000 get 8000 and 32000. Cases sit on a
    // bound and one past it. The last segment cases need a 64-bit end: 4294967295 + 1 would wrap
    // to 0 in 32 bits and seem to lie inside the zone.
    const struct
    {
        const char* name;
        uint32_t    leds;
        zone        shape;
        const char* refusal;
    } cases[] = {
        {"a strip round a monitor: 90 LEDs on a 17 x 30 map, two segments", 90,
         Shaped(17, 30, {Part(0, 45), Part(45, 45)}), ""},
        {"a 60-LED ring on a 16 x 16 map", 60, Shaped(16, 16, {}), ""},
        {"a 24-LED fan drawn in 12 x 12", 24, Shaped(12, 12, {}), ""},
        {"64 x 64 on one LED", 1, Shaped(64, 64, {}), ""},
        {"64 x 65 on one LED", 1, Shaped(64, 65, {}), "its matrix map of 4160 cells is larger than the 4096 a zone of 1 LEDs may use"},
        {"1024 x 1024 on 100 LEDs", 100, Shaped(1024, 1024, {}), "its matrix map of 1048576 cells is larger than the 4096"},
        {"80 x 100 on 2000 LEDs", 2000, Shaped(80, 100, {}), ""},
        {"one cell past 4 x 2000", 2000, Shaped(1, 8001, {}), "its matrix map of 8001 cells is larger than the 8000 a zone of 2000 LEDs may use"},
        {"a group of each one-LED member", 4, Shaped(0, 0, OneLEDGroups(4)), ""},
        {"a spare group once each LED has its segment", 4, Shaped(0, 0, spare_group), ""},
        {"five segments of LEDs on 4 LEDs", 4, Shaped(0, 0, {Part(0, 1), Part(1, 1), Part(2, 1), Part(3, 1), Part(3, 1)}),
         "segment 4: the zone of 4 LEDs holds 4 segments already"},
        {"66 rows on one LED", 1, Shaped(0, 0, std::vector<segment>(66, Part(0, 0))), ""},
        {"67 rows on one LED", 1, Shaped(0, 0, sixty_seven_rows), "segment 66: the zone of 1 LEDs holds 66 segment rows already"},
        {"four 64 x 64 maps on 100 LEDs", 100, Shaped(64, 64, wide_maps), ""},
        {"one cell past 16384", 100, Shaped(64, 64, {Part(0, 1, 64, 64), Part(0, 1, 64, 64), Part(0, 1, 64, 64), Part(0, 1, 1, 1)}),
         "segment 3: its matrix maps would hold 16385 cells, more than the 16384 a zone of 100 LEDs keeps"},
        {"four 80 x 100 maps on 2000 LEDs", 2000, Shaped(80, 100, std::vector<segment>(3, Part(0, 1, 80, 100))), ""},
        {"one cell past 16 x 2000", 2000,
         Shaped(80, 100, {Part(0, 1, 80, 100), Part(0, 1, 80, 100), Part(0, 1, 80, 100), Part(0, 1, 1, 1)}),
         "segment 3: its matrix maps would hold 32001 cells, more than the 32000 a zone of 2000 LEDs keeps"},
        {"a segment starting at the zone's end", 8, Shaped(0, 0, {Part(0, 4), Part(4, 4), Part(8, 2)}),
         "segment 2: its LEDs 8 to 10 lie outside the zone of 8 LEDs"},
        {"a segment starting at the last 32-bit index", 10, Shaped(0, 0, {Part(0xFFFFFFFF, 1)}),
         "segment 0: its LEDs 4294967295 to 4294967296 lie outside the zone of 10 LEDs"},
        {"a segment of all bits set from LED 1", 10, Shaped(0, 0, {Part(1, 0xFFFFFFFF)}),
         "segment 0: its LEDs 1 to 4294967296 lie outside"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string refusal = ZoneShapeRefusal(c.leds, c.shape);
        if(*c.refusal == '\0')
        {
            EXPECT_EQ(refusal, "");
        }
        else
        {
            // A substring match, so a case may quote just the part of the message that matters to
            // it.
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        }
        // Fitting alters the zone it is given, hence the copy. Refusal and fit must agree:
        // whatever is accepted passes through the fit unchanged, and whatever is refused makes it
        // report a change.
        zone fitted = c.shape;
        EXPECT_EQ(FitZoneShape(fitted, c.leds, false).empty(), refusal.empty());
    }

    // A map claiming 65536 x 65536 cells counts them in 64 bits.
    zone claimed;
    // Filled in by hand without any cells. Shaped multiplies in 32 bits, where 65536 x 65536 wraps
    // to 0, so it would have built a zone with no map at all.
    claimed.flags             = ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP;
    claimed.matrix_map.height = 0x10000;
    claimed.matrix_map.width  = 0x10000;
    EXPECT_NE(ZoneShapeRefusal(100, claimed).find("its matrix map of 4294967296 cells"), std::string::npos);
}

// A smaller zone, from whichever path, cuts the segment its end now runs
// through, drops the ones past it and empties map cells naming LEDs it no
// longer has, with one Warning; a map past the new bound goes.
TEST_F(ZoneConfigTest, ShrinkingAZoneCutsOrDropsOnlyWhatLiesPastItsEnd)
{
    // Segments cover LEDs 0 to 4, 4 to 8 and 8 to 10, the end not included. At 6 LEDs the first is
    // untouched, the second keeps 2 LEDs and the third has nothing left.
    zone request = Shaped(2, 5, {Part(0, 4), Part(4, 4), Part(8, 2)});
    for(uint32_t i = 0; i < 10; i++)
    {
        // Each cell names the LED of its own index, so after the resize cells 6 to 9 are the ones
        // that must be emptied.
        request.matrix_map.map[i] = i;
    }
    request.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    request.leds_count = 10;
    dev.ConfigureZone(0, request);
    ASSERT_EQ(dev.GetZoneSegmentCount(0), 3u);

    // Started after the zone is configured, so the one Warning counted below belongs to the
    // resize.
    LogRecorder log;
    events.Clear();
    dev.ResizeZone(0, 6);
    const zone z = dev.GetZone(0);
    ASSERT_EQ(z.segments.size(), 2u);
    EXPECT_EQ(z.segments[1].start_idx, 4u);
    EXPECT_EQ(z.segments[1].leds_count, 2u);
    // The value a cell holds once it names no LED. The map keeps its 2 x 5 shape; only the cells
    // change.
    const uint32_t F = 0xFFFFFFFF;
    EXPECT_EQ(z.matrix_map.map, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, F, F, F, F}));
    EXPECT_EQ(log.Count(LL_WARNING), 1u);
    EXPECT_TRUE(log.Has(LL_WARNING, "zone 0: segment 1 cut to LEDs 4 to 6; segment 2 left out: its LEDs 8 to 10 lie outside the "
                                    "zone of 6 LEDs; 4 matrix map cells naming LEDs past the zone's 6 made empty"));
    EXPECT_EQ(events.Codes(), std::vector<uint32_t>{3});
    // Fitting the result again must find nothing to do, so a zone that was cut down is one the
    // bounds accept.
    zone kept = z;
    EXPECT_TRUE(FitZoneShape(kept, 6, false).empty());

    // 8000 cells fit 2000 LEDs, not 100.
    zone wide = Shaped(80, 100, {});
    wide.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    wide.leds_count = 2000;
    dev.ConfigureZone(0, wide);
    ASSERT_EQ(dev.GetZoneMatrixMapHeight(0), 80u);
    dev.ResizeZone(0, 100);
    EXPECT_FALSE(dev.GetZoneFlags(0) & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP);
    EXPECT_EQ(dev.GetZoneMatrixMapHeight(0), 0u);
    EXPECT_TRUE(log.Has(LL_WARNING, "matrix map left out: its matrix map of 8000 cells is larger than the 4096 a zone of 100 LEDs may use"));
}

// A resize to a segment's start keeps the segments before it and leaves no
// empty row; only a segment the new end runs through is cut, and a zone left
// with none has its segments configured no more.
TEST_F(ZoneConfigTest, AResizeToASegmentsStartKeepsOnlyTheSegmentsBeforeIt)
{
    using Spans = std::vector<std::pair<uint32_t, uint32_t>>;
    // Each case gives the new size, the spans left as start and count, and the Warning, null where
    // none is due. Size 8 meets the start of segment 2 and drops it instead of keeping an empty
    // row; size 9 leaves it one LED. At size 0 the reason given is the limit on the number of
    // segments, not their position.
    const struct
    {
        int         size;
        Spans       kept;
        const char* warning;
    } cases[] = {
        {10, {{0, 4}, {4, 4}, {8, 2}}, nullptr},
        {8, {{0, 4}, {4, 4}}, "zone 0: segment 2 left out: its LEDs 8 to 10 lie outside the zone of 8 LEDs"},
        {4, {{0, 4}}, "zone 0: 2 segments left out, the first segment 1: its LEDs 4 to 8 lie outside the zone of 4 LEDs"},
        {9, {{0, 4}, {4, 4}, {8, 1}}, "zone 0: segment 2 cut to LEDs 8 to 9"},
        {5, {{0, 4}, {4, 1}}, "zone 0: segment 1 cut to LEDs 4 to 5; segment 2 left out: its LEDs 8 to 10 lie outside"},
        {0, {}, "zone 0: 3 segments left out, the first segment 0: the zone of 0 LEDs holds 0 segments already"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE("resized to " + std::to_string(c.size));
        zone request = Shaped(0, 0, {Part(0, 4), Part(4, 4), Part(8, 2)});
        // The size bit makes the request bring the zone back to 10 LEDs. Without it each case
        // would start from the size the previous one left.
        request.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
        request.leds_count = 10;
        dev.ConfigureZone(0, request);

        LogRecorder log;
        dev.ResizeZone(0, c.size);
        const zone z = dev.GetZone(0);
        Spans      held;
        for(const segment& s : z.segments)
        {
            held.emplace_back(s.start_idx, s.leds_count);
        }
        EXPECT_EQ(held, c.kept);
        EXPECT_EQ(bool(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS), !c.kept.empty());
        EXPECT_EQ(log.Count(LL_WARNING), c.warning ? 1u : 0u);
        if(c.warning)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, c.warning));
        }
    }
}

// However many segments a zone change leaves out, its Warning names the
// first of each kind and counts them.
TEST(ZoneShapeFit, ManySegmentsLeftOutOrCutTakeOneLineEach)
{
    // All 1000 segments run from 0 to 200, past the zone's 100 LEDs. The first 100 use up the
    // one-per-LED limit and are cut to 100; the other 900 are left out for their number, although
    // they could have been cut too.
    zone z = Shaped(0, 0, std::vector<segment>(1000, Part(0, 200)));
    const std::vector<std::string> changed = FitZoneShape(z, 100, true);
    EXPECT_EQ(changed, (std::vector<std::string>{
                           "100 segments cut, the first segment 0 to LEDs 0 to 100",
                           "900 segments left out, the first segment 100: the zone of 100 LEDs holds 100 segments already"}));
    EXPECT_EQ(z.segments.size(), 100u);
    EXPECT_EQ(JoinShapeChanges(changed), changed[0] + "; " + changed[1]);
}

// The device's zone hook sees the zone already fitted to its new size, and a
// size the hook holds lower cuts the segments once more.
TEST(ZoneShapeHook, TheHookSeesAFittedZoneAndASizeItHoldsCutsAgain)
{
    // Stands in for a device that caps its zone size. The hook first notes the furthest segment
    // end it is shown, then lowers the LED count to its limit, so a test can tell the fit before
    // the hook from the one after it.
    struct Holder : FakeRGBController
    {
        uint32_t most     = 12;
        uint64_t seen_end = 0;

        void DeviceConfigureZone(uint32_t zone_idx) override
        {
            zone& z = zones[zone_idx];
            for(const segment& s : z.segments)
            {
                // Widened before adding, so a start and count near the 32-bit limit cannot wrap to
                // a small end.
                seen_end = std::max<uint64_t>(seen_end, uint64_t(s.start_idx) + s.leds_count);
            }
            z.leds_count = std::min(z.leds_count, most);
        }
    } dev;
    dev.AddZone("Strip", 12, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
    dev.ConfigureZone(0, Shaped(0, 0, {Part(0, 6), Part(6, 6)}));
    ASSERT_EQ(dev.GetZoneSegmentCount(0), 2u);

    dev.most     = 8;
    // The hook only ever raises this value, and configuring the zone left it at 12. Without the
    // reset the check for 10 could not succeed.
    dev.seen_end = 0;
    dev.ResizeZone(0, 10);
    // The resize to 10 cut the second segment to LEDs 6 to 10 before the hook ran. The hook then
    // lowers the zone to 8, and the second fit leaves LEDs 6 to 8, which is 2.
    EXPECT_EQ(dev.seen_end, 10u);
    const zone z = dev.GetZone(0);
    EXPECT_EQ(z.leds_count, 8u);
    ASSERT_EQ(z.segments.size(), 2u);
    EXPECT_EQ(z.segments[1].start_idx, 6u);
    EXPECT_EQ(z.segments[1].leds_count, 2u);

    // A size the hook takes to 0 (a header's own size once the configured one
    // goes) leaves no segment, and the segments are configured no more.
    dev.most = 0;
    dev.ConfigureZone(0, Shaped(0, 0, {Part(0, 4), Part(4, 4)}));
    EXPECT_EQ(dev.GetZoneLEDsCount(0), 0u);
    EXPECT_EQ(dev.GetZoneSegmentCount(0), 0u);
    EXPECT_FALSE(dev.GetZoneFlags(0) & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS);
}

TEST_F(ZoneConfigTest, ConfigureDeviceHonoursTheConfigurableFlags)
{
    // A configured bit is accepted only if the device has the matching configurable bit. The first
    // case asks for both without permission and gets neither; the fourth adds a stray bit that
    // must not reach the device's flags.
    struct Case
    {
        uint32_t    device_flags;
        uint32_t    new_flags;
        uint32_t    expected_flags;
        const char* expected_name;
    };
    const uint32_t NAME_OK  = CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_NAME;
    const uint32_t NAME_SET = CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME;
    const uint32_t DS_OK    = CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC;
    const uint32_t DS_SET   = CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC;
    const Case cases[] =
    {
        {0,                  NAME_SET | DS_SET,  0,                  "Fake Device"},
        {NAME_OK,            NAME_SET,           NAME_OK | NAME_SET, "Desk Lamp"},
        {NAME_OK | NAME_SET, 0,                  NAME_OK,            "Fake Device"},
        {DS_OK,              DS_SET | 0x1,       DS_OK | DS_SET,     "Fake Device"},
        {DS_OK | DS_SET,     0,                  DS_OK,              "Fake Device"},
    };
    for(const Case& c : cases)
    {
        dev.flags        = c.device_flags;
        // A leftover name that no case may show: without the configured bit the device's own name
        // is returned, not the stored text.
        dev.display_name = "Old";
        dev.ClearCalls();
        events.Clear();
        dev.ConfigureDevice(c.new_flags, "Desk Lamp");
        EXPECT_EQ(dev.GetFlags(), c.expected_flags) << "device flags " << c.device_flags;
        EXPECT_EQ(dev.GetDisplayName(), c.expected_name);
        // The hook and the event come once per call, even in the first case, where no flag
        // changes.
        EXPECT_EQ(dev.Count("ConfigureDevice"), 1u);
        EXPECT_EQ(events.Codes(), std::vector<uint32_t>{10});
    }
}

TEST(SetupColors, LaysColoursOutOverEffectiveCounts)
{
    FakeRGBController dev;
    dev.AddZone("Ten", 10);
    dev.AddZone("Effects", 30, ZONE_FLAG_RESIZE_EFFECTS_ONLY);
    dev.AddZone("Empty", 0);
    ASSERT_EQ(dev.colors.size(), 11u);
    ASSERT_EQ(dev.leds.size(), 11u);

    // An effects-only zone takes one colour whatever its LED count, so the starts are 0, 10 and 10
    // + 1 = 11, and the total is 11 rather than 40.
    const uint32_t starts[] = {0, 10, 11};
    for(uint32_t z = 0; z < 3; z++)
    {
        EXPECT_EQ(dev.zones[z].start_idx, starts[z]);
    }
    // The views are plain pointers into the device's vectors. Anything that resizes those vectors
    // must be followed by SetupColors before a view is used again.
    EXPECT_EQ(dev.zones[1].colors, &dev.colors[10]);
    EXPECT_EQ(dev.zones[1].leds, &dev.leds[10]);
    EXPECT_EQ(dev.zones[2].colors, nullptr);
    EXPECT_EQ(dev.zones[2].leds, nullptr);

    // Growing a zone keeps existing colours and moves the later zones' views.
    dev.colors[3]  = 0x33;
    dev.colors[10] = 0xAA;
    dev.zones[0].leds_count = 12;
    // SetupColors sizes the colours but not the LED list, so the two new LEDs are inserted here,
    // at the end of zone 0, to keep the list in step with 12 + 1 colours.
    dev.leds.insert(dev.leds.begin() + 10, 2, led());
    dev.SetupColors();
    ASSERT_EQ(dev.colors.size(), 13u);
    EXPECT_EQ(dev.colors[3], 0x33u);
    EXPECT_EQ(dev.zones[1].start_idx, 12u);
    EXPECT_EQ(dev.zones[1].colors, &dev.colors[12]);
    EXPECT_EQ(dev.GetZoneColorsPointer(0), dev.GetColorsPointer());
}

TEST(SetupColors, HugeZoneSizesAreCappedAndGetNoViews)
{
    FakeRGBController dev;
    dev.AddZone("Small", 3);
    zone huge;
    huge.name       = "Huge";
    huge.leds_count = 0xFFFFFFFF;
    dev.zones.push_back(huge);
    // Two huge zones, so a start summed in 32 bits would wrap: 3 + 4294967295 gives 2, and adding
    // the second gives 1. The small zone behind them would then seem to start inside the vector.
    dev.zones.push_back(huge);
    dev.zones.push_back(dev.zones[0]);
    dev.SetupColors();

    EXPECT_LE(dev.colors.size(), RGBCONTROLLER_MAX_COLORS);
    EXPECT_NE(dev.zones[0].colors, nullptr);
    for(uint32_t z = 1; z < 4; z++)
    {
        EXPECT_EQ(dev.zones[z].colors, nullptr) << z;
        EXPECT_EQ(dev.zones[z].leds, nullptr) << z;
    }
    // Colour setters stay inside the vector.
    dev.SetAllColors(0xFF);
    dev.SetZoneLEDColor(3, 0, 0xFF);
    // A zone without a view ignores the colour set above and reads as 0.
    EXPECT_EQ(dev.GetZoneLEDColor(3, 2), 0u);
}

TEST(SetupColors, LEDViewIsNullWhenTheLEDListIsShort)
{
    FakeRGBController dev;
    dev.AddZone("A", 4);
    // Raises the count without adding LEDs. The colours grow to 6, but the list still holds 4, so
    // a view of 6 would reach past its end; null is given instead.
    dev.zones[0].leds_count = 6;
    dev.SetupColors();
    EXPECT_NE(dev.zones[0].colors, nullptr);
    EXPECT_EQ(dev.zones[0].leds, nullptr);
}

namespace
{
// Fills in one common description, so two devices built with it differ in their location at most,
// and a case's single change decides the outcome.
void FillMatchable(RGBController& d, const std::string& location)
{
    d.name        = "Board";
    d.vendor      = "Vendor";
    d.description = "RGB controller";
    d.version     = "1.0";
    d.serial      = "SN1";
    d.location    = location;
    d.type        = DEVICE_TYPE_MOTHERBOARD;
    mode m;
    m.name      = "Static";
    m.speed_max = 10;
    d.modes     = {m};
    zone z;
    z.name     = "Header";
    z.type     = ZONE_TYPE_LINEAR;
    z.leds_min = 1;
    z.leds_max = 100;
    d.zones    = {z};
}
}

TEST(MatchesDescription, ComparesIdentityModesAndZoneLimits)
{
    struct Case
    {
        const char*                                 what;
        std::string                                 live_location;
        std::string                                 saved_location;
        std::function<void(RGBController&)>         change_saved;
        bool                                        matches;
    };
    const std::string HID = "HID: /dev/hidraw1";
    // Locations are compared by kind: a HID path may differ, an I2C bus may differ but its address
    // may not, and a USB location must be equal. An I2C location without an address matches
    // nothing, not even itself. Values a user can change, such as the current speed, the zone size
    // or a configured type, do not prevent a match, while limits and counts do.
    const Case cases[] =
    {
        {"same device", HID, HID, [](RGBController&) {}, true},
        {"other HID path", HID, "HID: /dev/hidraw7", [](RGBController&) {}, true},
        {"I2C on another bus", "I2C: bus-1, address 0x50", "I2C: bus-9, address 0x50", [](RGBController&) {}, true},
        {"I2C other address", "I2C: bus-1, address 0x50", "I2C: bus-1, address 0x51", [](RGBController&) {}, false},
        {"I2C without address", "I2C: bus-1", "I2C: bus-1", [](RGBController&) {}, false},
        {"other USB port", "USB: 1-2", "USB: 1-3", [](RGBController&) {}, false},
        {"vendor changed", HID, HID, [](RGBController& d) { d.vendor = "Other"; }, true},
        {"display name changed", HID, HID, [](RGBController& d) { d.display_name = "X"; d.flags = CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME; }, true},
        {"serial changed", HID, HID, [](RGBController& d) { d.serial = "SN2"; }, false},
        {"type changed", HID, HID, [](RGBController& d) { d.type = DEVICE_TYPE_GPU; }, false},
        {"one more mode", HID, HID, [](RGBController& d) { d.modes.push_back(mode()); }, false},
        {"mode speed limit", HID, HID, [](RGBController& d) { d.modes[0].speed_max = 11; }, false},
        {"mode current speed", HID, HID, [](RGBController& d) { d.modes[0].speed = 5; }, true},
        {"zone size and map", HID, HID, [](RGBController& d) { d.zones[0].leds_count = 40; d.zones[0].matrix_map.Set(1, 1, nullptr); }, true},
        {"zone type", HID, HID, [](RGBController& d) { d.zones[0].type = ZONE_TYPE_MATRIX; }, false},
        {"configured zone type", HID, HID, [](RGBController& d) { d.zones[0].type = ZONE_TYPE_MATRIX; d.zones[0].flags = ZONE_FLAG_MANUALLY_CONFIGURED_TYPE; }, true},
        {"zone limits", HID, HID, [](RGBController& d) { d.zones[0].leds_max = 50; }, false},
        {"limits follow layout", HID, HID, [](RGBController& d) { d.zones[0].leds_max = 50; d.zones[0].flags = ZONE_FLAG_SIZE_FOLLOWS_DEVICE_SPECIFIC; }, true},
        {"zone mode added", HID, HID, [](RGBController& d) { d.zones[0].modes.push_back(mode()); }, false},
        {"zone name", HID, HID, [](RGBController& d) { d.zones[0].name = "Other"; }, false},
    };
    for(const Case& c : cases)
    {
        // New devices for each case, because the change is made in place and would otherwise carry
        // over.
        RGBController_Dummy live, saved;
        FillMatchable(live, c.live_location);
        FillMatchable(saved, c.saved_location);
        c.change_saved(saved);
        EXPECT_EQ(live.MatchesDescription(&saved), c.matches) << c.what;
    }

    RGBController_Dummy live, saved;
    FillMatchable(live, HID);
    FillMatchable(saved, HID);
    // The table alters only the saved side. Here the live side has the extra mode, which a
    // comparison that walked just the saved modes would miss.
    live.modes.push_back(mode());
    EXPECT_FALSE(live.MatchesDescription(&saved)) << "one more mode on the live side";
}

TEST(DeviceTypeName, NamesEveryTypeAndUnknownAbove)
{
    // 20 is the last type with a name and 21 the first without. 0xFFFFFFFF would be -1 if treated
    // as signed, and so slip past a check of the upper limit alone.
    const std::pair<uint32_t, const char*> cases[] =
    {
        {0, "Motherboard"}, {4, "LED Strip"}, {5, "Keyboard"}, {9, "Headset Stand"},
        {20, "Monitor"}, {21, "Unknown"}, {22, "Unknown"}, {99, "Unknown"}, {0xFFFFFFFF, "Unknown"},
    };
    for(const auto& [type, expected] : cases)
    {
        EXPECT_EQ(GetDeviceTypeName(type), expected) << type;
    }
}

TEST(Dummy, KeepsNoThreadButMarksAndSignals)
{
    RGBController_Dummy dev;
    EXPECT_EQ(dev.update_thread, nullptr);
    // Taking the lock shows that nobody holds it. It is given back at once, since a later call
    // that needs it would block on this same thread.
    ASSERT_TRUE(dev.access_mutex.try_lock());
    dev.access_mutex.unlock();

    UpdateEventRecorder events;
    dev.RegisterUpdateCallback(UpdateEventRecorder::Callback, &events);
    dev.UpdateLEDs();
    dev.UpdateMode();
    // No thread ever clears the mark, so it stays set after the request.
    EXPECT_TRUE(dev.leds_update_pending.load());
    EXPECT_EQ(events.Codes(), (std::vector<uint32_t>{0, 1}));
    // Nothing would ever serve the requests, so there is nothing to wait for.
    dev.WaitForDeviceUpdates();
}

TEST(ColorsDescription, CountThenLittleEndianColours)
{
    RGBController_Dummy dev;
    dev.colors = {0x00112233, 0x00AABBCC};
    // Two bytes of count and four per colour: 2 + 2 x 4 = 10. The writer must return exactly that
    // far into the buffer, as callers size the buffer from this number.
    ASSERT_EQ(GetColorsDescriptionSize(&dev), 10u);
    // Filled with a value found nowhere in the expected bytes, so a byte the writer skips shows
    // up.
    std::vector<unsigned char> buf(10, 0xEE);
    unsigned char* end = WriteColorsDescription(buf.data(), &dev);
    EXPECT_EQ(end, buf.data() + 10);
    EXPECT_EQ(buf, (std::vector<unsigned char>{0x02, 0x00, 0x33, 0x22, 0x11, 0x00, 0xCC, 0xBB, 0xAA, 0x00}));

    // The count is cut to 16 bits, and the block with it.
    dev.colors.assign(0x10001, 0);
    // 0x10001 colours cut to 16 bits leave a count of 1, so the size is 2 + 4 = 6. Count and block
    // must shrink together, or a reader would take the remaining colours for the data that
    // follows.
    EXPECT_EQ(GetColorsDescriptionSize(&dev), 6u);
}
