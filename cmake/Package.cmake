# `cpack -G DEB` in the build directory makes qel_<version>_<architecture>.deb (the architecture
# dpkg --print-architecture names) from what `cmake --install` puts under /usr. Its Depends are
# computed from the binaries by dpkg-shlibdeps (dpkg-dev).
set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VENDOR "The QEL developers")
# The maintainer is whoever builds the package, as Debian's own tools take it: DEBEMAIL (either an
# address, with the name in DEBFULLNAME, or "Name <address>" whole); the project's placeholder
# when it is not set. The changelog's trailer and the copyright file's Upstream-Contact say the
# same.
set(QEL_MAINTAINER "QEL developers <qel@example.org>")
if(NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if("$ENV{DEBEMAIL}" MATCHES "^(.*[^ ]) *<([^>]+)>$")
    set(name "${CMAKE_MATCH_1}")
    set(address "${CMAKE_MATCH_2}")
  else()
    set(name "QEL developers")
    set(address "$ENV{DEBEMAIL}")
  endif()
  if(NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(name "$ENV{DEBFULLNAME}")
  endif()
  set(QEL_MAINTAINER "${name} <${address}>")
endif()
set(CPACK_PACKAGE_CONTACT "${QEL_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# CPack of CMake 3.25 has no setting for the Multi-Arch field, so it goes in on the line of the
# field before it. "foreign": the programs serve any architecture's packages that need them.
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional\nMulti-Arch: foreign")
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
# Debian's changelog, its version the project's and its time the last commit's
# (SOURCE_DATE_EPOCH where the builder sets it, as scripts/package.sh does; else git's; else the
# release's date at midnight), in the changelog's form, "Thu, 24 Dec 2026 20:16:05 +0000", and
# gzipped into the documentation folder under the name a package made by its own upstream (a
# native package) gives it.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # Configured again at each commit (HEAD's log grows), so that the time follows it.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path logs/HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE head_log
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${head_log}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
    endif()
  endif()
endif()
if(epoch MATCHES "^[0-9]+$")
  # string(TIMESTAMP) shows the time SOURCE_DATE_EPOCH holds.
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP QEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
else()
  # The release's date at midnight, its day of the week reckoned here.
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
endif()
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

# The copyright file with the maintainer as its Upstream-Contact.
file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright copyright)
string(REGEX REPLACE "\nUpstream-Contact: [^\n]*" "\nUpstream-Contact: ${QEL_MAINTAINER}" copyright
                     "${copyright}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright CONTENT "${copyright}" @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${QEL_DOC_DIR})

# Everything a plain install puts under the prefix, and the package's own component beside it
# (the lintian overrides, cmake/Install.cmake).
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};QEL;ALL;/"
                                 "${PROJECT_BINARY_DIR};QEL;package_only;/")
include(CPack)
