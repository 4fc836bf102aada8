#pragma once

// The Corsair Void Pro headsets (wired and wireless): a 3-byte report takes
// or gives back control of the earcup lights, a 20-byte report sets both.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <chrono>
#include <cstdint>
#include <string>

class CorsairVoidController : public HidFamilyController
{
public:
    CorsairVoidController(hid_device* dev_handle, const char* path, const std::string& dev_name);
    // Gives control back when it was taken, then closes the headset.
    ~CorsairVoidController();

    // The headset keeps software control only while it hears the claim again.
    static constexpr std::chrono::seconds CONTROL_RENEW_AFTER{1};

    std::string GetName() const { return name; }

    // Claims control when it was never taken or the claim is 1 s old or
    // more, then sends both colours.
    void SetLEDs(rgb_color left, rgb_color right);

private:
    void SendControl(bool take);

    bool    software_control  = false;
    int64_t last_control_time = 0;    // clock helper's time of the last claim in ns
};
