#pragma once

// One-line texts that end with an ellipsis where their width cuts them and
// then show the whole text as their tooltip.

#include <QComboBox>
#include <QLabel>
#include <QString>

// A label of one line; it may be made narrower than its text.
class KervaniElidedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as it fits the label.
    QString ShownText() const;
    // The whole text while it is cut, else the label's own tooltip.
    QString ToolTipText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int TextWidth() const;
};

// A combo box as wide as its layout gives it: the current entry is cut to fit,
// the pop-up shows every entry whole.
class KervaniElidedComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit KervaniElidedComboBox(QWidget* parent = nullptr);

    QString ShownText() const;
    QString ToolTipText() const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int TextWidth() const;
};
