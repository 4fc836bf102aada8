#pragma once

#include <cstddef>
#include <vector>

#include <QImage>

#include "RGBController.h"

// A device's LEDs follow a picture on a raster of 32 columns over a 48 x 27
// sample of it.
constexpr int VIDEO_SAMPLE_WIDTH  = 48;
constexpr int VIDEO_SAMPLE_HEIGHT = 27;
constexpr int VIDEO_LEDS_PER_ROW  = 32;

// The frame scaled to the sample size (aspect ratio ignored, fast) as RGB32.
QImage VideoSamplePicture(const QImage& frame);

// The colours of `count` LEDs: LED i sits in column i mod 32 and row i / 32
// of ceil(count / 32) rows and takes the sample's pixel there.
std::vector<rgb_color> SampleVideoLeds(const QImage& sample, std::size_t count);
