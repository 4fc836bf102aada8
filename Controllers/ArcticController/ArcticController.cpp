/*
 * Exchanges messages with an RGB controller over a serial port that stays open, with DTR raised,
 * for as long as the object lives. Both kinds of message start with the same header, followed by
 * either the query or a colour frame. Only the query is answered here: TestPresence reads the
 * reply and checks it, while SetColors writes and returns without reading.
 */
#include "ArcticController.h"

#include "Clock.h"

#include <algorithm>
#include <array>

namespace
{
// Every query and frame begins with these bytes.
constexpr std::array<uint8_t, 8> HEADER = {0x01, 0x02, 0x03, 0xFF, 0x05, 0xFF, 0x02, 0x03};
constexpr std::array<uint8_t, 5> QUERY  = {0x5C, 0x01, 0xFE, 0x01, 0xFE};

constexpr uint8_t     ANSWER_MARKER    = 0x5C;
constexpr std::size_t ANSWER_SIZE      = 15;
constexpr std::size_t ANSWER_XOR_AT    = 13;
constexpr std::size_t ANSWER_SUM_AT    = 14;
constexpr long long   ANSWER_WAIT_MS   = 100;
constexpr uint8_t     FRAME_COLORS     = 0x00;    // byte 8 of a colour frame
// 0xFF would read as a header byte.
constexpr uint8_t     MAX_COMPONENT    = 0xFE;

// Both check bytes cover bytes 1 to 12 and leave out the marker, and the sum wraps at 256. If
// those twelve bytes were all 0x01, the XOR byte would have to be 0x00 and the sum byte 0x0C.
bool AnswerChecks(const std::array<uint8_t, ANSWER_SIZE>& answer)
{
    uint8_t x   = 0;
    uint8_t sum = 0;
    for(std::size_t i = 1; i < ANSWER_XOR_AT; i++)
    {
        x ^= answer[i];
        sum = static_cast<uint8_t>(sum + answer[i]);
    }
    return answer[0] == ANSWER_MARKER && answer[ANSWER_XOR_AT] == x && answer[ANSWER_SUM_AT] == sum;
}

uint8_t Component(uint32_t value)
{
    return static_cast<uint8_t>(std::min<uint32_t>(value, MAX_COMPONENT));
}
}

ArcticController::ArcticController(const std::string& name)
    : port_name(name),
      port(name.c_str(), BAUD, SERIAL_PORT_PARITY_NONE, SERIAL_PORT_SIZE_8, SERIAL_PORT_STOP_BITS_2, false)
{
    port.serial_set_dtr(true);
}

ArcticController::~ArcticController()
{
    // DTR has to be lowered while the port is still open.
    port.serial_set_dtr(false);
    port.serial_close();
}

const std::string& ArcticController::GetPortName() const
{
    return port_name;
}

bool ArcticController::TestPresence()
{
    // Bytes left from earlier traffic would shift the answer away from the fixed positions that
    // AnswerChecks looks at.
    port.serial_flush_rx();

    std::array<uint8_t, HEADER.size() + QUERY.size()> query = {};
    std::copy(HEADER.begin(), HEADER.end(), query.begin());
    std::copy(QUERY.begin(), QUERY.end(), query.begin() + HEADER.size());
    if(port.serial_write(reinterpret_cast<const char*>(query.data()), static_cast<int>(query.size()))
       < static_cast<int>(query.size()))
    {
        return false;
    }

    // The answer is taken with one read after this pause and is not retried; anything short of 15
    // bytes counts as no controller.
    Clock::SleepMs(ANSWER_WAIT_MS);
    std::array<uint8_t, ANSWER_SIZE> answer = {};
    const int got = port.serial_read(reinterpret_cast<char*>(answer.data()), static_cast<int>(answer.size()));
    return got == static_cast<int>(ANSWER_SIZE) && AnswerChecks(answer);
}

void ArcticController::SetColors(const std::vector<rgb_color>& colors)
{
    // The frame grows with the list: four colours make 8 + 1 + 12 = 21 bytes, and an empty list
    // still sends the nine leading bytes.
    std::vector<uint8_t> frame(HEADER.begin(), HEADER.end());
    frame.push_back(FRAME_COLORS);
    for(rgb_color c : colors)
    {
        frame.push_back(Component(RGBGetRValue(c)));
        frame.push_back(Component(RGBGetGValue(c)));
        frame.push_back(Component(RGBGetBValue(c)));
    }
    port.serial_write(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
}
