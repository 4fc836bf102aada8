#include "IconFont.h"

#include <array>

namespace IconFont
{
QFont GetIconFont() { return QFont(); }

int GetDeviceTypeGlyph(unsigned int device_type)
{
    static constexpr std::array<int, 22> glyphs = {0xF010, 0xF005, 0xF009, 0xF003, 0xF00F, 0xF00D, 0xF012, 0xF013,
                                                   0xF00A, 0xF00B, 0xF008, 0xF001, 0xF014, 0xF01B, 0xF006, 0xF016,
                                                   0xF011, 0xF01C, 0xF00E, 0xF01D, 0xF01E, 0xF01A};
    return device_type < glyphs.size() ? glyphs[device_type] : 0xF01A;
}

QString GlyphText(int code)
{
    const char32_t point = static_cast<char32_t>(code);
    return QString::fromUcs4(&point, 1);
}
}
