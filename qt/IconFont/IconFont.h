#pragma once

#include <QFont>
#include <QString>

// The standard window's icon font ":/fonts/Lumivex.ttf": one private-use
// character per page or device type. Loaded once, on first use.
class IconFont
{
public:
    static QFont   GetIconFont();
    static int     GetDeviceTypeGlyph(unsigned int device_type);
    static QString GlyphText(int code);
};
