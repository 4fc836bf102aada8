// mbedTLS, opened when the Hue entertainment stream first sets up its DTLS
// session: a run without that stream never loads it.
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/ssl.h>

#include <cstdio>

#include "platform/LazyLibrary.h"

namespace
{
// The one library object that all forwarders below share, so the file is opened at most once, by
// whichever of them runs first. A failed open is not tried again: from then on each forwarder
// gives its fallback until the process ends.
LazyLibrary& MbedTls()
{
    // The TLS library's file name (set by the build); its crypto and X.509
    // libraries come with it and dlsym finds their symbols through it.
    static LazyLibrary library({LUMIVEX_MBEDTLS_FILE});
    // Building the object only stores the file name; dlopen runs later, inside the first Symbol()
    // call.
    return library;
}

// Failure value of most int forwarders. mbedTLS reports errors as negative numbers, so a caller's
// usual test for a nonzero or negative result catches it, and mbedtls_ssl_write cannot have it
// mistaken for a count of bytes written.
constexpr int NOT_LOADED = MBEDTLS_ERR_SSL_INTERNAL_ERROR;
}

extern "C" {
// C linkage makes the compiler hold each definition to the header's declaration, and #name is then
// the exact name dlsym looks for. Callers allocate the contexts by the header's layout, so the
// loaded library must share that layout. Without the library the void calls do nothing and leave
// the contexts as they were; the failure first shows at a call that returns int.
// mbedtls_entropy_func and mbedtls_ctr_drbg_random can also be handed over as callbacks, so they
// fall back to errors of their own modules.
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_init, (mbedtls_ssl_context * ssl), (ssl))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_free, (mbedtls_ssl_context * ssl), (ssl))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_config_init, (mbedtls_ssl_config * conf), (conf))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_config_free, (mbedtls_ssl_config * conf), (conf))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ctr_drbg_init, (mbedtls_ctr_drbg_context * ctx), (ctx))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ctr_drbg_free, (mbedtls_ctr_drbg_context * ctx), (ctx))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_entropy_init, (mbedtls_entropy_context * ctx), (ctx))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_entropy_free, (mbedtls_entropy_context * ctx), (ctx))
LAZY_LIBRARY_FORWARD(MbedTls(), NOT_LOADED, int, mbedtls_ctr_drbg_seed,
                     (mbedtls_ctr_drbg_context * ctx, int (*f_entropy)(void*, unsigned char*, size_t), void* p_entropy,
                      const unsigned char* custom, size_t len),
                     (ctx, f_entropy, p_entropy, custom, len))
LAZY_LIBRARY_FORWARD(MbedTls(), MBEDTLS_ERR_ENTROPY_SOURCE_FAILED, int, mbedtls_entropy_func,
                     (void* data, unsigned char* output, size_t len), (data, output, len))
LAZY_LIBRARY_FORWARD(MbedTls(), MBEDTLS_ERR_CTR_DRBG_ENTROPY_SOURCE_FAILED, int, mbedtls_ctr_drbg_random,
                     (void* p_rng, unsigned char* output, size_t output_len), (p_rng, output, output_len))
LAZY_LIBRARY_FORWARD(MbedTls(), NOT_LOADED, int, mbedtls_ssl_config_defaults,
                     (mbedtls_ssl_config * conf, int endpoint, int transport, int preset),
                     (conf, endpoint, transport, preset))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_conf_rng,
                     (mbedtls_ssl_config * conf, int (*f_rng)(void*, unsigned char*, size_t), void* p_rng),
                     (conf, f_rng, p_rng))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_conf_min_version, (mbedtls_ssl_config * conf, int major, int minor),
                     (conf, major, minor))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_conf_max_version, (mbedtls_ssl_config * conf, int major, int minor),
                     (conf, major, minor))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_conf_ciphersuites, (mbedtls_ssl_config * conf, const int* ciphersuites),
                     (conf, ciphersuites))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_conf_handshake_timeout,
                     (mbedtls_ssl_config * conf, uint32_t min, uint32_t max), (conf, min, max))
LAZY_LIBRARY_FORWARD(MbedTls(), NOT_LOADED, int, mbedtls_ssl_conf_psk,
                     (mbedtls_ssl_config * conf, const unsigned char* psk, size_t psk_len,
                      const unsigned char* psk_identity, size_t psk_identity_len),
                     (conf, psk, psk_len, psk_identity, psk_identity_len))
LAZY_LIBRARY_FORWARD(MbedTls(), NOT_LOADED, int, mbedtls_ssl_setup, (mbedtls_ssl_context * ssl, const mbedtls_ssl_config* conf),
                     (ssl, conf))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_set_bio,
                     (mbedtls_ssl_context * ssl, void* p_bio, mbedtls_ssl_send_t* f_send, mbedtls_ssl_recv_t* f_recv,
                      mbedtls_ssl_recv_timeout_t* f_recv_timeout),
                     (ssl, p_bio, f_send, f_recv, f_recv_timeout))
LAZY_LIBRARY_FORWARD(MbedTls(), , void, mbedtls_ssl_set_timer_cb,
                     (mbedtls_ssl_context * ssl, void* p_timer, mbedtls_ssl_set_timer_t* f_set_timer,
                      mbedtls_ssl_get_timer_t* f_get_timer),
                     (ssl, p_timer, f_set_timer, f_get_timer))
LAZY_LIBRARY_FORWARD(MbedTls(), NOT_LOADED, int, mbedtls_ssl_handshake, (mbedtls_ssl_context * ssl), (ssl))
LAZY_LIBRARY_FORWARD(MbedTls(), NOT_LOADED, int, mbedtls_ssl_close_notify, (mbedtls_ssl_context * ssl), (ssl))
LAZY_LIBRARY_FORWARD(MbedTls(), NOT_LOADED, int, mbedtls_ssl_write, (mbedtls_ssl_context * ssl, const unsigned char* buf, size_t len),
                     (ssl, buf, len))

// The error text; without the library, that it is missing.
LAZY_LIBRARY_HIDDEN void mbedtls_strerror(int errnum, char* buffer, size_t buflen)
{
    using Function         = void (*)(int, char*, size_t);
    // Written out by hand because the macro's fallback can only be returned, while this one has to
    // fill the caller's buffer. The pointer type must match the header's signature; the cast would
    // hide a difference. A null result is kept as well, so the lookup is not repeated.
    static Function target = reinterpret_cast<Function>(MbedTls().Symbol("mbedtls_strerror"));
    // With the library present the arguments go through unchanged; the buffer is checked only for
    // the text written here.
    if(target)
    {
        target(errnum, buffer, buflen);
    }
    else if(buffer != nullptr && buflen > 0)
    {
        // The codes are negative, so the sign is turned before printing as hex: NOT_LOADED is
        // -0x6C00 and gives "error -0x6C00". snprintf cuts the text to buflen and still ends it
        // with a zero byte.
        std::snprintf(buffer, buflen, "the TLS library is not loaded (error -0x%04X)", static_cast<unsigned int>(-errnum));
    }
}
}
