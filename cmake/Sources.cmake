# Sources are collected by directory so that a new device family or page needs
# no edit here. Windows back ends stay out of the Linux build.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC ON)

function(lumivex_glob out)
  set(result)
  foreach(pattern ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${pattern}")
    list(APPEND result ${found})
  endforeach()
  list(FILTER result EXCLUDE REGEX "/Windows/")
  list(FILTER result EXCLUDE REGEX "_Windows\\.cpp$")
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The device model and the log: no Qt, no buses; the fuzz build uses only these.
lumivex_glob(LUMIVEX_MODEL_SOURCES
  "RGBController/*.cpp"
  "KeyboardLayoutManager/*.cpp")
foreach(f util/Clock.cpp util/StringUtils.cpp util/FileLocks.cpp util/DetachedThread.cpp log/LogManager.cpp settings/JsonText.cpp)
  if(EXISTS "${CMAKE_SOURCE_DIR}/${f}")
    list(APPEND LUMIVEX_MODEL_SOURCES "${CMAKE_SOURCE_DIR}/${f}")
  endif()
endforeach()

# Everything else that runs without a window: the core's folders (include
# directories too), then the buses and platform layers.
set(LUMIVEX_CORE_DIRS util log settings profiles detection net plugins resources)
list(TRANSFORM LUMIVEX_CORE_DIRS APPEND "/*.cpp" OUTPUT_VARIABLE LUMIVEX_CORE_PATTERNS)
lumivex_glob(LUMIVEX_TOP_SOURCES ${LUMIVEX_CORE_PATTERNS})
list(REMOVE_ITEM LUMIVEX_TOP_SOURCES ${LUMIVEX_MODEL_SOURCES})
lumivex_glob(LUMIVEX_SUBDIR_SOURCES
  "Controllers/*.cpp"
  "i2c_smbus/*.cpp"
  "SPDAccessor/*.cpp"
  "super_io/*.cpp"
  "dmiinfo/*.cpp"
  "AutoStart/*.cpp"
  "hid/*.cpp"
  "serial/*.cpp"
  "platform/*.cpp"
  "startup/*.cpp")
list(FILTER LUMIVEX_SUBDIR_SOURCES EXCLUDE REGEX "/startup/main_[A-Za-z]+\\.cpp$")
# The HID hot-plug back end defines hidapi functions of its own: it belongs to
# the real side of the link seam (the program), never to the tests.
list(FILTER LUMIVEX_SUBDIR_SOURCES EXCLUDE REGEX "/hid/Linux/")
lumivex_glob(LUMIVEX_HID_BACKEND_SOURCES "hid/Linux/*.cpp")
set(LUMIVEX_MAIN_SOURCES "${CMAKE_SOURCE_DIR}/startup/main_Linux.cpp")

# Window code, every folder under qt/ at any depth, and what only the window
# creates: the plug-in manager with the plug-ins' host services (Qt GUI types)
# and the suspend listener (Qt D-Bus).
lumivex_glob(LUMIVEX_GUI_SOURCES "qt/*.cpp" "qt/*.qrc")
foreach(f plugins/PluginManager.cpp plugins/LumivexPluginAPI.cpp
          platform/SuspendResumeListener.cpp platform/SuspendResumeListener_Linux.cpp)
  list(REMOVE_ITEM LUMIVEX_TOP_SOURCES "${CMAKE_SOURCE_DIR}/${f}")
  list(REMOVE_ITEM LUMIVEX_SUBDIR_SOURCES "${CMAKE_SOURCE_DIR}/${f}")
  list(APPEND LUMIVEX_GUI_SOURCES "${CMAKE_SOURCE_DIR}/${f}")
endforeach()
# Code of the program that needs Qt's GUI library, in files named *_QtGui.cpp:
# a library the program opens at first use, linked in with the window code.
list(FILTER LUMIVEX_SUBDIR_SOURCES EXCLUDE REGEX "_QtGui\\.cpp$")
lumivex_glob(LUMIVEX_QTGUI_SOURCES "Controllers/*_QtGui.cpp")

list(TRANSFORM LUMIVEX_CORE_DIRS PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE LUMIVEX_CORE_INCLUDE_DIRS)
set(LUMIVEX_INCLUDE_DIRS
  ${CMAKE_SOURCE_DIR}
  ${LUMIVEX_CORE_INCLUDE_DIRS}
  ${CMAKE_SOURCE_DIR}/RGBController
  ${CMAKE_SOURCE_DIR}/KeyboardLayoutManager
  ${CMAKE_SOURCE_DIR}/i2c_smbus
  ${CMAKE_SOURCE_DIR}/SPDAccessor
  ${CMAKE_SOURCE_DIR}/super_io
  ${CMAKE_SOURCE_DIR}/dmiinfo
  ${CMAKE_SOURCE_DIR}/AutoStart
  ${CMAKE_SOURCE_DIR}/startup
  ${CMAKE_BINARY_DIR}/generated)

if(LUMIVEX_FUZZ)
  add_library(lumivex_model STATIC ${LUMIVEX_MODEL_SOURCES})
  target_include_directories(lumivex_model PUBLIC ${LUMIVEX_INCLUDE_DIRS})
  target_link_libraries(lumivex_model PUBLIC nlohmann_json::nlohmann_json Threads::Threads)
  return()
endif()

# Include paths and libraries that every part of the program builds against.
add_library(lumivex_deps INTERFACE)
target_include_directories(lumivex_deps INTERFACE ${LUMIVEX_INCLUDE_DIRS})
# hidapi and libusb are linked by the final executables: the real libraries by
# the program, the in-memory doubles by the tests (a link seam).
target_include_directories(lumivex_deps INTERFACE ${HIDAPI_INCLUDE_DIRS} ${LIBUSB_INCLUDE_DIRS} ${MBEDTLS_INCLUDE_DIR})
# Every consumer waits for the build information header.
add_dependencies(lumivex_deps lumivex_build_info)
# The sound server's client library, the media libraries, the service
# manager's library and mbedTLS are opened at their first use
# (platform/PulseLibrary_Linux.cpp, KervaniMediaLibraries.cpp,
# platform/SystemdLibrary_Linux.cpp, platform/MbedTlsLibrary_Linux.cpp):
# only their headers and compile flags here.
add_library(lumivex_lazy_headers INTERFACE)
target_include_directories(lumivex_lazy_headers INTERFACE ${LIBPULSE_INCLUDE_DIRS} ${FFMPEG_INCLUDE_DIRS} ${SYSTEMD_INCLUDE_DIRS})
target_compile_options(lumivex_lazy_headers INTERFACE ${LIBPULSE_CFLAGS_OTHER} ${FFMPEG_CFLAGS_OTHER} ${SYSTEMD_CFLAGS_OTHER})
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/MbedTlsLibrary_Linux.cpp PROPERTIES
  COMPILE_DEFINITIONS "LUMIVEX_MBEDTLS_FILE=\"${MBEDTLS_FILE_NAME}\"")
target_link_libraries(lumivex_deps INTERFACE
  nlohmann_json::nlohmann_json Threads::Threads
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::DBus
  PkgConfig::UDEV PkgConfig::HTTPLIB PkgConfig::FFTW3F lumivex_lazy_headers ${CMAKE_DL_LIBS})

# What a plug-in may resolve from the host: the device model and the virtual
# device. The program exports these with the rest of its symbols, which the
# window library calls (see CMakeLists.txt).
set(LUMIVEX_PLUGIN_API_SOURCES ${LUMIVEX_MODEL_SOURCES} "${CMAKE_SOURCE_DIR}/plugins/RGBController_Virtual.cpp")
list(REMOVE_ITEM LUMIVEX_TOP_SOURCES "${CMAKE_SOURCE_DIR}/plugins/RGBController_Virtual.cpp")
add_library(lumivex_model STATIC ${LUMIVEX_PLUGIN_API_SOURCES})
target_link_libraries(lumivex_model PUBLIC lumivex_deps)

add_library(lumivex_core STATIC ${LUMIVEX_TOP_SOURCES} ${LUMIVEX_SUBDIR_SOURCES})
target_link_libraries(lumivex_core PUBLIC lumivex_deps)

# Object files, not an archive: the whole-archive core comes later on the
# link line and needs the hot-plug functions defined here.
add_library(lumivex_hid_linux OBJECT ${LUMIVEX_HID_BACKEND_SOURCES})
target_link_libraries(lumivex_hid_linux PUBLIC lumivex_deps PkgConfig::HIDAPI)

# The window code is compiled once: a static library for the tests and the
# window library the program opens only to show a window (startup/WindowLibrary.h).
add_library(lumivex_gui_objects OBJECT ${LUMIVEX_GUI_SOURCES})
target_link_libraries(lumivex_gui_objects PUBLIC lumivex_deps)
add_library(lumivex_qtgui_objects OBJECT ${LUMIVEX_QTGUI_SOURCES})
target_link_libraries(lumivex_qtgui_objects PUBLIC lumivex_deps)
add_library(lumivex_gui STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp $<TARGET_OBJECTS:lumivex_qtgui_objects>)
target_link_libraries(lumivex_gui PUBLIC lumivex_gui_objects)
# Its calls into the program resolve against the program's exported symbols.
# Each library of the program's own carries the build it comes from
# (platform/ProgramLibraryBuild.h).
set(LUMIVEX_LIBRARY_BUILD_SOURCE ${CMAKE_SOURCE_DIR}/cmake/ProgramLibraryBuild.cpp)
add_library(lumivex_window MODULE ${LUMIVEX_LIBRARY_BUILD_SOURCE})
target_link_libraries(lumivex_window PRIVATE lumivex_gui_objects)
target_link_options(lumivex_window PRIVATE -Wl,--as-needed)
set_target_properties(lumivex_window PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The code that needs Qt GUI without a window (StreamDeckKeyImage.cpp opens it).
add_library(lumivex_qtgui MODULE ${LUMIVEX_LIBRARY_BUILD_SOURCE})
target_link_libraries(lumivex_qtgui PRIVATE lumivex_qtgui_objects)
target_link_options(lumivex_qtgui PRIVATE -Wl,--as-needed)
set_target_properties(lumivex_qtgui PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
include(${CMAKE_SOURCE_DIR}/cmake/KervaniGui.cmake)

# Detectors register through static objects: link every object file.
add_library(lumivex_all INTERFACE)
target_link_libraries(lumivex_all INTERFACE
  "$<LINK_LIBRARY:WHOLE_ARCHIVE,lumivex_gui>"
  "$<LINK_LIBRARY:WHOLE_ARCHIVE,lumivex_core>"
  "$<LINK_LIBRARY:WHOLE_ARCHIVE,lumivex_model>"
  lumivex_deps)
# The program: everything but the window code.
add_library(lumivex_program INTERFACE)
target_link_libraries(lumivex_program INTERFACE
  "$<LINK_LIBRARY:WHOLE_ARCHIVE,lumivex_core>"
  "$<LINK_LIBRARY:WHOLE_ARCHIVE,lumivex_model>"
  lumivex_deps)
