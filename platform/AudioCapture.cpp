#include "AudioCapture.h"

#include <cstring>

namespace AudioCapture
{
namespace
{
Factory& InstalledFactory()
{
    static Factory factory;
    return factory;
}

template <class T>
T ReadLittle(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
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

void SourceChoice::SetDefaults(const std::string& source, const std::string& sink)
{
    default_source = source;
    default_sink   = sink;
}

void SourceChoice::AddSink(const std::string& name, const std::string& monitor, bool running)
{
    if(!name.empty() && name == default_sink)
    {
        default_monitor = monitor;
        default_running = running;
    }
    if(running && first_running_monitor.empty())
    {
        first_running_monitor = monitor;
    }
}

std::string SourceChoice::Result(bool loopback) const
{
    if(!loopback)
    {
        return default_source;
    }
    const bool take_running = !default_running && !first_running_monitor.empty();
    return take_running ? first_running_monitor : default_monitor;
}

float ConvertSample(const uint8_t* data, std::size_t size, std::size_t k, int bits, bool is_float)
{
    if(data == nullptr || bits <= 0 || bits % 8 != 0)
    {
        return 0.0f;
    }
    std::size_t width = static_cast<std::size_t>(bits / 8);
    if(k >= size / width)
    {
        return 0.0f;
    }
    const uint8_t* p = data + k * width;
    if(is_float && bits == 32)
    {
        return ReadLittle<float>(p);
    }
    switch(bits)
    {
    case 16:
        return static_cast<float>(ReadLittle<int16_t>(p)) / 32768.0f;
    case 32:
        return static_cast<float>(ReadLittle<int32_t>(p)) / 2147483648.0f;
    case 24:
    {
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                         (static_cast<uint32_t>(p[2]) << 16));
        if(v & 0x800000)
        {
            v -= 0x1000000;
        }
        return static_cast<float>(v) / 8388608.0f;
    }
    case 8:
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    default:
        return 0.0f;
    }
}

void MixToMono(const Packet& packet, const Format& format, std::vector<float>& out)
{
    out.assign(packet.frames, 0.0f);
    if(packet.silent || packet.data.empty())
    {
        return;
    }
    std::size_t channels = format.channels > 1 ? static_cast<std::size_t>(format.channels) : 1;
    float       divisor  = static_cast<float>(channels);
    for(std::size_t i = 0; i < out.size(); i++)
    {
        float sum = 0.0f;
        for(std::size_t c = 0; c < channels; c++)
        {
            sum += ConvertSample(packet.data.data(), packet.data.size(), i * channels + c, format.bits, format.is_float);
        }
        out[i] = sum / divisor;
    }
}
}
