#include "KervaniChrome.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "DetachedThread.h"

namespace
{

std::atomic<bool>                seconds_watchdog_armed{false};
std::atomic<ExitWatchdogStarter> watchdog_starter{nullptr};

const int         EXIT_MS_PER_DEVICE       = 2;
const std::size_t EXIT_COUNTED_DEVICES_MAX = 100000;

void StartWatchdog(std::chrono::nanoseconds delay)
{
    const long long limit = std::chrono::nanoseconds::max().count() / EXIT_WATCHDOG_BUILD_FACTOR;
    delay = delay.count() > limit ? std::chrono::nanoseconds::max() : delay * EXIT_WATCHDOG_BUILD_FACTOR;
    if(ExitWatchdogStarter starter = watchdog_starter.load())
    {
        starter(delay);
        return;
    }
    using clock = std::chrono::steady_clock;
    clock::time_point now      = clock::now();
    clock::time_point deadline = now;
    if(delay.count() > 0)
    {
        deadline = (clock::time_point::max() - now > delay) ? now + delay : clock::time_point::max();
    }
    StartDetachedThread([deadline]() {
        std::this_thread::sleep_until(deadline);
        // No destructors and no locks here: whatever stalled may hold them.
        static const char message[] = "[Kervani] exit watchdog fired; ending the process\n";
        ssize_t written = ::write(STDERR_FILENO, message, sizeof(message) - 1);
        (void)written;
        ::_exit(KERVANI_WATCHDOG_EXIT_CODE);
    });
}

std::chrono::nanoseconds SaturatingDelay(long long count, long long unit_ns)
{
    if(count <= 0)
    {
        return std::chrono::nanoseconds(0);
    }
    long long limit = std::chrono::nanoseconds::max().count() / unit_ns;
    return std::chrono::nanoseconds(count > limit ? std::chrono::nanoseconds::max().count() : count * unit_ns);
}

struct Glow
{
    double x, y, radius; // fractions of the width (radius) and of width and height (centre)
    QColor color;        // at its centre; fades to alpha 0
};

struct BackgroundLook
{
    const char* base[3];
    double      base_middle;
    Glow        glows[2];
    const char* frame[3];
};

const BackgroundLook DARK_LOOK = {{"#07040E", "#120923", "#090512"}, 0.45,
                                  {{0.22, 0.12, 0.58, QColor(112, 55, 190, 62)}, {0.9, 0.85, 0.5, QColor(48, 92, 210, 38)}},
                                  {"#A78BFA", "#FFFFFF", "#6F5A92"}};
const BackgroundLook LIGHT_LOOK = {{"#D8ECFF", "#F7FBFF", "#D6E9FF"}, 0.42,
                                   {{0.28, 0.18, 0.55, QColor(116, 190, 255, 52)}, {0.85, 0.9, 0.5, QColor(155, 220, 255, 44)}},
                                   {"#6B8CFF", "#FFFFFF", "#B7C9E6"}};

void PaintBase(QPainter& painter, const QRect& r, const BackgroundLook& look)
{
    const int       w = r.width();
    const int       h = r.height();
    QLinearGradient base(r.topLeft(), QPointF(w - 1, h - 1));
    base.setColorAt(0.0, QColor(look.base[0]));
    base.setColorAt(look.base_middle, QColor(look.base[1]));
    base.setColorAt(1.0, QColor(look.base[2]));
    painter.fillRect(r, base);
    for(const Glow& glow : look.glows)
    {
        QRadialGradient gradient(QPointF(glow.x * w, glow.y * h), glow.radius * w);
        QColor          faded = glow.color;
        faded.setAlpha(0);
        gradient.setColorAt(0.0, glow.color);
        gradient.setColorAt(1.0, faded);
        painter.fillRect(r, gradient);
    }
}

void PaintStars(QPainter& painter, const QRect& r)
{
    painter.setPen(Qt::NoPen);
    const long long mw = std::max(r.width(), 1);
    const long long mh = std::max(r.height(), 1);
    for(int i = 0; i < 36; i++)
    {
        painter.setBrush(QColor(216, 180, 255, (i % 4 == 0) ? 95 : 42));
        double x      = static_cast<double>((i * 7919LL + 137) % mw);
        double y      = static_cast<double>((i * 3571LL + 911) % mh);
        double radius = (i % 5 == 0) ? 1.4 : 0.9;
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
}

void PaintGlassPanels(QPainter& painter, const QRect& r)
{
    const int w = r.width();
    const int h = r.height();
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.setBrush(QColor(255, 255, 255, 38));
    painter.drawRoundedRect(QRectF(0.12 * w, 0.08 * h, 0.36 * w, 0.25 * h), 28, 28);
    painter.drawRoundedRect(QRectF(0.68 * w, 0.62 * h, 0.24 * w, 0.28 * h), 24, 24);
}

QString CardStyleSheet(bool dark)
{
    if(dark)
    {
        return QStringLiteral(
            "QFrame#dialogCard { background:#140D20; border:1px solid #3A2450; border-radius:0px; }"
            "QLabel#dialogTitle { color:#F5F2FA; font-size:13px; font-weight:700; background:transparent; }"
            "QLabel#dialogMessage { color:#F5F2FA; font-size:13px; background:transparent; }"
            "QLabel#dialogInfo { color:#BDAED2; font-size:12px; background:transparent; }"
            "QPushButton#dialogClose { color:#C8BED6; background:transparent; border:none; font-size:14px; border-radius:6px; }"
            "QPushButton#dialogClose:hover { background:#2B1740; }"
            "QPushButton#dialogConfirm { color:#FFFFFF; background:qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #8A5CFF, stop:1 #D86BFF); border:none; border-radius:8px; font-weight:600; }"
            "QPushButton#dialogConfirm:hover { background:qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #9A6CFF, stop:1 #E47BFF); }");
    }
    return QStringLiteral(
        "QFrame#dialogCard { background:#FFFFFF; border:1px solid #D7E5F2; border-radius:0px; }"
        "QLabel#dialogTitle { color:#1B2B3A; font-size:13px; font-weight:700; background:transparent; }"
        "QLabel#dialogMessage { color:#1B2B3A; font-size:13px; background:transparent; }"
        "QLabel#dialogInfo { color:#526B7F; font-size:12px; background:transparent; }"
        "QPushButton#dialogClose { color:#5E7C91; background:transparent; border:none; font-size:14px; border-radius:6px; }"
        "QPushButton#dialogClose:hover { background:#EAF4FF; }"
        "QPushButton#dialogConfirm { color:#FFFFFF; background:qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3D8FE0, stop:1 #61A5E6); border:none; border-radius:8px; font-weight:600; }"
        "QPushButton#dialogConfirm:hover { background:qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2F80D0, stop:1 #4E97DE); }");
}

} // namespace

void PaintGradientFrame(QPainter& painter, const QRectF& rect, const char* start, const char* middle, const char* end)
{
    QRectF          frame = rect.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
    gradient.setColorAt(0.0, QColor(start));
    gradient.setColorAt(0.45, QColor(middle));
    gradient.setColorAt(1.0, QColor(end));
    painter.setPen(QPen(QBrush(gradient), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
}

KervaniBackground::KervaniBackground(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kervaniBackground"));
}

void KervaniBackground::SetDark(bool value)
{
    dark = value;
    update();
}

void KervaniBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const BackgroundLook& look = dark ? DARK_LOOK : LIGHT_LOOK;
    PaintBase(painter, rect(), look);
    if(dark)
    {
        PaintStars(painter, rect());
    }
    else
    {
        PaintGlassPanels(painter, rect());
    }
    PaintGradientFrame(painter, QRectF(rect()), look.frame[0], look.frame[1], look.frame[2]);
}

KervaniTitleBar::KervaniTitleBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(42);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_StyledBackground);
}

bool StartWindowMove(QWidget* area, QMouseEvent* event)
{
    QWidget* top = area->window();
    if(event->button() != Qt::LeftButton || top == nullptr || top->windowHandle() == nullptr)
    {
        return false;
    }
    top->windowHandle()->startSystemMove();
    event->accept();
    return true;
}

KervaniDialogTitleBar::KervaniDialogTitleBar(const QString& object_name, QWidget* parent) : QWidget(parent)
{
    setObjectName(object_name);
    setFixedHeight(42);
    setAttribute(Qt::WA_StyledBackground);
}

void KervaniDialogTitleBar::mousePressEvent(QMouseEvent* event)
{
    // A Wayland client cannot place its window: the compositor moves it there.
    if(QGuiApplication::platformName().startsWith(u"wayland") && StartWindowMove(this, event))
    {
        QWidget::mousePressEvent(event);
        return;
    }
    if(event->button() == Qt::LeftButton)
    {
        drag_offset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void KervaniDialogTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    drag_offset = QPoint();
    QWidget::mouseReleaseEvent(event);
}

void KervaniDialogTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if((event->buttons() & Qt::LeftButton) != 0 && !drag_offset.isNull())
    {
        window()->move(event->globalPosition().toPoint() - drag_offset);
    }
    QWidget::mouseMoveEvent(event);
}

KervaniDialogTitleBar* BuildDialogTitleBar(QWidget* parent, const QString& title, const DialogTitleBarLook& look,
                                           QPushButton** close)
{
    auto* bar = new KervaniDialogTitleBar(QString::fromLatin1(look.bar_name), parent);
    bar->setStyleSheet(look.style_sheet);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(look.left_margin, 0, 8, 0);
    layout->setSpacing(8);

    auto*   icon = new QLabel(bar);
    QPixmap pixmap(QStringLiteral(":/kervani/icon.png"));
    if(!pixmap.isNull())
    {
        icon->setPixmap(pixmap.scaled(look.icon_size, look.icon_size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    if(look.fixed_icon)
    {
        icon->setFixedSize(look.icon_size, look.icon_size);
    }
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* title_label = new QLabel(title, bar);
    if(look.title_name != nullptr)
    {
        title_label->setObjectName(QString::fromLatin1(look.title_name));
    }
    title_label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* button = new QPushButton(QStringLiteral("\u00D7"), bar);
    button->setObjectName(QString::fromLatin1(look.close_name));
    if(look.symbol_font)
    {
        button->setFont(QFont(QStringLiteral("Segoe UI Symbol"), 11));
    }
    button->setFixedSize(look.close_size);
    button->setCursor(Qt::PointingHandCursor);
    if(!look.close_tooltip.isEmpty())
    {
        button->setToolTip(look.close_tooltip);
    }

    layout->addWidget(icon);
    layout->addWidget(title_label);
    layout->addStretch();
    layout->addWidget(button);
    if(close != nullptr)
    {
        *close = button;
    }
    return bar;
}

void KervaniTitleBar::mousePressEvent(QMouseEvent* event)
{
    if(!StartWindowMove(this, event))
    {
        QWidget::mousePressEvent(event);
    }
}

void KervaniTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if(event->button() != Qt::LeftButton)
    {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    QWidget* top = window();
    if(top->isMaximized())
    {
        top->showNormal();
    }
    else
    {
        top->showMaximized();
    }
    event->accept();
}

KervaniMessageDialog::KervaniMessageDialog(QWidget* parent, const QString& title, const QString& message,
                                           const QString& info, bool dark)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("dialogCard"));
    root->addWidget(card);
    auto* card_layout = new QVBoxLayout(card);
    card_layout->setContentsMargins(16, 12, 16, 16);
    card_layout->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* title_label = new QLabel(title, card);
    title_label->setObjectName(QStringLiteral("dialogTitle"));
    auto* close = new QPushButton(QStringLiteral("\u2715"), card);
    close->setObjectName(QStringLiteral("dialogClose"));
    close->setFixedSize(24, 24);
    close->setCursor(Qt::PointingHandCursor);
    header->addWidget(title_label, 1);
    header->addWidget(close);
    card_layout->addLayout(header);

    auto* body = new QHBoxLayout();
    body->setSpacing(14);
    auto* icon = new QLabel(card);
    icon->setFixedSize(42, 42);
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(38, 38));
    body->addWidget(icon, 0, Qt::AlignTop);
    auto* text_column = new QVBoxLayout();
    text_column->setSpacing(8);
    auto* message_label = new QLabel(message, card);
    message_label->setObjectName(QStringLiteral("dialogMessage"));
    message_label->setWordWrap(true);
    auto* info_label = new QLabel(info, card);
    info_label->setObjectName(QStringLiteral("dialogInfo"));
    info_label->setWordWrap(true);
    text_column->addWidget(message_label);
    text_column->addWidget(info_label);
    body->addLayout(text_column, 1);
    card_layout->addLayout(body);

    auto* footer = new QHBoxLayout();
    footer->addStretch();
    auto* confirm = new QPushButton(tr("确认"), card);
    confirm->setObjectName(QStringLiteral("dialogConfirm"));
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setFixedHeight(32);
    confirm->setMinimumWidth(88);
    footer->addWidget(confirm);
    card_layout->addLayout(footer);

    card->setStyleSheet(CardStyleSheet(dark));
    setMinimumWidth(360);
    adjustSize();

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(confirm, &QPushButton::clicked, this, [this]() {
        confirm_clicked = true;
        accept();
    });
}

void KervaniMessageDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintGradientFrame(painter, QRectF(rect()), "#A78BFA", "#FFFFFF", "#6F5A92");
}

void KervaniMessageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if(parentWidget() != nullptr)
    {
        QRect frame = parentWidget()->window()->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    ResetWindowFrame(this);
}

KervaniShutdownFilter::KervaniShutdownFilter(std::function<void()> cb) : callback(std::move(cb))
{
}

KervaniShutdownFilter::~KervaniShutdownFilter()
{
    callback = nullptr;
}

bool KervaniShutdownFilter::nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result)
{
    // X11 and Wayland send no session-end query through native events.
    return false;
}

void ResetWindowFrame(QWidget* widget)
{
    // The window manager draws no rounded corners or regions on frameless windows here.
    (void)widget;
}

void ArmExitWatchdogSeconds(int seconds)
{
    if(seconds_watchdog_armed.exchange(true))
    {
        return;
    }
    StartWatchdog(SaturatingDelay(seconds, 1000000000LL));
}

void ArmExitWatchdogMs(int milliseconds)
{
    StartWatchdog(SaturatingDelay(milliseconds, 1000000LL));
}

int ScaledExitWatchdogMs(int base_ms, std::size_t devices)
{
    return base_ms + static_cast<int>(std::min(devices, EXIT_COUNTED_DEVICES_MAX)) * EXIT_MS_PER_DEVICE;
}

void SetExitWatchdogStarter(ExitWatchdogStarter starter)
{
    watchdog_starter = starter;
}
