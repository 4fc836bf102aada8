#include "AudioCapture.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

#include "Clock.h"
#include "PulseLoop_Linux.h"

// The sound server's client API on a main loop of the capture thread's own
// (PulseLoop: every wait is bounded and ends at an interrupt).
namespace AudioCapture
{
namespace
{
// A fragment of about 10 ms.
constexpr pa_usec_t FRAGMENT_USEC      = 10000;
// Without any data for this long, the read hands over silence.
constexpr long long IDLE_MS            = 200;

struct SinkChoice
{
    SourceChoice pick;
    bool         server_done = false;
    bool         sinks_done  = false;
};

struct SourceSpec
{
    pa_sample_spec spec{};
    bool           done  = false;
    bool           found = false;
};

class PulseSource : public Source
{
public:
    ~PulseSource() override
    {
        if(stream)
        {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
    }

    bool Open(bool loopback, Format& format, std::string& error) override
    {
        if(!connection.Connect(error))
        {
            return false;
        }
        pa_context* context = connection.Context();

        std::string device;
        if(!ChooseDevice(loopback, device, error))
        {
            return false;
        }
        SourceSpec wanted;
        if(!PulseStarted(pa_context_get_source_info_by_name(context, device.c_str(), &PulseSource::OnSourceInfo, &wanted)))
        {
            error = connection.LastError();
            return false;
        }
        if(!connection.WaitUntil([&wanted] { return wanted.done; }, error))
        {
            return false;
        }
        if(!wanted.found)
        {
            return false;
        }

        pa_sample_spec spec;
        spec.format   = PA_SAMPLE_FLOAT32LE;
        spec.rate     = wanted.spec.rate;
        spec.channels = wanted.spec.channels;
        if(!pa_sample_spec_valid(&spec))
        {
            error = pa_strerror(PA_ERR_INVALID);
            return false;
        }
        stream = pa_stream_new(context, "Music effect", &spec, nullptr);
        if(!stream)
        {
            error = connection.LastError();
            return false;
        }
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength   = static_cast<uint32_t>(-1);
        attr.prebuf    = static_cast<uint32_t>(-1);
        attr.minreq    = static_cast<uint32_t>(-1);
        attr.fragsize  = static_cast<uint32_t>(pa_usec_to_bytes(FRAGMENT_USEC, &spec));
        if(pa_stream_connect_record(stream, device.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) < 0)
        {
            error = connection.LastError();
            return false;
        }
        if(!connection.WaitForStream(stream, error))
        {
            return false;
        }
        frame_bytes     = pa_frame_size(&spec);
        format.rate     = static_cast<int>(spec.rate);
        format.channels = spec.channels;
        format.bits     = 32;
        format.is_float = true;
        rate            = spec.rate;
        last_data       = Clock::Now();
        return true;
    }

    bool Read(Packet& packet, std::string& error) override
    {
        packet.data.clear();
        packet.frames = 0;
        packet.silent = false;
        while(!connection.Interrupted())
        {
            if(pa_stream_readable_size(stream) > 0)
            {
                const void* data   = nullptr;
                size_t      nbytes = 0;
                if(pa_stream_peek(stream, &data, &nbytes) < 0)
                {
                    error = connection.LastError();
                    return false;
                }
                if(nbytes > 0)
                {
                    uint32_t frames = static_cast<uint32_t>(nbytes / frame_bytes);
                    if(data)
                    {
                        packet.data.assign(static_cast<const uint8_t*>(data),
                                           static_cast<const uint8_t*>(data) + static_cast<size_t>(frames) * frame_bytes);
                    }
                    else
                    {
                        // A hole in the stream.
                        packet.silent = true;
                    }
                    packet.frames = frames;
                    pa_stream_drop(stream);
                    last_data = Clock::Now();
                    if(frames > 0)
                    {
                        return true;
                    }
                    continue;
                }
            }
            if(!connection.StreamAlive(stream))
            {
                error = connection.LastError();
                return false;
            }
            long long idle = Clock::ElapsedMs(last_data);
            if(idle >= IDLE_MS)
            {
                packet.silent = true;
                packet.frames = static_cast<uint32_t>(static_cast<long long>(rate) * idle / 1000);
                last_data     = Clock::Now();
                return true;
            }
            if(!connection.Iterate(error))
            {
                return false;
            }
        }
        return false;
    }

    bool NoServer() const override { return connection.NoServer(); }

    void Interrupt() override { connection.Interrupt(); }

private:
    // The monitor of the default sink, or of a running sink while the default
    // one is idle; the default source for the microphone.
    bool ChooseDevice(bool loopback, std::string& device, std::string& error)
    {
        SinkChoice choice;
        pa_context* context = connection.Context();
        if(!PulseStarted(pa_context_get_server_info(context, &PulseSource::OnServerInfo, &choice)))
        {
            error = connection.LastError();
            return false;
        }
        if(!connection.WaitUntil([&choice] { return choice.server_done; }, error))
        {
            return false;
        }
        if(loopback)
        {
            if(!PulseStarted(pa_context_get_sink_info_list(context, &PulseSource::OnSinkInfo, &choice)))
            {
                error = connection.LastError();
                return false;
            }
            if(!connection.WaitUntil([&choice] { return choice.sinks_done; }, error))
            {
                return false;
            }
        }
        device = choice.pick.Result(loopback);
        return !device.empty();
    }

    static void OnServerInfo(pa_context*, const pa_server_info* info, void* user)
    {
        SinkChoice* choice = static_cast<SinkChoice*>(user);
        if(info)
        {
            choice->pick.SetDefaults(info->default_source_name ? info->default_source_name : "",
                                       info->default_sink_name ? info->default_sink_name : "");
        }
        choice->server_done = true;
    }

    static void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* user)
    {
        SinkChoice* choice = static_cast<SinkChoice*>(user);
        if(eol != 0 || !info)
        {
            choice->sinks_done = true;
            return;
        }
        choice->pick.AddSink(info->name ? info->name : "", info->monitor_source_name ? info->monitor_source_name : "",
                               info->state == PA_SINK_RUNNING);
    }

    static void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* user)
    {
        SourceSpec* wanted = static_cast<SourceSpec*>(user);
        if(eol != 0 || !info)
        {
            wanted->done = true;
            return;
        }
        wanted->spec  = info->sample_spec;
        wanted->found = true;
    }

    PulseLoop         connection;
    pa_stream*        stream  = nullptr;
    size_t            frame_bytes = 4;
    uint32_t          rate        = 48000;
    Clock::time_point last_data{};
};
}

std::unique_ptr<Source> MakePlatformSource()
{
    return std::make_unique<PulseSource>();
}
}
