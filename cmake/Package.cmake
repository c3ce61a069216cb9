# `cpack -G DEB` in the build directory makes qel_<version>_<architecture>.deb (the architecture
# dpkg --print-architecture names) from what `cmake --install` puts under /usr. Its Depends are
# computed from the binaries by dpkg-shlibdeps (dpkg-dev).
set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VENDOR "The QEL developers")
set(CPACK_PACKAGE_CONTACT "QEL developers <qel@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
# Debian's changelog, its version and date the project's, gzipped into the documentation folder
# under the name a package made by its own upstream (a native package) gives it. The date in
# the changelog's form, "Thu, 24 Dec 2026 00:00:00 +0000", with its day of the week reckoned here.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" QEL_DATE_MATCH ${QEL_DATE})
math(EXPR year "${CMAKE_MATCH_1} + 0")
math(EXPR month "${CMAKE_MATCH_2} + 0")
math(EXPR day "${CMAKE_MATCH_3} + 0")
set(shift 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR index "${month} - 1")
list(GET shift ${index} shift)
set(y ${year})
if(month LESS 3)
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${shift} + ${day}) % 7")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekday)
list(GET months ${index} month)
set(QEL_CHANGELOG_DATE "${weekday}, ${day} ${month} ${year} 00:00:00 +0000")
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
