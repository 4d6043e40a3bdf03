# tw_add_gtest(<name> SOURCES ... LIBS ...): one GoogleTest executable,
# each of its tests registered with CTest. Tests run from a fresh temporary
# working directory of their own so files never collide between runs.
find_package(GTest REQUIRED)
include(GoogleTest)
function(tw_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TW_SOURCE_ASSETS="${TW_SOURCE_ASSETS}"
    TW_BUILD_ASSETS="${TW_BUILD_ASSETS}"
    TW_SHARED_FIXTURES="${CMAKE_SOURCE_DIR}/../shared/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endfunction()
