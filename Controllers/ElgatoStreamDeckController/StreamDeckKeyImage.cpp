#include "StreamDeckKeyImage.h"

#include "LogManager.h"
#include "platform/LazyLibrary.h"

#include <dlfcn.h>

// The encoder, in the program's library of code that needs Qt's GUI library
// (StreamDeckKeyImage_QtGui.cpp). Weak: null unless it is linked in.
extern "C" bool LumivexEncodeKeyImage(rgb_color color, std::vector<uint8_t>* jpeg) __attribute__((weak));

namespace
{
const char* const QT_GUI_HELPER_LIBRARY_FILE = "liblumivex_qtgui.so";

using Encoder = bool (*)(rgb_color color, std::vector<uint8_t>* jpeg);

Encoder FindEncoder()
{
    // Linked in where the window code is (the tests); the program opens it.
    if(LumivexEncodeKeyImage != nullptr)
    {
        return LumivexEncodeKeyImage;
    }
    std::string error;
    void*       library = OpenProgramLibrary(QT_GUI_HELPER_LIBRARY_FILE, error);
    if(library == nullptr)
    {
        LOG_WARNING("[ElgatoStreamDeck] Key images are not drawn: %s", error.c_str());
        return nullptr;
    }
    return reinterpret_cast<Encoder>(dlsym(library, "LumivexEncodeKeyImage"));
}
}

std::vector<uint8_t> EncodeKeyImage(rgb_color color)
{
    static const Encoder encoder = FindEncoder();
    std::vector<uint8_t> jpeg;
    if(encoder == nullptr || !encoder(color, &jpeg))
    {
        return {};
    }
    return jpeg;
}
