/*
 * Fails each BIOS call on Linux, unless SetCurrent has put another object in the slot that Current
 * reads.
 */
#include "platform/HpBiosWmi.h"

#include "LogManager.h"
#include "platform/SwappableBackend.h"

namespace
{
// Linux offers no user-space door to the HP BIOS WMI methods.
class UnavailableHpBiosWmi : public HpBiosWmi
{
public:
    bool Execute(uint32_t command, uint32_t command_type, std::span<const uint8_t>, std::vector<uint8_t>*) override
    {
        LOG_DEBUG("[HpBiosWmi] BIOS command 0x%X/%u is not available on this system", command, command_type);
        // `reply` is left untouched, so its content means something only after a true result.
        return false;
    }
};

std::shared_ptr<HpBiosWmi> MakeSystem()
{
    return std::make_shared<UnavailableHpBiosWmi>();
}

using Slot = SwappableBackend<HpBiosWmi, MakeSystem>;
}

std::shared_ptr<HpBiosWmi> HpBiosWmi::Current()
{
    return Slot::Current();
}

void HpBiosWmi::SetCurrent(std::shared_ptr<HpBiosWmi> bios)
{
    Slot::Set(std::move(bios));
}
