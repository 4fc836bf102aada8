/*
 * Times the music engine in three ways: the audio analysis alone, a whole tick over 16 strips of
 * 300 LEDs, and the same tick while one strip's lock is being held. The analysis run pushes one
 * computed frame straight into the capture object and does not start the engine. The two tick runs
 * share MusicRig, which starts the engine on a synthetic source playing the same chord. Each
 * benchmark makes one untimed call first, then collects its samples with bench::TimedCalls and
 * reports them with bench::ReportMedianP99.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <QCoreApplication>

#include "BenchBaseline.h"
#include "BenchDevice.h"
#include "SyntheticAudioSource.h"
#include "qt/KervaniRGB/effects/music/KervaniMusicCapture.h"
#include "qt/KervaniRGB/effects/music/KervaniMusicEngine.h"

namespace
{
constexpr int      DEVICES         = 16;
constexpr uint32_t LEDS_PER_DEVICE = 300;

// A chord over a bass line.
const std::vector<SyntheticAudio::Tone> CHORD = { { 80.0, 0.3 }, { 440.0, 0.2 }, { 659.3, 0.1 } };

// The chord as one analysis frame.
std::vector<float> Music()
{
    std::vector<float> out(KervaniMusicEngine::FRAME_SIZE);
    for(std::size_t i = 0; i < out.size(); i++)
    {
        // Sample times at 48 kHz. At i = 150, t is 0.003125 s, a quarter turn of the 80 Hz tone,
        // which then adds its full 0.3. The three amplitudes sum to 0.6, so the frame stays within
        // -1 to 1.
        double t   = static_cast<double>(i) / 48000.0;
        double sum = 0.0;
        for(const SyntheticAudio::Tone& tone : CHORD)
        {
            sum += tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * t);
        }
        out[i] = static_cast<float>(sum);
    }
    return out;
}

void BM_AnalyzeAudio(benchmark::State& state)
{
    EnsureBenchApp();
    KervaniMusicEngine engine;
    std::vector<float> frame = Music();
    // Pushed once, before the timed calls, so their figure holds analysis only and no copying in
    // of samples.
    engine.CaptureThread()->PushSamples(frame.data(), frame.size());
    engine.AnalyzeAudio();
    std::vector<double> ns = bench::TimedCalls(state, [&] { engine.AnalyzeAudio(); });
    bench::ReportMedianP99(state, ns, "music analysis of 2048 samples");
}

// 16 strips of 300 LEDs on a running engine fed by a synthetic chord.
struct MusicRig
{
    SyntheticAudio                            audio;
    std::vector<std::unique_ptr<BenchDevice>> devices;
    // Declared last, so it is destroyed before the strips and the audio source it works with.
    KervaniMusicEngine                        engine;

    MusicRig()
    {
        audio.PlaySines(CHORD);
        std::vector<RGBController*> list;
        for(int i = 0; i < DEVICES; i++)
        {
            devices.push_back(std::make_unique<BenchDevice>(i, LEDS_PER_DEVICE));
            list.push_back(devices.back().get());
        }
        KervaniMusicOptions options;
        options.palette = "custom";
        engine.Start(list, options);
        audio.WaitForReading(1);
    }

    // Stops the engine while the strips, handed over as raw pointers, are still alive.
    ~MusicRig() { engine.Stop(); }
};

void BM_MusicTick(benchmark::State& state)
{
    EnsureBenchApp();
    MusicRig            rig;
    rig.engine.Tick();
    std::vector<double> ns = bench::TimedCalls(state, [&] { rig.engine.Tick(); });
    bench::ReportMedianP99(state, ns, "music tick, 16 devices x 300 LEDs");
}

// One device's lock is held in 20 ms stretches: its frame goes LED by LED and
// waits for the lock.
void BM_MusicTickWithBusyDevice(benchmark::State& state)
{
    EnsureBenchApp();
    MusicRig            rig;
    // Declared after the rig, so the lock is let go before the rig's destructor stops the engine.
    BusyDeviceLock      busy(*rig.devices[3]);
    rig.engine.Tick();
    std::vector<double> ns = bench::TimedCalls(state, [&] { rig.engine.Tick(); });
    bench::ReportMedianP99(state, ns, "music tick, 16 devices x 300 LEDs, one device locked 20 ms at a time");
}

BENCHMARK(BM_AnalyzeAudio)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MusicTick)->UseManualTime()->Unit(benchmark::kMicrosecond);
// The count is fixed because a tick may wait for the held lock, which would make a run sized by
// time hard to predict.
BENCHMARK(BM_MusicTickWithBusyDevice)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
}
