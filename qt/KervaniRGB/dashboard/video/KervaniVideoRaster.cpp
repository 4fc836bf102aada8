/*
 * Shrinks a picture to a small sample and reads LED colours from it row by row, so a caller can
 * scale once per frame and sample once per device.
 */
#include "KervaniVideoRaster.h"

#include <algorithm>

QImage VideoSamplePicture(const QImage& frame)
{
    return frame.scaled(VIDEO_SAMPLE_WIDTH, VIDEO_SAMPLE_HEIGHT, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

std::vector<rgb_color> SampleVideoLeds(const QImage& sample, std::size_t count)
{
    std::vector<rgb_color> colors(count, ToRGBColor(0, 0, 0));
    const long long width  = sample.width();
    const long long height = sample.height();
    if(width <= 0 || height <= 0)
    {
        return colors;
    }
    // Rounded up: 40 LEDs give (40 + 31) / 32 = 2 rows. LED 33 is then in column 1, row 1 and
    // reads pixel x = 48 * 1 / 32 = 1, y = 27 * 1 / 2 = 13.
    const long long rows = std::max<long long>((static_cast<long long>(count) + VIDEO_LEDS_PER_ROW - 1) / VIDEO_LEDS_PER_ROW, 1);
    for(std::size_t i = 0; i < count; i++)
    {
        const long long column = static_cast<long long>(i % VIDEO_LEDS_PER_ROW);
        const long long row    = static_cast<long long>(i / VIDEO_LEDS_PER_ROW);
        const int       x      = static_cast<int>(std::min(width * column / VIDEO_LEDS_PER_ROW, width - 1));
        const int       y      = static_cast<int>(std::clamp(height * row / rows, 0LL, height - 1));
        const QRgb      pixel  = sample.pixel(x, y);
        colors[i]              = ToRGBColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
    }
    return colors;
}
