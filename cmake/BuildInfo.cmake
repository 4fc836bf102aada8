# Source revision and its date, fixed when the build is configured.
set(LUMIVEX_GIT_COMMIT "0000000000000000000000000000000000000000")
set(LUMIVEX_GIT_DATE "unknown")
set(LUMIVEX_GIT_BRANCH "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _commit
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
  if(_rc EQUAL 0 AND _commit)
    set(LUMIVEX_GIT_COMMIT "${_commit}")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ci
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _date
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
  if(_rc EQUAL 0 AND _date)
    set(LUMIVEX_GIT_DATE "${_date}")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --abbrev-ref HEAD
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE _branch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
  if(_rc EQUAL 0 AND _branch)
    set(LUMIVEX_GIT_BRANCH "${_branch}")
  endif()
endif()
set(LUMIVEX_VERSION_STRING "${PROJECT_VERSION}")
# Honours SOURCE_DATE_EPOCH, so a reproducible build gets a fixed date.
string(TIMESTAMP LUMIVEX_BUILD_DATE "%Y-%m-%d %H:%M:%S UTC" UTC)
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildInfo.h.in ${CMAKE_BINARY_DIR}/generated/BuildInfo.h @ONLY)
