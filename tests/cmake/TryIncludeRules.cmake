# One row of the include rules' table: a tree of one file, which includes one header, checked as
# the build checks the source tree; the check must refuse it with EXPECT in its message, or,
# when EXPECT is empty, let it pass.
#   cmake -DTREE=dir -DFILE=console/Keyboard.cpp -DINCLUDE="\"console/terminal/Tty.h\""
#         [-DEXPECT=text] -P TryIncludeRules.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${TREE}")
file(WRITE "${TREE}/${FILE}" "// A file of the tree.\n#include <string>\n\n#include ${INCLUDE}\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DQEL_SOURCE_DIR=${TREE}
          -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/IncludeRules.cmake
  RESULT_VARIABLE result
  ERROR_VARIABLE said
  OUTPUT_VARIABLE printed)
string(REGEX REPLACE "[ \t\r\n]+" " " said "${said}")
if(EXPECT STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The check refused ${FILE} including ${INCLUDE}: ${said}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "The check let ${FILE} include ${INCLUDE}")
else()
  string(FIND "${said}" "${EXPECT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check refused ${FILE} without saying \"${EXPECT}\": ${said}")
  endif()
endif()
