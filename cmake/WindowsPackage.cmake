# The Windows release, made in the Windows build folder:
#
#   cpack -G ZIP    zandor-<version>-win64.zip: one folder with the programs,
#                   the README for Windows, the licence and a sample program
#                   (blink.hex and its source), to unpack anywhere (portable:
#                   the windows keep their files beside the programs)
#   cpack -G NSIS   zandor-<version>-win64-setup.exe: installs into Program
#                   Files (the programs in bin\, with installed.txt, which
#                   sends the windows' files to the user's folders), with
#                   Start-menu entries, zandor-cli on the PATH if asked, and
#                   an uninstaller (Debian's nsis package)
#
# Both are made from the same three parts of the install: the programs, the
# documents (with the sample) and the setup program's marker; each package
# puts them where it wants them (package/CPackOptions.cmake).
set(zandor_windows_programs zandor-cli d51)
set(zandor_windows_menu "")
foreach(window zandor zandor2)
  if(TARGET ${window})
    list(APPEND zandor_windows_programs ${window})
  endif()
endforeach()
if(TARGET zandor)
  list(APPEND zandor_windows_menu zandor zandor)
endif()
if(TARGET zandor2)
  list(APPEND zandor_windows_menu zandor2 "zandor2 (short waits)")
endif()
install(TARGETS ${zandor_windows_programs} RUNTIME DESTINATION . COMPONENT programs)

# The texts with CR LF line ends, for Notepad.
foreach(pair "data/windows/README.txt;README.txt" "LICENSE;LICENSE.txt" "data/windows/blink.asm;blink.asm"
             "data/windows/installed.txt;installed.txt")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${CMAKE_SOURCE_DIR}/${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/package/${to} "${text}")
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE.txt
              ${CMAKE_BINARY_DIR}/package/blink.asm ${CMAKE_SOURCE_DIR}/data/windows/blink.hex
        DESTINATION . COMPONENT documents)
install(FILES ${CMAKE_BINARY_DIR}/package/installed.txt DESTINATION . COMPONENT setup)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zandor)
set(CPACK_PACKAGE_VENDOR zandor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Programmer for AT89C-series flash microcontrollers")
set(CPACK_PACKAGE_FILE_NAME zandor-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
# One package with everything, each part placed by the package's options.
set(CPACK_MONOLITHIC_INSTALL ON)
# The values reach the NSIS script as written (quotes in its commands).
set(CPACK_VERBATIM_VARIABLES ON)

# The setup program. Program Files (64-bit), folder zandor; the licence page
# shows LICENSE.txt.
set(CPACK_PACKAGE_INSTALL_DIRECTORY zandor)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY zandor)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "zandor ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "zandor ${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt)
set(CPACK_NSIS_CONTACT ${ZANDOR_CONTACT})
# Start menu: the two windows (when built) and the README; the uninstaller's
# entry comes with every CPack setup program.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)
set(CPACK_PACKAGE_EXECUTABLES ${zandor_windows_menu})
set(CPACK_NSIS_MENU_LINKS "README.txt" "README")
if(TARGET zandor)
  set(CPACK_CREATE_DESKTOP_LINKS zandor)
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\zandor.exe")
else()
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\zandor-cli.exe")
endif()
# The "Install Options" page: bin\ on the PATH for the current user or for
# all, or not (the default; also of a silent install, unless /ADDTOPATH).
set(CPACK_NSIS_MODIFY_PATH ON)
# A 64-bit setup program for 64-bit programs (it also runs where Wine has
# no 32-bit part); FileFunc.nsh reads its command line.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n!include FileFunc.nsh\n!define MUI_STARTMENUPAGE_DEFAULTFOLDER zandor")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!include \"${CMAKE_SOURCE_DIR}/data/windows/setup/AskedForPath.nsh\"")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)

# Where each package puts the parts, and its file name.
file(WRITE ${CMAKE_BINARY_DIR}/package/CPackOptions.cmake "
if(CPACK_GENERATOR STREQUAL \"NSIS\")
  set(CPACK_PACKAGE_FILE_NAME zandor-${PROJECT_VERSION}-win64-setup)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    \"${CMAKE_BINARY_DIR};zandor;programs;/bin\"
    \"${CMAKE_BINARY_DIR};zandor;setup;/bin\"
    \"${CMAKE_BINARY_DIR};zandor;documents;/\")
else()
  set(CPACK_INSTALL_CMAKE_PROJECTS
    \"${CMAKE_BINARY_DIR};zandor;programs;/\"
    \"${CMAKE_BINARY_DIR};zandor;documents;/\")
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package/CPackOptions.cmake)
include(CPack)
