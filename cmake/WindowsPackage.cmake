# The Windows release: cpack -G ZIP in the Windows build folder makes
# zandor-<version>-win64.zip with the two programs, the README for Windows
# (CR LF line ends, for Notepad) and the licence, in one folder.
install(TARGETS zandor-cli d51 RUNTIME DESTINATION .)
foreach(pair "data/windows/README.txt;README.txt" "LICENSE;LICENSE.txt")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${CMAKE_SOURCE_DIR}/${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/package/${to} "${text}")
  install(FILES ${CMAKE_BINARY_DIR}/package/${to} DESTINATION .)
endforeach()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zandor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME zandor-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
