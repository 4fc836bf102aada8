#pragma once

#include <cstdint>

class i2c_smbus_interface;

// Probes one slot: is a readable module there, and of which memory type. The
// hint is the type of the previous occupied slot on the bus (0 for none).
class SPDDetector
{
public:
    SPDDetector(i2c_smbus_interface* bus, uint8_t address, int memory_type_hint);

    bool                 IsValid() const;
    int                  GetMemoryType() const;
    uint8_t              GetAddress() const;
    i2c_smbus_interface* GetBus() const;

private:
    void Probe();
    template <class Accessor>
    void ProbeWith(const char* message);

    i2c_smbus_interface* bus;
    uint8_t              address;
    int                  memory_type;
    bool                 valid = false;
};
