# The target `dist`: the release zip, in build/dist.

set(name Brindlecove-${PROJECT_VERSION}.${BRINDLECOVE_BUILD_NUMBER})
set(stage ${PROJECT_BINARY_DIR}/stage/${name})
set(dist ${PROJECT_SOURCE_DIR}/build/dist)

# notice(NAME PATTERN): ships a statically linked library's notice as licences/NAME.txt.
function(notice name pattern)
  file(GLOB file ${pattern})
  if(NOT file)
    message(FATAL_ERROR "The notice of ${name} is missing: ${pattern}")
  endif()
  set(copy_notices ${copy_notices} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${stage}/licences/${name}.txt PARENT_SCOPE)
endfunction()

set(sources $ENV{BRINDLECOVE_CACHE}/src)
notice(libjpeg-turbo ${sources}/libjpeg-turbo-*/LICENSE.md)
notice(libjpeg-turbo-ijg ${sources}/libjpeg-turbo-*/README.ijg)
notice(libpng ${sources}/libpng1.6-*/LICENSE)
notice(libtiff ${sources}/tiff-*/LICENSE.md)
notice(zlib /usr/share/doc/libz-mingw-w64-dev/copyright)
notice(mingw-w64 /usr/share/doc/mingw-w64-common/copyright)
notice(gcc-runtime /usr/share/doc/gcc-mingw-w64-base/copyright)

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${dist}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licences ${dist}
  COMMAND ${CMAKE_STRIP} -o ${stage}/Quorvane.ocx $<TARGET_FILE:Quorvane>
  COMMAND ${CMAKE_COMMAND} -E copy help/jxhelp.htm help/INSTALL.txt ${stage}
  ${copy_notices}
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage}/.. ${CMAKE_COMMAND} -E tar cf ${dist}/${name}.zip --format=zip ${name}
  DEPENDS Quorvane
  COMMENT "Packing ${name}.zip"
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  VERBATIM)
