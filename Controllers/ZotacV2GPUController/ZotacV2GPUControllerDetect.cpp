#include "ZotacV2GPUControllerDetect.h"

#include "Controllers/Common/I2CHelpers.h"
#include "Controllers/ZotacBlackwellGPUController/ZotacBlackwellGPUControllerDetect.h"
#include "Controllers/ZotacTuringGPUController/ZotacTuringGPUControllerDetect.h"
#include "LogManager.h"
#include "RGBController_ZotacV2GPU.h"
#include "ZotacGPUCards.h"
#include "ZotacV2GPUController.h"
#include "i2c_smbus_filters.h"

#include <memory>

DetectedControllers DetectZotacV2GPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    // A card has several adapters with the same ids: read before writing anything.
    uint8_t probe[ZotacV2GPUController::REPLY_BYTES];
    if(ReadRawI2C(bus, address, probe) < 0)
    {
        return {};
    }

    auto adapter = std::make_unique<RGBController_ZotacV2GPU>(new ZotacV2GPUController(bus, address, name));
    if(adapter->GetZoneCount() <= 0)
    {
        LOG_ERROR("[%s] RGB controller not registered.", name.c_str());
        return {};
    }
    return {adapter.release()};
}

namespace
{
constexpr uint16_t ZOTAC_SUB_VEN = 0x19DA;

// Every Zotac card of the three generations, registered from one list so the
// detector order stays as listed.
constexpr ZotacGPUCard ZOTAC_GPU_CARDS[] = {
    {"ZOTAC GAMING GeForce RTX 5080 AMP Extreme INFINITY", 0x2C02, 0x1762, 0x4B, DetectZotacBlackwellGPUControllers,
     {"Logo", "Side Bar", "Infinity Mirror"}},
    {"ZOTAC GAMING GeForce RTX 5090 SOLID OC", 0x2B85, 0x1761, 0x4B, DetectZotacBlackwellGPUControllers,
     {"ZOTAC Gaming", "Logo"}},
    {"ZOTAC GAMING GeForce RTX 5090 D SOLID OC", 0x2B87, 0x2761, 0x4B, DetectZotacBlackwellGPUControllers,
     {"ZOTAC Gaming", "Logo"}},
    {"ZOTAC GAMING GeForce RTX 2070 SUPER Twin Fan", 0x1E84, 0x7500, 0x49, DetectZotacTuringGPUControllers},
    {"ZOTAC GAMING GeForce RTX 2080 SUPER Twin Fan", 0x1E81, 0x9500, 0x49, DetectZotacTuringGPUControllers},
    {"ZOTAC GAMING GeForce RTX 2080 AMP", 0x1E87, 0x3500, 0x49, DetectZotacTuringGPUControllers},
    {"ZOTAC GAMING GeForce RTX 2080 Ti AMP", 0x1E07, 0x1503, 0x49, DetectZotacTuringGPUControllers},
    {"ZOTAC GAMING GeForce RTX 3070 AMP Holo LHR", 0x2488, 0x8617, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3070 Ti", 0x2207, 0xC612, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3070 Ti Trinity OC/AMP Holo", 0x2482, 0x1653, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3080 Trinity OC", 0x2206, 0x1612, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3080 Trinity LHR", 0x2216, 0x1612, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3080 AMP Holo", 0x2206, 0x3612, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3080 AMP Holo LHR", 0x2216, 0x3612, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3080 12GB Trinity OC LHR", 0x220A, 0xB612, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3080 Ti AMP Holo", 0x2208, 0x2612, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3090 AMP Extreme Holo", 0x2204, 0x1619, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 3090 Trinity", 0x2204, 0x1613, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 4070 Ti Trinity OC", 0x2782, 0x1696, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 4070 Ti Trinity OC", 0x2782, 0x5696, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 4080 AMP Extreme AIRO", 0x2704, 0x1688, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 4080 AMP Extreme AIRO", 0x2704, 0x2688, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 4090 Trinity OC", 0x2684, 0x3675, 0x49, DetectZotacV2GPUControllers},
    {"ZOTAC GAMING GeForce RTX 4090 AMP Extreme AIRO", 0x2684, 0x4675, 0x49, DetectZotacV2GPUControllers},
};

bool RegisterZotacGPUDetectors()
{
    for(const ZotacGPUCard& card : ZOTAC_GPU_CARDS)
    {
        I2CPCIDeviceDetectorRegistrar(card.name, card.detect, PCI_VENDOR_NVIDIA, card.device, ZOTAC_SUB_VEN,
                                      card.subsystem_device, card.address, true);
    }
    return true;
}

[[maybe_unused]] const bool zotac_gpu_registered = RegisterZotacGPUDetectors();
}

const ZotacGPUCard* FindZotacGPUCard(uint16_t device, uint16_t subsystem_device)
{
    for(const ZotacGPUCard& card : ZOTAC_GPU_CARDS)
    {
        if(card.device == device && card.subsystem_device == subsystem_device)
        {
            return &card;
        }
    }
    return nullptr;
}
