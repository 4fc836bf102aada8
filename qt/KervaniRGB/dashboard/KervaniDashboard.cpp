#include "KervaniDashboard.h"

#include <QHBoxLayout>
#include <QTimer>

KervaniDashboard::KervaniDashboard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard"));
    selection_timer = new QTimer(this);
    selection_timer->setSingleShot(true);
    selection_timer->setInterval(260);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);
    layout->addWidget(BuildDeviceRail(), 0);
    layout->addWidget(BuildCenterPanel(), 1);
    layout->addWidget(BuildSidePanel(), 0);
    SetDeviceList({});
}

KervaniDashboard::~KervaniDashboard() = default;

QWidget* KervaniDashboard::BuildCenterPanel()
{
    return new QWidget(this);
}

QWidget* KervaniDashboard::BuildSidePanel()
{
    return new QWidget(this);
}

void KervaniDashboard::SetGroupPower(int id, bool enabled)
{
}

void KervaniDashboard::SetDevicePowerInRail(RGBController* controller, bool enabled)
{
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
