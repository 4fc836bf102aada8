#pragma once

#include <QFont>
#include <QString>

// Stand-in until the icon font lands: a default font, the device-type glyphs.
namespace IconFont
{
QFont   GetIconFont();
int     GetDeviceTypeGlyph(unsigned int device_type);
QString GlyphText(int code);
}
