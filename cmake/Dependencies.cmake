find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network DBus)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
# Debian's cpp-httplib is built as a library: httplib.h only declares, and
# its Cflags select the same TLS and compression parts the library was built with.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# Debian's mbedTLS 2.28 ships no pkg-config file. The Hue entertainment
# stream's DTLS client opens the TLS library at first use (its crypto and
# X.509 libraries come with it), by the file name its link points to.
find_path(MBEDTLS_INCLUDE_DIR mbedtls/ssl.h REQUIRED)
find_library(MBEDTLS_LIBRARY mbedtls REQUIRED)
set(MBEDTLS_FILE_NAME ${MBEDTLS_LIBRARY})
if(IS_SYMLINK ${MBEDTLS_LIBRARY})
  file(READ_SYMLINK ${MBEDTLS_LIBRARY} MBEDTLS_FILE_NAME)
endif()
get_filename_component(MBEDTLS_FILE_NAME ${MBEDTLS_FILE_NAME} NAME)
# Music effect: single-precision transforms and the sound server's client API.
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
pkg_check_modules(LIBPULSE REQUIRED IMPORTED_TARGET libpulse)
# Video effect: pictures and sound of video files.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
