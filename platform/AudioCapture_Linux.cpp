#include "AudioCapture.h"

namespace AudioCapture
{
std::unique_ptr<Source> MakePlatformSource()
{
    return nullptr;
}
}
