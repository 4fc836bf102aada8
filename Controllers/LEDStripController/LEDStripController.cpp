#include "LEDStripController.h"

#include "Controllers/Common/ColorBytes.h"
#include "DetectionManager.h"
#include "i2c_smbus/i2c_smbus.h"

#include <algorithm>
#include <charconv>

namespace
{
constexpr const char UDP_PREFIX[] = "udp:";

constexpr uint8_t BEAM_PAINTER_START = 0xAA;
constexpr uint8_t ADALIGHT_CHECK     = 0x55;
constexpr uint8_t TPM2_START_1       = 0xC9;
constexpr uint8_t TPM2_START_2       = 0xDA;
constexpr uint8_t TPM2_END           = 0x36;

// A decimal field as the C library reads it: leading digits, 0 when none.
uint32_t DecimalOf(const std::string& text)
{
    std::size_t start = text.find_first_not_of(" \t");
    if(start == std::string::npos)
    {
        return 0;
    }
    uint32_t value = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    return value;
}

std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t              start = 0;
    while(start <= text.size())
    {
        std::size_t comma = text.find(',', start);
        if(comma == std::string::npos)
        {
            if(start < text.size())
            {
                fields.push_back(text.substr(start));
            }
            break;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

void PutColors(std::vector<uint8_t>& frame, std::size_t offset, const std::vector<rgb_color>& colors)
{
    for(std::size_t i = 0; i < colors.size(); i++)
    {
        PutRGB(&frame[offset + 3 * i], colors[i]);
    }
}
}

LEDStripController::LEDStripController(std::string name_in) : name(std::move(name_in)) {}

LEDStripController::~LEDStripController() = default;

void LEDStripController::Initialize(const std::string& text, led_protocol protocol_in)
{
    std::vector<std::string> fields = SplitAtCommas(text);
    const std::string        first  = fields.empty() ? std::string() : fields[0];
    protocol                        = protocol_in;
    i2c_address                     = NO_I2C_ADDRESS;

    if(first.rfind(UDP_PREFIX, 0) == 0)
    {
        if(fields.size() > 1)
        {
            InitializeUDP(first.substr(sizeof(UDP_PREFIX) - 1), fields[1]);
        }
    }
    else if(protocol == LED_PROTOCOL_BASIC_I2C)
    {
        i2c_address = static_cast<uint8_t>(fields.size() > 1 ? DecimalOf(fields[1]) : 0);
        InitializeI2C(first);
    }
    else
    {
        InitializeSerial(first, fields.size() > 1 ? static_cast<int>(DecimalOf(fields[1])) : DEFAULT_BAUD);
    }

    if(fields.size() > 2 && !fields[2].empty())
    {
        num_leds = DecimalOf(fields[2]);
    }
}

void LEDStripController::Initialize(const std::string& port_name, uint32_t baud_or_port, uint32_t led_count,
                                    led_protocol protocol_in)
{
    protocol    = protocol_in;
    i2c_address = NO_I2C_ADDRESS;
    if(port_name.rfind(UDP_PREFIX, 0) == 0)
    {
        InitializeUDP(port_name.substr(sizeof(UDP_PREFIX) - 1), std::to_string(baud_or_port));
    }
    else if(protocol == LED_PROTOCOL_BASIC_I2C)
    {
        i2c_address = static_cast<uint8_t>(baud_or_port);
        InitializeI2C(port_name);
    }
    else
    {
        InitializeSerial(port_name, static_cast<int>(std::min<uint32_t>(baud_or_port, INT32_MAX)));
    }
    num_leds = led_count;
}

void LEDStripController::InitializeUDP(const std::string& udp_host, const std::string& udp_port)
{
    host    = udp_host;
    port    = udp_port;
    udpport = std::make_unique<net_port>();
    // A host that does not resolve leaves a socket whose sends fail.
    udpport->udp_client(host.c_str(), port.c_str());
}

void LEDStripController::InitializeSerial(const std::string& port_name, int baud_rate)
{
    port       = port_name.substr(0, port_name.find('\r'));
    baud       = baud_rate;
    // A port that does not open still gives a device; its frames are lost.
    serialport = std::make_unique<serial_port>(port.c_str(), baud);
}

void LEDStripController::InitializeI2C(const std::string& bus_name)
{
    if(i2c_address >= I2C_ADDRESS_LIMIT)
    {
        return;
    }
    DetectionManager::Get()->VisitI2CBuses([&](i2c_smbus_interface* candidate) {
        if(!bus && BusName(candidate) == bus_name)
        {
            bus = candidate;
        }
    });
}

std::string LEDStripController::GetName() const
{
    return name;
}

std::string LEDStripController::GetLocation() const
{
    if(serialport)
    {
        return "COM: " + port;
    }
    if(udpport)
    {
        return "UDP: " + host + ":" + port;
    }
    if(bus)
    {
        return "I2C: " + BusName(bus) + ", Address " + std::to_string(i2c_address);
    }
    return "";
}

void LEDStripController::SetLEDs(const std::vector<rgb_color>& colors)
{
    switch(protocol)
    {
    case LED_PROTOCOL_BEAM_PAINTER:
        SetLEDsBeamPainter(colors);
        break;
    case LED_PROTOCOL_ADALIGHT:
        SetLEDsAdalight(colors);
        break;
    case LED_PROTOCOL_TPM2:
        SetLEDsTPM2(colors);
        break;
    case LED_PROTOCOL_BASIC_I2C:
        SetLEDsBasicI2C(colors);
        break;
    }
}

void LEDStripController::WriteSerial(const std::vector<uint8_t>& frame)
{
    if(serialport)
    {
        serialport->serial_write(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
    }
}

void LEDStripController::SetLEDsBeamPainter(const std::vector<rgb_color>& colors)
{
    const std::size_t    n = colors.size();
    std::vector<uint8_t> frame(3 * n + 3, 0);
    frame[0] = BEAM_PAINTER_START;
    PutColors(frame, 1, colors);
    uint16_t sum = 0;
    for(std::size_t i = 0; i < 3 * n + 1; i++)
    {
        sum = static_cast<uint16_t>(sum + frame[i]);
    }
    frame[3 * n + 1] = static_cast<uint8_t>(sum >> 8);
    frame[3 * n + 2] = static_cast<uint8_t>(sum & 0xFF);

    if(serialport)
    {
        WriteSerial(frame);
    }
    else if(udpport)
    {
        udpport->udp_write(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
    }
}

void LEDStripController::SetLEDsAdalight(const std::vector<rgb_color>& colors)
{
    const std::size_t    n = colors.size();
    std::vector<uint8_t> frame(3 * n + 6, 0);
    frame[0] = 'A';
    frame[1] = 'd';
    frame[2] = 'a';
    frame[3] = static_cast<uint8_t>((n >> 8) & 0xFF);
    frame[4] = static_cast<uint8_t>(n & 0xFF);
    frame[5] = static_cast<uint8_t>(frame[3] ^ frame[4] ^ ADALIGHT_CHECK);
    PutColors(frame, 6, colors);
    WriteSerial(frame);
}

void LEDStripController::SetLEDsTPM2(const std::vector<rgb_color>& colors)
{
    const std::size_t    n      = colors.size();
    const std::size_t    length = 3 * n;
    std::vector<uint8_t> frame(length + 5, 0);
    frame[0] = TPM2_START_1;
    frame[1] = TPM2_START_2;
    frame[2] = static_cast<uint8_t>((length >> 8) & 0xFF);
    frame[3] = static_cast<uint8_t>(length & 0xFF);
    PutColors(frame, 4, colors);
    frame[4 + length] = TPM2_END;
    WriteSerial(frame);
}

void LEDStripController::SetLEDsBasicI2C(const std::vector<rgb_color>& colors)
{
    if(!bus)
    {
        return;
    }
    std::vector<uint8_t> stream(3 * colors.size(), 0);
    PutColors(stream, 0, colors);
    for(std::size_t offset = 0; offset < stream.size(); offset += I2C_CHUNK_BYTES)
    {
        const std::size_t chunk = std::min<std::size_t>(I2C_CHUNK_BYTES, stream.size() - offset);
        bus->write_i2c_block_data(i2c_address, static_cast<uint8_t>(offset & 0xFF), static_cast<uint8_t>(chunk),
                                  &stream[offset]);
    }
    bus->write_byte(i2c_address, I2C_END_OF_FRAME);
}
