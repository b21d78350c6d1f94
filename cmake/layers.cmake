# One static library for each folder of src/, built from the rows of
# layers.txt: a row is the library's link list, and the library compiles
# against a view of src/ that holds only the folders it can reach.
include(${CMAKE_CURRENT_LIST_DIR}/layers_table.cmake)
brixelo_read_layers(${CMAKE_SOURCE_DIR}/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/layers.txt)

set(BRIXELO_FOLDERS "")
foreach(key IN LISTS LAYER_KEYS)
  if(NOT key MATCHES "/")
    list(APPEND BRIXELO_FOLDERS ${key})
  endif()
endforeach()
file(GLOB present LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/src CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/*)
foreach(folder IN LISTS present)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${folder} AND NOT folder IN_LIST BRIXELO_FOLDERS)
    message(FATAL_ERROR "src/${folder} has no row in layers.txt")
  endif()
endforeach()
foreach(folder IN LISTS BRIXELO_FOLDERS)
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${folder})
    message(FATAL_ERROR "layers.txt has a row for src/${folder}, which does not exist")
  endif()
endforeach()

# A header includes the headers of the folders its own may use, so a
# library compiles against every folder reachable along the rows; the
# check holds each file to its own row. The view is a folder of links,
# remade at each configure (only links are ever removed from it).
foreach(folder IN LISTS BRIXELO_FOLDERS)
  set(reach ${folder})
  set(todo ${folder})
  while(todo)
    list(POP_FRONT todo from)
    foreach(name IN LISTS LAYER_USES_${from})
      if(NOT name IN_LIST reach)
        list(APPEND reach ${name})
        if(name IN_LIST BRIXELO_FOLDERS)
          list(APPEND todo ${name})
        endif()
      endif()
    endforeach()
  endwhile()
  set(view ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${view})
  file(GLOB stale LIST_DIRECTORIES true ${view}/*)
  foreach(link IN LISTS stale)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  foreach(name IN LISTS reach)
    if(name IN_LIST BRIXELO_FOLDERS)
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${name} ${view}/${name} SYMBOLIC)
    elseif(name STREQUAL "resources")
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/resources ${view}/${name} SYMBOLIC)
    else()
      message(FATAL_ERROR "layers.txt: src/${folder} may use ${name}, which is no folder of src/ nor resources")
    endif()
  endforeach()
  set(BRIXELO_VIEW_${folder} ${view})
endforeach()

# The libraries of the named folders, each compiled with the options that
# follow; `suffix` tells one set from another (a variant of the program, the
# instrumented core of the fuzz build). A folder may link only folders of
# the same set.
function(brixelo_folder_libraries suffix folders)
  foreach(folder IN LISTS folders)
    set(lib brixelo_${folder}${suffix})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    # The entry of the program is the executable's own.
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/frame/main.cpp)
    add_library(${lib} STATIC ${sources})
    target_include_directories(${lib} PRIVATE ${BRIXELO_VIEW_${folder}})
    target_compile_options(${lib} PRIVATE ${BRIXELO_WARNINGS} ${ARGN})
    brixelo_wx(${lib})
    foreach(name IN LISTS LAYER_USES_${folder})
      if(name IN_LIST BRIXELO_FOLDERS)
        if(NOT name IN_LIST folders)
          message(FATAL_ERROR "layers.txt: ${folder} uses ${name}, which ${lib}'s set (${folders}) lacks")
        endif()
        target_link_libraries(${lib} PUBLIC brixelo_${name}${suffix})
      endif()
    endforeach()
  endforeach()
endfunction()

# Every target of the project waits for the check, so that any build stops
# at an include against the layers with its file and line.
function(brixelo_layers_check)
  set(stamp ${CMAKE_BINARY_DIR}/layers/check.stamp)
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp} -P
            ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    DEPENDS ${checked} ${CMAKE_SOURCE_DIR}/layers.txt ${CMAKE_SOURCE_DIR}/ARCHITECTURE.md
            ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake ${CMAKE_SOURCE_DIR}/cmake/layers_table.cmake
    COMMENT "Checking includes against layers.txt"
    VERBATIM)
  add_custom_target(layers_check DEPENDS ${stamp})
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT target STREQUAL "layers_check" AND NOT type STREQUAL "INTERFACE_LIBRARY")
      add_dependencies(${target} layers_check)
    endif()
  endforeach()
endfunction()
