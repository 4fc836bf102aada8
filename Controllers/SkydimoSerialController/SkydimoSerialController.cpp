#include "SkydimoSerialController.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"
#include "SkydimoSerialTables.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr const char IDENTIFY_QUERY[] = "Moni-A";
constexpr uint32_t   QUERY_BYTES      = sizeof(IDENTIFY_QUERY) - 1;

bool LineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The reply is complete once the buffer is nearly full or a line end came.
bool ReplyComplete(const std::string& reply)
{
    const std::size_t n = reply.size();
    return n >= SkydimoSerialController::IDENTIFY_REPLY_BYTES - 1 || (n >= 1 && LineEnd(reply[n - 1]))
        || (n >= 2 && reply[n - 2] == '\r');
}

std::string HexOf(const std::string& bytes)
{
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string           out;
    for(unsigned char b : bytes)
    {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 0x0F];
    }
    return out;
}

char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// One side of the backlight: `count` LEDs from (row, column), one step of
// (row_step, column_step) each, stopping where the side's limit ends it.
struct Side
{
    uint32_t count;
    int64_t  row;
    int64_t  column;
    int      row_step;
    int      column_step;
    int64_t  limit;    // last row or column the side may use
};
}

SkydimoSerialController::SkydimoSerialController(const std::string& port_name_in) : port_name(port_name_in)
{
    port_open = port.serial_open(port_name.c_str(), BAUD);
    if(!port_open)
    {
        LOG_DEBUG("[SkydimoSerialController] Failed to open serial port %s", port_name.c_str());
    }
}

SkydimoSerialController::~SkydimoSerialController() = default;

bool SkydimoSerialController::IsIdentified()
{
    if(!identified)
    {
        identified = Identify();
    }
    return identified;
}

bool SkydimoSerialController::Identify()
{
    if(!port_open)
    {
        return false;
    }
    port.serial_flush_rx();
    const int written = port.serial_write(IDENTIFY_QUERY, static_cast<int>(QUERY_BYTES));
    if(written < static_cast<int>(QUERY_BYTES))
    {
        LOG_DEBUG("[SkydimoSerialController] Failed to send identification query to %s (%d/%u bytes)",
                  port_name.c_str(), written, QUERY_BYTES);
        return false;
    }

    std::string reply;
    for(int reads = 0; reads < IDENTIFY_READS && !ReplyComplete(reply); reads++)
    {
        char      chunk[IDENTIFY_REPLY_BYTES];
        const int room = IDENTIFY_REPLY_BYTES - static_cast<int>(reply.size());
        const int got  = port.serial_read(chunk, room);
        if(got < 0)
        {
            LOG_DEBUG("[SkydimoSerialController] Failed to read identification response from %s", port_name.c_str());
            return false;
        }
        reply.append(chunk, static_cast<std::size_t>(std::min(got, room)));
    }
    while(!reply.empty() && LineEnd(reply.back()))
    {
        reply.pop_back();
    }

    if(reply.size() < MODEL_CHARS)
    {
        LOG_TRACE("[SkydimoSerialController] No Skydimo identification response from %s", port_name.c_str());
        return false;
    }
    if(Upper(reply[0]) != 'S' || Upper(reply[1]) != 'K')
    {
        LOG_TRACE("[SkydimoSerialController] Ignoring non-Skydimo serial device at %s", port_name.c_str());
        return false;
    }

    std::string code = reply.substr(0, MODEL_CHARS);
    std::transform(code.begin(), code.end(), code.begin(), Upper);
    std::string       serial_text = "000000";
    const std::size_t comma       = reply.find(',');
    if(comma != std::string::npos && comma < MODEL_CHARS)
    {
        LOG_DEBUG("[SkydimoSerialController] Invalid identification response from %s", port_name.c_str());
        return false;
    }
    if(comma != std::string::npos && comma + 1 < reply.size())
    {
        serial_text = HexOf(reply.substr(comma + 1));
    }

    model  = code;
    name   = "Skydimo " + model;
    serial = serial_text;
    ApplyModelLayout();
    return true;
}

void SkydimoSerialController::ApplyModelLayout()
{
    variable_length = true;
    current_leds    = 0;
    min_leds        = 0;
    max_leds        = DEFAULT_MAX_LEDS;
    matrix_width    = 0;
    matrix_height   = 0;
    matrix_map.clear();

    const SkydimoModelInfo* info = FindSkydimoModel(model);
    if(!info)
    {
        return;
    }
    if(info->max_leds != 0)
    {
        max_leds = info->max_leds;
    }
    if(info->layout == SKYDIMO_LAYOUT_VARIABLE)
    {
        return;
    }
    variable_length = false;
    current_leds = min_leds = max_leds = info->total;
    if(info->layout == SKYDIMO_LAYOUT_LINE)
    {
        return;
    }
    BuildMatrix(*info);
}

void SkydimoSerialController::BuildMatrix(const SkydimoModelInfo& info)
{
    const uint32_t a = info.side_a, b = info.side_b, c = info.side_c, d = info.side_d;
    switch(info.layout)
    {
    case SKYDIMO_LAYOUT_THREE_SIDES:
        matrix_height = std::max(a, c) + 1;
        matrix_width  = b + 2;
        break;
    case SKYDIMO_LAYOUT_FOUR_SIDES:
        matrix_height = std::max(a, c) + 2;
        matrix_width  = std::max(b, d) + 2;
        break;
    default:
        matrix_height = std::max(a, b) + 2;
        matrix_width  = std::max<uint32_t>((16 * std::max(a, b) + 36) / 9, 3);
        break;
    }
    matrix_map.assign(static_cast<std::size_t>(matrix_width) * matrix_height, NO_LED);

    const int64_t h = matrix_height, w = matrix_width;
    std::vector<Side> sides;
    if(info.layout == SKYDIMO_LAYOUT_TWO_COLUMNS)
    {
        sides.push_back({a, h - 2, 0, -1, 0, 1});        // up the left column
        sides.push_back({b, 1, w - 1, 1, 0, h - 2});     // down the right column
    }
    else
    {
        const bool four = info.layout == SKYDIMO_LAYOUT_FOUR_SIDES;
        sides.push_back({a, four ? h - 2 : h - 1, w - 1, -1, 0, 1});    // up the right column
        sides.push_back({b, 0, w - 2, 0, -1, 1});                       // left along the top
        sides.push_back({c, 1, 0, 1, 0, four ? h - 2 : h - 1});         // down the left column
        if(four)
        {
            sides.push_back({d, h - 1, 1, 0, 1, w - 2});                // right along the bottom
        }
    }

    uint32_t placed = 0;
    for(const Side& side : sides)
    {
        int64_t row = side.row, column = side.column;
        for(uint32_t k = 0; k < side.count; k++, row += side.row_step, column += side.column_step)
        {
            const int64_t moving  = side.row_step != 0 ? row : column;
            const int     step    = side.row_step != 0 ? side.row_step : side.column_step;
            const bool    in_side = step < 0 ? moving >= side.limit : moving <= side.limit;
            if(!in_side || row < 0 || row >= h || column < 0 || column >= w)
            {
                break;
            }
            matrix_map[static_cast<std::size_t>(row * w + column)] = placed++;
        }
    }
    if(placed != info.total)
    {
        LOG_ERROR("[SkydimoSerialController] Invalid matrix map for %s (%u/%u LEDs placed)", model.c_str(), placed,
                  info.total);
    }
}

void SkydimoSerialController::SetLEDCount(uint32_t count)
{
    if(!variable_length)
    {
        return;
    }
    if(count < min_leds || count > max_leds)
    {
        LOG_WARNING("[SkydimoSerialController] Ignoring invalid LED count %u for %s (valid range %u-%u)", count,
                    model.c_str(), min_leds, max_leds);
        return;
    }
    current_leds = count;
}

bool SkydimoSerialController::SendFrame(const std::vector<rgb_color>& colors, uint32_t count)
{
    std::lock_guard<std::mutex> guard(frame_lock);
    if(!port_open)
    {
        return false;
    }
    const std::size_t    n     = std::min<std::size_t>(count, colors.size());
    const std::size_t    top   = n == 0 ? 0 : n - 1;
    std::vector<uint8_t> frame(FRAME_HEADER_BYTES + 3 * n, 0);
    frame[0] = 'A';
    frame[1] = 'd';
    frame[2] = 'a';
    frame[3] = 0x00;
    frame[4] = static_cast<uint8_t>((top >> 8) & 0xFF);
    frame[5] = static_cast<uint8_t>(top & 0xFF);
    for(std::size_t i = 0; i < n; i++)
    {
        PutRGB(&frame[FRAME_HEADER_BYTES + 3 * i], colors[i]);
    }

    std::size_t sent = 0;
    while(sent < frame.size())
    {
        const int wrote = port.serial_write(reinterpret_cast<const char*>(frame.data() + sent),
                                            static_cast<int>(frame.size() - sent));
        if(wrote <= 0)
        {
            LOG_ERROR("[SkydimoSerialController] Failed to write RGB frame to %s (%d/%d bytes)", port_name.c_str(),
                      static_cast<int>(sent), static_cast<int>(frame.size()));
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool SkydimoSerialController::SendColors(const std::vector<rgb_color>& colors)
{
    return SendFrame(colors, current_leds);
}

void SkydimoSerialController::SendBlackFrame()
{
    SendFrame(std::vector<rgb_color>(current_leds, 0), current_leds);
}
