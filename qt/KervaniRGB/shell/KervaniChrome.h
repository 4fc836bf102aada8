#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QWidget>

class QPainter;
class QPushButton;

// Painted background of the frameless windows: dark starfield or light glass.
class KervaniBackground : public QWidget
{
    Q_OBJECT
public:
    explicit KervaniBackground(QWidget* parent = nullptr);
    void SetDark(bool dark);
    bool IsDark() const { return dark; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dark = false;
};

// Drag area of the frameless main window; a double click toggles maximise.
class KervaniTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit KervaniTitleBar(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Drag area of the frameless dialogs, 42 px high; no double-click action. A
// left press keeps the offset of the pointer from the window's frame; moves
// with the left button held place the window under the pointer again.
class KervaniDialogTitleBar : public QWidget
{
    Q_OBJECT
public:
    KervaniDialogTitleBar(const QString& object_name, QWidget* parent);

    QPoint DragOffset() const { return drag_offset; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint drag_offset; // (0, 0): no drag under way
};

// One dialog's title bar: its object names, sizes and style sheet.
struct DialogTitleBarLook
{
    const char* bar_name      = nullptr;
    const char* title_name    = nullptr; // null: the title label has no name
    const char* close_name    = nullptr;
    QString     style_sheet;
    int         icon_size     = 22;
    bool        fixed_icon    = false; // the icon label keeps the icon's size
    int         left_margin   = 16;
    QSize       close_size    = QSize(36, 30);
    QString     close_tooltip;         // empty: none
    bool        symbol_font   = false; // "Segoe UI Symbol" 11 for the cross
};

// Icon and title that let clicks through, a stretch and the "×" button,
// handed back in *close for the caller to connect.
KervaniDialogTitleBar* BuildDialogTitleBar(QWidget* parent, const QString& title, const DialogTitleBarLook& look,
                                           QPushButton** close);

// Themed, frameless, modal message box. Both buttons accept; ConfirmClicked
// tells the caller whether the confirm button itself was pressed.
class KervaniMessageDialog : public QDialog
{
    Q_OBJECT
public:
    KervaniMessageDialog(QWidget* parent, const QString& title, const QString& message, const QString& info, bool dark);
    bool ConfirmClicked() const { return confirm_clicked; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool confirm_clicked = false;
};

// Handles the native session-end query where the platform sends one; on Linux
// the session end arrives through KervaniSessionEnd instead.
class KervaniShutdownFilter : public QAbstractNativeEventFilter
{
public:
    explicit KervaniShutdownFilter(std::function<void()> callback = {});
    ~KervaniShutdownFilter() override;
    bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

private:
    std::function<void()> callback;
};

// Exit code of a process ended by a watchdog: a stalled shutdown is a failure.
inline constexpr int KERVANI_WATCHDOG_EXIT_CODE = 3;

// A left-button press on a drag area starts the window system's move of its
// top-level window; true when the press was taken.
bool StartWindowMove(QWidget* area, QMouseEvent* event);

// Square corners and no window region; nothing to do under X11 and Wayland.
void ResetWindowFrame(QWidget* widget);
// A sanitizer build runs its clean-up and its exit scans several times
// slower: every watchdog's delay is this many times as long.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int EXIT_WATCHDOG_BUILD_FACTOR = 4;
#else
inline constexpr int EXIT_WATCHDOG_BUILD_FACTOR = 1;
#endif
// Ends the process after the delay (times EXIT_WATCHDOG_BUILD_FACTOR) unless
// it ended before. The seconds variant arms once per process; the
// milliseconds variant arms on every call.
void ArmExitWatchdogSeconds(int seconds);
void ArmExitWatchdogMs(int milliseconds);
// A millisecond watchdog's time for a list of `devices`: what is left after
// the exit sequence (the window, then each device's own threads and sockets)
// grows with the list, by 2 ms a device up to 100000 devices.
int ScaledExitWatchdogMs(int base_ms, std::size_t devices);
// What starts each watchdog's timer with its delay, the build's factor
// applied (nullptr: a thread that ends the process at the delay). Tests swap
// in one that records the delays.
using ExitWatchdogStarter = void (*)(std::chrono::nanoseconds delay);
void SetExitWatchdogStarter(ExitWatchdogStarter starter);

// The 3 px gradient frame of the branded windows, drawn 1.5 px inside rect.
void PaintGradientFrame(QPainter& painter, const QRectF& rect, const char* start, const char* middle, const char* end);
