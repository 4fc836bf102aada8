// The sound server's client library, opened when the music effect or the video
// sound first connects: a run without sound never loads it and its codecs.
#include <pulse/pulseaudio.h>

#include "platform/LazyLibrary.h"

namespace
{
// The one library object behind all the forwarders below. It is built at the first forwarded call,
// and the library is opened within that same call, on the thread that makes it. The attempt is
// made once: if the library is missing then, sound calls keep returning their fallbacks until the
// process ends, even if it is installed meanwhile.
LazyLibrary& Pulse()
{
    // The library's file name has kept this number since its first release.
    static LazyLibrary library({"libpulse.so.0"});
    // The name has no slash, so dlopen looks for it along the system's library search path. It is
    // opened with local visibility, which is why the functions are reached by dlsym and not by
    // ordinary linking.
    return library;
}

// Fallback text of pa_strerror. It must not be null: PulseLoop puts the result straight into a
// std::string in LastError and WaitUntil. It is a literal, so it stays valid and nobody frees it,
// like the texts of the real function.
const char* const NOT_LOADED = "the sound server's client library is not loaded";
}

extern "C" {
// Each fallback is a value the callers already take as failure. A null main loop stops
// PulseLoop::Connect at its first step, and a null operation makes PulseStarted return false. The
// failed context and stream states are not "good" ones, so a wait ends at once instead of running
// to its timeout. Where the library signals errors with negative numbers the value is -1. Sizes
// give 0, meaning nothing to read or write, and pa_sample_spec_valid gives 0 for not valid.
// pa_context_errno gives an error other than a refused connection, so NoServer stays false.
LAZY_LIBRARY_FORWARD(Pulse(), nullptr, pa_mainloop*, pa_mainloop_new, (void), ())
LAZY_LIBRARY_FORWARD(Pulse(), , void, pa_mainloop_free, (pa_mainloop * m), (m))
LAZY_LIBRARY_FORWARD(Pulse(), nullptr, pa_mainloop_api*, pa_mainloop_get_api, (pa_mainloop * m), (m))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_mainloop_prepare, (pa_mainloop * m, int timeout), (m, timeout))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_mainloop_poll, (pa_mainloop * m), (m))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_mainloop_dispatch, (pa_mainloop * m), (m))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_mainloop_iterate, (pa_mainloop * m, int block, int* retval), (m, block, retval))
LAZY_LIBRARY_FORWARD(Pulse(), , void, pa_mainloop_wakeup, (pa_mainloop * m), (m))

LAZY_LIBRARY_FORWARD(Pulse(), nullptr, pa_context*, pa_context_new, (pa_mainloop_api * mainloop, const char* name),
                     (mainloop, name))
LAZY_LIBRARY_FORWARD(Pulse(), , void, pa_context_unref, (pa_context * c), (c))
LAZY_LIBRARY_FORWARD(Pulse(), PA_ERR_NOTIMPLEMENTED, int, pa_context_errno, (const pa_context* c), (c))
LAZY_LIBRARY_FORWARD(Pulse(), PA_CONTEXT_FAILED, pa_context_state_t, pa_context_get_state, (const pa_context* c), (c))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_context_connect,
                     (pa_context * c, const char* server, pa_context_flags_t flags, const pa_spawn_api* api),
                     (c, server, flags, api))
LAZY_LIBRARY_FORWARD(Pulse(), , void, pa_context_disconnect, (pa_context * c), (c))
LAZY_LIBRARY_FORWARD(Pulse(), nullptr, pa_operation*, pa_context_get_sink_info_list,
                     (pa_context * c, pa_sink_info_cb_t cb, void* userdata), (c, cb, userdata))
LAZY_LIBRARY_FORWARD(Pulse(), nullptr, pa_operation*, pa_context_get_source_info_by_name,
                     (pa_context * c, const char* name, pa_source_info_cb_t cb, void* userdata), (c, name, cb, userdata))
LAZY_LIBRARY_FORWARD(Pulse(), nullptr, pa_operation*, pa_context_get_server_info,
                     (pa_context * c, pa_server_info_cb_t cb, void* userdata), (c, cb, userdata))
LAZY_LIBRARY_FORWARD(Pulse(), , void, pa_operation_unref, (pa_operation * o), (o))
LAZY_LIBRARY_FORWARD(Pulse(), NOT_LOADED, const char*, pa_strerror, (int error), (error))

LAZY_LIBRARY_FORWARD(Pulse(), 0, int, pa_sample_spec_valid, (const pa_sample_spec* spec), (spec))
LAZY_LIBRARY_FORWARD(Pulse(), 0, size_t, pa_frame_size, (const pa_sample_spec* spec), (spec))
LAZY_LIBRARY_FORWARD(Pulse(), 0, size_t, pa_usec_to_bytes, (pa_usec_t t, const pa_sample_spec* spec), (t, spec))

LAZY_LIBRARY_FORWARD(Pulse(), nullptr, pa_stream*, pa_stream_new,
                     (pa_context * c, const char* name, const pa_sample_spec* ss, const pa_channel_map* map),
                     (c, name, ss, map))
LAZY_LIBRARY_FORWARD(Pulse(), , void, pa_stream_unref, (pa_stream * s), (s))
LAZY_LIBRARY_FORWARD(Pulse(), PA_STREAM_FAILED, pa_stream_state_t, pa_stream_get_state, (const pa_stream* p), (p))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_stream_connect_playback,
                     (pa_stream * s, const char* dev, const pa_buffer_attr* attr, pa_stream_flags_t flags,
                      const pa_cvolume* volume, pa_stream* sync_stream),
                     (s, dev, attr, flags, volume, sync_stream))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_stream_connect_record,
                     (pa_stream * s, const char* dev, const pa_buffer_attr* attr, pa_stream_flags_t flags),
                     (s, dev, attr, flags))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_stream_disconnect, (pa_stream * s), (s))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_stream_write,
                     (pa_stream * p, const void* data, size_t nbytes, pa_free_cb_t free_cb, int64_t offset,
                      pa_seek_mode_t seek),
                     (p, data, nbytes, free_cb, offset, seek))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_stream_peek, (pa_stream * p, const void** data, size_t* nbytes),
                     (p, data, nbytes))
LAZY_LIBRARY_FORWARD(Pulse(), -1, int, pa_stream_drop, (pa_stream * p), (p))
LAZY_LIBRARY_FORWARD(Pulse(), 0, size_t, pa_stream_writable_size, (const pa_stream* p), (p))
LAZY_LIBRARY_FORWARD(Pulse(), 0, size_t, pa_stream_readable_size, (const pa_stream* p), (p))
LAZY_LIBRARY_FORWARD(Pulse(), nullptr, pa_operation*, pa_stream_cork,
                     (pa_stream * s, int b, pa_stream_success_cb_t cb, void* userdata), (s, b, cb, userdata))
LAZY_LIBRARY_FORWARD(Pulse(), nullptr, pa_operation*, pa_stream_flush,
                     (pa_stream * s, pa_stream_success_cb_t cb, void* userdata), (s, cb, userdata))
}
