/*
 * Installs a factory in AudioCapture that makes synthetic sources, and lets a test steer them and
 * wait for what they do. The setters change the owner's script, and a Source copies it in Open, so
 * a change reaches streams opened later while an open one plays on as before. State shared with
 * the test is under the owner's lock, and changed is notified at the steps the Wait methods look
 * for. Each Source also has a wait_mutex for its interrupted flag and its sleeps; where both locks
 * are held, wait_mutex is taken first.
 */
#include "SyntheticAudioSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Clock.h"

// One capture stream. It uses its owner from construction to destructor, so the SyntheticAudio
// must outlive it.
class SyntheticAudio::Source : public AudioCapture::Source
{
public:
    explicit Source(SyntheticAudio& owner) : owner(owner) {}

    ~Source() override
    {
        std::lock_guard<std::mutex> guard(owner.lock);
        owner.alive--;
        owner.changed.notify_all();
    }

    bool Open(bool loopback, AudioCapture::Format& format, std::string& error) override
    {
        // An Interrupt that came before Open makes the open fail whatever the script says, and the
        // flag is not cleared again.
        bool stopped = false;
        {
            std::lock_guard<std::mutex> wait_guard(wait_mutex);
            stopped = interrupted;
        }
        std::lock_guard<std::mutex> guard(owner.lock);
        owner.loopbacks.push_back(loopback);
        // Numbers start at 1 and failed opens use one up too, because the list grows before the
        // script is checked.
        open_number = owner.loopbacks.size();
        owner.changed.notify_all();
        script = owner.script;
        if(script.fail_open || stopped)
        {
            error     = script.open_error;
            no_server = script.no_server && !stopped;
            return false;
        }
        format = script.format;
        return true;
    }

    bool Read(AudioCapture::Packet& packet, std::string&) override
    {
        {
            std::lock_guard<std::mutex> guard(owner.lock);
            // The maximum keeps an older source that still reads from lowering the number: after
            // open 2 was read, a read of open 1 leaves it at 2.
            owner.reading = std::max(owner.reading, open_number);
            owner.changed.notify_all();
        }
        std::unique_lock<std::mutex> wait_lock(wait_mutex);
        if(script.stall)
        {
            {
                // Announced with wait_mutex held, so a test that sees the stall and calls
                // Interrupt has to wait until this thread releases the mutex in its wait.
                std::lock_guard<std::mutex> guard(owner.lock);
                owner.stalled = true;
                owner.changed.notify_all();
            }
            Clock::WaitFor(wake, wait_lock, std::chrono::minutes(1), [this] { return interrupted; });
            return false;
        }
        const int  rate   = script.format.rate;
        const auto period = std::chrono::milliseconds(10);
        if(Clock::WaitFor(wake, wait_lock, period, [this] { return interrupted; }))
        {
            return false;
        }
        // 10 ms of sound is a hundredth of the rate: 480 frames at 48000 Hz.
        Fill(packet, static_cast<uint32_t>(rate / 100));
        return true;
    }

    bool NoServer() const override { return no_server; }

    void Interrupt() override
    {
        std::lock_guard<std::mutex> guard(wait_mutex);
        // Set under wait_mutex, so the change cannot fall between a reader's check of the flag and
        // its sleep and go unnoticed.
        interrupted = true;
        wake.notify_all();
    }

private:
    double SampleAt(long long n) const
    {
        const double t = static_cast<double>(n) / script.format.rate;
        if(script.on_ms > 0)
        {
            // With on_ms 100 and off_ms 50 the cycle is 150 ms: 260 ms is 110 ms into its cycle,
            // so it is silent. The tones' phase follows t and does not restart with each burst.
            long long cycle = script.on_ms + script.off_ms;
            long long ms    = static_cast<long long>(t * 1000.0) % cycle;
            if(ms >= script.on_ms)
            {
                return 0.0;
            }
        }
        double v = 0.0;
        for(const Tone& tone : script.tones)
        {
            v += tone.amplitude * std::sin(2.0 * std::numbers::pi * tone.frequency * t);
        }
        return v;
    }

    // The inverse of the capture's conversion: v (nominally -1..1) in the
    // stream's sample format at p.
    static void WriteSample(uint8_t* p, double v, const AudioCapture::Format& f)
    {
        if(f.is_float && f.bits == 32)
        {
            float x = static_cast<float>(v);
            std::memcpy(p, &x, 4);
            return;
        }
        // Full scale of the width; the top code is one step below +1.
        const double    scale = std::ldexp(1.0, f.bits - 1);
        // For 16 bits the scale is 32768, so -1.0 becomes -32768 and 1.0 is clamped to 32767;
        // unclamped, it would give 32768, which does not fit.
        const long long x     = std::llround(std::clamp(v, -1.0, (scale - 1.0) / scale) * scale);
        if(f.bits == 8)
        {
            // 8-bit samples are unsigned with silence at 128, so -128..127 moves to 0..255.
            p[0] = static_cast<uint8_t>(x + 128);
            return;
        }
        const uint32_t bits = static_cast<uint32_t>(static_cast<int32_t>(x));
        for(int i = 0; i < f.bits / 8; i++)
        {
            // Low byte first: -2 in 24 bits is written as FE FF FF.
            p[i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }

    void Fill(AudioCapture::Packet& packet, uint32_t frames)
    {
        const AudioCapture::Format& f = script.format;
        const int width = f.bits / 8;
        packet.frames   = frames;
        // Without tones the packet has a frame count but no data. The pauses of a burst are
        // different: they are written out as zero samples with silent false.
        packet.silent   = script.tones.empty();
        packet.data.assign(packet.silent ? 0 : static_cast<std::size_t>(frames) * f.channels * width, 0);
        for(uint32_t i = 0; !packet.silent && i < frames; i++)
        {
            double v = SampleAt(position + i);
            for(int c = 0; c < f.channels; c++)
            {
                // Channels are interleaved and carry the same value. In 16-bit stereo, frame 2 of
                // channel 1 starts at byte (2 * 2 + 1) * 2 = 10.
                WriteSample(packet.data.data() + (static_cast<std::size_t>(i) * f.channels + c) * width, v, f);
            }
        }
        // Carried on to the next packet, so the waves join without a jump.
        position += frames;
    }

    SyntheticAudio&         owner;
    Script                  script;
    long long               position = 0;
    std::size_t             open_number = 0;
    std::mutex              wait_mutex;
    std::condition_variable wake;
    bool                    interrupted = false;
    bool                    no_server   = false;
};

SyntheticAudio::SyntheticAudio()
{
    AudioCapture::SetFactory([this]() -> std::unique_ptr<AudioCapture::Source> {
        {
            std::lock_guard<std::mutex> guard(lock);
            made++;
            // Counted here and taken back in the Source's destructor.
            alive++;
            changed.notify_all();
        }
        return std::make_unique<Source>(*this);
    });
}

SyntheticAudio::~SyntheticAudio()
{
    // The installed lambda holds a pointer to this object, so it must not stay behind.
    AudioCapture::SetFactory({});
}

bool SyntheticAudio::SetFormat(const AudioCapture::Format& format)
{
    if(format.bits != 8 && format.bits != 16 && format.bits != 24 && format.bits != 32)
    {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock);
    script.format = format;
    return true;
}

void SyntheticAudio::PlaySines(const std::vector<Tone>& tones)
{
    PlayBursts(tones, 0, 0);
}

void SyntheticAudio::PlayBursts(const std::vector<Tone>& tones, int on_ms, int off_ms)
{
    std::lock_guard<std::mutex> guard(lock);
    script.tones     = tones;
    script.on_ms     = on_ms;
    script.off_ms    = off_ms;
    // Playing also ends an earlier stall or failure for the next open; the format stays.
    script.stall     = false;
    script.fail_open = false;
    script.no_server = false;
}

void SyntheticAudio::PlaySilence()
{
    PlaySines({});
}

void SyntheticAudio::Stall()
{
    std::lock_guard<std::mutex> guard(lock);
    script.stall = true;
    // Cleared so that WaitForStall waits for a new stall and is not satisfied by an earlier one.
    stalled      = false;
}

void SyntheticAudio::FailOpen(const std::string& error)
{
    std::lock_guard<std::mutex> guard(lock);
    script.fail_open  = true;
    script.no_server  = false;
    script.open_error = error;
}

void SyntheticAudio::NoServer(const std::string& error)
{
    std::lock_guard<std::mutex> guard(lock);
    script.fail_open  = true;
    script.no_server  = true;
    script.open_error = error;
}

int SyntheticAudio::Made()
{
    std::lock_guard<std::mutex> guard(lock);
    return made;
}

int SyntheticAudio::Alive()
{
    std::lock_guard<std::mutex> guard(lock);
    return alive;
}

std::vector<bool> SyntheticAudio::OpenLoopbacks()
{
    std::lock_guard<std::mutex> guard(lock);
    return loopbacks;
}

bool SyntheticAudio::WaitForOpens(std::size_t count, int timeout_ms)
{
    std::unique_lock<std::mutex> guard(lock);
    // The result is the predicate's last value, so a timeout gives false. Failed opens count.
    return changed.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] { return loopbacks.size() >= count; });
}

bool SyntheticAudio::WaitForStall(int timeout_ms)
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] { return stalled; });
}

bool SyntheticAudio::WaitForReading(std::size_t count, int timeout_ms)
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] { return reading >= count; });
}
