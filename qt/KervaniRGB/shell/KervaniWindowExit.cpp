#include "KervaniWindow.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QSizeGrip>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

#include "Clock.h"
#include "Controllers/KERVANIInternalUSBV2Controller/RGBController_KERVANIInternalUSBV2.h"
#include "hid/HidShutdown.h"
#include "KervaniBridge.h"
#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniDevicePage.h"
#include "KervaniEffectRouter.h"
#include "KervaniEffectsPage.h"
#include "KervaniTray.h"
#include "LogManager.h"

namespace
{

// The exit sequence runs once per process, whichever way out reaches it first.
std::atomic<bool> exit_sequence_done{false};

const int EXIT_SETTLE_MS       = 300;
const int EXIT_BLACK_FRAME_MS  = 150;
const int EXIT_RELEASE_MS      = 300;
const int SESSION_BACKSTOP_MS  = 2500;
// A card that does not close still lets the session end go on after this many tries.
const int SESSION_END_DEFERRALS_MAX = 50;

const QColor OPAQUE_BLACK(0, 0, 0, 255);

RGBController_KERVANIInternalUSBV2* AsSecondVersion(RGBController* controller)
{
    return dynamic_cast<RGBController_KERVANIInternalUSBV2*>(controller);
}

} // namespace

bool KervaniWindow::IsTrayAvailable() const
{
    return services.tray_available ? services.tray_available() : QSystemTrayIcon::isSystemTrayAvailable();
}

void KervaniWindow::LightsOff()
{
    bool music_running = effects_page != nullptr && effects_page->IsMusicRunning();
    LOG_INFO("[Kervani] lights off requested; music_running=%d", music_running ? 1 : 0);
    // The router's software frames would light the devices again after the black.
    KervaniEffectRouter::Instance()->StopAll();
    if(music_running)
    {
        LOG_INFO("[Kervani] StopMusic caller #9 line-context");
        effects_page->StopMusic(false);
    }
    if(dashboard != nullptr)
    {
        StopVideoSession();
    }
    for(RGBController* controller : visible_controllers)
    {
        if(controller == nullptr)
        {
            continue;
        }
        bool        applied = ApplyEffectByName(controller, QStringLiteral("Off"), OPAQUE_BLACK, 0, 0, 1, {});
        std::size_t count   = controller->GetLEDCount();
        std::vector<rgb_color> black(count, ToRGBColor(0, 0, 0));
        if(!(applied && EnsureDirectMode(controller) && controller->TrySetColors(black)))
        {
            for(std::size_t i = 0; i < count; i++)
            {
                controller->SetColor(static_cast<uint32_t>(i), ToRGBColor(0, 0, 0));
            }
        }
        controller->UpdateLEDs();
        LOG_INFO("[Kervani] lights off applied: %s applied=%d leds=%u", controller->GetName().c_str(), applied ? 1 : 0,
                 static_cast<unsigned int>(count));
    }
    last_effect = QStringLiteral("Off");
    last_color  = OPAQUE_BLACK;
    last_colors.clear();
    if(device_page != nullptr)
    {
        device_page->UpdateStatusLabel();
    }
    if(dashboard != nullptr)
    {
        dashboard->SetCurrentEffect(QStringLiteral("Off"), OPAQUE_BLACK, 0, 0, last_direction, {});
    }
    if(effects_page != nullptr)
    {
        effects_page->ShowEffect(0, last_color, last_brightness, last_speed, last_direction, {}, last_interval);
    }
    SaveSettings();
    ShowStatus(tr("已关闭所有灯光"));
}

void KervaniWindow::PrepareExit(bool session_end_request)
{
    (void)session_end_request;
    if(exit_sequence_done.exchange(true))
    {
        return;
    }
    // Whichever way out got here, the window is on its way out: no timer, router
    // frame or page takes the devices again, and the settings are on disk before
    // the first wait.
    quitting = true;
    if(services.exit_begins)
    {
        services.exit_begins();
    }
    StopDeviceTimers();
    KervaniEffectRouter::Instance()->StopAll();
    SaveSettings();
    std::string entry = services.auto_start ? services.auto_start->EntryText() : std::string();
    LOG_INFO("[Settings] exit auto_start=%d start_minimized=%d registry=%s", auto_start ? 1 : 0,
             start_minimized ? 1 : 0, entry.c_str());
    if(effects_page != nullptr && effects_page->IsMusicRunning())
    {
        LOG_INFO("[Kervani] exit: stopping music before device release");
        LOG_INFO("[Kervani] StopMusic caller #7 line-context");
        effects_page->StopMusic(false);
    }
    if(dashboard != nullptr)
    {
        dashboard->StopScreenEffectOutput();
    }
    // No client reaches the devices from here on: the black goes out last,
    // and none of its requests waits on a device that is shut down below.
    if(services.stop_server && services.stop_server())
    {
        LOG_INFO("[Kervani] exit: server stopped");
    }
    LOG_INFO("[Kervani] exit: outputs stopped; settling controller queue");
    Clock::SleepMs(EXIT_SETTLE_MS);

    // The resource manager's list: hidden devices go dark too. Held before
    // it is read: a rescan meanwhile frees none of them, and they are freed
    // only by the program's clean-up on this thread, which shut them down.
    if(services.hold_devices_for_exit)
    {
        services.hold_devices_for_exit();
    }
    std::vector<RGBController*> list = AllControllers();
    for(RGBController* controller : list)
    {
        if(auto* v2 = AsSecondVersion(controller))
        {
            v2->DisableCdcDirect();
        }
    }
    LOG_INFO("[Kervani] exit safe-black start: controllers=%zu", list.size());
    for(RGBController* controller : list)
    {
        if(controller == nullptr || !IsKervaniDevice(controller))
        {
            continue;
        }
        bool direct = false;
        bool sent   = false;
        int  d      = FindDirectMode(controller);
        if(d >= 0 && d == controller->GetActiveMode())
        {
            direct = true;
            if(auto* v2 = AsSecondVersion(controller))
            {
                v2->SendDirectBlackFrame();
                Clock::SleepMs(EXIT_BLACK_FRAME_MS);
                sent = true;
            }
        }
        bool applied = ApplyEffectByName(controller, QStringLiteral("Static"), OPAQUE_BLACK, 100, 0, 1, {});
        LOG_INFO("[Kervani] exit safe-black: device=%s direct=%d static=%d result=%d", controller->GetName().c_str(),
                 direct ? 1 : 0, applied ? 1 : 0, (sent || applied) ? 1 : 0);
    }
    bool local_client = services.is_local_client && services.is_local_client();
    for(RGBController* controller : list)
    {
        if(controller != nullptr && IsKervaniDevice(controller) && !local_client)
        {
            controller->WaitForDeviceUpdates();
        }
    }
    Clock::SleepMs(EXIT_RELEASE_MS);
    LOG_INFO("[Kervani] exit: skipping MCU reset and USB eject");
    RequestHidShutdown();
    for(RGBController* controller : list)
    {
        if(auto* v2 = AsSecondVersion(controller))
        {
            v2->CloseDevice();
        }
    }
    LOG_INFO("[Kervani] exit: HID handles released; controllers=%zu", list.size());
    // Shutdown keeps each device's data lock on this thread for good: every page
    // lets go of the devices first, and from here on nothing saves or reads them
    // (a read would throw on the lock this thread holds).
    devices_released = true;
    ForgetDevices("exit");
    RGBController::ShutdownAll(list);
    LOG_INFO("[Kervani] exit complete: %zu controller(s), HID handles released", list.size());
}

void KervaniWindow::StopDeviceTimers()
{
    for(QTimer* timer : {save_timer, argb_retry_timer, scan_timeout_timer, device_list_timer, mcu_settle_timer})
    {
        if(timer != nullptr)
        {
            timer->stop();
        }
    }
}

void KervaniWindow::QuitApplication()
{
    ArmExitWatchdogSeconds(4);
    ArmExitWatchdogMs(ScaledExitWatchdogMs(1500, AllControllers().size()));
    quitting = true;
    close();
}

void KervaniWindow::closeEvent(QCloseEvent* event)
{
    LOG_INFO("[Kervani] close event: quitting=%d minimize_to_tray=%d tray=%d", quitting ? 1 : 0,
             minimize_to_tray ? 1 : 0, IsTrayAvailable() ? 1 : 0);
    if(quitting || !minimize_to_tray || !IsTrayAvailable())
    {
        quitting = true;
        ArmExitWatchdogSeconds(6);
        const std::size_t devices = AllControllers().size();
        if(effects_page != nullptr)
        {
            LOG_INFO("[Kervani] StopMusic caller #12 line-context");
            effects_page->StopMusic(false);
        }
        if(dashboard != nullptr && dashboard->IsScreenEffectRunning())
        {
            dashboard->ToggleScreenEffect();
        }
        // The settings go out before the slow device shut-down, so a watchdog cannot lose them.
        SaveSettings();
        PrepareExit(false);
        event->accept();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        ArmExitWatchdogMs(ScaledExitWatchdogMs(800, devices));
        return;
    }
    hide();
    event->ignore();
}

void KervaniWindow::StartSessionEnd(const char* reason, const char* stop_music_line)
{
    quitting       = true;
    session_ending = true;
    ArmExitWatchdogSeconds(6);
    qApp->setProperty("kervani_session_ending", true);
    LOG_INFO("%s", reason);
    if(effects_page != nullptr)
    {
        LOG_INFO("%s", stop_music_line);
        effects_page->StopMusic(false);
    }
    if(dashboard != nullptr && dashboard->IsScreenEffectRunning())
    {
        dashboard->ToggleScreenEffect();
    }
    // The router's frames would reach devices that the exit sequence shuts down.
    KervaniEffectRouter::Instance()->StopAll();
    // The settings go out before the slow device shut-down.
    SaveSettings();
    PrepareExit(true);
}

void KervaniWindow::OnSessionEnding()
{
    if(session_ending)
    {
        return;
    }
    const std::size_t devices = AllControllers().size();
    StartSessionEnd("[Kervani] Windows shutdown query; stopping music and releasing devices",
                    "[Kervani] StopMusic caller #10 line-context");
    // The exit sequence has shut every device down: the program ends cleanly
    // rather than at its watchdog.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    ArmExitWatchdogMs(ScaledExitWatchdogMs(SESSION_BACKSTOP_MS, devices));
}

bool KervaniWindow::CloseNestedLoopsFirst()
{
    // The window's own loop is level 1; a card's or a menu's runs above it.
    if(QThread::currentThread()->loopLevel() <= 1 || session_end_deferrals >= SESSION_END_DEFERRALS_MAX)
    {
        return false;
    }
    if(session_end_deferrals++ == 0)
    {
        LOG_INFO("[Kervani] session end: closing the open card or dialog first");
        ArmExitWatchdogSeconds(6);
    }
    if(QWidget* popup = QApplication::activePopupWidget())
    {
        popup->close();
    }
    for(QWidget* widget : QApplication::topLevelWidgets())
    {
        if(widget == this || !widget->isVisible() || !widget->isModal())
        {
            continue;
        }
        if(auto* dialog = qobject_cast<QDialog*>(widget))
        {
            dialog->reject();
        }
        else
        {
            widget->close();
        }
    }
    // Posted: it runs once the closed loops have returned to the code that
    // opened them, from the next pass of the loop below.
    QMetaObject::invokeMethod(this, &KervaniWindow::OnSessionEnd, Qt::QueuedConnection);
    return true;
}

void KervaniWindow::OnSessionEnd()
{
    if(CloseNestedLoopsFirst())
    {
        return;
    }
    if(session_ending)
    {
        // The shutdown query already ran the exit sequence; the process still has to go.
        QuitApplication();
        return;
    }
    const std::size_t devices = AllControllers().size();
    StartSessionEnd("[Kervani] Windows session ending; releasing HID/MCU handles",
                    "[Kervani] StopMusic caller #11 line-context");
    ArmExitWatchdogMs(ScaledExitWatchdogMs(800, devices));
    if(tray != nullptr)
    {
        tray->Hide();
    }
    for(QWidget* widget : QApplication::topLevelWidgets())
    {
        if(widget != this && widget->isVisible())
        {
            widget->close();
        }
    }
    close();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    ArmExitWatchdogMs(ScaledExitWatchdogMs(SESSION_BACKSTOP_MS, devices));
}

bool KervaniWindow::nativeEvent(const QByteArray& event_type, void* message, qintptr* result)
{
    // Session end and activation requests arrive through KervaniSessionEnd and the instance socket.
    return QMainWindow::nativeEvent(event_type, message, result);
}

void KervaniWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if(size_grip != nullptr && size_grip->parentWidget() != nullptr)
    {
        QWidget* host = size_grip->parentWidget();
        size_grip->move(host->width() - size_grip->width() - 3, host->height() - size_grip->height() - 3);
        size_grip->raise();
    }
    PlaceStatusNotice();
    QTimer::singleShot(0, this, [this]() { ResetWindowFrame(this); });
}

void KervaniWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ResetWindowFrame(this);
    if(argb_retry_timer != nullptr && visible_controllers.empty() && !detection_running && !not_ready_prompt_shown
       && argb_retry_count < 3)
    {
        argb_retry_timer->start(1500);
    }
    if(dashboard != nullptr)
    {
        dashboard->RefreshEffectView();
    }
}
