# A plain `cmake -S . -B build` makes an optimised build; -DCMAKE_BUILD_TYPE=Debug (or any
# other) still chooses.
get_property(QEL_MULTI_CONFIG GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT QEL_MULTI_CONFIG AND NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "The build type: Release, Debug, RelWithDebInfo"
      FORCE)
endif()

# Warnings on every target of ours, with g++ and clang alike. They are errors where we know the
# compiler (scripts/build.sh turns QEL_WERROR on for development and CI builds); a plain cmake
# build with a newer compiler still builds when that compiler warns of something new.
add_compile_options(-Wall -Wextra)
if(QEL_WERROR)
  add_compile_options(-Werror)
endif()

if(QEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

# qel_library(name sources...): one library target per folder, its folder's parent on the
# include path so that headers are included as "console/Console.h". It is built only once the
# includes are seen to run the layers' way (the top CMakeLists.txt's include_rules).
function(qel_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  add_dependencies(${name} include_rules)
endfunction()

# qel_test(name sources... LIBS libs...): one GoogleTest executable registered with CTest. A
# table's rows are named by their INSTANTIATE_TEST_SUITE_P's name generator; CTest shows that name
# alone, without the printed parameter.
#
# Each GoogleTest test is a CTest test of its own, in a process of its own, unless
# QEL_TEST_SHARDS says otherwise: under the sanitizers a test program's start takes some 50 ms,
# and 1600 starts cost more than the tests, so CI's sanitizer tree runs each program in 8
# shards instead (GoogleTest's sharding: each shard a process running its share in turn, so a
# test that leaves state behind for the next one shows there).
set(QEL_TEST_SHARDS 0 CACHE STRING
    "Run each test program in this many CTest tests (GoogleTest shards); 0: one a test")
# QEL_UNITY_TESTS compiles each test program's files as one (CMake's unity build): the headers
# are read and their inline code compiled once a program, not once a file. On 2 cores the
# optimised build takes some 140 s of processor time instead of 175 s, the sanitizer build 110 s
# instead of 140 s; batches of 8 or 4 files saved less processor time and less wall time.
set(QEL_UNITY_TESTS ON CACHE BOOL "Compile each test program's files as one (a unity build)")
function(qel_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # GoogleTest's header is compiled once for all test programs (the first one's, the others
  # reuse it) rather than read again by every file: the optimised build with g++ takes 162 s of
  # processor time instead of 213 s; CI's sanitizer build with clang, with this and line tables
  # alone for its debug information, 120 s instead of 149 s.
  get_property(first GLOBAL PROPERTY qel_first_test)
  if(first)
    target_precompile_headers(${name} REUSE_FROM ${first})
  else()
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
    set_property(GLOBAL PROPERTY qel_first_test ${name})
  endif()
  if(QEL_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  if(QEL_TEST_SHARDS GREATER 0)
    math(EXPR last "${QEL_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}/shard${shard} COMMAND ${name})
      set(environment QEL_SOURCE_DIR=${PROJECT_SOURCE_DIR} GTEST_TOTAL_SHARDS=${QEL_TEST_SHARDS}
                      GTEST_SHARD_INDEX=${shard})
      set_tests_properties(${name}/shard${shard} PROPERTIES ENVIRONMENT "${environment}")
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES ENVIRONMENT "QEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()
