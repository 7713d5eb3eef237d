# Builds and runs c_consumer/main.c against the installed prefix with nothing but what
# pkg-config says, the way a Makefile-built C program would.
#   PREFIX, LIBDIR: the installed prefix and its library folder
#   C_COMPILER, C_FLAGS, LINKER_FLAGS: this build's compiler and flags (sanitizers included)
#   SOURCE, WORK, VERSION: the program, a scratch folder, the version the .pc must carry
cmake_minimum_required(VERSION 3.25)
find_program(pkg_config NAMES pkg-config pkgconf)
if(NOT pkg_config)
  message(STATUS "pkg-config not found: skipped")
  return()
endif()
# Only the installed .pc file may be found, never one of the system's.
set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

function(pkg_config_query out)
  execute_process(COMMAND "${pkg_config}" ${ARGN} quillscan
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE error
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config ${ARGN} quillscan failed:\n${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

pkg_config_query(version --modversion)
if(NOT version STREQUAL VERSION)
  message(FATAL_ERROR "quillscan.pc has version ${version}, the build ${VERSION}")
endif()
pkg_config_query(cflags --cflags)
pkg_config_query(libs --libs)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
separate_arguments(build_flags UNIX_COMMAND "${C_FLAGS}")
separate_arguments(link_flags UNIX_COMMAND "${LINKER_FLAGS}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${C_COMPILER}" ${build_flags} -std=c11 -pedantic -Wall -Wextra -Werror ${cflags}
          "${SOURCE}" -o "${WORK}/c_consumer" ${link_flags} ${libs}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compiling with the pkg-config flags failed:\n${out}")
endif()

# A shared library is found the way the program's user would point at it.
set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${LIBDIR}")
execute_process(COMMAND "${WORK}/c_consumer"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "c consumer: ok")
  message(FATAL_ERROR "c_consumer failed (${status}):\n${out}")
endif()
message(STATUS "${out}")
