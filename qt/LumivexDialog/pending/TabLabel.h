#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QLabel;

// Stand-in until the tab label lands: an "icon" and a "name" label.
class TabLabel : public QWidget
{
public:
    TabLabel(int glyph, const std::string& name, const std::string& context, bool translatable);
    void SetName(const std::string& name);
    void SetCompact(bool compact);

private:
    QLabel* icon;
    QLabel* name_label;
};
