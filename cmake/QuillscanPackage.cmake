# The installed package: headers, the two libraries, a CMake package and a pkg-config file.
# quillsplit installs itself from tools/quillsplit.
include(CMakePackageConfigHelpers)
set(QUILLSCAN_CONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/quillscan")

install(TARGETS quillscan kxsupport EXPORT quillscanTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(DIRECTORY include/quillscan include/kxsupport
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
  FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp")
install(EXPORT quillscanTargets
  NAMESPACE quillscan::
  DESTINATION "${QUILLSCAN_CONFIG_DIR}")

configure_package_config_file(cmake/quillscanConfig.cmake.in
  "${PROJECT_BINARY_DIR}/quillscanConfig.cmake"
  INSTALL_DESTINATION "${QUILLSCAN_CONFIG_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/quillscanConfigVersion.cmake"
  COMPATIBILITY ${QUILLSCAN_COMPATIBILITY})
install(FILES
    "${PROJECT_BINARY_DIR}/quillscanConfig.cmake"
    "${PROJECT_BINARY_DIR}/quillscanConfigVersion.cmake"
  DESTINATION "${QUILLSCAN_CONFIG_DIR}")

# The .pc file finds the prefix from its own place, so an install under any --prefix works.
set(pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(QUILLSCAN_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(QUILLSCAN_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH prefix_from_pc_dir "/${pc_dir}" "/")
  string(REGEX REPLACE "/$" "" prefix_from_pc_dir "${prefix_from_pc_dir}")
  set(QUILLSCAN_PC_PREFIX "\${pcfiledir}/${prefix_from_pc_dir}")
  set(QUILLSCAN_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(QUILLSCAN_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(QUILLSCAN_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
# The libraries are C++ inside: a C program that links them statically needs the C++ runtime,
# which is what the C++ compiler links beyond what the C compiler does.
set(cxx_runtime ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
list(REMOVE_ITEM cxx_runtime ${CMAKE_C_IMPLICIT_LINK_LIBRARIES})
list(REMOVE_DUPLICATES cxx_runtime)
list(TRANSFORM cxx_runtime PREPEND "-l")
list(JOIN cxx_runtime " " cxx_runtime)
if(BUILD_SHARED_LIBS)
  set(QUILLSCAN_PC_LIBS "")
  set(QUILLSCAN_PC_LIBS_PRIVATE "${cxx_runtime}")
else()
  set(QUILLSCAN_PC_LIBS "${cxx_runtime}")
  set(QUILLSCAN_PC_LIBS_PRIVATE "")
endif()
configure_file(cmake/quillscan.pc.in "${PROJECT_BINARY_DIR}/quillscan.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/quillscan.pc" DESTINATION "${pc_dir}")
