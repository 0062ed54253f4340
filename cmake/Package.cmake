# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zandor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "zandor developers <${ZANDOR_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer for AT89C51, AT89C1051, AT89C2051 and AT89C4051 flash chips")
set(CPACK_PACKAGE_DESCRIPTION
  "zandor erases, programs, reads back, verifies and locks AT89C-series flash
microcontrollers on a simple programming board at the PC's parallel port.
It opens Intel HEX files, shows the image as text or as an 8051 listing
made by its own disassembler, and saves both.

The package holds two window programs (zandor with the standard waits,
zandor2 with short ones), zandor-cli with the same chip commands for
scripts and makefiles, and the d51.exe disassembler. Without a parallel
port the programs run on a simulated board.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
