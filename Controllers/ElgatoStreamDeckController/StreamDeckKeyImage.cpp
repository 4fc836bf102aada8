#include "StreamDeckKeyImage.h"

#include "platform/LazyLibrary.h"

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
    static LazyLibrary library(ProgramLibraryPaths(QT_GUI_HELPER_LIBRARY_FILE));
    return reinterpret_cast<Encoder>(library.Symbol("LumivexEncodeKeyImage"));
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
