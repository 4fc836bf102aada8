#include "KervaniColorDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWindow>

#include "ColorWheel.h"
#include "KervaniChrome.h"

namespace
{

const char* const PRESETS[16] = {"#FFFFFF", "#000000", "#FF4D4D", "#FF8A3D", "#FFD93D", "#6BFF8A", "#3DDC97", "#3DDCFF",
                                 "#3D7BFF", "#8A5CFF", "#D86BFF", "#FF5CA8", "#A0A0A0", "#4A4A4A", "#7A4A2A", "#FFB6C1"};

QString DialogStyleSheet(bool dark)
{
    if(dark)
    {
        return QStringLiteral(
            "QDialog { background-color:#120B1D; }"
            "QLabel { color:#F4EEFF; }"
            "QLabel#sectionTitle { color:#F4EEFF; font-size:13px; font-weight:600; }"
            "QLabel#hint { color:#8F7EA8; font-size:11px; }"
            "QLineEdit, QSpinBox { background:#1B1129; border:1px solid #2A1B3D; border-radius:7px; color:#FFFFFF; padding:5px 8px; min-height:22px; }"
            "QLineEdit:focus, QSpinBox:focus { border-color:#D86BFF; }"
            "QPushButton#preset { border:1px solid #4B2D6A; border-radius:6px; }");
    }
    return QStringLiteral(
        "QDialog { background-color:#F4FAFF; }"
        "QLabel { color:#243447; }"
        "QLabel#sectionTitle { color:#243447; font-size:13px; font-weight:600; }"
        "QLabel#hint { color:#6F8BA3; font-size:11px; }"
        "QLineEdit, QSpinBox { background:#FFFFFF; border:1px solid #D7E5F2; border-radius:7px; color:#243447; padding:5px 8px; min-height:22px; }"
        "QLineEdit:focus, QSpinBox:focus { border-color:#61A5E6; }"
        "QPushButton#preset { border:1px solid #D7E5F2; border-radius:6px; }");
}

QString OkStyleSheet(bool dark)
{
    if(dark)
    {
        return QStringLiteral(
            "QPushButton { background:#6A3CFF; border:1px solid #8A5CFF; border-radius:9px; color:#FFFFFF; padding:8px 24px; font-size:13px; font-weight:600; }"
            "QPushButton:hover { background:#7A4CFF; border-color:#A37BFF; }"
            "QPushButton:pressed { background:#5A2CEF; }");
    }
    return QStringLiteral(
        "QPushButton { background:#61A5E6; border:1px solid #61A5E6; border-radius:9px; color:#FFFFFF; padding:8px 24px; font-size:13px; font-weight:600; }"
        "QPushButton:hover { background:#4C98DF; border-color:#4C98DF; }"
        "QPushButton:pressed { background:#3C87CE; }");
}

QString CancelStyleSheet(bool dark)
{
    if(dark)
    {
        return QStringLiteral(
            "QPushButton { background:#1B1129; border:1px solid #3A2450; border-radius:9px; color:#E8DFF5; padding:8px 24px; font-size:13px; }"
            "QPushButton:hover { border-color:#D86BFF; background:#241633; }"
            "QPushButton:pressed { background:#120B1D; }");
    }
    return QStringLiteral(
        "QPushButton { background:#FFFFFF; border:1px solid #D7E5F2; border-radius:9px; color:#40586D; padding:8px 24px; font-size:13px; }"
        "QPushButton:hover { border-color:#9BC8EC; background:#EAF6FF; }"
        "QPushButton:pressed { background:#DCEAF7; }");
}

QSpinBox* MakeComponentBox(QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, 255);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QLabel* MakeSectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sectionTitle"));
    return label;
}

QColor ParseColorText(const QString& text)
{
    return QColor::fromString(text.trimmed());
}

} // namespace

KervaniColorDialog::KervaniColorDialog(const QColor& initial, QWidget* parent, bool dark_theme)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      current_color(initial.isValid() ? initial : QColor(255, 255, 255)),
      dark(dark_theme)
{
    setWindowTitle(tr("选择自定义配色"));
    setModal(true);
    resize(640, 460);
    setMinimumSize(600, 430);
    setStyleSheet(DialogStyleSheet(dark));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Title bar.
    const QString title_colour = dark ? QStringLiteral("#F5F2FA") : QStringLiteral("#111827");
    const QString hover_colour = dark ? QStringLiteral("rgba(216,107,255,0.28)") : QStringLiteral("rgba(97,165,230,0.22)");
    DialogTitleBarLook look;
    look.bar_name    = "colorDialogTitleBar";
    look.close_name  = "colorDialogClose";
    look.style_sheet = QStringLiteral("QWidget#colorDialogTitleBar { background:transparent; border:none; }QLabel { color:") + title_colour
                       + QStringLiteral("; font-size:13px; font-weight:700; background:transparent; }QPushButton { color:") + title_colour
                       + QStringLiteral("; background:transparent; border:none; border-radius:6px; font-size:16px; }QPushButton:hover { background:")
                       + hover_colour + QStringLiteral("; }");
    QPushButton* close     = nullptr;
    auto*        title_bar = BuildDialogTitleBar(this, windowTitle(), look, &close);
    root->addWidget(title_bar);

    // Body.
    auto* body        = new QWidget(this);
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(18, 16, 18, 14);
    body_layout->setSpacing(14);
    root->addWidget(body, 1);

    auto* main_row = new QHBoxLayout();
    main_row->setSpacing(18);
    auto* left = new QVBoxLayout();
    left->setSpacing(8);
    left->addWidget(MakeSectionTitle(tr("色轮"), body));
    wheel = new ColorWheel(body);
    wheel->setObjectName(QStringLiteral("colorWheel"));
    wheel->SetShowSVSquare(true);
    wheel->setFixedSize(286, 286);
    left->addWidget(wheel, 0, Qt::AlignLeft);
    left->addStretch();

    auto* right = new QVBoxLayout();
    right->setSpacing(9);
    right->addWidget(MakeSectionTitle(tr("当前颜色"), body));
    preview = new QLabel(body);
    preview->setObjectName(QStringLiteral("colorPreview"));
    preview->setFixedHeight(82);
    preview->setAlignment(Qt::AlignCenter);
    right->addWidget(preview);

    auto* hex_row   = new QHBoxLayout();
    hex_row->setSpacing(9);
    auto* hex_label = new QLabel(tr("十六进制"), body);
    hex_label->setFixedWidth(64);
    hex = new QLineEdit(body);
    hex->setObjectName(QStringLiteral("hexEdit"));
    hex->setMaxLength(7);
    hex->setPlaceholderText(QStringLiteral("#FFFFFF"));
    hex_row->addWidget(hex_label);
    hex_row->addWidget(hex, 1);
    right->addLayout(hex_row);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(7);
    red   = MakeComponentBox(body);
    green = MakeComponentBox(body);
    blue  = MakeComponentBox(body);
    red->setObjectName(QStringLiteral("redSpin"));
    green->setObjectName(QStringLiteral("greenSpin"));
    blue->setObjectName(QStringLiteral("blueSpin"));
    grid->addWidget(new QLabel(tr("红 R"), body), 0, 0);
    grid->addWidget(red, 0, 1);
    grid->addWidget(new QLabel(tr("绿 G"), body), 0, 2);
    grid->addWidget(green, 0, 3);
    grid->addWidget(new QLabel(tr("蓝 B"), body), 0, 4);
    grid->addWidget(blue, 0, 5);
    right->addLayout(grid);

    right->addWidget(MakeSectionTitle(tr("常用颜色"), body));
    auto* presets = new QGridLayout();
    presets->setSpacing(5);
    for(int i = 0; i < 16; i++)
    {
        QColor preset_colour(QString::fromLatin1(PRESETS[i]));
        auto*  preset = new QPushButton(body);
        preset->setObjectName(QStringLiteral("preset"));
        preset->setFixedSize(26, 26);
        preset->setCursor(Qt::PointingHandCursor);
        preset->setToolTip(preset_colour.name().toUpper());
        preset->setStyleSheet(QStringLiteral("QPushButton#preset { background-color:%1; }").arg(preset_colour.name()));
        presets->addWidget(preset, i / 8, i % 8);
        connect(preset, &QPushButton::clicked, this, [this, preset_colour]() { SetCurrentColor(preset_colour); });
    }
    right->addLayout(presets);
    auto* hint = new QLabel(tr("点击色轮选取颜色，也可以直接输入 HEX 或 RGB 数值。"), body);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    right->addWidget(hint);
    right->addStretch();

    main_row->addLayout(left, 0);
    main_row->addLayout(right, 1);
    body_layout->addLayout(main_row, 1);

    auto* separator = new QFrame(body);
    separator->setFixedHeight(1);
    separator->setStyleSheet(dark ? QStringLiteral("background-color:#2A1B3D;border:none;")
                                  : QStringLiteral("background-color:#DCEAF7;border:none;"));
    body_layout->addWidget(separator);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->setSpacing(10);
    buttons->addStretch();
    auto* ok = new QPushButton(tr("确定"), body);
    ok->setObjectName(QStringLiteral("dialogPrimary"));
    ok->setCursor(Qt::PointingHandCursor);
    ok->setMinimumSize(108, 38);
    ok->setDefault(true);
    ok->setStyleSheet(OkStyleSheet(dark));
    auto* cancel = new QPushButton(tr("取消"), body);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setMinimumSize(108, 38);
    cancel->setAutoDefault(false);
    cancel->setStyleSheet(CancelStyleSheet(dark));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    body_layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &KervaniColorDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(wheel, &ColorWheel::colorChanged, this, [this](const QColor& colour) { SetCurrentColor(colour); });
    connect(hex, &QLineEdit::editingFinished, this, &KervaniColorDialog::OnHexEditingFinished);
    for(QSpinBox* box : {red, green, blue})
    {
        connect(box, &QSpinBox::valueChanged, this, &KervaniColorDialog::OnSpinChanged);
    }

    SetCurrentColor(current_color);
    UpdatePreview();
}

QColor KervaniColorDialog::GetColor(QWidget* parent, const QColor& initial, const QString& title, bool dark)
{
    KervaniColorDialog dialog(initial, parent, dark);
    dialog.setWindowTitle(title);
    if(dialog.exec() == QDialog::Accepted)
    {
        return dialog.CurrentColor();
    }
    return QColor();
}

void KervaniColorDialog::SetCurrentColor(const QColor& colour)
{
    if(!colour.isValid())
    {
        return;
    }
    current_color = colour;
    {
        QSignalBlocker block(wheel);
        wheel->setColor(colour);
    }
    {
        QSignalBlocker block(hex);
        hex->setText(colour.name().toUpper());
    }
    {
        QSignalBlocker block_red(red);
        QSignalBlocker block_green(green);
        QSignalBlocker block_blue(blue);
        red->setValue(colour.red());
        green->setValue(colour.green());
        blue->setValue(colour.blue());
    }
    UpdatePreview();
}

void KervaniColorDialog::UpdatePreview()
{
    const QString border = dark ? QStringLiteral("#4B2D6A") : QStringLiteral("#D7E5F2");
    const QString text   = current_color.lightness() < 151 ? QStringLiteral("#FFFFFF") : QStringLiteral("#120B1D");
    preview->setStyleSheet(QStringLiteral("background-color:%1;border:1px solid %2;border-radius:10px;color:%3;font-size:16px;font-weight:600;")
                               .arg(current_color.name(), border, text));
    preview->setText(current_color.name().toUpper());
}

void KervaniColorDialog::OnHexEditingFinished()
{
    QColor typed = ParseColorText(hex->text());
    if(typed.isValid())
    {
        SetCurrentColor(typed);
        return;
    }
    QSignalBlocker block(hex);
    hex->setText(current_color.name().toUpper());
}

void KervaniColorDialog::OnSpinChanged()
{
    SetCurrentColor(QColor(red->value(), green->value(), blue->value(), 255));
}

void KervaniColorDialog::accept()
{
    QColor typed = ParseColorText(hex->text());
    if(typed.isValid())
    {
        current_color = typed;
    }
    QDialog::accept();
}

void KervaniColorDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if(dark)
    {
        PaintGradientFrame(painter, QRectF(rect()), "#A78BFA", "#FFFFFF", "#6F5A92");
    }
    else
    {
        PaintGradientFrame(painter, QRectF(rect()), "#8DC2EC", "#FFFFFF", "#7FA8CC");
    }
}

void KervaniColorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ResetWindowFrame(this);
}

KervaniColorButton::KervaniColorButton(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(36);
    setMinimumWidth(150);
    setObjectName(QStringLiteral("colorButton"));
    connect(this, &QPushButton::clicked, this, &KervaniColorButton::OnClicked);
    RefreshStyle();
}

void KervaniColorButton::SetColor(const QColor& value, bool notify)
{
    if(!value.isValid())
    {
        return;
    }
    color = value;
    RefreshStyle();
    if(notify)
    {
        emit ColorChanged(color);
    }
}

void KervaniColorButton::OnClicked()
{
    bool   dark   = qApp->property("kervani_dark_theme").toBool();
    QColor chosen = KervaniColorDialog::GetColor(this, color, tr("选择颜色"), dark);
    if(!chosen.isValid())
    {
        return;
    }
    color = chosen;
    RefreshStyle();
    emit ColorChanged(color);
}

void KervaniColorButton::RefreshStyle()
{
    QPixmap swatch(18, 18);
    swatch.fill(color);
    setIcon(QIcon(swatch));
    setIconSize(QSize(18, 18));
    int     luma       = 299 * color.red() + 587 * color.green() + 114 * color.blue();
    QString text_color = luma > 150999 ? QStringLiteral("#202020") : QStringLiteral("white");
    setText(QStringLiteral("%1  %2").arg(color.name().toUpper(), tr("自定义")));
    setStyleSheet(QStringLiteral("QPushButton#colorButton { background-color: %1; color: %2; border: 1px solid rgba(0,0,0,0.18); border-radius: 8px; padding: 6px 12px; text-align: left; font-size: 13px;}QPushButton#colorButton:hover { border: 1px solid #2196F3;}")
                      .arg(color.name(), text_color));
}
