#include "IconFont.h"

#include <cstdio>
#include <mutex>

#include <QFontDatabase>
#include <QStringList>

namespace
{
struct IconFontRecord
{
    int   font_id = -1;
    QFont font;
};

// Kept for the life of the process.
IconFontRecord* LoadedRecord()
{
    static IconFontRecord* record = [] {
        auto* loaded    = new IconFontRecord();
        loaded->font_id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Lumivex.ttf"));
        if(loaded->font_id == -1)
        {
            std::fputs("Cannot load requested font.\n", stdout);
            std::fflush(stdout);
            return loaded;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(loaded->font_id);
        if(!families.isEmpty())
        {
            loaded->font = QFont(families.first(), -1, -1, false);
        }
        loaded->font.setStyleStrategy(QFont::PreferAntialias);
        return loaded;
    }();
    return record;
}

// Glyphs of device types 0 to 20, in type order.
constexpr int device_type_glyphs[] = {
    0xF010, // Motherboard
    0xF005, // DRAM
    0xF009, // GPU
    0xF003, // Cooler
    0xF00F, // LED Strip
    0xF00D, // Keyboard
    0xF012, // Mouse
    0xF013, // Mousemat
    0xF00A, // Headset
    0xF00B, // Headset Stand
    0xF008, // Gamepad
    0xF001, // Light
    0xF014, // Speaker
    0xF01B, // Virtual
    0xF006, // Storage
    0xF016, // Case
    0xF011, // Microphone
    0xF01C, // Accessory
    0xF00E, // Keypad
    0xF01D, // Laptop
    0xF01E, // Monitor
};
constexpr int unknown_glyph = 0xF01A;
}

QFont IconFont::GetIconFont()
{
    return LoadedRecord()->font;
}

int IconFont::GetDeviceTypeGlyph(unsigned int device_type)
{
    if(device_type >= sizeof(device_type_glyphs) / sizeof(device_type_glyphs[0]))
    {
        return unknown_glyph;
    }
    return device_type_glyphs[device_type];
}

QString IconFont::GlyphText(int code)
{
    return QString(QChar(char16_t(code)));
}
