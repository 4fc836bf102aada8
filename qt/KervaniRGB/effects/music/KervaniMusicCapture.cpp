#include "KervaniMusicCapture.h"

#include <algorithm>

#include "Clock.h"
#include "LogManager.h"

namespace
{
// Bounds on what a source reports of its stream.
constexpr int MAX_RATE     = 768000;
constexpr int MAX_CHANNELS = 64;
}

KervaniMusicEngine::Capture::Capture(QObject* parent) : QThread(parent), ring(RING_SIZE, 0.0f)
{
}

KervaniMusicEngine::Capture::~Capture()
{
    // The read is interrupted, so the thread ends at once; join it rather
    // than leave a running thread behind.
    run_flag.store(false);
    Interrupt();
    wait();
    // Ordered after the body's last touch of the lock and its condition.
    std::lock_guard<std::mutex> guard(source_mutex);
    capturing.store(false);
}

bool KervaniMusicEngine::Capture::StartCapture(bool loopback_source)
{
    if(isRunning())
    {
        return true;
    }
    loopback = loopback_source;
    run_flag.store(true);
    capturing.store(false);
    {
        std::lock_guard<std::mutex> guard(source_mutex);
        body_running = true;
    }
    start(QThread::InheritPriority);
    return true;
}

bool KervaniMusicEngine::Capture::StopCapture()
{
    // Taken first: the interrupted thread clears the flag itself on its way out.
    const bool was_capturing = capturing.load();
    run_flag.store(false);
    Interrupt();
    if(isRunning() && WaitForEnd(STOP_TIMEOUT_MS))
    {
        // The body has returned: this only joins.
        wait();
    }
    capturing.store(false);
    return was_capturing;
}

void KervaniMusicEngine::Capture::PushSamples(const float* data, std::size_t count)
{
    std::lock_guard<std::mutex> guard(ring_mutex);
    const long long size = static_cast<long long>(ring.size());
    for(std::size_t i = 0; i < count; i++)
    {
        ring[static_cast<std::size_t>(write_index)] = data[i];
        write_index = (write_index + 1) % size;
    }
}

void KervaniMusicEngine::Capture::ReadLatestSamples(std::vector<float>& out, std::size_t n)
{
    out.assign(n, 0.0f);
    std::lock_guard<std::mutex> guard(ring_mutex);
    const long long size = static_cast<long long>(ring.size());
    const long long m    = std::min<long long>(static_cast<long long>(n), size);
    for(long long i = 0; i < m; i++)
    {
        out[static_cast<std::size_t>(i)] = ring[static_cast<std::size_t>((write_index + size + i - m) % size)];
    }
}

void KervaniMusicEngine::Capture::Interrupt()
{
    std::lock_guard<std::mutex> guard(source_mutex);
    if(source)
    {
        source->Interrupt();
    }
}

bool KervaniMusicEngine::Capture::WaitForEnd(int timeout_ms)
{
    std::unique_lock<std::mutex> lock(source_mutex);
    return Clock::WaitFor(body_ended, lock, std::chrono::milliseconds(timeout_ms), [this] { return !body_running; });
}

void KervaniMusicEngine::Capture::run()
{
    std::unique_ptr<AudioCapture::Source> opened = AudioCapture::MakeSource();
    {
        // A stop before this point finds no source to interrupt: the flag ends the body.
        std::lock_guard<std::mutex> guard(source_mutex);
        source = run_flag.load() ? opened.get() : nullptr;
    }

    if(source)
    {
        AudioCapture::Format format;
        std::string          error;
        if(!opened->Open(loopback.load(), format, error))
        {
            if(opened->NoServer())
            {
                // Nothing to capture, retried every few seconds: said once until a stream opens.
                if(!no_server_logged.exchange(true))
                {
                    LOG_DEBUG("[KervaniMusic] no sound server to capture from: %s", error.c_str());
                }
            }
            else if(!error.empty() && run_flag.load())
            {
                LOG_ERROR("[KervaniMusic] audio client initialization failed: %s", error.c_str());
            }
        }
        else if(format.rate <= 0 || format.rate > MAX_RATE || format.channels < 1 || format.channels > MAX_CHANNELS)
        {
            LOG_ERROR("[KervaniMusic] audio client initialization failed: unsupported stream rate=%d channels=%d",
                      format.rate, format.channels);
        }
        else
        {
            no_server_logged.store(false);
            // The rate first: whoever sees the flag reads the rate of this stream.
            sample_rate.store(format.rate, std::memory_order_relaxed);
            capturing.store(true, std::memory_order_release);
            LOG_INFO("[KervaniMusic] capture opened: rate=%d channels=%d bits=%d float=%d", format.rate,
                     format.channels, format.bits, format.is_float ? 1 : 0);

            const std::size_t   frame_bytes = static_cast<std::size_t>(format.channels) *
                                              static_cast<std::size_t>(std::max(format.bits / 8, 1));
            AudioCapture::Packet packet;
            while(run_flag.load() && opened->Read(packet, error))
            {
                // A packet never claims more frames than it carries, nor more
                // silence than the ring holds.
                if(packet.silent || packet.data.empty())
                {
                    packet.frames = std::min<uint32_t>(packet.frames, RING_SIZE);
                }
                else
                {
                    packet.frames = std::min<uint32_t>(packet.frames,
                                                       static_cast<uint32_t>(packet.data.size() / frame_bytes));
                }
                AudioCapture::MixToMono(packet, format, mono);
                PushSamples(mono.data(), mono.size());
            }
        }
    }

    {
        std::lock_guard<std::mutex> guard(source_mutex);
        source = nullptr;
    }
    opened.reset();
    capturing.store(false);
    // Notified under the lock: whoever sees the body ended may destroy us.
    std::lock_guard<std::mutex> guard(source_mutex);
    body_running = false;
    body_ended.notify_all();
}
