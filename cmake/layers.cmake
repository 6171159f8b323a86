# kestrel_layer(NAME [LOWER...]): the library kestrel_NAME from src/NAME,
# linking the layers below it. A source of the layer that includes a header
# of any other layer of src/ fails the configuration, so no include runs
# from a lower layer to a higher one.
set(KESTREL_LAYERS base isa link disasm render builtin run settings cli ui)

function(kestrel_check_includes name allowed)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp ${CMAKE_SOURCE_DIR}/src/${name}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" layer "${line}")
      if(layer IN_LIST KESTREL_LAYERS AND NOT layer IN_LIST allowed)
        message(FATAL_ERROR "${file}: layer ${name} may not include ${layer}/ (${line})")
      endif()
    endforeach()
  endforeach()
endfunction()

function(kestrel_layer name)
  set(lower ${ARGN})
  kestrel_check_includes(${name} "${name};${lower}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  add_library(kestrel_${name} STATIC ${sources})
  target_include_directories(kestrel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  foreach(below ${lower})
    target_link_libraries(kestrel_${name} PUBLIC kestrel_${below})
  endforeach()
endfunction()
