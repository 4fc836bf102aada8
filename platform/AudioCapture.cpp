#include "AudioCapture.h"

namespace AudioCapture
{
namespace
{
Factory& InstalledFactory()
{
    static Factory factory;
    return factory;
}
}

std::unique_ptr<Source> MakeSource()
{
    Factory& factory = InstalledFactory();
    return factory ? factory() : MakePlatformSource();
}

void SetFactory(Factory factory)
{
    InstalledFactory() = std::move(factory);
}

float ConvertSample(const uint8_t*, std::size_t, std::size_t, int, bool)
{
    return 0.0f;
}

void MixToMono(const Packet& packet, const Format&, std::vector<float>& out)
{
    out.assign(packet.frames, 0.0f);
}
}
