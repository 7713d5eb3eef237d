# Configures, builds and runs the cxx_consumer project against the installed prefix, found by
# find_package alone.
#   PREFIX, SOURCE_DIR, WORK, VERSION, CONFIG: the prefix, the project, a scratch build folder,
#     the version asked for, the build type
#   GENERATOR, MAKE_PROGRAM, CXX_COMPILER, CXX_FLAGS, LINKER_FLAGS: this build's tools and flags
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK}" -G "${GENERATOR}"
          "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
          "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
          "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
          "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
          "-DCMAKE_BUILD_TYPE=${CONFIG}"
          "-DCMAKE_PREFIX_PATH=${PREFIX}"
          -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
          "-DQUILLSCAN_EXPECTED_VERSION=${VERSION}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the consumer failed:\n${out}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}" --config "${CONFIG}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the consumer failed:\n${out}")
endif()

file(GLOB_RECURSE program LIST_DIRECTORIES false "${WORK}/cxx_consumer" "${WORK}/*/cxx_consumer")
list(GET program 0 program)
execute_process(COMMAND "${program}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "cxx consumer: ok")
  message(FATAL_ERROR "cxx_consumer failed (${status}):\n${out}")
endif()
message(STATUS "${out}")
