#pragma once

// Spectrum of one analysis frame of the music engine.
class KervaniMusicSpectrum
{
public:
    KervaniMusicSpectrum();
    ~KervaniMusicSpectrum();
};
