#include "KervaniMusicAnalysis.h"

#include "KervaniMusicEngine.h"

KervaniMusicSpectrum::KervaniMusicSpectrum() = default;
KervaniMusicSpectrum::~KervaniMusicSpectrum() = default;

void KervaniMusicEngine::AnalyzeAudio()
{
}
