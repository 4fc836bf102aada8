#pragma once

#include "net_port.h"
#include "RGBControllerTypes.h"
#include "serial/serial_port.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class i2c_smbus_interface;

enum led_protocol : uint32_t
{
    LED_PROTOCOL_BEAM_PAINTER = 0,
    LED_PROTOCOL_ADALIGHT     = 1,
    LED_PROTOCOL_TPM2         = 2,
    LED_PROTOCOL_BASIC_I2C    = 3,
};

// One addressable strip behind a serial port, a UDP peer or an I2C address,
// sent whole frames in one of four framings. At most one transport is set;
// frames for a transport the framing does not use are dropped.
class LEDStripController
{
public:
    static constexpr int      DEFAULT_BAUD       = 115200;
    static constexpr uint8_t  NO_I2C_ADDRESS     = 255;
    static constexpr uint8_t  I2C_ADDRESS_LIMIT  = 128;    // 7-bit addresses only
    static constexpr uint8_t  I2C_CHUNK_BYTES    = 30;     // ten LEDs per block write
    static constexpr uint8_t  I2C_END_OF_FRAME   = 0xFF;

    explicit LEDStripController(std::string name);
    ~LEDStripController();

    LEDStripController(const LEDStripController&)            = delete;
    LEDStripController& operator=(const LEDStripController&) = delete;

    // "port,baud,count": a port name holding a comma shifts the fields, so
    // the detector hands them over apart with the overload below.
    void Initialize(const std::string& text, led_protocol protocol);
    void Initialize(const std::string& port_name, uint32_t baud_or_port, uint32_t led_count, led_protocol protocol);
    void InitializeSerial(const std::string& port_name, int baud_rate);
    void InitializeI2C(const std::string& bus_name);

    std::string GetName() const;
    std::string GetLocation() const;
    uint32_t    GetLEDCount() const { return num_leds; }

    // The most LEDs one frame of the framing can count: Adalight counts LEDs
    // and TPM2 data bytes (three per LED), each in 16 bits; a longer strip's
    // header would wrap.
    static constexpr uint32_t MaxLEDs(led_protocol framing)
    {
        switch(framing)
        {
        case LED_PROTOCOL_ADALIGHT:
            return 0xFFFF;
        case LED_PROTOCOL_TPM2:
            return 0xFFFF / 3;
        default:
            return UINT32_MAX;
        }
    }

    void SetLEDs(const std::vector<rgb_color>& colors);

private:
    void InitializeUDP(const std::string& udp_host, const std::string& udp_port);
    void SetLEDsBeamPainter(const std::vector<rgb_color>& colors);
    void SetLEDsAdalight(const std::vector<rgb_color>& colors);
    void SetLEDsTPM2(const std::vector<rgb_color>& colors);
    void SetLEDsBasicI2C(const std::vector<rgb_color>& colors);
    void WriteSerial(const std::vector<uint8_t>& frame);

    uint32_t                     num_leds = 0;
    int                          baud     = 0;
    std::string                  port;
    std::string                  host;
    std::string                  name;
    std::unique_ptr<serial_port> serialport;
    std::unique_ptr<net_port>    udpport;
    i2c_smbus_interface*         bus         = nullptr;    // owned by the detection manager
    uint8_t                      i2c_address = NO_I2C_ADDRESS;
    led_protocol                 protocol    = LED_PROTOCOL_BEAM_PAINTER;
};
