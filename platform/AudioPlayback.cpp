#include "AudioPlayback.h"

#include <algorithm>
#include <cmath>

namespace AudioPlayback
{
namespace
{
Factory& InstalledFactory()
{
    static Factory factory;
    return factory;
}
}

std::unique_ptr<Sink> MakeSink()
{
    Factory& factory = InstalledFactory();
    return factory ? factory() : MakePlatformSink();
}

void SetFactory(Factory factory)
{
    InstalledFactory() = std::move(factory);
}

void ApplyGain(int16_t* data, std::size_t frames, int channels, double gain)
{
    if(data == nullptr || channels <= 0 || gain >= 1.0)
    {
        return;
    }
    const double      g     = std::max(0.0, gain);
    const std::size_t count = frames * static_cast<std::size_t>(channels);
    for(std::size_t i = 0; i < count; i++)
    {
        data[i] = static_cast<int16_t>(std::lround(data[i] * g));
    }
}
}
