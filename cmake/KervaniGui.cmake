# Build settings of the branded front end.

# The releases feed and the project pages are deployment values. The update
# checker fetches only https addresses on this host.
set(KERVANI_UPDATE_BASE_URL "https://gitlab.com" CACHE STRING "Base address of the releases feed (https)")
set(KERVANI_UPDATE_PROJECT_ID "0" CACHE STRING "Numeric project id of the releases feed")
set(KERVANI_LICENSE "GPL-2.0-or-later" CACHE STRING "Licence named in the about dialog")
set(KERVANI_SOURCE_URL "https://gitlab.com/kervani/kervanirgb" CACHE STRING "Web address of the source repository")
set(LUMIVEX_ZONE_SIZING_URL "${KERVANI_SOURCE_URL}/-/wikis/Sizing-Zones" CACHE STRING "Help page on sizing zones (zone initialisation dialog)")
set(KERVANI_COPYRIGHT "" CACHE STRING "Rights line of the software information page")
if(NOT KERVANI_UPDATE_BASE_URL MATCHES "^https://[^/]+$")
  message(FATAL_ERROR "KERVANI_UPDATE_BASE_URL must be https://host (no path): ${KERVANI_UPDATE_BASE_URL}")
endif()
if(NOT KERVANI_UPDATE_PROJECT_ID MATCHES "^[0-9]+$")
  message(FATAL_ERROR "KERVANI_UPDATE_PROJECT_ID must be a number: ${KERVANI_UPDATE_PROJECT_ID}")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/KervaniBuildConfig.h.in
  ${CMAKE_BINARY_DIR}/generated/KervaniBuildConfig.h @ONLY)

# The branded window reads the Chinese translation from its Linguist source at
# run time; lrelease compiles it (a broken file fails the build) into ":/i18n/",
# where the language list of the settings page finds it.
find_package(Qt6 6.4 QUIET COMPONENTS LinguistTools)
set(_kervani_ts ${CMAKE_SOURCE_DIR}/qt/KervaniRGB/resources/Lumivex_zh_CN.ts)
if(TARGET Qt6::lrelease AND EXISTS ${_kervani_ts})
  set(_kervani_qm ${CMAKE_BINARY_DIR}/i18n/Lumivex_zh_CN.qm)
  add_custom_command(OUTPUT ${_kervani_qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/i18n
    COMMAND Qt6::lrelease -silent ${_kervani_ts} -qm ${_kervani_qm}
    DEPENDS ${_kervani_ts}
    COMMENT "Checking the Chinese translation")
  add_custom_target(kervani_translations DEPENDS ${_kervani_qm})
  add_dependencies(lumivex_gui_objects kervani_translations)
  set_source_files_properties(${_kervani_qm} PROPERTIES GENERATED TRUE)
  qt_add_resources(lumivex_gui_objects lumivex_translations PREFIX "/i18n" BASE ${CMAKE_BINARY_DIR}/i18n FILES ${_kervani_qm})
endif()

# Window classes include one another by file name: every directory under qt/,
# at any depth (qt/KervaniRGB/effects/music among them), is an include directory.
file(GLOB_RECURSE _kervani_qt_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/qt/*")
set(_kervani_include_dirs)
foreach(_dir ${_kervani_qt_dirs})
  if(IS_DIRECTORY ${_dir} AND NOT _dir MATCHES "/resources(/|$)")
    list(APPEND _kervani_include_dirs ${_dir})
  endif()
endforeach()
target_include_directories(lumivex_gui_objects PUBLIC ${_kervani_include_dirs})
