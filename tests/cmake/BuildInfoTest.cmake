# Build information header: written twice from the same sources it keeps its
# first file (nothing recompiles), and its date is the sources' date.
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -P BuildInfoTest.cmake
set(OUTPUT ${WORK_DIR}/BuildInfo.h)
file(REMOVE ${OUTPUT})
set(VERSION 1.2.3)
set(ENV{SOURCE_DATE_EPOCH} 86400)
include(${SOURCE_DIR}/cmake/BuildInfoWrite.cmake)
file(TIMESTAMP ${OUTPUT} first "%s")
file(READ ${OUTPUT} text)
if(NOT text MATCHES "LUMIVEX_BUILD_DATE +\"1970-01-02 00:00:00 UTC\"")
  message(FATAL_ERROR "build date is not the sources' date:\n${text}")
endif()
if(NOT text MATCHES "LUMIVEX_VERSION_STRING +\"1.2.3\"")
  message(FATAL_ERROR "version missing:\n${text}")
endif()
# A second run a second later must not touch the file.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
include(${SOURCE_DIR}/cmake/BuildInfoWrite.cmake)
file(TIMESTAMP ${OUTPUT} second "%s")
if(NOT first STREQUAL second)
  message(FATAL_ERROR "header rewritten with unchanged text (${first} -> ${second})")
endif()
