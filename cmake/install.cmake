# Installation (GNU directory layout) and the Debian package (CPack DEB).
# Included from the top-level CMakeLists.txt after the targets exist.

include(GNUInstallDirs)
# The package is named ferrovan, so are its documents' folder (unless one is
# given with -DCMAKE_INSTALL_DOCDIR).
if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
  set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/ferrovan")
endif()

# Relocations read-only after start-up (full RELRO), as Debian links programs.
foreach(program ferrovan ferrovan-cli ferrovan-metafile)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE "LINKER:-z,relro,-z,now")
  endif()
endforeach()

install(TARGETS ferrovan-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The metafile converter the picture loader starts (bin/../libexec/ferrovan).
install(TARGETS ferrovan-metafile RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/ferrovan)

# Manual pages and the Debian change log, compressed without a time stamp.
set(FERROVAN_GZ_DIR ${CMAKE_BINARY_DIR}/gz)
set(FERROVAN_GZ_FILES)
function(ferrovan_gzip source name)
  set(out ${FERROVAN_GZ_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FERROVAN_GZ_DIR}
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${source} ${out}
    DEPENDS ${source} VERBATIM)
  set(FERROVAN_GZ_FILES ${FERROVAN_GZ_FILES} ${out} PARENT_SCOPE)
endfunction()
ferrovan_gzip(${CMAKE_SOURCE_DIR}/doc/man/ferrovan-cli.1 ferrovan-cli.1)
ferrovan_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian changelog.Debian)
if(FERROVAN_BUILD_GUI)
  ferrovan_gzip(${CMAKE_SOURCE_DIR}/doc/man/ferrovan.1 ferrovan.1)
endif()
add_custom_target(ferrovan_gz ALL DEPENDS ${FERROVAN_GZ_FILES})

install(FILES ${FERROVAN_GZ_DIR}/ferrovan-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${FERROVAN_GZ_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ferrovan)

if(FERROVAN_BUILD_GUI)
  install(TARGETS ferrovan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${FERROVAN_GZ_DIR}/ferrovan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES data/ferrovan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/ferrovan-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ferrovan.xml)
  install(FILES data/icons/ferrovan.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES data/icons/${size}/ferrovan.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  # The HTML manual the help menu opens, registered with doc-base.
  install(FILES packaging/ferrovan-manual.doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME ferrovan-manual)
  install(DIRECTORY doc/help/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/help)
endif()

# A stripped install (the package) also drops the compilers' notes.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${CMAKE_INSTALL_BINDIR}/ferrovan ${CMAKE_INSTALL_BINDIR}/ferrovan-cli
                    ${CMAKE_INSTALL_LIBEXECDIR}/ferrovan/ferrovan-metafile)
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\")
      if(EXISTS \"\${file}\")
        execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment \"\${file}\")
      endif()
    endforeach()
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ferrovan)
set(CPACK_PACKAGE_VENDOR "Quillmarsh")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "FerrovanFree developers <ferrovan@quillmarsh.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 and offscreen platform plugins live outside the Qt libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The metafile library draws text with the URW fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n, fonts-noto-cjk, fonts-urw-base35, eject")
# The first line is the synopsis; CPack indents the rest and marks the empty
# line as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "desktop catalog of storage media
FerrovanFree reads a medium once (a CD or DVD, a USB stick, a partition,
a network share or any folder) and keeps its complete folder and file
listing in a catalog file. The listing can then be browsed, searched for
names, sizes, dates, comments and marks, checked for duplicate and similar
names across media, annotated and exported while the medium itself sits on
a shelf.

The package holds the desktop program ferrovan (Japanese user interface)
and the command-line tool ferrovan-cli.")
include(CPack)

if(FERROVAN_BUILD_GUI AND FERROVAN_BUILD_TESTS AND GTest_FOUND)
  add_test(NAME install COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR})
endif()
