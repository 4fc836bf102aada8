#include "KervaniVideoSound.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libswresample/swresample.h>
}

#include "KervaniMediaInput.h"
#include "LogManager.h"

namespace
{
// Rates outside this range are refused before any buffer is sized from them.
constexpr int MIN_RATE = 8000;
constexpr int MAX_RATE = 384000;
// The most frames one decoded audio frame may carry.
constexpr int MAX_FRAME_SAMPLES = 1 << 20;
// How long the thread sleeps between looks at the play clock, in real time:
// the play clock may be a test's, which only moves when the test moves it.
constexpr std::chrono::milliseconds IDLE_SLICE(10);
}

struct KervaniVideoSound::Stream : KervaniMediaStream
{
    SwrContext*          swr      = nullptr;
    int                  rate     = 48000;
    int                  channels = 2;
    // What the resampler was set up for.
    int                  in_format   = AV_SAMPLE_FMT_NONE;
    int                  in_channels = 0;
    bool                 finished = false;
    std::int64_t         next_ms  = 0;
    std::int64_t         drop_before_ms = 0;
    std::vector<int16_t> samples;

    ~Stream() { swr_free(&swr); }

    bool Open(const std::string& path)
    {
        if(OpenFile(path) < 0 || !SelectFirst(AVMEDIA_TYPE_AUDIO) || OpenDecoder() < 0)
        {
            return false;
        }
        if(codec->sample_rate < MIN_RATE || codec->sample_rate > MAX_RATE || codec->ch_layout.nb_channels <= 0)
        {
            return false;
        }
        rate        = codec->sample_rate;
        channels    = std::min(codec->ch_layout.nb_channels, 2);
        in_format   = codec->sample_fmt;
        in_channels = codec->ch_layout.nb_channels;
        AVChannelLayout out_layout;
        av_channel_layout_default(&out_layout, channels);
        const int made = swr_alloc_set_opts2(&swr, &out_layout, AV_SAMPLE_FMT_S16, rate, &codec->ch_layout,
                                             codec->sample_fmt, codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out_layout);
        return made >= 0 && swr && swr_init(swr) >= 0;
    }

    void SeekTo(std::int64_t ms)
    {
        SeekMs(ms);
        swr_close(swr);
        swr_init(swr);
        finished       = false;
        next_ms        = ms;
        drop_before_ms = ms;
    }

    // The next decoded frame, converted into `samples`; false at the end.
    bool DecodeNext(int& frames)
    {
        frames = 0;
        if(Next() != Step::Frame)
        {
            return false;
        }
        const std::int64_t ts = FrameMs();
        if(ts >= 0)
        {
            next_ms = ts;
        }
        const int in = std::clamp(frame->nb_samples, 0, MAX_FRAME_SAMPLES);
        // A frame laid out other than the resampler expects would be read
        // past its planes: it is skipped.
        const bool fits = frame->format == in_format && frame->ch_layout.nb_channels == in_channels;
        const int out_room = fits ? swr_get_out_samples(swr, in) : 0;
        if(out_room <= 0 || out_room > MAX_FRAME_SAMPLES)
        {
            av_frame_unref(frame);
            return true;
        }
        samples.resize(static_cast<std::size_t>(out_room) * static_cast<std::size_t>(channels));
        uint8_t* out = reinterpret_cast<uint8_t*>(samples.data());
        frames = std::max(0, swr_convert(swr, &out, out_room, const_cast<const uint8_t**>(frame->extended_data), in));
        av_frame_unref(frame);
        return true;
    }
};

std::unique_ptr<KervaniVideoSound> KervaniVideoSound::Start(const std::string& path, std::int64_t start_ms, bool paused,
                                                            double gain)
{
    auto stream = std::make_unique<Stream>();
    if(!stream->Open(path))
    {
        return nullptr;
    }
    // The sink connects on the thread: the GUI never waits for the sound server.
    std::unique_ptr<AudioPlayback::Sink> sink = AudioPlayback::MakeSink();
    if(!sink)
    {
        return nullptr;
    }
    std::unique_ptr<KervaniVideoSound> sound(new KervaniVideoSound());
    if(start_ms > 0)
    {
        stream->SeekTo(start_ms);
    }
    sound->stream    = std::move(stream);
    sound->sink      = std::move(sink);
    sound->gain      = gain;
    sound->sync_ms   = start_ms;
    sound->sync_at   = Clock::Now();
    sound->is_paused = paused;
    sound->worker    = std::thread([s = sound.get()] { s->Run(); });
    return sound;
}

KervaniVideoSound::~KervaniVideoSound()
{
    Stop();
}

void KervaniVideoSound::Sync(std::int64_t play_ms, bool paused)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        sync_ms   = play_ms;
        sync_at   = Clock::Now();
        is_paused = paused;
    }
    changed.notify_all();
}

void KervaniVideoSound::Seek(std::int64_t ms, bool paused)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        seek_ms   = std::max<std::int64_t>(0, ms);
        sync_ms   = seek_ms;
        sync_at   = Clock::Now();
        is_paused = paused;
    }
    changed.notify_all();
}

void KervaniVideoSound::SetGain(double value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        gain         = value;
        gain_changed = true;
    }
    changed.notify_all();
}

void KervaniVideoSound::Stop()
{
    stopping.store(true);
    changed.notify_all();
    if(sink)
    {
        sink->Interrupt();
    }
    if(worker.joinable())
    {
        worker.join();
    }
}

std::int64_t KervaniVideoSound::PlayMsLocked() const
{
    if(is_paused)
    {
        return sync_ms;
    }
    return sync_ms + std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now() - sync_at).count();
}

void KervaniVideoSound::Idle(std::unique_lock<std::mutex>& lock)
{
    changed.wait_for(lock, IDLE_SLICE, [this] { return stopping.load() || seek_ms >= 0 || gain_changed; });
}

void KervaniVideoSound::Run()
{
    std::string error;
    bool        sink_paused = false;
    if(!sink->Open(stream->rate, stream->channels, error))
    {
        // Once per run of the program: a looping clip would repeat it at every start.
        static std::atomic<bool> logged{ false };
        if(!stopping.load() && !logged.exchange(true))
        {
            LOG_INFO("[Kervani] video sound unavailable: %s", error.c_str());
        }
        return;
    }
    while(!stopping.load())
    {
        std::int64_t seek = -1;
        {
            std::unique_lock<std::mutex> lock(mutex);
            seek    = seek_ms;
            seek_ms = -1;
            if(gain_changed)
            {
                gain_changed = false;
                sink->SetGain(gain);
            }
            // What is queued stops with the play clock, not after it.
            if(is_paused != sink_paused)
            {
                sink_paused = is_paused;
                sink->SetPaused(sink_paused);
            }
            const bool waiting = seek < 0 && (is_paused || stream->finished || stream->next_ms > PlayMsLocked() + LEAD_MS);
            if(waiting)
            {
                sink->Pump();
                Idle(lock);
                continue;
            }
        }
        if(seek >= 0)
        {
            sink->Flush();
            stream->SeekTo(seek);
            continue;
        }
        int frames = 0;
        if(!stream->DecodeNext(frames))
        {
            stream->finished = true;
            continue;
        }
        const std::int64_t frame_ms = static_cast<std::int64_t>(frames) * 1000 / stream->rate;
        if(frames == 0 || stream->next_ms + frame_ms <= stream->drop_before_ms)
        {
            continue;
        }
        if(!sink->Write(stream->samples.data(), static_cast<std::size_t>(frames)))
        {
            if(!stopping.load())
            {
                LOG_WARNING("[Kervani] video sound stopped: the sound server refused a write");
            }
            std::unique_lock<std::mutex> lock(mutex);
            stream->finished = true;
        }
        stream->next_ms += frame_ms;
    }
}
