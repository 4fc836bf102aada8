#include "KervaniMusicEngine.h"

#include <QTimer>

#include "KervaniMusicAnalysis.h"
#include "KervaniMusicCapture.h"

std::vector<QColor> MusicPresetColors(const QString&)
{
    return {};
}

KervaniMusicEngine::KervaniMusicEngine(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<KervaniMusicOptions>();
    capture    = new Capture(this);
    tick_timer = new QTimer(this);
    tick_timer->setInterval(TICK_INTERVAL_MS);
    connect(tick_timer, &QTimer::timeout, this, &KervaniMusicEngine::Tick);
}

KervaniMusicEngine::~KervaniMusicEngine() = default;

bool KervaniMusicEngine::Start(const std::vector<RGBController*>&, const KervaniMusicOptions& new_options)
{
    options = new_options;
    emit RunningChanged(false);
    return false;
}

void KervaniMusicEngine::Stop()
{
    emit RunningChanged(false);
}

bool KervaniMusicEngine::AddOrUpdateTarget(RGBController*, const KervaniMusicOptions&)
{
    return false;
}

bool KervaniMusicEngine::AddTarget(RGBController*, const KervaniMusicOptions&)
{
    return false;
}

bool KervaniMusicEngine::UpdateTarget(RGBController*, const KervaniMusicOptions&)
{
    return false;
}

void KervaniMusicEngine::RemoveTargets(const std::vector<RGBController*>&)
{
}

KervaniMusicOptions KervaniMusicEngine::TargetOptions(RGBController*) const
{
    return KervaniMusicOptions();
}

bool KervaniMusicEngine::HasTarget(RGBController*) const
{
    return false;
}

void KervaniMusicEngine::Tick()
{
}

void KervaniMusicEngine::StopInternal(bool)
{
}

void KervaniMusicEngine::StartCaptureFor(const QString&)
{
}

void KervaniMusicEngine::SetStatus(const char*)
{
}

void KervaniMusicEngine::LogStopRequested()
{
}
