#include "RobobloqRangeMerger.h"

#include "LogManager.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace
{
struct ColorRange
{
    int    first = 0;
    int    last  = 0;
    int    count = 0;
    double red   = 0;
    double green = 0;
    double blue  = 0;
    // Squared length of the colour sum over the count.
    double energy = 0;
};

double SumEnergy(double red, double green, double blue, int count)
{
    return (red * red + green * green + blue * blue) / count;
}

double MergedEnergy(const ColorRange& a, const ColorRange& b)
{
    return SumEnergy(a.red + b.red, a.green + b.green, a.blue + b.blue, a.count + b.count);
}

uint8_t MeanByte(double sum, int count)
{
    // std::round takes halves away from zero; the strip keeps the low byte.
    return static_cast<uint8_t>(static_cast<long long>(std::round(sum / count)) & 0xFF);
}
}

std::vector<uint8_t> MergeRobobloqRanges(const std::vector<rgb_color>& colors, int tuple_count)
{
    if(tuple_count == 0)
    {
        LOG_ERROR("[Robobloq] MergeRobobloqRanges called with tuple_count == 0");
        return {};
    }

    std::vector<ColorRange> ranges;
    ranges.reserve(colors.size());
    for(std::size_t i = 0; i < colors.size(); i++)
    {
        ColorRange r;
        r.first = r.last = static_cast<int>(i) + 1;
        r.count          = 1;
        r.red            = RGBGetRValue(colors[i]);
        r.green          = RGBGetGValue(colors[i]);
        r.blue           = RGBGetBValue(colors[i]);
        r.energy         = SumEnergy(r.red, r.green, r.blue, 1);
        ranges.push_back(r);
    }

    // Each pass removes one range, so this ends after at most size - 1 passes.
    while(ranges.size() >= 2 && static_cast<long long>(ranges.size()) > tuple_count)
    {
        std::size_t best      = 0;
        double      best_cost = std::numeric_limits<double>::max();
        double      best_m    = 0;
        for(std::size_t j = 0; j + 1 < ranges.size(); j++)
        {
            const double m    = MergedEnergy(ranges[j], ranges[j + 1]);
            const double cost = ranges[j].energy + ranges[j + 1].energy - m;
            if(cost < best_cost)
            {
                best      = j;
                best_cost = cost;
                best_m    = m;
            }
        }
        ColorRange&       into = ranges[best];
        const ColorRange& next = ranges[best + 1];
        into.last  = next.last;
        into.count += next.count;
        into.red   += next.red;
        into.green += next.green;
        into.blue  += next.blue;
        into.energy = best_m;
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }

    std::vector<uint8_t> out;
    out.reserve(ranges.size() * 5);
    for(const ColorRange& r : ranges)
    {
        out.push_back(static_cast<uint8_t>(r.first & 0xFF));
        out.push_back(MeanByte(r.red, r.count));
        out.push_back(MeanByte(r.green, r.count));
        out.push_back(MeanByte(r.blue, r.count));
        out.push_back(static_cast<uint8_t>(r.last & 0xFF));
    }
    return out;
}
