# kestrel_layer(NAME [LOWER...]): the library kestrel_NAME from src/NAME,
# linking the layers below it. A source of the layer that includes a header
# of any other layer of src/ fails the configuration, and the build: the
# check runs again whenever a source changes (kestrel_check_layers_at_build),
# so no include runs from a lower layer to a higher one.
#
# Included in script mode too (cmake -P on the rules the configuration
# writes), where only kestrel_check_includes is used.
set(KESTREL_LAYERS base isa link disasm render run settings cli ui)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(KESTREL_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  set(KESTREL_CMAKE_VERSION ${CMAKE_MINIMUM_REQUIRED_VERSION})  # the project's, for the script
endif()

function(kestrel_check_includes name allowed)
  file(GLOB_RECURSE files ${KESTREL_SOURCE_DIR}/src/${name}/*.cpp ${KESTREL_SOURCE_DIR}/src/${name}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" layer "${line}")
      if(layer IN_LIST KESTREL_LAYERS AND NOT layer IN_LIST allowed)
        # The finding on a line of its own: an error's text is wrapped.
        message(NOTICE "${file}: layer ${name} may not include ${layer}/ (${line})")
        message(FATAL_ERROR "an include goes against the layers")
      endif()
    endforeach()
  endforeach()
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(GLOBAL APPEND_STRING PROPERTY KESTREL_LAYER_RULES "kestrel_check_includes(${name} \"${allowed}\")\n")
  endif()
endfunction()

function(kestrel_layer name)
  set(lower ${ARGN})
  kestrel_check_includes(${name} "${name};${lower}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  add_library(kestrel_${name} STATIC ${sources})
  target_include_directories(kestrel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  # The standard headers most units include, precompiled once for all the
  # layers (their compile options are the same).
  if(KESTREL_PRECOMPILED_HEADERS)
    if(name STREQUAL "base")
      target_precompile_headers(kestrel_base PRIVATE
        <algorithm> <array> <cstdint> <functional> <map> <optional> <span> <string> <string_view> <vector>)
    else()
      target_precompile_headers(kestrel_${name} REUSE_FROM kestrel_base)
    endif()
  endif()
  foreach(below ${lower})
    target_link_libraries(kestrel_${name} PUBLIC kestrel_${below})
  endforeach()
endfunction()

# After every layer is declared: the rules of kestrel_check_includes as a
# script, and a step of the default build that runs it again whenever a
# source of src/ changes (the target kestrel_layers).
function(kestrel_check_layers_at_build)
  get_property(rules GLOBAL PROPERTY KESTREL_LAYER_RULES)
  set(script ${CMAKE_BINARY_DIR}/layer_rules.cmake)
  file(CONFIGURE OUTPUT ${script} CONTENT "cmake_minimum_required(VERSION ${KESTREL_CMAKE_VERSION})
include(${CMAKE_SOURCE_DIR}/cmake/layers.cmake)
${rules}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DKESTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${script} ${CMAKE_SOURCE_DIR}/cmake/layers.cmake ${sources}
    COMMENT "Checking that no layer includes a header of a layer above it")
  add_custom_target(kestrel_layers ALL DEPENDS ${stamp})
endfunction()
