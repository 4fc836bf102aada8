/*
 * Checks the music analysis at two levels. The first tests feed generated sine windows to the
 * spectrum and pitch functions and compare bins, notes, band energies and the beat limit. The
 * later ones push samples into the capture of an engine and call AnalyzeAudio by hand, so each
 * call is one analysis frame and no timing is involved. The last test moves a manual clock to
 * check when silent system sound makes the engine open its capture again.
 */
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "LogRecorder.h"
#include "MusicEngineFixture.h"
#include "qt/KervaniRGB/effects/music/KervaniMusicAnalysis.h"

namespace
{
// Fills exactly one transform window, starting at phase zero. Pushing the result therefore gives
// an analysis a full window of a single tone.
std::vector<float> Tone(double frequency, double amplitude, int rate = 48000)
{
    std::vector<float> out(KervaniMusicSpectrum::SIZE);
    for(std::size_t i = 0; i < out.size(); i++)
    {
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    }
    return out;
}

TEST(MusicAnalysis, TonesGiveTheirBinNoteAndDegree)
{
    int lo = 0;
    int hi = 0;
    MusicPitchRange(48000, lo, hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 51);

    struct Case
    {
        double frequency;
        int    bin;
        int    midi;
        int    degree;
        float  target;
    };
    const Case cases[] = {
        { 440.0,  19, 69, 5, 0.766f }, // A4
        { 523.25, 22, 72, 7, 1.0f },   // C5
        { 261.63, 11, 60, 0, 0.18f },  // C4
    };
    KervaniMusicSpectrum spectrum;
    for(const Case& c : cases)
    {
        std::vector<float> samples = Tone(c.frequency, 0.5);
        spectrum.Transform(samples.data());
        float peak = 0.0f;
        int   bin  = spectrum.PeakBin(lo, hi, peak);
        EXPECT_EQ(bin, c.bin) << c.frequency;
        KervaniMusicPitch pitch = MusicPitchOfBin(bin, 48000);
        EXPECT_EQ(pitch.midi, c.midi) << c.frequency;
        EXPECT_EQ(pitch.degree, c.degree) << c.frequency;
        EXPECT_NEAR(pitch.target, c.target, 0.001f) << c.frequency;
    }
}

TEST(MusicAnalysis, BandsStayInsideTheSpectrum)
{
    KervaniMusicSpectrum spectrum;
    std::vector<float>   samples = Tone(1000.0, 0.5);
    spectrum.Transform(samples.data());
    // A rate so low that the band edges pass the last bin still reads bins 1..1023.
    for(int rate : { 1, 48, 8000, 48000, 192000 })
    {
        // At rate 1 a bin is 1/2048 Hz wide, so the 35 Hz edge of band 0 already lies near bin
        // 71680 and has to be pulled back inside the spectrum.
        for(int k = 0; k < 32; k++)
        {
            float f1 = 0.0f;
            float f2 = 0.0f;
            MusicBandEdges(k, rate, f1, f2);
            EXPECT_GE(spectrum.BandEnergy(f1, f2, rate), 0.0f);
        }
    }
    float f1 = 0.0f;
    float f2 = 0.0f;
    MusicBandEdges(0, 48000, f1, f2);
    EXPECT_FLOAT_EQ(f1, 35.0f);
    MusicBandEdges(31, 48000, f1, f2);
    EXPECT_NEAR(f2, 16000.0f, 1.0f);
}

TEST(MusicAnalysis, BandEnergiesFollowTheRate)
{
    // One spectrum serves all the rates below without a new transform. Going back to 48000 after
    // 44100 shows that bins kept for a rate are replaced in both directions.
    KervaniMusicSpectrum spectrum;
    std::vector<float>   samples = Tone(1000.0, 0.5);
    spectrum.Transform(samples.data());
    // The bins kept for one rate are not used for the next.
    for(int rate : { 48000, 44100, 48000, 8000 })
    {
        std::array<float, KervaniMusicSpectrum::BANDS> energies{};
        spectrum.BandEnergies(rate, energies);
        for(int k = 0; k < KervaniMusicSpectrum::BANDS; k++)
        {
            float f1 = 0.0f;
            float f2 = 0.0f;
            MusicBandEdges(k, rate, f1, f2);
            // Compared exactly, without a tolerance: the batch call must give the same result as
            // asking for the band alone.
            EXPECT_EQ(energies[static_cast<std::size_t>(k)], spectrum.BandEnergy(f1, f2, rate)) << rate << " band " << k;
        }
    }
}

// For an average of 0.2 the limit lies between 0.24 and 0.25. With an average of zero a small
// value such as 0.021 is enough, so a beat can follow silence.
TEST(MusicAnalysis, BeatThreshold)
{
    EXPECT_TRUE(IsBassBeat(0.25f, 0.2f));
    EXPECT_FALSE(IsBassBeat(0.24f, 0.2f));
    EXPECT_TRUE(IsBassBeat(0.021f, 0.0f));
}

using MusicAnalysisEngine = MusicEngineFixture;

TEST_F(MusicAnalysisEngine, ANoteChangesOnItsFourthStableFrame)
{
    // Plays one frame: it replaces the window with a pure tone, analyses it once and returns the
    // note then held.
    auto play = [this](double frequency) {
        std::vector<float> samples = Tone(frequency, 0.5);
        Capture().PushSamples(samples.data(), samples.size());
        engine->AnalyzeAudio();
        return engine->Note();
    };
    std::vector<int> seen;
    for(int i = 0; i < 4; i++)
    {
        seen.push_back(play(440.0));
    }
    for(int i = 0; i < 4; i++)
    {
        seen.push_back(play(523.25));
    }
    // The first note appears on the fourth frame. After the change of tone the old note is held
    // for three more frames and gives way on the fourth.
    EXPECT_EQ(seen, (std::vector<int>{ -1, -1, -1, 5, 5, 5, 5, 7 }));
    // The engine reports the note on each of these frames, including those where it did not
    // change.
    EXPECT_EQ(notes, seen);
    EXPECT_GT(engine->PitchBrightness(), 0.8f);

    // Silence keeps the note while the brightness decays.
    std::vector<float> silence(KervaniMusicSpectrum::SIZE, 0.0f);
    Capture().PushSamples(silence.data(), silence.size());
    engine->AnalyzeAudio();
    EXPECT_EQ(engine->Note(), 7);
    EXPECT_LT(engine->PitchBrightness(), 0.8f);
}

TEST_F(MusicAnalysisEngine, ABassBurstAfterSilenceIsOneBeat)
{
    // Silence first, so the running bass level is low when the burst arrives and the burst counts
    // as a rise.
    std::vector<float> silence(KervaniMusicSpectrum::SIZE, 0.0f);
    Capture().PushSamples(silence.data(), silence.size());
    engine->AnalyzeAudio();
    EXPECT_TRUE(beats.empty());

    std::vector<float> bass = Tone(80.0, 0.8);
    Capture().PushSamples(bass.data(), bass.size());
    engine->AnalyzeAudio();
    EXPECT_EQ(beats, std::vector<int>{ 1 });
    EXPECT_FLOAT_EQ(engine->BeatFlash(), 1.0f);
    // The same bass again is no rise.
    engine->AnalyzeAudio();
    EXPECT_EQ(beats, std::vector<int>{ 1 });
}

TEST_F(MusicAnalysisEngine, SilenceRestartsSystemSoundOnlyAndBoundedly)
{
    // The manual clock is set before the start, so the engine measures silence in test time from
    // the beginning.
    ManualClock& manual = UseManualClock();
    RecordingDevice* strip = Device("Strip");
    audio.PlaySilence();
    LogRecorder log;

    struct Step
    {
        long long advance_ms;
        int       restarts;
    };
    // 15 s of silence, then at most one restart a minute, three in all.
    const Step steps[] = {
        { 14999, 0 }, { 1, 1 }, { 59999, 1 }, { 1, 2 }, { 60000, 3 }, { 60000, 3 }, { 600000, 3 },
    };
    KervaniMusicOptions system;
    ASSERT_TRUE(engine->Start({ strip }, system));
    ASSERT_TRUE(WaitCapturing(1));
    for(const Step& step : steps)
    {
        manual.Advance(std::chrono::milliseconds(step.advance_ms));
        engine->AnalyzeAudio();
        EXPECT_EQ(engine->RestartCount(), step.restarts) << step.advance_ms;
        // Waits for the first capture plus one for each restart, so the clock does not move on
        // while a new capture is still opening.
        ASSERT_TRUE(WaitCapturing(static_cast<std::size_t>(1 + engine->RestartCount())));
    }
    // Four entries, one for the start and three for the restarts, all opened as loopback.
    EXPECT_EQ(audio.OpenLoopbacks(), std::vector<bool>(4, true));
    EXPECT_EQ(log.Count(LL_WARNING, "restarting capture"), 3u);

    KervaniMusicOptions mic;
    mic.source = "mic";
    ASSERT_TRUE(engine->Start({ strip }, mic));
    // The fixture counts captures across starts: four from before and the microphone makes five.
    // RestartCount, in contrast, begins again at zero.
    ASSERT_TRUE(WaitCapturing(5));
    // Five minutes is far beyond the 15 s limit, yet a silent microphone must not be reopened.
    manual.Advance(std::chrono::minutes(5));
    engine->AnalyzeAudio();
    EXPECT_EQ(engine->RestartCount(), 0);
    engine->Stop();
    EXPECT_EQ(audio.Made(), 5);
}
}
