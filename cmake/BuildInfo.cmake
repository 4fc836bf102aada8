# Source revision and its date. Written once here so the header exists, then
# checked again at every build by the target below.
set(LUMIVEX_BUILD_INFO_HEADER ${CMAKE_BINARY_DIR}/generated/BuildInfo.h)
function(lumivex_write_build_info)
  set(SOURCE_DIR ${CMAKE_SOURCE_DIR})
  set(OUTPUT ${LUMIVEX_BUILD_INFO_HEADER})
  set(VERSION ${PROJECT_VERSION})
  include(${CMAKE_SOURCE_DIR}/cmake/BuildInfoWrite.cmake)
endfunction()
lumivex_write_build_info()
add_custom_target(lumivex_build_info
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${LUMIVEX_BUILD_INFO_HEADER}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/BuildInfoWrite.cmake
  BYPRODUCTS ${LUMIVEX_BUILD_INFO_HEADER}
  COMMENT "" VERBATIM)
