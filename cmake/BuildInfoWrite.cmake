# Writes BuildInfo.h from the sources' revision: cmake -DSOURCE_DIR=...
# -DOUTPUT=... -DVERSION=... -P BuildInfoWrite.cmake. Runs at every build;
# the header is rewritten only when its text changes, so an unchanged tree
# recompiles nothing.
set(LUMIVEX_GIT_COMMIT "0000000000000000000000000000000000000000")
set(LUMIVEX_GIT_DATE "unknown")
set(LUMIVEX_GIT_BRANCH "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%H%n%ci%n%ct
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE _log
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
  if(_rc EQUAL 0 AND _log)
    string(REPLACE "\n" ";" _log "${_log}")
    list(LENGTH _log _n)
    if(_n EQUAL 3)
      list(GET _log 0 LUMIVEX_GIT_COMMIT)
      list(GET _log 1 LUMIVEX_GIT_DATE)
      list(GET _log 2 _epoch)
    endif()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --abbrev-ref HEAD
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE _branch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
  if(_rc EQUAL 0 AND _branch)
    set(LUMIVEX_GIT_BRANCH "${_branch}")
  endif()
endif()
set(LUMIVEX_VERSION_STRING "${VERSION}")
# The build date is the sources' date: SOURCE_DATE_EPOCH when set, else the
# last commit's; the clock only where neither is known.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND _epoch MATCHES "^[0-9]+$")
  set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")
endif()
string(TIMESTAMP LUMIVEX_BUILD_DATE "%Y-%m-%d %H:%M:%S UTC" UTC)
configure_file(${SOURCE_DIR}/cmake/BuildInfo.h.in ${OUTPUT} @ONLY)
