#include "platform/HpBiosWmi.h"

#include "LogManager.h"

#include <mutex>

namespace
{
// Linux offers no user-space door to the HP BIOS WMI methods.
class UnavailableHpBiosWmi : public HpBiosWmi
{
public:
    bool Execute(uint32_t command, uint32_t command_type, std::span<const uint8_t>, std::vector<uint8_t>*) override
    {
        LOG_DEBUG("[HpBiosWmi] BIOS command 0x%X/%u is not available on this system", command, command_type);
        return false;
    }
};

std::mutex                 current_mutex;
std::shared_ptr<HpBiosWmi> current;

std::shared_ptr<HpBiosWmi> System()
{
    static std::shared_ptr<HpBiosWmi> system = std::make_shared<UnavailableHpBiosWmi>();
    return system;
}
}

std::shared_ptr<HpBiosWmi> HpBiosWmi::Current()
{
    std::lock_guard<std::mutex> lock(current_mutex);
    return current ? current : System();
}

void HpBiosWmi::SetCurrent(std::shared_ptr<HpBiosWmi> bios)
{
    std::lock_guard<std::mutex> lock(current_mutex);
    current = std::move(bios);
}
