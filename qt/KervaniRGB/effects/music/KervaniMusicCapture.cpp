#include "KervaniMusicCapture.h"

KervaniMusicEngine::Capture::Capture(QObject* parent) : QThread(parent), ring(RING_SIZE, 0.0f)
{
}

KervaniMusicEngine::Capture::~Capture() = default;

bool KervaniMusicEngine::Capture::StartCapture(bool)
{
    return true;
}

bool KervaniMusicEngine::Capture::StopCapture()
{
    return capturing.exchange(false);
}

void KervaniMusicEngine::Capture::PushSamples(const float*, std::size_t)
{
}

void KervaniMusicEngine::Capture::ReadLatestSamples(std::vector<float>& out, std::size_t n)
{
    out.assign(n, 0.0f);
}

void KervaniMusicEngine::Capture::run()
{
}

void KervaniMusicEngine::Capture::Interrupt()
{
}

bool KervaniMusicEngine::Capture::WaitForEnd(int)
{
    return true;
}
