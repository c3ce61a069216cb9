# What `cmake --install` puts under the prefix: the two programs under their installed names,
# their manual pages (gzipped, as Debian keeps them), and the README (gzipped) with the
# acknowledgements the Hershey fonts' terms ask to travel with the font data. Nothing the tests use.
#
# In the build tree the programs keep their names; installed in a shared bin/ they are
# qel-dataentry and qel-setup, since "setup" is far too general a command name.
include(GNUInstallDirs)

# The folders an install makes are open to every reader whatever the installer's umask (0755, as
# Debian's policy has them): a package packed at umask 077 would otherwise install
# /usr/share/doc/qel as 0700. The files' own modes are install()'s fixed 0644 and 0755.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(PROGRAMS $<TARGET_FILE:dataentry> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME qel-dataentry)
install(PROGRAMS $<TARGET_FILE:setup> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME qel-setup)

# `cmake --install --strip` and CPack's CPACK_STRIP_FILES strip what install(TARGETS) installs;
# the renamed programs are stripped here the way Debian strips executables.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program qel-dataentry qel-setup)
      set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
      if(EXISTS \"\${installed}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                --remove-section=.note --strip-unneeded \"\${installed}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()")

set(QEL_MAN_PAGES qel-dataentry.1 qel-setup.1)
set(QEL_MAN_GZ)
foreach(page ${QEL_MAN_PAGES})
  # The page with the project's version and date filled in; scripts/package.sh lints it there.
  set(filled ${PROJECT_BINARY_DIR}/man/${page})
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.in ${filled} @ONLY)
  set(gz ${filled}.gz)
  # -n: no name and time stamp in the header, so the same page always gives the same bytes.
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${GZIP_PROGRAM} -9n -c ${filled} > ${gz}
    DEPENDS ${filled}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND QEL_MAN_GZ ${gz})
endforeach()
add_custom_target(manpages ALL DEPENDS ${QEL_MAN_GZ})
install(FILES ${QEL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# share/doc/qel, the package's name in lower case, where Debian looks for its copyright file.
# The README is gzipped there, as Debian does with documentation of its size.
set(QEL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/qel)
set(QEL_README_GZ ${PROJECT_BINARY_DIR}/README.md.gz)
add_custom_command(
  OUTPUT ${QEL_README_GZ}
  COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_SOURCE_DIR}/README.md > ${QEL_README_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md
  COMMENT "Compressing the README")
add_custom_target(readme ALL DEPENDS ${QEL_README_GZ})
install(FILES ${QEL_README_GZ} DESTINATION ${QEL_DOC_DIR})
# The README's pictures, so that its links work where it is installed.
install(FILES ${PROJECT_SOURCE_DIR}/docs/month-grid.png ${PROJECT_SOURCE_DIR}/docs/editor.png
              ${PROJECT_SOURCE_DIR}/docs/file-menu.png ${PROJECT_SOURCE_DIR}/docs/editor-help.png
              ${PROJECT_SOURCE_DIR}/docs/setup-question.png
        DESTINATION ${QEL_DOC_DIR}/docs)
# What lintian is told to let pass, and why (see the file): only in the package, since outside
# one it means nothing. It is its own component, left out of a plain `cmake --install`;
# cmake/Package.cmake has CPack install it beside everything else.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME qel
        COMPONENT package_only EXCLUDE_FROM_ALL)
