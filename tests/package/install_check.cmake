# Installs the build into a fresh prefix, as `cmake --install` does for a user, and checks that
# every file a consumer relies on is there.
#   BUILD_DIR, PREFIX, CONFIG: what to install, and where
#   EXPECTED: the files that must exist, relative to PREFIX, separated by '|'
#   TOOL: the installed quillsplit, relative to PREFIX, or empty; it must run from the prefix
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --config "${CONFIG}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

string(REPLACE "|" ";" expected "${EXPECTED}")
set(missing "")
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "not installed:\n  ${missing}")
endif()

# No LD_LIBRARY_PATH: a shared build's quillsplit must find its libraries by itself.
if(TOOL)
  execute_process(COMMAND "${PREFIX}/${TOOL}" --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "installed ${TOOL} does not run (${status}):\n${out}")
  endif()
endif()
message(STATUS "installed into ${PREFIX}")
