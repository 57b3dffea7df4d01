# The kinds of target. Each takes the same lists:
#   PORTABLE   sources that include no Windows header; every build compiles them
#   WINDOWS    sources for the two Windows builds
#   USES       libraries; those that exist only on Windows are passed over in the native build
#   SYSTEM     Windows import libraries
# A target that is left without sources in a build is not made there.

# The Windows headers and the standard library cost several times what our own code does to compile, so they are
# compiled once for the optimised targets and once, with GoogleTest, for the tests.
function(brindlecove_precompile_headers)
  set(headers <winsock2.h> <windows.h> <commctrl.h> <ole2.h> <olectl.h> <shlobj.h> <algorithm> <array> <atomic> <chrono>
    <functional> <map> <memory> <mutex> <optional> <span> <string> <unordered_map> <vector>)
  file(CONFIGURE OUTPUT empty.cpp CONTENT "")
  foreach(target common_headers test_headers)
    add_library(${target} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
  target_precompile_headers(test_headers PRIVATE <future> <gmock/gmock.h>)
  target_compile_options(test_headers PRIVATE -O0)
  target_link_libraries(test_headers PRIVATE GTest::gmock)
endfunction()

function(brindlecove_use_headers target headers)
  if(WIN32)
    target_precompile_headers(${target} REUSE_FROM ${headers})
  endif()
endfunction()

macro(_brindlecove_parse)
  cmake_parse_arguments(arg "NO_WIN32" "TIMEOUT" "PORTABLE;WINDOWS;USES;SYSTEM;NEEDS" ${ARGN})
  set(sources ${arg_PORTABLE})
  if(WIN32)
    list(APPEND sources ${arg_WINDOWS})
    set(libraries ${arg_USES} ${arg_SYSTEM})
  else()
    list(TRANSFORM arg_USES REPLACE ".+" "$<TARGET_NAME_IF_EXISTS:\\0>" OUTPUT_VARIABLE libraries)
  endif()
  if(NOT sources)
    return()
  endif()
endmacro()

# A program that runs under Wine carries the module's dialogs and pictures, so that it can make our windows itself.
# NEEDS names the targets, such as the module, that must be built before it runs.
macro(_brindlecove_program target)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${libraries})
  if(WIN32)
    target_link_libraries(${target} PRIVATE resources)
    if(arg_NEEDS)
      add_dependencies(${target} ${arg_NEEDS})
    endif()
  endif()
endmacro()

function(brindlecove_library name)
  _brindlecove_parse(${ARGN})
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${libraries})
  # Code that runs only in tests is not worth optimising.
  if(WIN32 AND BRINDLECOVE_IN_TESTS)
    target_compile_options(${name} PRIVATE -O0)
    target_link_libraries(${name} PRIVATE GTest::gmock)
    brindlecove_use_headers(${name} test_headers)
  else()
    brindlecove_use_headers(${name} common_headers)
  endif()
endfunction()

# The GoogleTest program NAME_test, known to CTest as BUILD.NAME. NO_WIN32 spares the emulator a test that has nothing
# to gain from 32 bits.
function(brindlecove_test name)
  _brindlecove_parse(${ARGN})
  if(arg_NO_WIN32 AND BRINDLECOVE_BUILD STREQUAL "win32")
    return()
  endif()
  _brindlecove_program(${name}_test)
  target_link_libraries(${name}_test PRIVATE test_support)
  # Test bodies are long and run once: optimising them only slows the build.
  target_compile_options(${name}_test PRIVATE -O0)
  brindlecove_use_headers(${name}_test test_headers)
  if(WIN32)
    set(launcher ${PROJECT_SOURCE_DIR}/tools/session ${BRINDLECOVE_BUILD})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  add_test(NAME ${BRINDLECOVE_BUILD}.${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tools/gtest-run ${launcher} $<TARGET_FILE:${name}_test>)
  set_tests_properties(${BRINDLECOVE_BUILD}.${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
endfunction()

# The benchmark NAME_bench, which ./dev bench runs. It is built with the tests so that it cannot rot.
function(brindlecove_bench name)
  _brindlecove_parse(${ARGN})
  if(BRINDLECOVE_BUILD STREQUAL "win64")
    _brindlecove_program(${name}_bench)
    target_link_libraries(${name}_bench PRIVATE bench_support)
    brindlecove_use_headers(${name}_bench common_headers)
  endif()
endfunction()

# The libFuzzer program NAME_fuzz. As the test native.NAME.replay it runs the inputs kept in fuzz/corpus/NAME.
function(brindlecove_fuzz name)
  _brindlecove_parse(${ARGN})
  if(NOT WIN32)
    _brindlecove_program(${name}_fuzz)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    add_test(NAME native.${name}.replay COMMAND ${name}_fuzz -runs=0 ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(native.${name}.replay PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# Adds every folder below this one that has a CMakeLists.txt.
function(brindlecove_add_folders)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CMakeLists.txt)
  list(REMOVE_ITEM lists CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()
