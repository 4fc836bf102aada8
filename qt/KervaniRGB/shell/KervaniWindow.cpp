/*
 * Starts the main window, secures the single-instance lock and shows status messages. The
 * constructor runs in a fixed order: service, instance lock, user interface, saved state, tray,
 * resource callback, then the first device scan. If the lock cannot be had it stops early, leaving
 * the later members unset, which is why other methods test pointers before use. Outside
 * dependencies come in as hooks in the services structure, where an empty hook means the step is
 * skipped or answers false. Resource updates arrive on other threads and are queued to the
 * window's thread.
 */
#include "KervaniWindow.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QSystemTrayIcon>
#include <QTimer>

#include "Clock.h"
#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniEffectsPage.h"
#include "KervaniInstance.h"
#include "KervaniSecondCopy.h"
#include "KervaniSessionEnd.h"
#include "KervaniStyleSheets.h"
#include "KervaniTray.h"
#include "KervaniUpdateChecker.h"
#include "KervaniVersion.h"
#include "LogManager.h"

namespace
{

const QSize DEFAULT_SIZE(1280, 820);
const QSize MINIMUM_SIZE(1160, 700);
const int UPDATE_CHECK_DELAY_MS     = 6000;
const int SERVICE_WAIT_MS           = 5000;
const int QUIT_REQUEST_TIMEOUT_MS   = 1000;
const int QUIT_REQUEST_SETTLE_MS    = 200;
const int LOCK_WAIT_RESTART_MS      = 15000;
const int LOCK_WAIT_MINIMIZED_MS    = 10000;
const int LOCK_WAIT_SIGNALLED_MS    = 8000;
const int LOCK_WAIT_DEFAULT_MS      = 200;
const int SAVE_INTERVAL_MS          = 3000;
const int SERVICE_NOTICE_DELAY_MS   = 2500;
const int MINIMIZED_NOTICE_DELAY_MS = 400;
const int WINDOW_GRAB_DELAY_MS      = 1800;

bool HasArgument(const char* argument)
{
    // Matches a whole argument, case included; "--startminimized=1" would not count.
    return QCoreApplication::arguments().contains(QString::fromLatin1(argument));
}

bool Call(const std::function<bool()>& hook)
{
    // Calling an empty std::function throws, so an unset hook answers false here.
    return hook ? hook() : false;
}

} // namespace

// Fits the wanted size into the screen area and centres it, but the minimum wins over the area.
// With 1280x820 wanted and 1160x700 as minimum, a 1366x768 area gives 1280x768. A 1024x600 area
// gives 1160x700, larger than the screen; centring would then push the left and top edges outside,
// so both are pulled back to the area's corner and the overflow goes right and down.
QRect InitialWindowGeometry(const QSize& wanted, const QSize& minimum, const QRect& area)
{
    if(!area.isValid())
    {
        return QRect(QPoint(0, 0), wanted.expandedTo(minimum));
    }
    const QSize size = wanted.boundedTo(area.size()).expandedTo(minimum);
    QRect       placed(QPoint(0, 0), size);
    placed.moveCenter(area.center());
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    return placed;
}

void KervaniWindow::ResourceUpdatedCallback(void* arg, unsigned int update_code)
{
    // Runs on the signalling thread: only queue the slot.
    auto* window = static_cast<KervaniWindow*>(arg);
    // The slot is found by name and argument type at run time, so renaming OnResourceUpdated or
    // changing its parameter still compiles but breaks the call.
    QMetaObject::invokeMethod(window, "OnResourceUpdated", Qt::QueuedConnection, Q_ARG(unsigned int, update_code));
}

KervaniWindow::KervaniWindow(QWidget* parent, KervaniWindowServices window_services)
    : QMainWindow(parent), services(std::move(window_services))
{
    setWindowTitle(tr("KervaniRGB %1").arg(QString::fromLatin1(KERVANI_VERSION)));
    setWindowIcon(QIcon(QStringLiteral(":/kervani/icon.png")));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(DEFAULT_SIZE);
    setMinimumSize(MINIMUM_SIZE);
    // availableGeometry leaves out taskbars and docks. Without a screen the default size set above
    // stays.
    if(QScreen* screen = QGuiApplication::primaryScreen())
    {
        setGeometry(InitialWindowGeometry(DEFAULT_SIZE, MINIMUM_SIZE, screen->availableGeometry()));
    }
    // The window can be hidden in the tray while the program goes on, so closing the last window
    // must not end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);

    started_minimized = services.started_minimized || HasArgument("--startminimized");

    if(services.check_for_updates)
    {
        QTimer::singleShot(UPDATE_CHECK_DELAY_MS, this, [this]() {
            // The checker is created on first use and kept as a child of the window.
            if(update_checker == nullptr)
            {
                update_checker = new KervaniUpdateChecker(this);
                connect(update_checker, &KervaniUpdateChecker::UpdateAvailable, this, &KervaniWindow::OnUpdateAvailable);
            }
            update_checker->CheckForUpdates();
        });
    }

    // Starts the service only when it is installed and not running. The wait of up to 5 s blocks
    // the constructor, so the service has its chance before the first device scan.
    if(Call(services.service_installed) && !Call(services.service_running))
    {
        Call(services.start_service);
        if(services.wait_for_service)
        {
            services.wait_for_service(SERVICE_WAIT_MS);
        }
    }

    // Single instance: ask a running instance to quit, then wait for its lock.
    instance_guard = std::make_unique<KervaniInstanceGuard>(services.runtime_dir);
    bool signalled = false;
    if(instance_guard->SendRequest("quit", QUIT_REQUEST_TIMEOUT_MS))
    {
        LOG_INFO("[Kervani] requested existing instance to quit");
        Clock::SleepMs(QUIT_REQUEST_SETTLE_MS);
        signalled = true;
    }
    // Leftovers of a dead copy go first, otherwise TryLock below could wait on a lock that nobody
    // holds.
    instance_guard->RemoveStaleLock();
    // The first matching case decides: a restart after a settings change waits 15 s even if it
    // also signalled a running copy, a minimized start 10 s, a signalled copy 8 s. With none of
    // these, 200 ms is enough to see whether the lock is free.
    int wait_ms = LOCK_WAIT_DEFAULT_MS;
    if(HasArgument("--restart-after-settings"))
    {
        wait_ms = LOCK_WAIT_RESTART_MS;
    }
    else if(started_minimized)
    {
        wait_ms = LOCK_WAIT_MINIMIZED_MS;
    }
    else if(signalled)
    {
        wait_ms = LOCK_WAIT_SIGNALLED_MS;
    }
    if(!instance_guard->TryLock(wait_ms))
    {
        // Tells the destructor that the resource callback was never registered.
        second_instance = true;
        // A lock file that cannot be written, with no copy answering, is no other copy.
        const bool unwritable = !signalled && !instance_guard->HeldByAnother();
        QMessageBox box(QMessageBox::Information, tr("KervaniRGB 已在运行"),
                        tr("程序已经在运行，请使用托盘中的窗口，避免同时访问 MCU。"), QMessageBox::Ok);
        if(unwritable)
        {
            const QString folder = instance_guard->Directory();
            const QString reason = instance_guard->LockFileProblem();
            LOG_ERROR("[Kervani] cannot write the instance lock file in %s: %s; no other copy answers",
                      folder.toUtf8().constData(), reason.toUtf8().constData());
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(tr("KervaniRGB 无法启动"));
            box.setText(tr("无法在运行目录 %1 中写入实例锁文件：%2。请清理该目录或释放磁盘空间后再启动程序。")
                            .arg(folder, reason));
        }
        else
        {
            LOG_WARNING("[Kervani] second instance blocked; another controller session is active");
        }
        // Shown before the window's sheet is set: the box takes the dark one itself.
        box.setStyleSheet(MessageDialogStyleSheet(false));
        // A stop signal ends the box as it ends the window: cleanly, with 0.
        const bool stopped = RunDialog(box) == DIALOG_STOPPED;
        // Code 1 is kept for a lock file that cannot be written, once the user has closed the box.
        // Being blocked by another copy gives 0. The exit is posted because QCoreApplication::exit
        // has no effect before the event loop runs.
        const int  code    = unwritable && !stopped ? 1 : 0;
        // Tied to this window: a window dropped before the event loop runs takes its quit along.
        QTimer::singleShot(0, this, [code]() { QCoreApplication::exit(code); });
        return;
    }

    // Listening starts only once the lock is held, so requests from later copies are answered by
    // the copy that owns it.
    instance_guard->StartListening();
    connect(instance_guard.get(), &KervaniInstanceGuard::QuitRequested, this, [this]() {
        LOG_INFO("[Kervani] quit request received from new instance");
        // Quitting is posted, so the guard's signal handler has returned before the shutdown
        // begins.
        QTimer::singleShot(0, this, &KervaniWindow::QuitApplication);
    });
    connect(instance_guard.get(), &KervaniInstanceGuard::ShowRequested, this, &KervaniWindow::ShowFromTray);

    BuildUi();

    save_timer = new QTimer(this);
    save_timer->setObjectName(QStringLiteral("saveTimer"));
    // Also while a save is owed to a directory that could not take it.
    connect(save_timer, &QTimer::timeout, this, [this]() {
        // The tick runs every 3 s but calls WriteSettings only when the directory is writable or
        // an earlier save is still owed.
        if(config_writable || IsSaveOwed())
        {
            WriteSettings(false);
        }
    });
    save_timer->start(SAVE_INTERVAL_MS);

    // The native event filter and KervaniSessionEnd both lead to OnSessionEnding, so that method
    // can be reached by either route. qApp keeps a plain pointer to the filter, which the
    // destructor must withdraw.
    shutdown_filter = std::make_unique<KervaniShutdownFilter>([this]() { OnSessionEnding(); });
    qApp->installNativeEventFilter(shutdown_filter.get());
    session_end = new KervaniSessionEnd(this);
    connect(session_end, &KervaniSessionEnd::SessionEnding, this, &KervaniWindow::OnSessionEnding);
    connect(session_end, &KervaniSessionEnd::TerminateRequested, this, &KervaniWindow::OnSessionEnd);

    // Also reached when the event loop ends without QuitApplication having been called.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this]() { PrepareExit(false); });

    LoadPersistedState();

    std::string entry = services.auto_start ? services.auto_start->EntryText() : std::string();
    LOG_INFO("[Settings] startup auto_start=%d start_minimized=%d arg_startminimized=%d registry=%s", auto_start ? 1 : 0,
             start_minimized ? 1 : 0, started_minimized ? 1 : 0, entry.c_str());

    ApplyThemeLayout(layout);

    tray = new KervaniTray(this);
    connect(tray, &KervaniTray::ShowRequested, this, &KervaniWindow::ShowFromTray);
    connect(tray, &KervaniTray::DetectRequested, this, &KervaniWindow::ManualRescan);
    connect(tray, &KervaniTray::LightsOffRequested, this, &KervaniWindow::LightsOff);
    connect(tray, &KervaniTray::QuitRequested, this, &KervaniWindow::QuitApplication);
    tray->Show();

    QTimer::singleShot(SERVICE_NOTICE_DELAY_MS, this, [this]() {
        // Evaluated when the timer fires, not now, so a service that has become reachable by then,
        // or a detection still running, suppresses the notice.
        if(Call(services.service_installed) && !Call(services.is_local_client) && !detection_running)
        {
            ShowStatus(tr("灯控服务未运行：请重启电脑或重新运行安装程序修复服务"));
        }
    });

    // The registration holds a raw pointer to this window and needs the matching call in the
    // destructor.
    if(services.register_callback)
    {
        services.register_callback(&KervaniWindow::ResourceUpdatedCallback, this);
    }

    // These four timers are single-shot, and starting one that is already running begins its delay
    // anew. They are created before StartDeviceScan, so the first scan finds them in place. The
    // object names make them reachable through findChild.
    argb_retry_timer = new QTimer(this);
    argb_retry_timer->setObjectName(QStringLiteral("argbRetryTimer"));
    argb_retry_timer->setSingleShot(true);
    connect(argb_retry_timer, &QTimer::timeout, this, &KervaniWindow::OnArgbRetry);
    scan_timeout_timer = new QTimer(this);
    scan_timeout_timer->setObjectName(QStringLiteral("scanTimeoutTimer"));
    scan_timeout_timer->setSingleShot(true);
    connect(scan_timeout_timer, &QTimer::timeout, this, &KervaniWindow::OnScanTimeout);
    device_list_timer = new QTimer(this);
    device_list_timer->setObjectName(QStringLiteral("deviceListTimer"));
    device_list_timer->setSingleShot(true);
    connect(device_list_timer, &QTimer::timeout, this, &KervaniWindow::ApplyDeviceList);
    mcu_settle_timer = new QTimer(this);
    mcu_settle_timer->setObjectName(QStringLiteral("mcuSettleTimer"));
    mcu_settle_timer->setSingleShot(true);
    connect(mcu_settle_timer, &QTimer::timeout, this, &KervaniWindow::OnMcuSettleFinished);

    std::size_t known = services.controllers ? services.controllers().size() : 0;
    LOG_INFO("[Detection] initial refresh: autostart=%d devices=%zu", started_minimized ? 1 : 0, known);
    // Set before the scan starts, so code run from within StartDeviceScan already sees it.
    initial_scan_pending = true;
    StartDeviceScan(true);
    LOG_INFO("[Detection] initial refresh done: visible=%zu", visible_controllers.size());

    QTimer::singleShot(MINIMIZED_NOTICE_DELAY_MS, this, &KervaniWindow::ShowStartMinimizedNotice);

    // The variable only has to exist; its value is not read.
    if(qEnvironmentVariableIsSet("KERVANI_WINDOW_GRAB"))
    {
        QTimer::singleShot(WINDOW_GRAB_DELAY_MS, this, &KervaniWindow::GrabWindowForDebugging);
    }
}

// Takes the window apart in steps that also hold for a blocked second copy, where most members
// were never set. The lock is released first, which lets a new copy waiting in TryLock go on.
KervaniWindow::~KervaniWindow()
{
    if(instance_guard)
    {
        instance_guard->Unlock();
        instance_guard.reset();
    }
    if(shutdown_filter)
    {
        // Must come before the reset, since Qt would otherwise keep calling a deleted filter.
        qApp->removeNativeEventFilter(shutdown_filter.get());
        shutdown_filter.reset();
    }
    // After this the resource manager no longer holds a pointer to the window. Updates still
    // queued for it are dropped by Qt when the object is destroyed.
    if(services.unregister_callback && !second_instance)
    {
        services.unregister_callback(&KervaniWindow::ResourceUpdatedCallback, this);
    }
    if(effects_page != nullptr)
    {
        LOG_INFO("[Kervani] StopMusic caller #1 line-context");
        effects_page->StopMusic(false);
    }
    // The pages, children of this window, go after this body: the window stays
    // a reader of the devices until they have, and lets go on this thread.
    if(services.device_reader && qApp != nullptr)
    {
        // The empty lambda owns the moved reader; destroying the queued call is what releases it.
        QMetaObject::invokeMethod(qApp, [reader = std::move(services.device_reader)]() {}, Qt::QueuedConnection);
    }
}

void KervaniWindow::GrabWindowForDebugging()
{
    // Kept in the private runtime directory, never under a shared name.
    QString path = KervaniInstanceGuard::DefaultRuntimeDir() + QStringLiteral("/kervani_window_grab.png");
    // The runtime directory given through the services takes precedence over the default one.
    if(!services.runtime_dir.isEmpty())
    {
        path = services.runtime_dir + QStringLiteral("/kervani_window_grab.png");
    }
    bool saved = grab().save(path, "PNG");
    LOG_INFO("[Kervani] window grab %s: %s", saved ? "saved" : "failed", path.toUtf8().constData());
}

// Runs a dialog through one of three routes: the hook if set, a loop that a stop signal can end
// while session_end does not exist yet, or plain exec(). The constructor's lock message takes the
// second route unless a hook is set, and it relies on DIALOG_STOPPED to tell a stop signal from a
// button.
int KervaniWindow::RunDialog(QDialog& dialog)
{
    if(services.run_dialog)
    {
        return services.run_dialog(dialog);
    }
    // Until the window takes the stop signals over, one ends the dialog.
    if(session_end == nullptr)
    {
        return ExecUntilStopSignal(dialog) ? DIALOG_STOPPED : dialog.result();
    }
    return dialog.exec();
}

void KervaniWindow::ShowStartMinimizedNotice()
{
    // Without a system tray the window stays visible, because there would be no icon to bring it
    // back with.
    if(!HasArgument("--startminimized") || !QSystemTrayIcon::isSystemTrayAvailable())
    {
        return;
    }
    hide();
    if(tray != nullptr)
    {
        tray->ShowMessage(tr("KervaniRGB"), tr("程序已最小化到托盘，双击托盘图标可打开主界面。"), 6000);
    }
}

void KervaniWindow::ShowFromTray()
{
    show();
    if(isMinimized())
    {
        // Only the minimized flag is removed here, the other state bits stay; showNormal() below
        // then clears maximized and full screen as well.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    ApplyThemeLayout(layout);
    showNormal();
    // Twice: a window manager may refuse the first activation of a hidden window.
    raise();
    activateWindow();
    raise();
    activateWindow();
    if(dashboard != nullptr)
    {
        dashboard->RefreshEffectView();
    }
}

void KervaniWindow::ShowStatus(const QString& message)
{
    // A pending unsaved notice is appended to each message, so "Scan done" with the notice "not
    // saved" reads "Scan done · not saved".
    ShowStatusLine(unsaved_notice.isEmpty() ? message : message + QStringLiteral(" · ") + unsaved_notice);
}

void KervaniWindow::ShowStatusLine(const QString& message)
{
    // Without the label nothing is shown and the method ends, so status_clear_timer has to exist
    // whenever the label does.
    if(status_label == nullptr)
    {
        return;
    }
    status_label->setText(message);
    // The overlay is created with the first message. It floats above the central widget outside
    // any layout, which is why PlaceStatusNotice positions it by hand, and it lets mouse clicks
    // through to the cards below.
    if(status_notice == nullptr && centralWidget() != nullptr)
    {
        status_notice = new QLabel(centralWidget());
        status_notice->setObjectName(QStringLiteral("statusNotice"));
        status_notice->setWordWrap(true);
        status_notice->setAlignment(Qt::AlignCenter);
        status_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if(status_notice != nullptr)
    {
        status_notice->setText(message);
        // Visibility is set before placing, because PlaceStatusNotice skips a hidden notice.
        status_notice->setVisible(!message.isEmpty());
        PlaceStatusNotice();
    }
    // Starting the timer again restarts it: a message arriving 3 s after another still gets its
    // full 4.5 s.
    status_clear_timer->start(4500);
}

void KervaniWindow::PlaceStatusNotice()
{
    // isHidden() is about the notice itself, so it is still placed while its window is not on
    // screen.
    if(status_notice == nullptr || status_notice->isHidden())
    {
        return;
    }
    // Centred near the bottom edge, over the dashboard's lower cards: inside
    // its centre column, off the rail and the side panel with its status
    // line, a long text wrapping. The frame is the style sheet's border and
    // padding (1 + 16 across, 1 + 9 down).
    const QWidget* host   = status_notice->parentWidget();
    QRect          area   = host->rect();
    int            margin = 80;
    const QWidget* centre = dashboard != nullptr && dashboard->isVisible()
                                ? dashboard->findChild<QWidget*>(QStringLiteral("centerContainer"))
                                : nullptr;
    if(centre != nullptr && centre->isVisible())
    {
        area   = QRect(centre->mapTo(host, QPoint(0, 0)), centre->size());
        margin = 12;
    }
    const QFontMetrics metrics = status_notice->fontMetrics();
    // The width is the text plus 40, of which 34 is the frame and 6 is spare so that a one-line
    // text does not wrap. In a column 600 wide starting at x 300, with margin 12, the limit is
    // 576. A 200 px text gives a width of 240 at x 480, while a 900 px text is held to 576 and
    // wraps at 542.
    const int          most    = std::max(120, area.width() - 2 * margin);
    const int          width   = std::min(most, metrics.horizontalAdvance(status_notice->text()) + 40);
    const QRect        text    = metrics.boundingRect(QRect(0, 0, width - 34, 10000), Qt::TextWordWrap, status_notice->text());
    status_notice->setFixedSize(width, text.height() + 20);
    // Across, the notice follows the chosen area; down, it follows the host, ending 28 px above
    // its bottom edge.
    status_notice->move(area.left() + (area.width() - width) / 2, host->height() - status_notice->height() - 28);
    status_notice->raise();
}

// Empties the label and hides the overlay but leaves unsaved_notice alone, so the next ShowStatus
// appends it again.
void KervaniWindow::ClearStatus()
{
    if(status_label != nullptr)
    {
        status_label->clear();
    }
    if(status_notice != nullptr)
    {
        status_notice->hide();
    }
}
