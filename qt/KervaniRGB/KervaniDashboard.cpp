/*
 * Builds the page with an empty vertical layout and holds the three values pushed in from outside:
 * the theme flag, the MCU state and a copy of the music options. The setters for them only store;
 * they emit no signal, so calling one from a slot cannot start a loop.
 */
#include "KervaniDashboard.h"

#include <QVBoxLayout>

KervaniDashboard::KervaniDashboard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard"));
    // Passing the page installs the layout on it, and the page then owns and deletes it.
    new QVBoxLayout(this);
}

void KervaniDashboard::ApplyThemeStyles(bool light)
{
    light_theme = light;
}

void KervaniDashboard::SetMcuState(int state)
{
    mcu_state = state;
}

void KervaniDashboard::SetMusicOptions(const KervaniMusicOptions& options)
{
    music_options = options;
}

void KervaniDashboard::UpdateMusicUiState(bool running)
{
}

void KervaniDashboard::SetMusicLevel(int percent)
{
}

void KervaniDashboard::SetMusicBeat(int beat_index)
{
}

void KervaniDashboard::SetMusicPitch(int note, int brightness)
{
}

void KervaniDashboard::SetMusicStatus(const QString& status)
{
}

void KervaniDashboard::SetMusicHintText(const QString& text)
{
}

QString KervaniDashboard::SyncedTargetText() const
{
    return QString();
}

void KervaniDashboard::RefreshMusicPanel()
{
}

void KervaniDashboard::SetLedGroupMusic(bool enabled)
{
}

void KervaniDashboard::ToggleScreenEffect()
{
}

void KervaniDashboard::SetGroupOutputEnabled(bool enabled)
{
}

void KervaniDashboard::SetAllControllers(const std::vector<RGBController*>& controllers)
{
}

void KervaniDashboard::SetActiveControllers(const std::vector<RGBController*>& controllers)
{
}
