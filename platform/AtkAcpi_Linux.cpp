#include "platform/AtkAcpi.h"

#include "LogManager.h"
#include "platform/SwappableBackend.h"

#include <cerrno>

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

std::shared_ptr<AtkAcpi> MakeSystem()
{
    return std::make_shared<UnavailableAtkAcpi>();
}

using Slot = SwappableBackend<AtkAcpi, MakeSystem>;
}

std::shared_ptr<AtkAcpi> AtkAcpi::Current()
{
    return Slot::Current();
}

void AtkAcpi::SetCurrent(std::shared_ptr<AtkAcpi> firmware)
{
    Slot::Set(std::move(firmware));
}
