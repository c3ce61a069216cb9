# `cpack -G DEB` in the build directory makes qel_<version>_amd64.deb from what `cmake --install`
# puts under /usr. Its Depends are computed from the binaries by dpkg-shlibdeps (dpkg-dev).
set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VENDOR "The QEL developers")
set(CPACK_PACKAGE_CONTACT "QEL developers <qel@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/qel")
# The short description, and the long one; CPack indents the long one's lines for the control
# file and marks its empty line as a paragraph break.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "notes by month in a full-screen terminal editor")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "QEL keeps notes by month. qel-dataentry is a full-screen text-mode editor:
pick one of the twelve months on a grid, type over the month's twelve lines
of 70 characters, and save them through a small file menu to QELJan.DAT,
QELFeb.DAT, ... in the current directory.

qel-setup asks on a graphics screen (kitty graphics, sixel, or character
cells) which display adapter the machine has and writes the answer as one
digit to qel.ini in the current directory.")
# Debian's changelog, its version the project's, gzipped into the documentation folder under
# the name a package made by its own upstream (a native package) gives it.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
               ${PROJECT_BINARY_DIR}/changelog.Debian @ONLY)
set(QEL_DEB_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${QEL_DEB_CHANGELOG}
  COMMAND ${GZIP_PROGRAM} -9n -c ${PROJECT_BINARY_DIR}/changelog.Debian > ${QEL_DEB_CHANGELOG}
  DEPENDS ${PROJECT_BINARY_DIR}/changelog.Debian
  COMMENT "Compressing the Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${QEL_DEB_CHANGELOG})
install(FILES ${QEL_DEB_CHANGELOG} DESTINATION ${QEL_DOC_DIR})

include(CPack)
