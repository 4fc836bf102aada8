#include "AudioPlayback.h"

#include <algorithm>
#include <vector>

#include "PulseLoop_Linux.h"

// Playback through the sound server: a stream on the default sink, written
// as room comes free.
namespace AudioPlayback
{
namespace
{
// A write waits at most this long for room before it gives up.
constexpr long long WRITE_TIMEOUT_MS = 2000;
// About 200 ms queued at the server: enough against gaps, short for a seek.
constexpr pa_usec_t TARGET_USEC = 200000;

class PulseSink : public Sink
{
public:
    ~PulseSink() override
    {
        if(stream)
        {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
    }

    bool Open(int rate, int channels, std::string& error) override
    {
        if(!connection.Connect(error))
        {
            return false;
        }
        pa_sample_spec spec;
        spec.format   = PA_SAMPLE_S16LE;
        spec.rate     = static_cast<uint32_t>(rate);
        spec.channels = static_cast<uint8_t>(std::clamp(channels, 1, 2));
        if(rate <= 0 || !pa_sample_spec_valid(&spec))
        {
            error = pa_strerror(PA_ERR_INVALID);
            return false;
        }
        stream = pa_stream_new(connection.Context(), "Video effect", &spec, nullptr);
        if(!stream)
        {
            error = connection.LastError();
            return false;
        }
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength   = static_cast<uint32_t>(pa_usec_to_bytes(TARGET_USEC, &spec));
        attr.prebuf    = static_cast<uint32_t>(-1);
        attr.minreq    = static_cast<uint32_t>(-1);
        attr.fragsize  = static_cast<uint32_t>(-1);
        if(pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        {
            error = connection.LastError();
            return false;
        }
        if(!connection.WaitForStream(stream, error))
        {
            return false;
        }
        channel_count = spec.channels;
        return true;
    }

    void SetGain(double value) override { gain = value; }

    bool Write(const int16_t* data, std::size_t frames) override
    {
        const std::size_t frame_bytes = sizeof(int16_t) * static_cast<std::size_t>(channel_count);
        scaled.assign(data, data + frames * static_cast<std::size_t>(channel_count));
        ApplyGain(scaled.data(), frames, channel_count, gain);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(scaled.data());
        std::size_t    left  = frames * frame_bytes;
        std::string    error;
        while(left > 0)
        {
            std::size_t room = 0;
            auto        has_room = [&] {
                room = pa_stream_writable_size(stream);
                return room > 0 && room != static_cast<std::size_t>(-1);
            };
            if(!connection.WaitUntil(has_room, error, WRITE_TIMEOUT_MS) || !connection.StreamAlive(stream))
            {
                return false;
            }
            std::size_t n = std::min(left, room);
            if(pa_stream_write(stream, bytes, n, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            {
                return false;
            }
            bytes += n;
            left -= n;
        }
        connection.Pump();
        return true;
    }

    void Pump() override { connection.Pump(); }

    void Flush() override
    {
        if(stream && PulseStarted(pa_stream_flush(stream, nullptr, nullptr)))
        {
            connection.Pump();
        }
    }

    void SetPaused(bool paused) override
    {
        if(stream && PulseStarted(pa_stream_cork(stream, paused ? 1 : 0, nullptr, nullptr)))
        {
            connection.Pump();
        }
    }

    void Interrupt() override { connection.Interrupt(); }

private:
    PulseLoop            connection;
    pa_stream*           stream        = nullptr;
    int                  channel_count = 2;
    double               gain          = 1.0;
    std::vector<int16_t> scaled;
};
}

std::unique_ptr<Sink> MakePlatformSink()
{
    return std::make_unique<PulseSink>();
}
}
