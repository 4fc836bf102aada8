/*
 * Puts an icon in the notification area and turns its menu entries and clicks into signals,
 * leaving the actions to whoever is connected. The constructor builds icon and menu without
 * showing the icon; it appears on Show() or when the delayed re-registration runs.
 */
#include "KervaniTray.h"

#include <QIcon>
#include <QMenu>
#include <QTimer>

#include "LogManager.h"

namespace
{
const int TRAY_REREGISTER_DELAY_MS = 1200;
}

KervaniTray::KervaniTray(QObject* parent) : QObject(parent)
{
    // A QIcon made from a missing resource is null, which selects the .png instead; the log line
    // tells whether that one failed too.
    QIcon image(QStringLiteral(":/kervani/icon.ico"));
    if(image.isNull())
    {
        image = QIcon(QStringLiteral(":/kervani/icon.png"));
    }
    LOG_INFO("[Kervani] tray available=%d icon_null=%d", QSystemTrayIcon::isSystemTrayAvailable() ? 1 : 0,
             image.isNull() ? 1 : 0);

    icon = new QSystemTrayIcon(image, this);
    icon->setToolTip(tr("KervaniRGB"));

    // No parent is given and QSystemTrayIcon does not take ownership of its context menu, so the
    // destructor has to delete it.
    menu = new QMenu();
    menu->setObjectName(QStringLiteral("trayMenu"));
    menu->setStyleSheet(QStringLiteral(
        "QMenu#trayMenu { background:#140D20; border:1px solid #3A2450; color:#F4EEFF; padding:6px; }"
        "QMenu#trayMenu::item { padding:7px 28px 7px 14px; border-radius:6px; }"
        "QMenu#trayMenu::item:selected { background:#2B1740; color:#FFFFFF; }"
        "QMenu#trayMenu::separator { height:1px; background:#3A2450; margin:5px 8px; }"));
    QAction* show   = menu->addAction(tr("显示主界面"));
    QAction* detect = menu->addAction(tr("重新扫描设备"));
    menu->addSeparator();
    QAction* quit = menu->addAction(tr("退出"));
    connect(show, &QAction::triggered, this, &KervaniTray::ShowRequested);
    connect(detect, &QAction::triggered, this, &KervaniTray::DetectRequested);
    connect(quit, &QAction::triggered, this, &KervaniTray::QuitRequested);
    icon->setContextMenu(menu);

    connect(icon, &QSystemTrayIcon::activated, this, &KervaniTray::OnActivated);

    // Registers the icon again once the desktop's tray host has settled after login.
    QTimer::singleShot(TRAY_REREGISTER_DELAY_MS, this, [this]() {
        if(icon == nullptr)
        {
            return;
        }
        icon->hide();
        icon->show();
        LOG_INFO("[Kervani] tray re-registered visible=%d", icon->isVisible() ? 1 : 0);
    });
}

KervaniTray::~KervaniTray()
{
    // The icon is a child of this object and outlives this body, so it must let go of the menu
    // before the menu is deleted.
    if(icon != nullptr)
    {
        icon->hide();
        icon->setContextMenu(nullptr);
    }
    delete menu;
}

void KervaniTray::Show()
{
    icon->show();
    LOG_INFO("[Kervani] tray visible=%d", icon->isVisible() ? 1 : 0);
}

void KervaniTray::Hide()
{
    icon->hide();
}

void KervaniTray::ShowMessage(const QString& title, const QString& message, int duration_ms)
{
    if(!QSystemTrayIcon::supportsMessages())
    {
        return;
    }
    icon->showMessage(title, message, QSystemTrayIcon::Information, duration_ms);
}

void KervaniTray::OnActivated(QSystemTrayIcon::ActivationReason reason)
{
    // One double click may deliver Trigger as well as DoubleClick, so receivers of ShowRequested
    // must tolerate repeats. Other reasons, such as the context menu, are ignored.
    if(reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
    {
        emit ShowRequested();
    }
}
