#pragma once

#include <array>
#include <vector>

#include <fftw3.h>

// Spectrum of one 2048-sample analysis frame: Hann window, one complex
// forward transform in single precision, magnitudes of bins 0..1023. The plan
// is made once on the thread that constructs the object (FFTW's planner is
// not thread-safe) over buffers the object owns.
class KervaniMusicSpectrum
{
public:
    static constexpr int SIZE = 2048;
    static constexpr int BINS = SIZE / 2;
    static constexpr int BANDS = 32;

    KervaniMusicSpectrum();
    ~KervaniMusicSpectrum();
    KervaniMusicSpectrum(const KervaniMusicSpectrum&)            = delete;
    KervaniMusicSpectrum& operator=(const KervaniMusicSpectrum&) = delete;

    // `samples` holds SIZE values.
    void  Transform(const float* samples);
    float Magnitude(int bin) const { return magnitude[static_cast<std::size_t>(bin)]; }
    // The strongest bin in lo..hi (a later bin wins only when strictly
    // stronger); -1 when none is above 0.
    int   PeakBin(int lo, int hi, float& peak) const;
    // Mean magnitude of the bins f1..f2 Hz stand in, divided by 512.
    float BandEnergy(float f1, float f2, int rate) const;
    // The raw energies of the 32 bands (MusicBandEdges) at `rate`. The bins
    // of each band are worked out again only when the rate changes.
    void  BandEnergies(int rate, std::array<float, BANDS>& out);

private:
    struct Bins
    {
        int lo = 1;
        int hi = 1;
    };
    static Bins BinsOf(float f1, float f2, int rate);
    float       MeanOf(Bins bins) const;

    fftwf_complex*           buffer = nullptr;
    fftwf_plan               plan   = nullptr;
    std::vector<float>       window;
    std::array<float, BINS>  magnitude{};
    int                      bands_rate = 0; // none worked out yet
    std::array<Bins, BANDS>  band_bins{};
};

// The pitch search range in bins (65 Hz to 1200 Hz); lo > hi when the rate
// leaves none.
void MusicPitchRange(int rate, int& lo, int& hi);

// The note a spectrum peak stands for: its frequency, MIDI note, scale
// degree 0..7 and brightness target.
struct KervaniMusicPitch
{
    float frequency = 0.0f;
    int   midi      = 0;
    int   degree    = 0;
    float target    = 0.0f;
};
KervaniMusicPitch MusicPitchOfBin(int bin, int rate);

// Lower and upper edge in Hz of band k of 32, logarithmic from 35 Hz.
void MusicBandEdges(int k, int rate, float& f1, float& f2);

// Whether the bass of a frame rose enough over the previous one to be a beat.
bool IsBassBeat(float bass, float previous_bass);
