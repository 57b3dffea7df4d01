# What a maker of the module chooses when building it: cmake --preset win32 -DNAME=VALUE.

set(BRINDLECOVE_BUILD_NUMBER 1 CACHE STRING "The build number that the update check compares (PrivateBuild)")
set(BRINDLECOVE_SCRAMBLE_KEY "QmzRtwKbvXhdLpsFnyGcjWaeUo" CACHE STRING "The 26 letters that scramble stored passwords")

string(LENGTH "${BRINDLECOVE_SCRAMBLE_KEY}" length)
if(NOT length EQUAL 26 OR NOT BRINDLECOVE_SCRAMBLE_KEY MATCHES "^[A-Za-z]+$")
  message(FATAL_ERROR "BRINDLECOVE_SCRAMBLE_KEY must be 26 letters")
endif()
