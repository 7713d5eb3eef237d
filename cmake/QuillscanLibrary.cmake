# quillscan_library_abi(target export_list): version, SONAME and exported symbols of one of our
# libraries when it is built shared. A static build is left exactly as it is.
#
# note [exported symbols]: the public headers keep their declarations free of export macros, so
# the export list is a linker version script next to this file. Everything it does not name,
# the library's C++ internals included, becomes local to the shared object; the package tests
# check the result against the declarations in the public headers.
function(quillscan_library_abi target export_list)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "SHARED_LIBRARY")
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    VERSION "${PROJECT_VERSION}"
    SOVERSION "${QUILLSCAN_SOVERSION}"
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS "${export_list}")
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE AND NOT WIN32)
    target_link_options(${target} PRIVATE "LINKER:--version-script=${export_list}")
  endif()
endfunction()
