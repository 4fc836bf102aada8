#include "StreamDeckKeyImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace
{
constexpr int JPEG_QUALITY = 95;
}

std::vector<uint8_t> EncodeKeyImage(rgb_color color)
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
        return {};
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
