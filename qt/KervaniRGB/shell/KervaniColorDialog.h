#pragma once

#include <QColor>
#include <QDialog>
#include <QPushButton>

class ColorWheel;
class QLabel;
class QLineEdit;
class QSpinBox;

// Frameless, modal colour picker: wheel, preview, hex entry, RGB fields and presets.
class KervaniColorDialog : public QDialog
{
    Q_OBJECT
public:
    KervaniColorDialog(const QColor& initial, QWidget* parent, bool dark);

    // The chosen colour, or an invalid colour when the user cancels.
    static QColor GetColor(QWidget* parent, const QColor& initial, const QString& title, bool dark);

    QColor CurrentColor() const { return current_color; }
    void   SetCurrentColor(const QColor& color);
    void   accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdatePreview();
    void OnHexEditingFinished();
    void OnSpinChanged();

    ColorWheel* wheel   = nullptr;
    QLabel*     preview = nullptr;
    QLineEdit*  hex     = nullptr;
    QSpinBox*   red     = nullptr;
    QSpinBox*   green   = nullptr;
    QSpinBox*   blue    = nullptr;
    QColor      current_color;
    bool        dark    = true;
};

// A push button that shows one colour and opens the colour dialog when clicked.
class KervaniColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit KervaniColorButton(QWidget* parent = nullptr);

    QColor Color() const { return color; }
    void   SetColor(const QColor& color, bool notify);

signals:
    void ColorChanged(const QColor& color);

public slots:
    void OnClicked();

private:
    void RefreshStyle();

    QColor color = QColor(255, 255, 255, 255);
};
