#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class i2c_smbus_interface;

// JEDEC memory types (SPD byte 2) that the program tells apart.
enum spd_memory_type : int
{
    SPD_RESERVED     = 0,
    SPD_DDR4_SDRAM   = 12,
    SPD_DDR4E_SDRAM  = 14,
    SPD_LPDDR4_SDRAM = 16,
    SPD_LPDDR4X_SDRAM = 17,
    SPD_DDR5_SDRAM   = 18,
    SPD_LPDDR5_SDRAM = 19,
    SPD_UNKNOWN      = 20,   // every type above is reported as this
};

extern const char* const spd_memory_type_names[SPD_UNKNOWN + 1];

// Caps a memory type read from a module to the table above.
int SPDCapMemoryType(int memory_type);

// The SPD fields of one module slot, over an abstract byte reader.
class SPDAccessor
{
public:
    SPDAccessor(i2c_smbus_interface* bus, uint8_t address);
    virtual ~SPDAccessor() = default;

    virtual uint8_t                      GetMemoryType();
    virtual uint16_t                     GetJEDECID() = 0;
    virtual std::string                  GetPartNumber() = 0;
    virtual uint8_t                      GetManufacturerData(uint16_t index) = 0;
    // out.size() manufacturer bytes from `first` as one field (one page
    // select); bytes past the manufacturer data read 0.
    virtual void                         ReadManufacturerData(uint16_t first, std::span<uint8_t> out) = 0;
    virtual std::unique_ptr<SPDAccessor> Clone() = 0;
    // One SPD byte; 0xFF when it cannot be read. It selects no page afresh:
    // product code reads fields, tests call it directly.
    virtual uint8_t                      At(uint16_t address) = 0;

    // A bus reader for the memory type, or null for a type without one.
    static std::unique_ptr<SPDAccessor> ForMemoryType(int memory_type, i2c_smbus_interface* bus, uint8_t address);

protected:
    // Runs before each field is read.
    virtual void BeginField() {}

    i2c_smbus_interface* bus;
    uint8_t              address;
};

// Where one SPD generation keeps its fields.
struct SPDLayout
{
    uint16_t jedec_id_at;
    uint16_t part_number_at;
    uint16_t part_number_length;
    uint16_t manufacturer_data_at;
    uint16_t manufacturer_data_length;
};

// The fields of a layout, read byte by byte through `At`.
class SPDLayoutAccessor : public SPDAccessor
{
public:
    SPDLayoutAccessor(i2c_smbus_interface* bus, uint8_t address, const SPDLayout& layout);

    uint16_t    GetJEDECID() override;
    std::string GetPartNumber() override;
    uint8_t     GetManufacturerData(uint16_t index) override;
    void        ReadManufacturerData(uint16_t first, std::span<uint8_t> out) override;

private:
    const SPDLayout& layout;
};

class DDR4Accessor : public SPDLayoutAccessor
{
public:
    static constexpr uint16_t  SPD_SIZE_BYTES = 512;
    static constexpr SPDLayout LAYOUT         = {320, 329, 20, 353, 29};

    DDR4Accessor(i2c_smbus_interface* bus, uint8_t address) : SPDLayoutAccessor(bus, address, LAYOUT) {}
};

class DDR5Accessor : public SPDLayoutAccessor
{
public:
    static constexpr uint16_t  SPD_SIZE_BYTES = 2048;
    static constexpr SPDLayout LAYOUT         = {512, 521, 30, 555, 85};

    DDR5Accessor(i2c_smbus_interface* bus, uint8_t address) : SPDLayoutAccessor(bus, address, LAYOUT) {}
};
