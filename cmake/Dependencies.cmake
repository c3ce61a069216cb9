# SPDX-License-Identifier: Expat
# Every library, file and program from outside the project, found once, here, before any folder
# is read, as a target or variable the folders use:
#
#   QEL::tinfo      terminfo (ncurses's tinfo): the terminal front end asks it for the terminal
#   ZLIB::ZLIB      zlib: kitty pictures are zlib streams; the images are checked with it
#   PNG::PNG        libpng: kitty pictures as palette PNG files; the tests' pixel fixtures and the
#                   README's pictures
#   HERSHEY_FONT_DIR  the Hershey fonts the font images are converted from
#   GZIP_PROGRAM    gzip, for the manual pages, the README and the changelog
# and with the tests (QEL_TESTS) only:
#   GTest::gtest, GTest::gtest_main   GoogleTest
#   QEL::vterm      libvterm, the terminal emulator the end-to-end tests read the screen through
#   QEL::util       openpty
#   QEL::sixel      libsixel, which decodes the sixel pictures the tests read back
#   QEL::ncursesw   ncurses, which the benchmark compares the terminal front end with
#   QEL_MORE_TERMINFO  ncurses-term's terminfo entries, which the key tests read
#
# Whatever is missing is named at the end by its Debian package, all at once, so that one
# apt-get install gets the build going.

set(QEL_MISSING_PACKAGES)
set(QEL_MISSING_WHAT)

# qel_missing(package what): notes that `what` was not found and which Debian package has it.
macro(qel_missing package what)
  list(APPEND QEL_MISSING_PACKAGES ${package})
  list(APPEND QEL_MISSING_WHAT "${what}")
endmacro()

# qel_imported_library(target library header package): an imported target for a library found
# by its file and header, or a note of its package.
function(qel_imported_library target library header package)
  string(MAKE_C_IDENTIFIER ${target} var)
  find_library(${var}_LIBRARY ${library})
  set(include_dir)
  if(header)
    find_path(${var}_INCLUDE_DIR ${header})
    set(include_dir ${${var}_INCLUDE_DIR})
  endif()
  if(NOT ${var}_LIBRARY OR (header AND NOT include_dir))
    set(what lib${library})
    if(header)
      set(what "${what} (${header})")
    endif()
    qel_missing(${package} "${what}")
    set(QEL_MISSING_PACKAGES ${QEL_MISSING_PACKAGES} PARENT_SCOPE)
    set(QEL_MISSING_WHAT ${QEL_MISSING_WHAT} PARENT_SCOPE)
    return()
  endif()
  add_library(${target} UNKNOWN IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${${var}_LIBRARY})
  if(include_dir)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include_dir})
  endif()
endfunction()

# What the programs need.
qel_imported_library(QEL::tinfo tinfo term.h libncurses-dev)
find_package(ZLIB QUIET)
if(NOT ZLIB_FOUND)
  qel_missing(zlib1g-dev "zlib")
endif()
# libpng's own search needs zlib; without zlib (noted above) its header still says whether
# libpng-dev is there.
find_package(PNG QUIET)
find_path(QEL_PNG_HEADER png.h)
if(NOT PNG_FOUND AND NOT QEL_PNG_HEADER)
  qel_missing(libpng-dev "libpng (png.h)")
endif()
find_path(HERSHEY_FONT_DIR futural.jhf PATHS /usr/share/hershey-fonts)
if(NOT HERSHEY_FONT_DIR)
  qel_missing(hershey-fonts-data "the Hershey fonts (futural.jhf)")
endif()
find_program(GZIP_PROGRAM gzip)
if(NOT GZIP_PROGRAM)
  qel_missing(gzip "gzip")
endif()

# What the tests and the benchmarks add.
if(QEL_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    qel_missing(libgtest-dev "GoogleTest")
  endif()
  qel_imported_library(QEL::vterm vterm vterm.h libvterm-dev)
  qel_imported_library(QEL::util util pty.h libc6-dev)
  qel_imported_library(QEL::sixel sixel sixel/sixel.h libsixel-dev)
  qel_imported_library(QEL::ncursesw ncursesw curses.h libncurses-dev)
  # The key tests read the terminfo entries of more terminals than ncurses-base has.
  find_file(QEL_MORE_TERMINFO alacritty PATHS /usr/share/terminfo/a /lib/terminfo/a
            NO_DEFAULT_PATH)
  if(NOT QEL_MORE_TERMINFO)
    qel_missing(ncurses-term "the terminfo entries of more terminals")
  endif()
endif()

if(QEL_MISSING_PACKAGES)
  list(REMOVE_DUPLICATES QEL_MISSING_PACKAGES)
  list(JOIN QEL_MISSING_PACKAGES " " packages)
  list(JOIN QEL_MISSING_WHAT ", " what)
  set(without_tests)
  if(QEL_TESTS)
    set(without_tests
        "\n(Or configure with -DQEL_TESTS=OFF to build the programs alone, without the tests.)")
  endif()
  message(FATAL_ERROR
          "Not found: ${what}. They come with these Debian packages:\n"
          "  sudo apt-get install --no-install-recommends ${packages}${without_tests}")
endif()

if(QEL_TESTS)
  include(GoogleTest)
endif()
