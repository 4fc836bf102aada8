#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Opens a local file (no other protocol is reached) and reads its stream
// information; the result is 0 or the failing call's error code.
int OpenLocalMedia(const std::string& path, AVFormatContext** format);

// The index of the first stream of `type` (cover pictures do not count as
// video), or -1; every other stream is discarded.
int SelectFirstStream(AVFormatContext* format, AVMediaType type);

// A decoder opened for one stream; the result is 0 or the error code.
int OpenStreamDecoder(AVFormatContext* format, int index, AVCodecContext** codec);
