#pragma once

#include "ENESMBusInterface.h"

#include <string>

struct scsi_device;

// The ENE chip of an SSD enclosure, reached through a vendor SCSI command that
// writes chip registers. The enclosure cannot be read.
class ENESMBusInterface_ROGArion : public ENESMBusInterface
{
public:
    // Takes the opened device; it is closed when the transport goes.
    ENESMBusInterface_ROGArion(scsi_device* device, std::string path);
    ~ENESMBusInterface_ROGArion() override;

    ENESMBusInterface_ROGArion(const ENESMBusInterface_ROGArion&)            = delete;
    ENESMBusInterface_ROGArion& operator=(const ENESMBusInterface_ROGArion&) = delete;

    ene_interface_type GetInterfaceType() override;
    std::string        GetLocation() override;
    int                GetMaxBlock() override;
    uint8_t            ReadRegister(ene_dev_id dev, ene_register reg) override;
    void               WriteRegister(ene_dev_id dev, ene_register reg, uint8_t val) override;
    int WriteRegisterBlock(ene_dev_id dev, ene_register reg, uint8_t* data, uint8_t sz) override;

private:
    int SendRegisterWrite(ene_register reg, const uint8_t* data, uint8_t length);

    scsi_device* device;
    std::string  path;
};
