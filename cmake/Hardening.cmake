# Debian's hardening flags for the programs we ship: fortified string and
# memory functions, stack protector, format checks, read-only relocations
# bound at start (relro, bindnow) and position-independent executables. They
# come from dpkg-buildflags (with every hardening feature asked for) where it
# is installed, else the same flags as Debian 12 gives; the optimisation and
# debug flags stay the build type's. The sanitizer and fuzzing builds keep
# their own flags: _FORTIFY_SOURCE and ASan check the same calls twice.
option(ZANDOR_HARDEN "Build with Debian's hardening flags" ON)

# The compiler's version note (.comment) is of no use in an installed
# program: each shipped program drops it when it is linked.
function(zandor_drop_comment target)
  if(ZANDOR_HARDEN AND CMAKE_OBJCOPY)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}> VERBATIM)
  endif()
endfunction()

if(NOT ZANDOR_HARDEN OR ZANDOR_SANITIZE OR ZANDOR_FUZZ)
  return()
endif()

set(harden_compile -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
set(harden_link -Wl,-z,relro -Wl,-z,now)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  set(harden_compile)
  set(harden_link)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag ${flags})
      # The build type decides optimisation and debug information; the
      # prefix maps are for a package build in its own tree.
      if(flag MATCHES "^-(g|O.*|f(file|debug|macro)-prefix-map=.*)$")
        continue()
      endif()
      if(kind STREQUAL "LDFLAGS")
        list(APPEND harden_link ${flag})
      else()
        list(APPEND harden_compile ${flag})
      endif()
    endforeach()
  endforeach()
endif()
# Fortified functions need the optimiser: a Debug build goes without them.
foreach(flag ${harden_compile})
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
  else()
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(${harden_link})

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
