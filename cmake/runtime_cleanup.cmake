# module/runtime_cleanup.cpp frees what the statically linked run time leaves behind at each unloading, through
# internals of the thread library and of GCC's run time. It is built only with the versions that it was checked with,
# those of Debian 12; with any other the module keeps those internals' leftovers at each unloading.
set(verified_mingw_runtime 10.0.0)
set(verified_gcc 12.0.0)  # as Debian 12's cross compiler, 12.2.0, calls itself

execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -dM -E -x c++ -include _mingw.h -
  INPUT_FILE /dev/null OUTPUT_VARIABLE macros RESULT_VARIABLE failed)
set(mingw_runtime unknown)
if(NOT failed)
  foreach(part MAJOR MINOR BUGFIX)
    string(REGEX MATCH "#define __MINGW64_VERSION_${part} ([0-9]+)" found "${macros}")
    list(APPEND mingw_runtime_parts ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN mingw_runtime_parts . mingw_runtime)
endif()

if(mingw_runtime VERSION_EQUAL verified_mingw_runtime AND CMAKE_CXX_COMPILER_VERSION VERSION_EQUAL verified_gcc)
  set(BRINDLECOVE_RUNTIME_CLEANUP ON)
else()
  set(BRINDLECOVE_RUNTIME_CLEANUP OFF)
  message(WARNING "The run time's clean-up at unloading was checked with the MinGW-w64 runtime "
    "${verified_mingw_runtime} and GCC ${verified_gcc}; this is ${mingw_runtime} and ${CMAKE_CXX_COMPILER_VERSION}, "
    "so the module is built without it, and each unloading leaves a TLS index, some handles and memory in the host.")
endif()
