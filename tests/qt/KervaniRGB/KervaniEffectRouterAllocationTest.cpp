// Heap allocations of the router's frame loop, counted on the ticking thread
// by the benchmarks' replacement of the global operator new (the devices'
// update threads allocate as they like).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KervaniTestDevice.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchDevice.h"
#include "qt/KervaniRGB/KervaniEffectRouter.h"

namespace
{
// The largest palette a device group carries.
constexpr int      GROUP_PALETTE = 64;
constexpr uint32_t LEDS          = 120;

std::vector<QColor> Palette(int count)
{
    std::vector<QColor> colors;
    for(int i = 0; i < count; i++)
    {
        colors.push_back(QColor(i * 4 % 256, (i * 4 + 0x11) % 256, (i * 4 + 0x22) % 256));
    }
    return colors;
}
}

TEST(KervaniRouterAllocations, PaletteTicksAllocateNothing)
{
    EnsureQtApp();
    const char* effects[] = { "Breathing", "Cycling", "Random", "Wave", "Water", "Rainbow", "Multicolor Cycling",
                              "Sunrise", "Rotate Star", "Meteor", "Cycle Breathing", "Raining",
                              "Multicolor Water 1", "Multicolor Water 2" };
    for(int palette : { 3, 17, GROUP_PALETTE })
    {
        for(const char* effect : effects)
        {
            SCOPED_TRACE(std::string(effect) + ", " + std::to_string(palette) + " colours");
            BenchDevice         strip(0, LEDS);
            KervaniEffectRouter router;
            KervaniEffectRequest request;
            request.effect = effect;
            request.color  = QColor(220, 80, 30);
            request.colors = Palette(palette);
            request.seed   = 0x5eed;
            ASSERT_TRUE(router.Apply(&strip, request, true));
            ASSERT_NE(router.State(&strip), nullptr);
            // The first tick sizes the loop's lists; the router's periodic log
            // line (one tick in 60) is passed before counting.
            router.Tick();
            for(int i = 0; i < 60 && KervaniEffectRouter::TickCounter() != 0; i++)
            {
                router.Tick();
            }
            long long before = bench::ThreadAllocationCount();
            for(int i = 0; i < 5; i++)
            {
                router.Tick();
            }
            EXPECT_EQ(bench::ThreadAllocationCount() - before, 0);
            router.StopAll();
        }
    }
}
