#include "KervaniMediaInput.h"

int OpenLocalMedia(const std::string& path, AVFormatContext** format)
{
    // Failures reach the caller as result codes; the library's own lines
    // would only repeat them on the terminal.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int result = avformat_open_input(format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if(result >= 0)
    {
        result = avformat_find_stream_info(*format, nullptr);
    }
    return result < 0 ? result : 0;
}

int SelectFirstStream(AVFormatContext* format, AVMediaType type)
{
    int index = -1;
    for(unsigned i = 0; i < format->nb_streams; i++)
    {
        AVStream*  st   = format->streams[i];
        const bool fits = st->codecpar->codec_type == type &&
                          (type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0);
        if(fits && index < 0)
        {
            index = static_cast<int>(i);
        }
        else
        {
            st->discard = AVDISCARD_ALL;
        }
    }
    return index;
}

int OpenStreamDecoder(AVFormatContext* format, int index, AVCodecContext** codec)
{
    const AVCodecParameters* par     = format->streams[index]->codecpar;
    const AVCodec*           decoder = avcodec_find_decoder(par->codec_id);
    *codec                           = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if(*codec == nullptr)
    {
        return AVERROR_DECODER_NOT_FOUND;
    }
    int result = avcodec_parameters_to_context(*codec, par);
    if(result >= 0)
    {
        result = avcodec_open2(*codec, decoder, nullptr);
    }
    return result < 0 ? result : 0;
}
