#include "KervaniWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "AtomicFile.h"
#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniDevicePage.h"
#include "KervaniEffectsPage.h"
#include "KervaniJson.h"
#include "KervaniSettingsDialog.h"
#include "KervaniTray.h"
#include "KervaniUpdateChecker.h"
#include "LogManager.h"

void KervaniWindow::OnZoneSizesChanged()
{
    for(const auto& [location, sizes] : device_page->ZoneSizes())
    {
        zone_sizes[location] = sizes;
    }
    if(device_summary != nullptr)
    {
        device_summary->setText(DeviceSummaryText());
    }
    SaveSettings();
}

void KervaniWindow::OnMusicStopped()
{
    music_enabled = false;
}
