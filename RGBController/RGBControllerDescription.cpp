#include "RGBControllerDescription.h"

#include <cstring>
#include <mutex>
#include <string_view>

#include "LittleEndian.h"
#include "LogManager.h"
#include "RGBController.h"
#include "RGBControllerFields.h"

namespace
{
// A u16 string field holds the text and its NUL: at most 65 534 text bytes.
constexpr uint64_t STRING_FIELD_MAX_TEXT = 0xFFFE;
// Lists are counted in a u16.
constexpr size_t   LIST_MAX_ENTRIES      = 0xFFFF;
// A grid larger than this is no lighting device; it would only cost memory.
constexpr uint64_t MATRIX_MAX_CELLS      = RGBCONTROLLER_MAX_COLORS;
constexpr uint32_t DIRECTION_FOLD_LIMIT  = MODE_DIRECTION_VERTICAL;

// Versions in which fields first appear.
constexpr uint32_t VERSION_VENDOR        = 1;
constexpr uint32_t VERSION_BRIGHTNESS    = 3;
constexpr uint32_t VERSION_SEGMENTS      = 4;
constexpr uint32_t VERSION_FLAGS         = 5;
constexpr uint32_t VERSION_ZONE_MODES    = 6;

// True when some byte of the word is 0.
constexpr bool HasZeroByte(uint64_t word)
{
    return ((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) != 0;
}

uint64_t LoadWord(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
}

// Index of the first NUL among the n bytes at text, or n. Names are short, so
// this looks at eight bytes at a time inline rather than calling out.
[[gnu::always_inline]] inline std::size_t FirstNul(const char* text, std::size_t n)
{
    std::size_t i = 0;
    if(n >= 8)
    {
        for(; i + 8 <= n; i += 8)
        {
            if(HasZeroByte(LoadWord(text + i)))
            {
                break;
            }
        }
        // The last word, overlapping the ones before it, covers the tail.
        if(i + 8 > n && !HasZeroByte(LoadWord(text + n - 8)))
        {
            return n;
        }
    }
    for(; i < n; i++)
    {
        if(text[i] == '\0')
        {
            return i;
        }
    }
    return n;
}

// The bytes a string field carries: the text up to its first NUL, cut to max_length.
[[gnu::always_inline]] inline std::string_view FieldText(const std::string& text, uint64_t max_length)
{
    std::size_t n = text.size() > max_length ? static_cast<std::size_t>(max_length) : text.size();
    return std::string_view(text.data(), FirstNul(text.data(), n));
}

uint64_t StringFieldSize(const std::string& text)
{
    return 2 + FieldText(text, STRING_FIELD_MAX_TEXT).size() + 1;
}

uint64_t LongStringFieldSize(const std::string& text)
{
    return 4 + FieldText(text, UINT32_MAX - 1).size() + 1;
}

uint16_t ListCount(size_t entries)
{
    return static_cast<uint16_t>(entries > LIST_MAX_ENTRIES ? LIST_MAX_ENTRIES : entries);
}

/*---------------------------------------------------------*\
| Matrix maps                                               |
\*---------------------------------------------------------*/
// A map whose cells do not match its size is broken in memory; it is sent as
// left out rather than read past its end.
bool MatrixPresent(const matrix_map& map)
{
    return (map.height != 0 || map.width != 0) && uint64_t(map.height) * map.width == map.map.size();
}

uint64_t MatrixBlockSize(const matrix_map& map)
{
    return MatrixPresent(map) ? 8 + 4 * uint64_t(map.height) * map.width : 0;
}

// The size field only says whether a block follows. A block whose size is a
// multiple of 65 536 would read as absent, so such a block is marked 0xFFFF.
uint16_t MatrixSizeField(const matrix_map& map)
{
    if(!MatrixPresent(map))
    {
        return 0;
    }
    uint16_t low = static_cast<uint16_t>(MatrixBlockSize(map) & 0xFFFF);
    return low != 0 ? low : 0xFFFF;
}

/*---------------------------------------------------------*\
| Little-endian writer and bounded reader                   |
\*---------------------------------------------------------*/
class Writer
{
public:
    explicit Writer(unsigned char* start) : p(start) {}

    void U16(uint16_t v)
    {
        p[0] = static_cast<unsigned char>(v);
        p[1] = static_cast<unsigned char>(v >> 8);
        p += 2;
    }

    void U32(uint32_t v)
    {
        for(int i = 0; i < 4; i++)
        {
            p[i] = static_cast<unsigned char>(v >> (8 * i));
        }
        p += 4;
    }

    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }

    void Bytes(std::string_view text)
    {
        std::size_t n = text.size();
        if(n >= 8 && n <= 16)
        {
            // Most names: two overlapping words, no call.
            std::memcpy(p, text.data(), 8);
            std::memcpy(p + n - 8, text.data() + n - 8, 8);
        }
        else if(n != 0)
        {
            std::memcpy(p, text.data(), n);
        }
        p += n;
        *p++ = '\0';
    }

    void U32Array(const std::vector<uint32_t>& values, std::size_t count)
    {
        p = WriteLE32Array(p, values.data(), count);
    }

    void String(const std::string& text)
    {
        std::string_view view = FieldText(text, STRING_FIELD_MAX_TEXT);
        U16(static_cast<uint16_t>(view.size() + 1));
        Bytes(view);
    }

    void LongString(const std::string& text)
    {
        std::string_view view = FieldText(text, UINT32_MAX - 1);
        U32(static_cast<uint32_t>(view.size() + 1));
        Bytes(view);
    }

    unsigned char* p;
};

class Reader
{
public:
    Reader(const unsigned char* start, uint64_t length) : p(start), remaining(length) {}

    bool Fits(uint64_t count, uint64_t each) const { return count * each <= remaining; }

    bool U16(uint16_t& v)
    {
        if(remaining < 2)
        {
            return false;
        }
        v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        Advance(2);
        return true;
    }

    bool U32(uint32_t& v)
    {
        if(remaining < 4)
        {
            return false;
        }
        v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        Advance(4);
        return true;
    }

    bool I32(int32_t& v)
    {
        uint32_t raw;
        if(!U32(raw))
        {
            return false;
        }
        v = static_cast<int32_t>(raw);
        return true;
    }

    // The field's bytes without their trailing NULs, not copied.
    bool Text(uint64_t length, std::string_view& out)
    {
        if(length > remaining)
        {
            return false;
        }
        const char* text = reinterpret_cast<const char*>(p);
        uint64_t    kept = length;
        while(kept > 0 && text[kept - 1] == '\0')
        {
            kept--;
        }
        out = std::string_view(text, kept);
        Advance(length);
        return true;
    }

    bool Text(uint64_t length, std::string& out)
    {
        std::string_view text;
        if(!Text(length, text))
        {
            return false;
        }
        out.assign(text);
        return true;
    }

    // count u32 values into values; the caller has checked that they fit.
    void U32Array(std::vector<uint32_t>& values, std::size_t count)
    {
        values.resize(count);
        p = ReadLE32Array(values.data(), p, count);
        remaining -= 4 * uint64_t(count);
    }

    template <class Out>
    bool String(Out& out)
    {
        uint16_t length;
        return U16(length) && Text(length, out);
    }

    bool LongString(std::string& out)
    {
        uint32_t length;
        return U32(length) && Text(length, out);
    }

    void Advance(uint64_t n)
    {
        p += n;
        remaining -= n;
    }

    const unsigned char* p;
    uint64_t             remaining;
};

/*---------------------------------------------------------*\
| Smallest record sizes, to bound a list before it is       |
| allocated                                                 |
\*---------------------------------------------------------*/
uint64_t ModeMinSize(uint32_t version)
{
    return version >= VERSION_ZONE_MODES ? 48 : (version >= VERSION_BRIGHTNESS ? 52 : 40);
}

uint64_t SegmentMinSize(uint32_t version)
{
    return version >= VERSION_ZONE_MODES ? 20 : 14;
}

uint64_t ZoneMinSize(uint32_t version)
{
    uint64_t size = 20;
    if(version >= VERSION_SEGMENTS)   size += 2;
    if(version >= VERSION_FLAGS)      size += 4;
    if(version >= VERSION_ZONE_MODES) size += 8;
    return size;
}

uint64_t LEDMinSize(uint32_t version)
{
    return version >= VERSION_ZONE_MODES ? 2 : 6;
}

/*---------------------------------------------------------*\
| Folding for older readers                                 |
\*---------------------------------------------------------*/
uint32_t FoldZoneType(uint32_t type, uint32_t version)
{
    if(version >= VERSION_ZONE_MODES)
    {
        return type;
    }
    switch(type)
    {
    case ZONE_TYPE_LINEAR_LOOP:
    case ZONE_TYPE_SEGMENTED:     return ZONE_TYPE_LINEAR;
    case ZONE_TYPE_MATRIX_LOOP_X:
    case ZONE_TYPE_MATRIX_LOOP_Y: return ZONE_TYPE_MATRIX;
    default:                      return type;
    }
}

/*---------------------------------------------------------*\
| Record sizes                                              |
\*---------------------------------------------------------*/
uint64_t ModeSize(const mode& m, uint32_t version)
{
    uint64_t size = StringFieldSize(m.name) + 4 * 8 + 2 + 4 * uint64_t(ListCount(m.colors.size()));
    if(version < VERSION_ZONE_MODES) size += 4;
    if(version >= VERSION_BRIGHTNESS) size += 12;
    return size;
}

uint64_t SegmentSize(const segment& s, uint32_t version)
{
    uint64_t size = StringFieldSize(s.name) + 12;
    if(version >= VERSION_ZONE_MODES)
    {
        size += 2 + MatrixBlockSize(s.matrix_map) + 4;
    }
    return size;
}

uint64_t ZoneSize(const zone& z, uint32_t version)
{
    uint64_t size = StringFieldSize(z.name) + 16 + 2 + MatrixBlockSize(z.matrix_map);
    if(version >= VERSION_SEGMENTS)
    {
        size += 2;
        for(size_t i = 0; i < ListCount(z.segments.size()); i++)
        {
            size += SegmentSize(z.segments[i], version);
        }
    }
    if(version >= VERSION_FLAGS)
    {
        size += 4;
    }
    if(version >= VERSION_ZONE_MODES)
    {
        size += 4 + 2;
        for(size_t i = 0; i < ListCount(z.modes.size()); i++)
        {
            size += ModeSize(z.modes[i], version);
        }
        size += StringFieldSize(z.display_name);
    }
    return size;
}

/*---------------------------------------------------------*\
| Record writers                                            |
\*---------------------------------------------------------*/
void WriteMatrix(Writer& w, const matrix_map& map)
{
    if(!MatrixPresent(map))
    {
        return;
    }
    w.U32(map.height);
    w.U32(map.width);
    w.U32Array(map.map, map.map.size());
}

void WriteMode(Writer& w, const mode& m, uint32_t version)
{
    const bool legacy = version < VERSION_ZONE_MODES;

    w.String(m.name);
    if(legacy)
    {
        w.I32(m.value);
    }
    w.U32(legacy ? (m.flags & ~uint32_t(MODE_FLAG_HAS_DIRECTION_DIAGONAL)) : m.flags);
    w.U32(m.speed_min);
    w.U32(m.speed_max);
    if(version >= VERSION_BRIGHTNESS)
    {
        w.U32(m.brightness_min);
        w.U32(m.brightness_max);
    }
    w.U32(m.colors_min);
    w.U32(m.colors_max);
    w.U32(m.speed);
    if(version >= VERSION_BRIGHTNESS)
    {
        w.U32(m.brightness);
    }
    w.U32((legacy && m.direction > DIRECTION_FOLD_LIMIT) ? uint32_t(MODE_DIRECTION_LEFT) : m.direction);
    w.U32(m.color_mode);

    uint16_t count = ListCount(m.colors.size());
    w.U16(count);
    w.U32Array(m.colors, count);
}

void WriteSegment(Writer& w, const segment& s, uint32_t version)
{
    w.String(s.name);
    w.U32(s.type);
    w.U32(s.start_idx);
    w.U32(s.leds_count);
    if(version >= VERSION_ZONE_MODES)
    {
        w.U16(MatrixSizeField(s.matrix_map));
        WriteMatrix(w, s.matrix_map);
        w.U32(s.flags);
    }
}

void WriteZone(Writer& w, const zone& z, uint32_t version)
{
    uint32_t leds_min   = z.leds_min;
    uint32_t leds_max   = z.leds_max;
    uint32_t leds_count = z.leds_count;
    if(version < VERSION_FLAGS && (z.flags & ZONE_FLAG_RESIZE_EFFECTS_ONLY))
    {
        // Older readers only know the one LED such a zone owns.
        leds_min = leds_max = leds_count = (z.leds_count > 0) ? 1 : 0;
    }

    w.String(z.name);
    w.U32(FoldZoneType(z.type, version));
    w.U32(leds_min);
    w.U32(leds_max);
    w.U32(leds_count);
    w.U16(MatrixSizeField(z.matrix_map));
    WriteMatrix(w, z.matrix_map);

    if(version >= VERSION_SEGMENTS)
    {
        uint16_t count = ListCount(z.segments.size());
        w.U16(count);
        for(uint16_t i = 0; i < count; i++)
        {
            WriteSegment(w, z.segments[i], version);
        }
    }
    if(version >= VERSION_FLAGS)
    {
        w.U32(z.flags);
    }
    if(version >= VERSION_ZONE_MODES)
    {
        w.I32(z.active_mode);
        uint16_t count = ListCount(z.modes.size());
        w.U16(count);
        for(uint16_t i = 0; i < count; i++)
        {
            WriteMode(w, z.modes[i], version);
        }
        w.String(z.display_name);
    }
}

/*---------------------------------------------------------*\
| Record readers. Each works on the record it is given; the |
| public entry points hand them a copy and keep it only     |
| when the whole record was read.                           |
\*---------------------------------------------------------*/
bool ReadMatrix(Reader& r, matrix_map& map)
{
    uint32_t height;
    uint32_t width;
    if(!r.U32(height) || !r.U32(width))
    {
        return false;
    }
    uint64_t cells = uint64_t(height) * width;
    if(cells > MATRIX_MAX_CELLS || !r.Fits(cells, 4))
    {
        return false;
    }
    map.height = height;
    map.width  = width;
    r.U32Array(map.map, cells);
    return true;
}

bool ReadMode(Reader& r, mode& m, uint32_t version)
{
    if(!r.String(m.name))
    {
        return false;
    }
    if(version < VERSION_ZONE_MODES && !r.I32(m.value))
    {
        return false;
    }
    if(!r.U32(m.flags) || !r.U32(m.speed_min) || !r.U32(m.speed_max))
    {
        return false;
    }
    if(version >= VERSION_BRIGHTNESS && (!r.U32(m.brightness_min) || !r.U32(m.brightness_max)))
    {
        return false;
    }
    if(!r.U32(m.colors_min) || !r.U32(m.colors_max) || !r.U32(m.speed))
    {
        return false;
    }
    if(version >= VERSION_BRIGHTNESS && !r.U32(m.brightness))
    {
        return false;
    }
    uint16_t count;
    if(!r.U32(m.direction) || !r.U32(m.color_mode) || !r.U16(count) || !r.Fits(count, 4))
    {
        return false;
    }
    r.U32Array(m.colors, count);
    return true;
}

bool ReadMatrixField(Reader& r, matrix_map& map)
{
    uint16_t size_field;
    if(!r.U16(size_field))
    {
        return false;
    }
    return size_field == 0 || ReadMatrix(r, map);
}

bool ReadSegment(Reader& r, segment& s, uint32_t version)
{
    if(!r.String(s.name) || !r.U32(s.type) || !r.U32(s.start_idx) || !r.U32(s.leds_count))
    {
        return false;
    }
    if(version < VERSION_ZONE_MODES)
    {
        return true;
    }
    return ReadMatrixField(r, s.matrix_map) && r.U32(s.flags);
}

template <typename Record, typename ReadOne>
bool ReadList(Reader& r, std::vector<Record>& list, uint64_t min_size, ReadOne read_one)
{
    uint16_t count;
    if(!r.U16(count) || !r.Fits(count, min_size))
    {
        return false;
    }
    list.resize(count);
    for(Record& record : list)
    {
        if(!read_one(record))
        {
            return false;
        }
    }
    return true;
}

bool ReadZone(Reader& r, zone& z, uint32_t version)
{
    if(!r.String(z.name) || !r.U32(z.type) || !r.U32(z.leds_min) || !r.U32(z.leds_max) || !r.U32(z.leds_count))
    {
        return false;
    }
    if(!ReadMatrixField(r, z.matrix_map))
    {
        return false;
    }
    if(version >= VERSION_SEGMENTS
       && !ReadList(r, z.segments, SegmentMinSize(version), [&](segment& s) { return ReadSegment(r, s, version); }))
    {
        return false;
    }
    if(version >= VERSION_FLAGS && !r.U32(z.flags))
    {
        return false;
    }
    if(version >= VERSION_ZONE_MODES)
    {
        return r.I32(z.active_mode)
            && ReadList(r, z.modes, ModeMinSize(version), [&](mode& m) { return ReadMode(r, m, version); })
            && r.String(z.display_name);
    }

    // Older writers carry no zone flags: derive what the sizes imply.
    if(z.leds_min != z.leds_max && !(z.flags & ZONE_FLAG_RESIZE_EFFECTS_ONLY))
    {
        z.flags |= ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE;
    }
    if(z.leds_count > 0)
    {
        z.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
    }
    return true;
}

bool ReadColorBlock(Reader& r, std::vector<rgb_color>& colors)
{
    uint16_t count;
    if(!r.U16(count) || !r.Fits(count, 4))
    {
        return false;
    }
    r.U32Array(colors, count);
    return true;
}

/*---------------------------------------------------------*\
| Whole device                                              |
\*---------------------------------------------------------*/
// Becomes the name it views, so that an LED built from it makes its name in
// place: the bytes are copied once, with no string moved after them.
struct NameOf
{
    std::string_view text;

    operator std::string() const { return std::string(text); }
};

// Each name is built once from the bytes. Without LED values on the wire
// (version 6) each LED keeps the value it had.
bool ReadLEDs(Reader& r, std::vector<led>& leds, const std::vector<led>& old, uint32_t version)
{
    uint16_t count;
    if(!r.U16(count) || !r.Fits(count, LEDMinSize(version)))
    {
        return false;
    }
    leds.clear();
    leds.reserve(count);
    for(uint16_t i = 0; i < count; i++)
    {
        std::string_view name;
        uint32_t         value = (version >= VERSION_ZONE_MODES && i < old.size()) ? old[i].value : 0;
        if(!r.String(name) || (version < VERSION_ZONE_MODES && !r.U32(value)))
        {
            return false;
        }
#if defined(__cpp_aggregate_paren_init)
        leds.emplace_back(NameOf{name}, value);
#else
        // Compilers without parenthesised aggregate initialisation build a temporary.
        leds.push_back(led{NameOf{name}, value});
#endif
    }
    return true;
}

// What a description of this version leaves as it was on the device: the
// fields it does not carry, and the old mode and zone records that its entries
// are read over (they keep the members the version lacks). Everything else is
// read afresh, so the device's LED names and colours are not copied first.
RGBControllerFields UnreadFields(const RGBController& c, uint32_t version)
{
    RGBControllerFields f;
    f.modes = c.modes;
    f.zones = c.zones;
    if(version < VERSION_VENDOR)
    {
        f.vendor = c.vendor;
    }
    if(version < VERSION_FLAGS)
    {
        f.led_display_names = c.led_display_names;
        f.flags             = c.flags;
    }
    if(version < VERSION_ZONE_MODES)
    {
        f.display_name  = c.display_name;
        f.configuration = c.configuration;
    }
    return f;
}

bool ReadDeviceFields(Reader& r, RGBControllerFields& f, const RGBController& old, uint32_t version)
{
    if(!r.U32(f.type) || !r.String(f.name))
    {
        return false;
    }
    if(version >= VERSION_VENDOR && !r.String(f.vendor))
    {
        return false;
    }
    if(!r.String(f.description) || !r.String(f.version) || !r.String(f.serial) || !r.String(f.location))
    {
        return false;
    }

    uint16_t mode_count;
    if(!r.U16(mode_count) || !r.I32(f.active_mode) || !r.Fits(mode_count, ModeMinSize(version)))
    {
        return false;
    }
    f.modes.resize(mode_count);
    for(mode& m : f.modes)
    {
        if(!ReadMode(r, m, version))
        {
            return false;
        }
    }

    if(!ReadList(r, f.zones, ZoneMinSize(version), [&](zone& z) { return ReadZone(r, z, version); }))
    {
        return false;
    }

    if(!ReadLEDs(r, f.leds, old.leds, version))
    {
        return false;
    }

    if(!ReadColorBlock(r, f.colors))
    {
        return false;
    }

    if(version >= VERSION_FLAGS)
    {
        if(!ReadList(r, f.led_display_names, 2, [&](std::string& s) { return r.String(s); }) || !r.U32(f.flags))
        {
            return false;
        }
    }

    if(version >= VERSION_ZONE_MODES)
    {
        return r.String(f.display_name) && r.LongString(f.configuration);
    }
    return true;
}

template <typename Record, typename ReadOne>
const unsigned char* ReadRecord(const unsigned char* buffer, uint32_t length, Record& record, ReadOne read_one)
{
    if(buffer == nullptr)
    {
        return nullptr;
    }
    Reader r(buffer, length);
    Record copy = record;
    if(!read_one(r, copy))
    {
        return nullptr;
    }
    record = std::move(copy);
    return r.p;
}
}

/*---------------------------------------------------------*\
| Public entry points                                       |
\*---------------------------------------------------------*/
uint32_t GetModeDescriptionSize(const mode& m, uint32_t protocol_version)
{
    return static_cast<uint32_t>(ModeSize(m, protocol_version));
}

unsigned char* WriteModeDescription(unsigned char* buffer, const mode& m, uint32_t protocol_version)
{
    Writer w(buffer);
    WriteMode(w, m, protocol_version);
    return w.p;
}

const unsigned char* ReadModeDescription(const unsigned char* buffer, uint32_t length, mode& m, uint32_t protocol_version)
{
    return ReadRecord(buffer, length, m, [&](Reader& r, mode& out) { return ReadMode(r, out, protocol_version); });
}

uint32_t GetZoneDescriptionSize(const zone& z, uint32_t protocol_version)
{
    return static_cast<uint32_t>(ZoneSize(z, protocol_version));
}

unsigned char* WriteZoneDescription(unsigned char* buffer, const zone& z, uint32_t protocol_version)
{
    Writer w(buffer);
    WriteZone(w, z, protocol_version);
    return w.p;
}

const unsigned char* ReadZoneDescription(const unsigned char* buffer, uint32_t length, zone& z, uint32_t protocol_version)
{
    return ReadRecord(buffer, length, z, [&](Reader& r, zone& out) { return ReadZone(r, out, protocol_version); });
}

uint32_t GetSegmentDescriptionSize(const segment& s, uint32_t protocol_version)
{
    return static_cast<uint32_t>(SegmentSize(s, protocol_version));
}

unsigned char* WriteSegmentDescription(unsigned char* buffer, const segment& s, uint32_t protocol_version)
{
    Writer w(buffer);
    WriteSegment(w, s, protocol_version);
    return w.p;
}

const unsigned char* ReadSegmentDescription(const unsigned char* buffer, uint32_t length, segment& s, uint32_t protocol_version)
{
    return ReadRecord(buffer, length, s, [&](Reader& r, segment& out) { return ReadSegment(r, out, protocol_version); });
}

unsigned char* WriteMatrixMapDescription(unsigned char* buffer, const matrix_map& map)
{
    Writer w(buffer);
    WriteMatrix(w, map);
    return w.p;
}

const unsigned char* ReadMatrixMapDescription(const unsigned char* buffer, uint32_t length, matrix_map& map)
{
    return ReadRecord(buffer, length, map, [](Reader& r, matrix_map& out) { return ReadMatrix(r, out); });
}

const unsigned char* ReadColorsDescription(const unsigned char* buffer, uint32_t length, RGBController* controller, bool resize)
{
    if(buffer == nullptr || controller == nullptr)
    {
        return nullptr;
    }
    Reader   r(buffer, length);
    uint16_t count;
    if(!r.U16(count) || !r.Fits(count, 4))
    {
        return nullptr;
    }
    if(!resize && count > controller->colors.size())
    {
        return nullptr;
    }
    if(resize)
    {
        controller->colors.resize(count);
    }
    // The zone views point into this array, so they see the new values.
    r.p = ReadLE32Array(controller->colors.data(), r.p, count);
    if(resize)
    {
        // The array may have moved: re-bind the zones before anyone uses them.
        controller->SetupColors();
    }
    return r.p;
}

bool ZonesFitDevice(const std::vector<zone>& zones, uint64_t led_count, uint64_t color_count)
{
    uint64_t total = 0;
    for(const zone& z : zones)
    {
        total += ZoneEffectiveLEDCount(z);
    }
    uint64_t available = led_count > color_count ? led_count : color_count;
    return total <= available && total <= RGBCONTROLLER_MAX_COLORS;
}

uint32_t GetDeviceDescriptionSize(RGBController* controller, uint32_t protocol_version)
{
    const RGBController& c = *controller;
    const uint32_t       v = protocol_version;

    uint64_t size = 4 + StringFieldSize(c.name);
    if(v >= VERSION_VENDOR)
    {
        size += StringFieldSize(c.vendor);
    }
    size += StringFieldSize(c.description) + StringFieldSize(c.version) + StringFieldSize(c.serial) + StringFieldSize(c.location);

    size += 2 + 4;
    for(size_t i = 0; i < ListCount(c.modes.size()); i++)
    {
        size += ModeSize(c.modes[i], v);
    }
    size += 2;
    for(size_t i = 0; i < ListCount(c.zones.size()); i++)
    {
        size += ZoneSize(c.zones[i], v);
    }
    size += 2;
    for(size_t i = 0; i < ListCount(c.leds.size()); i++)
    {
        size += StringFieldSize(c.leds[i].name) + (v < VERSION_ZONE_MODES ? 4 : 0);
    }
    size += GetColorsDescriptionSize(controller);

    if(v >= VERSION_FLAGS)
    {
        size += 2;
        for(size_t i = 0; i < ListCount(c.led_display_names.size()); i++)
        {
            size += StringFieldSize(c.led_display_names[i]);
        }
        size += 4;
    }
    if(v >= VERSION_ZONE_MODES)
    {
        size += StringFieldSize(c.display_name) + LongStringFieldSize(c.configuration);
    }
    // Lists and strings are capped above, so a description stays far below 4 GiB.
    return static_cast<uint32_t>(size);
}

unsigned char* WriteDeviceDescription(unsigned char* buffer, RGBController* controller, uint32_t protocol_version)
{
    const RGBController& c = *controller;
    const uint32_t       v = protocol_version;
    Writer               w(buffer);

    w.U32(c.type);
    w.String(c.name);
    if(v >= VERSION_VENDOR)
    {
        w.String(c.vendor);
    }
    w.String(c.description);
    w.String(c.version);
    w.String(c.serial);
    w.String(c.location);

    uint16_t mode_count = ListCount(c.modes.size());
    w.U16(mode_count);
    w.I32(c.active_mode);
    for(uint16_t i = 0; i < mode_count; i++)
    {
        WriteMode(w, c.modes[i], v);
    }

    uint16_t zone_count = ListCount(c.zones.size());
    w.U16(zone_count);
    for(uint16_t i = 0; i < zone_count; i++)
    {
        WriteZone(w, c.zones[i], v);
    }

    uint16_t led_count = ListCount(c.leds.size());
    w.U16(led_count);
    for(uint16_t i = 0; i < led_count; i++)
    {
        w.String(c.leds[i].name);
        if(v < VERSION_ZONE_MODES)
        {
            w.U32(c.leds[i].value);
        }
    }

    w.p = WriteColorsDescription(w.p, controller);

    if(v >= VERSION_FLAGS)
    {
        uint16_t name_count = ListCount(c.led_display_names.size());
        w.U16(name_count);
        for(uint16_t i = 0; i < name_count; i++)
        {
            w.String(c.led_display_names[i]);
        }
        w.U32(c.flags);
    }
    if(v >= VERSION_ZONE_MODES)
    {
        w.String(c.display_name);
        w.LongString(c.configuration);
    }
    return w.p;
}

const unsigned char* ReadDeviceDescription(const unsigned char* buffer, uint32_t length, RGBController* controller, uint32_t protocol_version)
{
    if(buffer == nullptr || controller == nullptr)
    {
        return nullptr;
    }

    std::unique_lock<std::shared_mutex> lock(controller->access_mutex);

    RGBControllerFields fields = UnreadFields(*controller, protocol_version);
    Reader              r(buffer, length);
    if(!ReadDeviceFields(r, fields, *controller, protocol_version))
    {
        return nullptr;
    }
    if(!ZonesFitDevice(fields.zones, fields.leds.size(), fields.colors.size()))
    {
        LOG_WARNING("[RGBController] Description of \"%s\" rejected: its zones claim more LEDs than it has", fields.name.c_str());
        return nullptr;
    }

    fields.StoreInto(*controller);
    return r.p;
}
