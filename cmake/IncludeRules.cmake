# Which way the includes run, checked on every build (docs/ARCHITECTURE.md draws the same).
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
#
# A layer is a folder of ours, or one file; a file belongs to the longest layer its path starts
# with, and so does each header it includes. Each row names a layer and the layers its files may
# include from. A program's main picks the terminal front end (and setup's, its pictures), so the
# two mains are layers of their own.
set(QEL_INCLUDE_RULES
    "runtime: runtime"
    "console: console runtime"
    "console/headless: console/headless console runtime"
    "console/terminal: console/terminal console runtime"
    "console/terminal/pictures: console/terminal/pictures console/terminal console runtime"
    "popup: popup console runtime"
    "monthsheet: monthsheet runtime"
    "graphics: graphics console runtime"
    "dataentry: dataentry popup monthsheet console runtime"
    "dataentry/main.cpp: dataentry console/terminal console runtime"
    "setup: setup graphics console runtime"
    "setup/main.cpp: setup console/terminal/pictures console/terminal console runtime")

# The folders whose files the rules hold for: the programs and their libraries, not the tests,
# tools and benchmarks, which may reach into any layer.
set(QEL_RULED_FOLDERS runtime console popup monthsheet graphics dataentry setup)

# The layer `path` belongs to, in `out`; empty when it is in none.
function(qel_layer_of path out)
  set(best "")
  set(bestLength 0)
  foreach(rule IN LISTS QEL_INCLUDE_RULES)
    string(REGEX REPLACE ":.*" "" layer "${rule}")
    string(LENGTH "${layer}" length)
    if((path STREQUAL layer OR path MATCHES "^${layer}/") AND length GREATER bestLength)
      set(best "${layer}")
      set(bestLength ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The layers a layer's files may include from, in `out`.
function(qel_layers_allowed layer out)
  foreach(rule IN LISTS QEL_INCLUDE_RULES)
    if(rule MATCHES "^${layer}: (.*)$")
      string(REPLACE " " ";" allowed "${CMAKE_MATCH_1}")
      set(${out} "${allowed}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Checks every C++ file of the ruled folders under `root`; each include that breaks a rule is
# one line of the message, and the check fails with all of them. A header is named from the
# root, as "console/Console.h", in quotes: one named any other way belongs to no layer and is
# refused, so that no relative name slips past the rules.
function(qel_check_includes root)
  set(broken "")
  foreach(folder IN LISTS QEL_RULED_FOLDERS)
    file(GLOB_RECURSE files RELATIVE "${root}" "${root}/${folder}/*.cpp" "${root}/${folder}/*.h")
    list(SORT files)
    foreach(file IN LISTS files)
      qel_layer_of("${file}" layer)
      qel_layers_allowed("${layer}" allowed)
      list(JOIN allowed ", " allowedText)
      file(STRINGS "${root}/${file}" lines)
      set(number 0)
      foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
          set(header "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(([a-z]+)/[^>]*)>"
               AND CMAKE_MATCH_2 IN_LIST QEL_RULED_FOLDERS)
          set(header "${CMAKE_MATCH_1}")
        else()
          continue()
        endif()
        qel_layer_of("${header}" included)
        if(included STREQUAL "")
          string(APPEND broken "\n  ${file}:${number} includes ${header}, which is named from no"
                 " layer: name a header from the source root, as \"console/Console.h\"")
        elseif(NOT included IN_LIST allowed)
          string(APPEND broken "\n  ${file}:${number} includes ${header}: ${layer} may include"
                 " only ${allowedText}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(NOT broken STREQUAL "")
    message(FATAL_ERROR "Includes that run against the layers:${broken}")
  endif()
endfunction()

# Run as a script (cmake -DQEL_SOURCE_DIR=... [-DQEL_STAMP=...] -P IncludeRules.cmake): checks
# the tree and, when it holds, touches the stamp the build keeps.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED QEL_SOURCE_DIR)
  qel_check_includes("${QEL_SOURCE_DIR}")
  if(DEFINED QEL_STAMP)
    file(TOUCH "${QEL_STAMP}")
  endif()
endif()
