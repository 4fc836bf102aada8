// The JPEG encoder of the key pictures. It needs Qt's GUI library, so it is
// built into the program's Qt GUI helper library (liblumivex_qtgui.so), which
// the program opens at the first key picture.
#include "StreamDeckKeyImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace
{
constexpr int JPEG_QUALITY = 95;
}

extern "C" __attribute__((visibility("default"))) bool LumivexEncodeKeyImage(rgb_color color, std::vector<uint8_t>* jpeg)
{
    QImage image(STREAM_DECK_KEY_PIXELS, STREAM_DECK_KEY_PIXELS, QImage::Format_RGB888);
    image.fill(QColor(static_cast<int>(RGBGetRValue(color)), static_cast<int>(RGBGetGValue(color)),
                      static_cast<int>(RGBGetBValue(color))));

    QByteArray bytes;
    QBuffer    buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(JPEG_QUALITY);
    if(!writer.write(image))
    {
        return false;
    }
    jpeg->assign(bytes.begin(), bytes.end());
    return true;
}
