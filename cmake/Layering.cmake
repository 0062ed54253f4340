# The layering of the libraries, checked when the build is configured: a
# file of a library's folder that includes a header of another folder
# ("chip/ChipIdentity.h") needs that folder's library among the libraries
# its own links, directly or through one of them. Every folder shares the
# source root as its include path, so the compiler alone would take any
# include; a library that reached up or sideways would show only as a link
# failure of some program, or not at all for a header without code.

# Each folder of the sources and its library.
set(ZANDOR_FOLDER_LIBRARIES
  platform zandor_platform  base zandor_base  port zandor_port  sim zandor_sim  backends zandor_backends
  image zandor_image  chip zandor_chip  words zandor_words  d51 d51_core  form zandor_form  app zandor_app
  cli zandor_cli)

# The libraries `target` links, directly and through those.
function(zandor_linked_libraries target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(direct ${t} LINK_LIBRARIES)
    if(NOT direct)
      continue()
    endif()
    foreach(lib ${direct})
      if(TARGET ${lib} AND NOT lib IN_LIST seen)
        list(APPEND seen ${lib})
        list(APPEND todo ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(zandor_check_layering)
  set(pairs ${ZANDOR_FOLDER_LIBRARIES})
  set(problems "")
  while(pairs)
    list(POP_FRONT pairs folder library)
    if(NOT TARGET ${library})
      continue()
    endif()
    zandor_linked_libraries(${library} linked)
    file(GLOB files ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    foreach(file ${files})
      file(STRINGS ${file} includes REGEX "^#include \"[a-z0-9]+/")
      foreach(line ${includes})
        string(REGEX REPLACE "^#include \"([a-z0-9]+)/.*" "\\1" other "${line}")
        list(FIND ZANDOR_FOLDER_LIBRARIES ${other} at)
        if(other STREQUAL folder OR at LESS 0)
          continue()
        endif()
        math(EXPR at "${at} + 1")
        list(GET ZANDOR_FOLDER_LIBRARIES ${at} needed)
        if(NOT needed IN_LIST linked)
          file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${file})
          list(APPEND problems "${name} includes ${other}/, but ${library} does not link ${needed}")
        endif()
      endforeach()
    endforeach()
  endwhile()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "A library includes what it does not link:\n  ${text}")
  endif()
endfunction()
