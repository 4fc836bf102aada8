/*
 * Turns the newest captured samples into what the lights react to: loudness, a note with its
 * brightness, 32 normalised band levels and bass beats. The spectrum class windows and transforms
 * a frame, and its peak and band queries then read the stored magnitudes, so Transform has to run
 * first. The free functions hold the pure arithmetic for notes, band edges and beats. AnalyzeAudio
 * ties them together once per tick and leaves its results in engine members that the rest of the
 * tick uses. It also reopens a system-sound capture that has gone silent.
 */
#include "KervaniMusicAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Clock.h"
#include "KervaniMusicCapture.h"
#include "KervaniMusicEngine.h"
#include "LogManager.h"

namespace
{
constexpr float     SOUND_RMS           = 0.0005f;
// Three times SOUND_RMS: quiet sound can keep the silence watchdog calm and still be too weak for
// a note.
constexpr float     PITCH_RMS           = 0.0015f;
constexpr float     PITCH_MAGNITUDE     = 0.02f;
constexpr long long SILENCE_RESTART_MS  = 15000;
constexpr long long RESTART_INTERVAL_MS = 60000;
constexpr int       MAX_SILENCE_RESTART = 3;

// Scale degree of each pitch class, C first.
constexpr int DEGREE_OF_CLASS[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
}

// The transform works in place, with the same buffer as input and output. The window is zero at
// both ends, which reduces leakage between bins.
KervaniMusicSpectrum::KervaniMusicSpectrum() : window(SIZE)
{
    buffer = fftwf_alloc_complex(SIZE);
    plan   = fftwf_plan_dft_1d(SIZE, buffer, buffer, FFTW_FORWARD, FFTW_ESTIMATE);
    for(int i = 0; i < SIZE; i++)
    {
        window[static_cast<std::size_t>(i)] =
            0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(SIZE - 1));
    }
}

KervaniMusicSpectrum::~KervaniMusicSpectrum()
{
    // The plan refers to the buffer, so it goes first.
    fftwf_destroy_plan(plan);
    fftwf_free(buffer);
}

void KervaniMusicSpectrum::Transform(const float* samples)
{
    for(int i = 0; i < SIZE; i++)
    {
        buffer[i][0] = window[static_cast<std::size_t>(i)] * samples[i];
        buffer[i][1] = 0.0f;
    }
    fftwf_execute(plan);
    for(int k = 0; k < BINS; k++)
    {
        // Magnitudes are copied out because the next call overwrites the buffer.
        magnitude[static_cast<std::size_t>(k)] = std::sqrt(buffer[k][0] * buffer[k][0] + buffer[k][1] * buffer[k][1]);
    }
}

// Limits outside the spectrum are clipped, and an empty range gives -1 with a peak of 0.
int KervaniMusicSpectrum::PeakBin(int lo, int hi, float& peak) const
{
    int best = -1;
    peak     = 0.0f;
    for(int k = std::max(lo, 0); k <= std::min(hi, BINS - 1); k++)
    {
        if(Magnitude(k) > peak)
        {
            peak = Magnitude(k);
            best = k;
        }
    }
    return best;
}

KervaniMusicSpectrum::Bins KervaniMusicSpectrum::BinsOf(float f1, float f2, int rate)
{
    // The rate comes from the sound server: every bin stays inside 1..1023.
    float scale = static_cast<float>(SIZE) / static_cast<float>(std::max(rate, 1));
    Bins  bins;
    bins.lo = std::clamp(static_cast<int>(std::floor(f1 * scale)), 1, BINS - 1);
    // A band narrower than one bin still gets one. At 48000 Hz a bin is about 23.4 Hz wide, so
    // band 0 (35 to 42 Hz) is bin 1 alone.
    bins.hi = std::max(bins.lo, std::min(BINS - 1, static_cast<int>(std::floor(f2 * scale))));
    return bins;
}

float KervaniMusicSpectrum::MeanOf(Bins bins) const
{
    float sum = 0.0f;
    for(int k = bins.lo; k <= bins.hi; k++)
    {
        sum += Magnitude(k);
    }
    // A full-scale sine centred on a bin peaks near 512 under this window (2048 / 4), so the
    // division brings that bin to about 1.
    return sum / static_cast<float>(bins.hi - bins.lo + 1) / 512.0f;
}

float KervaniMusicSpectrum::BandEnergy(float f1, float f2, int rate) const
{
    return MeanOf(BinsOf(f1, f2, rate));
}

void KervaniMusicSpectrum::BandEnergies(int rate, std::array<float, BANDS>& out)
{
    if(rate != bands_rate)
    {
        for(int k = 0; k < BANDS; k++)
        {
            float f1 = 0.0f;
            float f2 = 0.0f;
            MusicBandEdges(k, rate, f1, f2);
            band_bins[static_cast<std::size_t>(k)] = BinsOf(f1, f2, rate);
        }
        bands_rate = rate;
    }
    for(std::size_t k = 0; k < out.size(); k++)
    {
        out[k] = MeanOf(band_bins[k]);
    }
}

void MusicPitchRange(int rate, int& lo, int& hi)
{
    rate = std::max(rate, 1);
    // The constants are 65 * 2048 and 1200 * 2048. At 48000 Hz the range is bins 2 to 51.
    lo   = std::max(1, 133120 / rate);
    hi   = std::min(1023, 2457600 / rate);
}

KervaniMusicPitch MusicPitchOfBin(int bin, int rate)
{
    KervaniMusicPitch p;
    p.frequency = static_cast<float>(bin) * static_cast<float>(rate) / static_cast<float>(KervaniMusicSpectrum::SIZE);
    p.midi      = static_cast<int>(std::lround(12.0f * std::log2(p.frequency / 440.0f) + 69.0f));
    int pitch_class = ((p.midi % 12) + 12) % 12;
    p.degree        = DEGREE_OF_CLASS[pitch_class];
    // From MIDI note 72 up, degree 0 becomes the top step 7, so its target is 1.0 instead of 0.18.
    if(p.degree == 0 && p.midi >= 72)
    {
        p.degree = 7;
    }
    p.target = static_cast<float>(p.degree) / 7.0f * 0.82f + 0.18f;
    return p;
}

// The upper edge of band k is the lower edge of band k + 1. The last band ends at 16 kHz, or at
// half the rate if that is lower.
void MusicBandEdges(int k, int rate, float& f1, float& f2)
{
    float ratio = std::min(static_cast<float>(rate) / 2.0f, 16000.0f) / 35.0f;
    f1          = 35.0f * std::pow(ratio, static_cast<float>(k) / 32.0f);
    f2          = 35.0f * std::pow(ratio, static_cast<float>(k + 1) / 32.0f);
}

bool IsBassBeat(float bass, float previous_bass)
{
    // The fixed 0.02 keeps tiny changes near silence from counting. After a bass of 0.5 the next
    // frame must exceed 0.59.
    return bass > previous_bass * 1.14f + 0.02f;
}

void KervaniMusicEngine::AnalyzeAudio()
{
    capture->ReadLatestSamples(samples, FRAME_SIZE);
    float sum = 0.0f;
    for(float x : samples)
    {
        sum += x * x;
    }
    rms = std::sqrt(sum / static_cast<float>(std::max<std::size_t>(samples.size(), 1)));

    // Silence watchdog: a system-sound stream that stays silent is reopened.
    long long now = NowMs();
    if(rms >= SOUND_RMS)
    {
        last_sound_ms = now;
    }
    else if(running && !IsMic(options.source) && now - last_sound_ms >= SILENCE_RESTART_MS &&
            restart_count < MAX_SILENCE_RESTART &&
            (last_restart_ms == 0 || now - last_restart_ms >= RESTART_INTERVAL_MS))
    {
        last_restart_ms = now;
        restart_count++;
        LOG_WARNING("[KervaniMusic] audio capture silent for %lldms; restarting capture (%d/3)", now - last_sound_ms,
                    restart_count);
        // StartCapture does nothing while the thread runs, so the stop must come first.
        capture->StopCapture();
        StartCaptureFor(options.source);
    }

    spectrum->Transform(samples.data());
    const int rate = capture->SampleRate();

    // Pitch.
    int lo = 0;
    int hi = 0;
    MusicPitchRange(rate, lo, hi);
    float peak   = 0.0f;
    int   bin    = spectrum->PeakBin(lo, hi, peak);
    float target = 0.0f;
    if(bin >= 1 && rms >= PITCH_RMS && peak > PITCH_MAGNITUDE)
    {
        KervaniMusicPitch pitch = MusicPitchOfBin(bin, rate);
        target                  = pitch.target;
        if(pitch.degree == note_candidate)
        {
            stable_count++;
            // The first sighting sets the count to 0, so a new degree has to hold for four frames
            // in a row before it becomes the note.
            if(stable_count >= 3 && pitch.degree != note)
            {
                note = pitch.degree;
                LOG_INFO("[MusicVerify] pitch: note=%d brightness=%d freq=%.1f", note, static_cast<int>(target * 100.0f),
                         static_cast<double>(pitch.frequency));
            }
        }
        else
        {
            note_candidate = pitch.degree;
            stable_count   = 0;
        }
    }
    else
    {
        // Without a clear pitch the candidate is dropped but the last note stays. The brightness
        // fades towards 0 instead.
        note_candidate = -1;
        stable_count   = 0;
    }
    pitch_brightness += (target - pitch_brightness) * 0.35f;
    emit PitchChanged(note, static_cast<int>(pitch_brightness * 100.0f));

    // Bands, normalised by a slowly decaying peak.
    std::array<float, BAND_COUNT> raw{};
    spectrum->BandEnergies(rate, raw);
    const float largest = std::max(0.0f, *std::max_element(raw.begin(), raw.end()));
    band_peak  = std::max(band_peak * 0.999f, largest);
    // The floor prevents division by zero and keeps faint noise from being stretched to full
    // level.
    float norm = std::max(band_peak, 0.02f);
    for(std::size_t k = 0; k < bands.size(); k++)
    {
        bands[k] = std::clamp(raw[k] / norm, 0.0f, 1.0f);
    }

    // Beat on the bass bands.
    float bass = 0.0f;
    // With a top edge of 16 kHz these eight bands reach from 35 Hz to about 162 Hz.
    for(std::size_t k = 0; k < 8; k++)
    {
        bass += bands[k];
    }
    bass /= 8.0f;
    if(IsBassBeat(bass, previous_bass))
    {
        beat_flash = 1.0f;
        beat_index++;
        emit BeatChanged(beat_index);
        LOG_INFO("[MusicVerify] beat: index=%d bass=%.3f", beat_index, static_cast<double>(bass));
    }
    // The next comparison uses the unsmoothed bass, since smoothing would flatten the jump that
    // marks a beat.
    previous_bass = bass;
    smoothed_bass += (bass - smoothed_bass) * 0.35f;
}
