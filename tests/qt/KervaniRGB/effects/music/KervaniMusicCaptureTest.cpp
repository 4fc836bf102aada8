/*
 * Checks the audio capture from the bottom up: raw sample bytes to floats, packets to mono, mono
 * samples into the ring, and the thread that joins these steps. The conversion tests call free
 * functions on hand-written bytes, and the ring test pushes samples directly without starting the
 * thread. The thread tests put a synthetic source in place of real audio; its behaviour (stall,
 * failed open, missing server, tone) is set before the capture starts, because the thread opens
 * the source on its own. They then wait for a known state before asserting, so results don't
 * depend on how fast the thread runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../../KervaniTestDevice.h"
#include "Clock.h"
#include "LogRecorder.h"
#include "SyntheticAudioSource.h"
#include "platform/AudioCapture.h"
#include "qt/KervaniRGB/effects/music/KervaniMusicCapture.h"

namespace
{
using AudioCapture::ConvertSample;
using Capture = KervaniMusicEngine::Capture;

// Lists the stream bytes lowest first, so the last byte of a signed sample carries the sign: {
// 0x00, 0x80 } is 0x8000, the lowest 16-bit value.
std::vector<uint8_t> Le(std::initializer_list<int> bytes)
{
    std::vector<uint8_t> out;
    for(int b : bytes)
    {
        out.push_back(static_cast<uint8_t>(b));
    }
    return out;
}

// Copies the float in the host's own byte order.
std::vector<uint8_t> FloatBytes(float f)
{
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &f, 4);
    return out;
}

TEST(MusicCaptureConversion, EveryStreamWidth)
{
    struct Case
    {
        const char*          label;
        std::vector<uint8_t> data;
        int                  bits;
        bool                 is_float;
        float                expected;
    };
    // Signed samples are divided by half their range: 0x4000 is 16384 / 32768 = 0.5, and 0xC00000
    // in 24 bits is -4194304 / 8388608 = -0.5. Unsigned 8-bit samples are centred on 128 first, so
    // 0 becomes -1. The float flag counts at 32 bits; with 16 bits the data is still read as an
    // integer. An unknown width, or fewer bytes than one sample needs, gives 0 instead of a
    // partial value.
    const Case cases[] = {
        { "float 32",              FloatBytes(-0.25f),        32, true,  -0.25f },
        { "int 16 positive",       Le({ 0x00, 0x40 }),        16, false, 0.5f },
        { "int 16 lowest",         Le({ 0x00, 0x80 }),        16, false, -1.0f },
        { "int 32 half",           Le({ 0, 0, 0, 0x40 }),     32, false, 0.5f },
        { "int 24 negative",       Le({ 0x00, 0x00, 0xC0 }),  24, false, -0.5f },
        { "int 24 positive",       Le({ 0x00, 0x00, 0x20 }),  24, false, 0.25f },
        { "unsigned 8 middle",     Le({ 128 }),               8,  false, 0.0f },
        { "unsigned 8 low",        Le({ 0 }),                 8,  false, -1.0f },
        { "float of 16 bits",      Le({ 0x00, 0x40 }),        16, true,  0.5f },
        { "unknown width",         Le({ 1, 2, 3, 4, 5, 6 }), 48, false, 0.0f },
        { "short of data",         Le({ 0x00, 0x40, 0x00 }), 32, false, 0.0f },
    };
    for(const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(ConvertSample(c.data.data(), c.data.size(), 0, c.bits, c.is_float), c.expected) << c.label;
    }
    // Index past the data reads nothing.
    std::vector<uint8_t> two = Le({ 0x00, 0x40 });
    // Sample 1 would take bytes 2 and 3 of a two-byte buffer, so the bounds check has to include
    // the index and not just the sample width.
    EXPECT_EQ(ConvertSample(two.data(), two.size(), 1, 16, false), 0.0f);
}

TEST(MusicCaptureConversion, PacketsMixToMono)
{
    AudioCapture::Format stereo16{ 48000, 2, 16, false };
    AudioCapture::Packet packet;
    packet.data   = Le({ 0x00, 0x40, 0x00, 0xC0, 0x00, 0x40, 0x00, 0x40 }); // (16384, -16384), (16384, 16384)
    packet.frames = 2;
    std::vector<float> mono;
    AudioCapture::MixToMono(packet, stereo16, mono);
    // A frame is the average of its channels: (0.5 - 0.5) / 2 = 0 and (0.5 + 0.5) / 2 = 0.5.
    EXPECT_EQ(mono, (std::vector<float>{ 0.0f, 0.5f }));

    AudioCapture::Format mono16{ 48000, 1, 16, false };
    // The same eight bytes now count as four one-channel frames. The output vector is reused too,
    // so its size shows that mixing replaces earlier contents and doesn't append.
    packet.frames = 4;
    AudioCapture::MixToMono(packet, mono16, mono);
    EXPECT_EQ(mono, (std::vector<float>{ 0.5f, -0.5f, 0.5f, 0.5f }));

    // The packet still holds non-zero bytes, so zeros in the output prove that the silent flag
    // overrides the data.
    packet.silent = true;
    packet.frames = 3;
    AudioCapture::MixToMono(packet, mono16, mono);
    EXPECT_EQ(mono, (std::vector<float>(3, 0.0f)));
}

TEST(MusicCaptureRing, ReadsTheNewestSamplesOldestFirst)
{
    EnsureQtApp();
    Capture capture;
    std::vector<float> out;
    capture.ReadLatestSamples(out, 2048);
    // Before anything is pushed the read still returns the full requested length, filled with
    // zeros.
    EXPECT_EQ(out, std::vector<float>(2048, 0.0f));

    const float abc[] = { 1.0f, 2.0f, 3.0f };
    capture.PushSamples(abc, 3);
    capture.ReadLatestSamples(out, 4);
    // With three samples pushed and four requested, the gap is at the old end: the zero comes
    // first and the newest sample last.
    EXPECT_EQ(out, (std::vector<float>{ 0.0f, 1.0f, 2.0f, 3.0f }));

    // Past the end of the ring the write wraps; the read follows it.
    std::vector<float> many(Capture::RING_SIZE + 2);
    for(std::size_t i = 0; i < many.size(); i++)
    {
        many[i] = static_cast<float>(i);
    }
    capture.PushSamples(many.data(), many.size());
    capture.ReadLatestSamples(out, 5);
    const float last = static_cast<float>(many.size() - 1);
    EXPECT_EQ(out, (std::vector<float>{ last - 4, last - 3, last - 2, last - 1, last }));
}

TEST(MusicCaptureThread, StopAndDestructionEndABlockedRead)
{
    EnsureQtApp();
    SyntheticAudio audio;
    audio.Stall();

    Capture capture;
    capture.StartCapture(true);
    // Waits until the thread is really inside the blocked read; stopping earlier would not test
    // that a stop can interrupt it.
    ASSERT_TRUE(audio.WaitForStall());
    EXPECT_TRUE(capture.IsCapturing());
    // A start while the thread runs changes nothing.
    capture.StartCapture(false);
    EXPECT_EQ(audio.Made(), 1);

    Clock::time_point start = Clock::Now();
    EXPECT_TRUE(capture.StopCapture());
    // The source never delivers data here, so a stop that waited for the read to return by itself
    // would miss this limit.
    EXPECT_LT(Clock::ElapsedMs(start), 1000);
    EXPECT_TRUE(capture.isFinished());
    EXPECT_FALSE(capture.IsCapturing());
    EXPECT_EQ(audio.Alive(), 0);

    // A capture destroyed while its read blocks joins its thread.
    audio.Stall();
    auto doomed = std::make_unique<Capture>();
    doomed->StartCapture(false);
    ASSERT_TRUE(audio.WaitForStall());
    doomed.reset();
    EXPECT_EQ(audio.Alive(), 0);
    // One entry for the first capture and one for the doomed one. The ignored StartCapture(false)
    // in between left none.
    EXPECT_EQ(audio.OpenLoopbacks(), (std::vector<bool>{ true, false }));
}

TEST(MusicCaptureThread, OpenFailuresEndTheThread)
{
    EnsureQtApp();
    SyntheticAudio audio;
    LogRecorder    log;
    Capture        capture;

    audio.FailOpen();
    capture.StartCapture(true);
    // Nobody calls StopCapture here: the thread must end by itself after the failed open. The
    // deadline turns a hang into a test failure.
    ASSERT_TRUE(capture.wait(QDeadlineTimer(5000)));
    // A failure without a message is not logged as an error; the next one carries a message and
    // is.
    EXPECT_EQ(log.Count(LL_ERROR), 0u);

    audio.FailOpen("Connection refused");
    capture.StartCapture(true);
    ASSERT_TRUE(capture.wait(QDeadlineTimer(5000)));
    EXPECT_FALSE(capture.IsCapturing());
    EXPECT_TRUE(log.Has(LL_ERROR, "[KervaniMusic] audio client initialization failed: Connection refused"));
}

TEST(MusicCaptureThread, AMissingSoundServerIsNoErrorAndSaidOnce)
{
    EnsureQtApp();
    SyntheticAudio audio;
    LogRecorder    log;
    Capture        capture;
    // Runs the capture until its thread ends by itself, and returns false if that takes longer
    // than five seconds.
    auto run_once = [&capture] {
        capture.StartCapture(true);
        return capture.wait(QDeadlineTimer(5000));
    };

    // Retried as the engine's reconnect does: one Debug line, no Error.
    audio.NoServer();
    for(int i = 0; i < 3; i++)
    {
        ASSERT_TRUE(run_once());
    }
    EXPECT_FALSE(capture.IsCapturing());
    EXPECT_EQ(log.Count(LL_ERROR), 0u);
    EXPECT_EQ(log.Count(LL_DEBUG, "[KervaniMusic] no sound server to capture from: Connection refused"), 1u);

    // A server that came and went again is said once more.
    audio.PlaySilence();
    capture.StartCapture(true);
    // The capture has to get as far as reading before it is stopped. It is this successful run
    // that makes the next missing server worth a new log line.
    ASSERT_TRUE(audio.WaitForReading(4));
    capture.StopCapture();
    audio.NoServer();
    ASSERT_TRUE(run_once());
    EXPECT_EQ(log.Count(LL_DEBUG, "no sound server"), 2u);
    EXPECT_EQ(log.Count(LL_ERROR), 0u);
}

TEST(MusicCaptureThread, SyntheticStreamsOfEveryWidthReadBackAsTheirTone)
{
    SyntheticAudio audio;
    struct Case
    {
        AudioCapture::Format format;
        // For 32-bit integers the allowance is 1e-6, since a float can't hold steps that fine.
        float                step; // one quantisation step
        // Frame 12 at 48 kHz is a quarter period of 1 kHz: the tone's peak 0.5,
        // as the stream's own little-endian bytes (first channel).
        std::vector<uint8_t> peak;
    };
    const Case cases[] = {
        { { 48000, 2, 32, true }, 1e-6f, { 0x00, 0x00, 0x00, 0x3F } },
        { { 48000, 2, 16, false }, 1.0f / 32768.0f, { 0x00, 0x40 } },
        { { 48000, 2, 8, false }, 1.0f / 128.0f, { 0xC0 } },
        { { 48000, 1, 24, false }, 1.0f / 8388608.0f, { 0x00, 0x00, 0x40 } },
        { { 44100, 2, 32, false }, 1e-6f, {} },
    };
    for(const Case& c : cases)
    {
        const AudioCapture::Format& f = c.format;
        ASSERT_TRUE(audio.SetFormat(f));
        audio.PlaySines({ { 1000.0, 0.5 } });
        std::unique_ptr<AudioCapture::Source> source = AudioCapture::MakeSource();
        AudioCapture::Format opened;
        std::string          error;
        ASSERT_TRUE(source->Open(true, opened, error));
        AudioCapture::Packet packet;
        ASSERT_TRUE(source->Read(packet, error));
        ASSERT_FALSE(packet.silent);
        if(!c.peak.empty())
        {
            // The peak's byte count is also the width of one sample, so this is the byte offset of
            // frame 12: 12 * 2 * 2 = 48 for 16-bit stereo, 12 * 1 * 3 = 36 for 24-bit mono.
            const std::size_t at = 12u * static_cast<std::size_t>(f.channels) * c.peak.size();
            ASSERT_GE(packet.data.size(), at + c.peak.size());
            EXPECT_EQ(std::vector<uint8_t>(packet.data.begin() + at, packet.data.begin() + at + c.peak.size()), c.peak)
                << f.bits << " bits";
        }
        std::vector<float> mono;
        AudioCapture::MixToMono(packet, opened, mono);
        // A packet holds ten milliseconds: 480 frames at 48 kHz, 441 at 44.1 kHz.
        ASSERT_EQ(mono.size(), static_cast<std::size_t>(f.rate / 100)) << f.bits;
        for(std::size_t i = 0; i < mono.size(); i++)
        {
            const double t = static_cast<double>(i) / f.rate;
            EXPECT_NEAR(mono[i], 0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * t), c.step) << f.bits << " bits, " << i;
        }
    }
    // Widths the capture cannot read are refused.
    for(int bits : { 0, 12, 48 })
    {
        EXPECT_FALSE(audio.SetFormat({ 48000, 2, bits, false })) << bits;
    }
}

TEST(MusicCaptureThread, AToneFillsTheRing)
{
    EnsureQtApp();
    SyntheticAudio audio;
    audio.SetFormat({ 44100, 2, 16, false });
    audio.PlaySines({ { 441.0, 0.5 } });
    Capture capture;
    capture.StartCapture(true);
    // One period of the tone, once a fragment has arrived.
    std::vector<float> out;
    float              peak = 0.0f;
    // Polls for up to about five seconds and stops at the first non-zero sample.
    for(int i = 0; i < 500 && peak == 0.0f; i++)
    {
        Clock::SleepMs(10);
        // At 44100 Hz a 441 Hz tone repeats after 100 samples, so any 100 in a row from the tone
        // contain its peak of 0.5.
        capture.ReadLatestSamples(out, 100);
        for(float x : out)
        {
            peak = std::max(peak, std::fabs(x));
        }
    }
    EXPECT_EQ(capture.SampleRate(), 44100);
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    capture.StopCapture();
}
}
