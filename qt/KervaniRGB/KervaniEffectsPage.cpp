/*
 * Sets up the page with an empty vertical layout, stores music options and reports the end of
 * music through signals.
 */
#include "KervaniEffectsPage.h"

#include <QVBoxLayout>

KervaniEffectsPage::KervaniEffectsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("effectsPage"));
    new QVBoxLayout(this);
}

void KervaniEffectsPage::StopMusic(bool restore)
{
    if(!music_running)
    {
        return;
    }
    // Cleared before the signals go out, so a directly connected slot already sees
    // IsMusicRunning() return false.
    music_running = false;
    emit MusicStateChanged(false);
    emit MusicStopped();
}

void KervaniEffectsPage::LoadMusicOptions(const KervaniMusicOptions& value)
{
    options = value;
}

void KervaniEffectsPage::MarkMusicDirty()
{
}

void KervaniEffectsPage::SetMusicDeviceOutput(bool enabled)
{
}

void KervaniEffectsPage::SetControllers(const std::vector<RGBController*>& controllers)
{
}

void KervaniEffectsPage::SetActiveDevices(const std::vector<RGBController*>& controllers)
{
}
