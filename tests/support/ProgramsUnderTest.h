#pragma once
// The programs an end-to-end test program runs, where its build says they are (each test
// program is given the names of the ones it runs: QEL_DATAENTRY, QEL_SETUP and the others).
#include <string>

namespace testsupport {

#ifdef QEL_DATAENTRY
inline const std::string kDataentry = QEL_DATAENTRY;
#endif
#ifdef QEL_SETUP
inline const std::string kSetup = QEL_SETUP;
#endif
#ifdef QEL_FRONTEND_PROGRAM
inline const std::string kFrontEndProgram = QEL_FRONTEND_PROGRAM;
#endif

}  // namespace testsupport
