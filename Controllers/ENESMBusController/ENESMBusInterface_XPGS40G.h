#pragma once

#include "ENESMBusInterface.h"

#include <string>

struct nvme_device;

// The ENE chip of an NVMe drive, reached through vendor admin commands that
// read and write chip registers.
class ENESMBusInterface_SpectrixS40G : public ENESMBusInterface
{
public:
    // Takes the opened drive; it is closed when the transport goes.
    ENESMBusInterface_SpectrixS40G(nvme_device* device, std::string path);
    ~ENESMBusInterface_SpectrixS40G() override;

    ENESMBusInterface_SpectrixS40G(const ENESMBusInterface_SpectrixS40G&)            = delete;
    ENESMBusInterface_SpectrixS40G& operator=(const ENESMBusInterface_SpectrixS40G&) = delete;

    ene_interface_type GetInterfaceType() override;
    std::string        GetLocation() override;
    int                GetMaxBlock() override;
    uint8_t            ReadRegister(ene_dev_id dev, ene_register reg) override;
    void               WriteRegister(ene_dev_id dev, ene_register reg, uint8_t val) override;
    int WriteRegisterBlock(ene_dev_id dev, ene_register reg, uint8_t* data, uint8_t sz) override;

private:
    int Send(uint8_t opcode, ene_dev_id dev, ene_register reg, uint32_t cdw13, uint8_t* data,
             uint32_t length);

    nvme_device* device;
    std::string  path;
};
