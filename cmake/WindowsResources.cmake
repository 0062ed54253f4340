# zandor_windows_resources(TARGET DESCRIPTION text [RC file...]): the Windows
# programs' resources. Each gets the program icon (data/icons/zandor.ico),
# version information (FileDescription DESCRIPTION, the project's version)
# and a manifest: per-monitor DPI aware, the common controls of version 6,
# run as the user who started it. RC files given are compiled in too (the
# window's pictures).
function(zandor_windows_resources target)
  cmake_parse_arguments(ZR "" "DESCRIPTION" "RC" ${ARGN})
  set(name ${target})
  get_target_property(output ${target} OUTPUT_NAME)
  if(output)
    set(name ${output})
  endif()
  set(ZR_NAME ${name})
  set(ZR_ICON ${CMAKE_SOURCE_DIR}/data/icons/zandor.ico)
  set(ZR_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(ZR_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(ZR_VERSION ${PROJECT_VERSION})
  set(ZR_INCLUDES "")
  foreach(rc ${ZR_RC})
    string(APPEND ZR_INCLUDES "#include \"${rc}\"\n")
  endforeach()
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/app.manifest.in ${ZR_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/resources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
    ${ZR_ICON} ${ZR_MANIFEST} ${ZR_RC})
endfunction()
