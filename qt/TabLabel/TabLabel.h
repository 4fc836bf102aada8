#pragma once

#include <string>

#include <QString>
#include <QWidget>

class QEvent;
class QHBoxLayout;
class QLabel;

// Left-side button of an inner tab: the icon character beside the name, or
// the icon alone in compact mode.
class TabLabel : public QWidget
{
    Q_OBJECT
public:
    // `name` and `context` are UTF-8.
    TabLabel(int glyph, const std::string& name, const std::string& context, bool translatable);

    void SetName(const std::string& name);
    void SetCompact(bool compact);

public slots:
    void changeEvent(QEvent* event) override;

private:
    void ApplyName();

    QHBoxLayout* horizontal_layout;
    QLabel*      icon;
    QLabel*      name_label;
    std::string  name;
    std::string  context;
    bool         translatable;
    int          icon_width = 0;
    int          name_width = 0;
};
