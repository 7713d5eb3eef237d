# GoogleTest for the test suite: an installed copy when there is one; else the sources that
# Debian's googletest package ships (present on a fresh machine, where libgtest-dev is not),
# built here; else a message that names the package to install.
set(QUILLSCAN_GOOGLETEST_SOURCES "/usr/src/googletest"
    CACHE PATH "GoogleTest sources to build when no installed GoogleTest is found")

find_package(GTest QUIET)
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
  if(NOT EXISTS "${QUILLSCAN_GOOGLETEST_SOURCES}/CMakeLists.txt")
    message(FATAL_ERROR
      "GoogleTest was not found. Install it (Debian: apt-get install libgtest-dev, or the "
      "googletest sources package, which puts them in /usr/src/googletest), point "
      "QUILLSCAN_GOOGLETEST_SOURCES at GoogleTest's sources, or configure with "
      "-DQUILLSCAN_BUILD_TESTS=OFF.")
  endif()
  message(STATUS "No installed GoogleTest; building the sources in ${QUILLSCAN_GOOGLETEST_SOURCES}")
  # Built for the tests only: never installed with the package, and with its own flags.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory("${QUILLSCAN_GOOGLETEST_SOURCES}" "${PROJECT_BINARY_DIR}/googletest"
                   EXCLUDE_FROM_ALL SYSTEM)
  foreach(library gtest gtest_main gmock gmock_main)
    if(TARGET ${library} AND NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endif()
