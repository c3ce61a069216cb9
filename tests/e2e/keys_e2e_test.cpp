// The terminal's own keys through the real front end in a pseudo-terminal: CSI P is Delete on a
// terminal whose terminfo entry says that is its Delete, and F1 everywhere else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::PtySession;
using testsupport::RowHas;

const std::string kProgram = QEL_FRONTEND_PROGRAM;

// The keys the program receives, as it echoes them on row 5, after CSI P typed on a terminal of
// type `term` (found in `terminfo` when that is not empty).
std::string KeysAfterCsiP(const std::string& term, const std::string& terminfo) {
  PtySession::Options o;
  o.environment["TERM"] = term;
  if (!terminfo.empty()) o.environment["TERMINFO"] = terminfo;
  PtySession s(kProgram, o);
  EXPECT_TRUE(s.WaitFor([&] { return RowHas(s, 1, "READY"); })) << s.Screen().Row(1);
  s.Send(
      "\x1b[P"
      "x");
  EXPECT_TRUE(s.WaitFor([&] { return RowHas(s, 5, "[120]"); })) << s.Screen().Row(5);
  const std::string keys = s.Screen().Row(5);
  s.Send("q");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  return keys.substr(0, keys.find("[120]"));
}

TEST(TerminalKeys, CsiPIsDeleteOnATerminalWhoseEntrySaysSo) {
  testsupport::TempDir dir;
  dir.Write("entries.src",
            "qel-csi-p-delete|a terminal whose Delete sends CSI P,\n"
            "\tkdch1=\\E[P, use=xterm-256color,\n");
  const std::string compile =
      "tic -x -o '" + dir.Path() + "/db' '" + dir.Path() + "/entries.src' 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
  EXPECT_EQ(KeysAfterCsiP("qel-csi-p-delete", dir.Path() + "/db"), "[0][83]") << "Delete";
}

TEST(TerminalKeys, CsiPIsF1Elsewhere) {
  EXPECT_EQ(KeysAfterCsiP("xterm-256color", ""), "[0][59]") << "F1";
}

}  // namespace
