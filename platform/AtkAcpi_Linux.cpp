#include "platform/AtkAcpi.h"

#include "LogManager.h"

#include <cerrno>
#include <mutex>

namespace
{
// Linux offers no user-space door to the ATK firmware methods.
class UnavailableAtkAcpi : public AtkAcpi
{
public:
    std::optional<std::vector<AtkSystemDevice>> ListSystemDevices() override
    {
        LOG_DEBUG("[AtkAcpi] ATK firmware calls are not available on this system");
        return std::nullopt;
    }

    int Open() override { return -ENODEV; }

    int Control(int, uint32_t, std::span<const uint8_t>, std::span<uint8_t>) override { return -ENODEV; }

    void Close(int) override {}
};

std::mutex               current_mutex;
std::shared_ptr<AtkAcpi> current;

std::shared_ptr<AtkAcpi> System()
{
    static std::shared_ptr<AtkAcpi> system = std::make_shared<UnavailableAtkAcpi>();
    return system;
}
}

std::shared_ptr<AtkAcpi> AtkAcpi::Current()
{
    std::lock_guard<std::mutex> lock(current_mutex);
    return current ? current : System();
}

void AtkAcpi::SetCurrent(std::shared_ptr<AtkAcpi> firmware)
{
    std::lock_guard<std::mutex> lock(current_mutex);
    current = std::move(firmware);
}
