# Shared CMake helpers of the Korvexa build.

# Every binary we ship carries a version stamp that can be read from the file without loading it
# (see common/platform/VersionStamp.h). The stamp is a small generated source compiled straight into
# the binary, so the linker cannot drop it the way it drops unreferenced objects of a static library.
set(KORVEXA_STAMP_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/VersionStamp.cpp.in)

function(korvexa_stamp_version target)
  set(KORVEXA_STAMP_MAJOR ${PROJECT_VERSION_MAJOR})
  set(KORVEXA_STAMP_MINOR ${PROJECT_VERSION_MINOR})
  set(KORVEXA_STAMP_RELEASE ${PROJECT_VERSION_PATCH})
  set(KORVEXA_STAMP_BUILD ${PROJECT_VERSION_TWEAK})
  if(NOT KORVEXA_STAMP_BUILD)
    set(KORVEXA_STAMP_BUILD 0)
  endif()
  set(out ${CMAKE_BINARY_DIR}/generated/VersionStamp.cpp)
  configure_file(${KORVEXA_STAMP_TEMPLATE} ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# A GoogleTest binary for one area. Fixture folders reach the tests as compile definitions, never as
# paths relative to the working directory.
function(korvexa_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
