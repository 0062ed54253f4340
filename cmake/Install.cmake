# Install layout (GNUInstallDirs): the three programs in bin/, the
# disassembler in libexec/zandor/ (the programs look there when it is not
# beside them; it is no command of its own, so it has no page in section 1:
# zandor-cli's disasm is its command), man pages, desktop entries, icons, AppStream metainfo and
# bash completion.
set(zandor_id io.github.zandor)

install(TARGETS zandor-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zandor)
  install(TARGETS zandor zandor2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS d51 RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zandor)

# Debian wants man pages compressed, without a time stamp in the gzip header.
set(man_pages
  ${CMAKE_SOURCE_DIR}/data/man/zandor.1
  ${CMAKE_SOURCE_DIR}/cli/zandor-cli.1)
set(man_gz)
foreach(page ${man_pages})
  get_filename_component(name ${page} NAME)
  set(gz ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${page} > ${gz}
    DEPENDS ${page} VERBATIM)
  list(APPEND man_gz ${gz})
endforeach()
# The documentation in share/doc/zandor, compressed as Debian wants files
# over 4 kB there: the changelog, the README (building, the options, the
# wiring of the USB adapter to the board) and the board protocol (what each
# connector pin and latch bit does, step by step).
set(doc_gz)
foreach(pair "data/debian/changelog;changelog.Debian" "README.md;README.md" "docs/board-protocol.md;board-protocol.md")
  list(GET pair 0 from)
  list(GET pair 1 to)
  set(gz ${CMAKE_BINARY_DIR}/doc/${to}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/${from} > ${gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/${from} VERBATIM)
  list(APPEND doc_gz ${gz})
endforeach()
# zandor(1) describes both windows: zandor2's page is a link to it, so that
# `man zandor2` and `man -l build/man/zandor2.1.gz` both find it.
set(zandor2_gz ${CMAKE_BINARY_DIR}/man/zandor2.1.gz)
add_custom_command(OUTPUT ${zandor2_gz}
  COMMAND ${CMAKE_COMMAND} -E create_symlink zandor.1.gz ${zandor2_gz}
  DEPENDS ${CMAKE_BINARY_DIR}/man/zandor.1.gz VERBATIM)
list(APPEND man_gz ${zandor2_gz})
add_custom_target(zandor_docs ALL DEPENDS ${man_gz} ${doc_gz})
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET zandor)
  foreach(program zandor zandor2)
    install(FILES ${CMAKE_SOURCE_DIR}/data/${zandor_id}.${program}.desktop
      DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endforeach()
  # The Intel HEX type the desktop entries open (%f).
  install(FILES ${CMAKE_SOURCE_DIR}/data/mime/zandor.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${CMAKE_SOURCE_DIR}/data/${zandor_id}.zandor.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/zandor.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 48 256)
    install(FILES ${CMAKE_SOURCE_DIR}/data/icons/zandor-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zandor.png)
  endforeach()
endif()
install(FILES ${CMAKE_SOURCE_DIR}/data/bash-completion/zandor-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${doc_gz}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The udev rule that lets a user open the USB adapter (FT232H, FT2232H).
# udev reads it from /usr/lib/udev/rules.d (the Debian package); an install
# under another prefix leaves it to be copied to /etc/udev/rules.d.
install(FILES ${CMAKE_SOURCE_DIR}/data/udev/60-zandor-ftdi.rules DESTINATION lib/udev/rules.d)
