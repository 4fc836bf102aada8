#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class QMenu;
class QTimer;

// The notification-area icon with its menu and balloon messages. It only turns
// clicks into signals.
class KervaniTray : public QObject
{
    Q_OBJECT
public:
    explicit KervaniTray(QObject* parent = nullptr);
    ~KervaniTray() override;

    void Show();
    void Hide();
    void ShowMessage(const QString& title, const QString& message, int duration_ms);

    QSystemTrayIcon* Icon() const { return icon; }
    QMenu*           Menu() const { return menu; }

signals:
    void ShowRequested();
    void DetectRequested();
    void LightsOffRequested();
    void QuitRequested();

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon* icon = nullptr;
    QMenu*           menu = nullptr;
};
