#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include <QThread>

#include "platform/AudioCapture.h"
#include "KervaniMusicEngine.h"

// The music engine's capture thread: opens the system sound or the microphone
// and appends mono float samples to a ring that the tick reads.
class KervaniMusicEngine::Capture : public QThread
{
public:
    static constexpr std::size_t RING_SIZE       = 32768;
    static constexpr int         STOP_TIMEOUT_MS = 3000;

    explicit Capture(QObject* parent = nullptr);
    // Interrupts a running capture and joins the thread.
    ~Capture() override;

    // Starts the thread unless it runs; always true.
    bool StartCapture(bool loopback);
    // Ends the capture (the read is interrupted) and waits up to 3 s for the
    // thread; returns whether it was capturing.
    bool StopCapture();

    void PushSamples(const float* data, std::size_t count);
    // The newest n samples, oldest first, zeros before the first ones.
    void ReadLatestSamples(std::vector<float>& out, std::size_t n);

    // Once this is true, SampleRate gives the open stream's rate.
    bool IsCapturing() const { return capturing.load(std::memory_order_acquire); }
    int  SampleRate() const { return sample_rate.load(std::memory_order_relaxed); }
    bool Loopback() const { return loopback.load(); }

protected:
    void run() override;

private:
    // Interrupts the open source, if any; the thread sees run_flag cleared.
    void Interrupt();
    // Waits until run() returned or the time is up; true when it returned.
    bool WaitForEnd(int timeout_ms);

    std::vector<float> ring;
    long long          write_index = 0;
    std::mutex         ring_mutex;
    std::atomic<bool>  run_flag{false};
    std::atomic<bool>  capturing{false};
    std::atomic<int>   sample_rate{48000};
    std::atomic<bool>  loopback{true};
    // The missing sound server was logged since the last stream opened.
    std::atomic<bool>  no_server_logged{false};

    // The source the thread reads, for Interrupt.
    std::mutex              source_mutex;
    AudioCapture::Source*   source = nullptr;
    // Set while run() runs; guarded by source_mutex.
    bool                    body_running = false;
    std::condition_variable body_ended;
    std::vector<float>      mono;
};
