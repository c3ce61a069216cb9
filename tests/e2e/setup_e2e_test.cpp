// The real setup in a pseudo-terminal: the picture the terminal's answers choose (sixel, kitty
// graphics, or cells), the answer written to qel.ini, and the terminal given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/GivenBack.h"
#include "tests/support/PictureDecode.h"
#include "tests/support/ProgramsUnderTest.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::Exit;
using testsupport::ExpectGivenBack;
using testsupport::PtySession;
using testsupport::ScreenHas;

const std::string kProgram = QEL_SETUP;
constexpr char kShellScreen[] = "$ setup";

PtySession::Options InDirectory(const testsupport::TempDir& dir) {
  return testsupport::InDirectory(dir.Path()).Before(kShellScreen);
}

// The question as terminal text: the cell picture of an 80 x 25 terminal.
bool QuestionAsText(PtySession& s) {
  auto& vt = s.Screen();
  for (int row = 1; row <= 12; ++row)
    if (vt.Row(row).find("Select by number...") != std::string::npos) return true;
  return false;
}

// Plays a terminal that answers the graphics queries itself, the way the test chooses.
void AnswerWhenAsked(PtySession& s, const std::string& answer) {
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b[c") != std::string::npos; }, 3000));
  s.Send(answer);
}

TEST(SetupTerminal, Press3AndQelIniHolds3) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir);
  PtySession s(kProgram, options);
  ASSERT_TRUE(s.WaitFor([&] { return QuestionAsText(s); }));
  EXPECT_TRUE(s.Screen().AltScreen());
  s.Send("x");  // ignored
  s.Send("3");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), "3");
  EXPECT_EQ(dir.List(), "qel.ini") << "no driver or font file is looked for or left";
  ExpectGivenBack(s, kShellScreen);
}

// "3", then a command for the shell, typed at once: setup takes its answer and leaves the rest
// in the terminal for the shell (here one that reads eight bytes into a file).
TEST(SetupTerminal, WhatIsTypedAfterTheAnswerReachesTheShell) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir);
  options.arguments = {"-c", "\"$@\" && head -c 8 > typed", "sh"};
  for (const std::string& word : testsupport::StartArgv(kProgram, kProgram, {})) {
    options.arguments.push_back(word);
  }
  PtySession s("/bin/sh", options);
  ASSERT_TRUE(s.WaitFor([&] { return QuestionAsText(s); }));
  s.WaitQuiet(50);
  s.Send("3echo hi\r");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), "3");
  EXPECT_EQ(dir.Read("typed"), "echo hi\r");
}

// The yellow and the white pixels of a picture.
int CountPixels(const testsupport::RgbImage& image, bool white) {
  int count = 0;
  for (std::uint32_t rgb : image.rgb) {
    const std::uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (r > 240 && g > 240 && (white ? b > 240 : b < 100)) ++count;
  }
  return count;
}

// The blocks of a cell picture in the question's colours: yellow text, white title.
int BlockCells(PtySession& s, std::uint32_t colour) {
  auto& vt = s.Screen();
  int count = 0;
  for (int row = 1; row <= vt.Rows(); ++row)
    for (int column = 1; column <= vt.Columns(); ++column) {
      testsupport::VtCell cell = vt.Cell(column, row);
      bool block = cell.ch == U'\u2580' || cell.ch == U'\u2584' || cell.ch == U'\u2588';
      if ((block && cell.fg == colour) || (cell.ch == U' ' && cell.bg == colour)) ++count;
    }
  return count;
}

// The cell picture of a terminal that never answers, within the probe's deadline.
void ExpectCellsWithinTheDeadline(PtySession& s) {
  // The probe gives up after 300 ms (1 s over SSH); the picture follows at once.
  ASSERT_TRUE(s.WaitFor([&] { return QuestionAsText(s); }, 2500));
  EXPECT_EQ(s.Screen().Text(11, 1, 5), "SETUP");
  EXPECT_EQ(s.Output().find("\x1bP"), std::string::npos) << "no sixel";
  // An answer that comes too late is not taken as keys, though it holds digits.
  s.Send("\x1b[?62;4;2c");
  s.WaitQuiet(200);
  EXPECT_TRUE(s.Running());
}

// The question as one sixel picture at a whole scale.
void ExpectSixelPicture(PtySession& s) {
  ASSERT_TRUE(s.WaitFor(
      [&] { return s.Output().find("\x1b\\", s.Output().find("\x1bP")) != std::string::npos; }));
  s.WaitQuiet(100);
  // The last picture sent: the whole question.
  const std::string& out = s.Output();
  std::size_t start = out.rfind("\x1bP");
  std::size_t end = out.find("\x1b\\", start);
  ASSERT_NE(end, std::string::npos);
  const testsupport::RgbImage image = testsupport::DecodeSixel(out.substr(start, end + 2 - start));
  // The drawn part, about 130 x 133 pixels from the top-left corner, three times its size in
  // whole cells of 10 x 20: it fits the 800 x 460 pixels above the last row, four times would not.
  EXPECT_EQ(image.width, 390);
  EXPECT_EQ(image.height, 400);
  EXPECT_GT(CountPixels(image, false), 500) << "the question's six yellow lines";
  EXPECT_GT(CountPixels(image, true), 50) << "the white title";
  EXPECT_FALSE(QuestionAsText(s));
}

// A kitty graphics picture and no sixel besides.
void ExpectKittyPicture(PtySession& s) {
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b_Ga=T,f=24") != std::string::npos; }));
  EXPECT_EQ(s.Output().find("\x1bP"), std::string::npos) << "no sixel besides";
}

// A kitty terminal that takes PNG files gets the picture as one.
void ExpectKittyPng(PtySession& s) {
  ASSERT_TRUE(s.WaitFor([&] { return s.Output().find("\x1b_Ga=T,f=100") != std::string::npos; }));
  EXPECT_EQ(s.Output().find("\x1b_Ga=T,f=24"), std::string::npos) << "no RGB image besides";
}

// On a large terminal, the question drawn in half blocks rather than as text.
void ExpectHalfBlocks(PtySession& s) {
  ASSERT_TRUE(s.WaitFor([&] { return BlockCells(s, 0xFFFF55) > 300; }));
  EXPECT_GT(BlockCells(s, 0xFFFFFF), 20) << "the title";
  EXPECT_FALSE(QuestionAsText(s));
}

// In a window with pixels too small for the question once: the question as text, no image.
void ExpectTextNoImage(PtySession& s) {
  ASSERT_TRUE(s.WaitFor([&] { return QuestionAsText(s); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  EXPECT_EQ(s.Output().find("\x1bP"), std::string::npos) << "no sixel";
  EXPECT_EQ(s.Output().find("a=T"), std::string::npos) << "no kitty image";
}

// Too small for the text too: the notice with the text's size, no image.
void ExpectNoticeNoImage(PtySession& s) {
  ASSERT_TRUE(s.WaitFor([&] { return ScreenHas(s, "21 x 9"); })) << s.Screen().Row(1);
  s.WaitQuiet(50);
  EXPECT_EQ(s.Output().find("\x1bP"), std::string::npos) << "no sixel";
  EXPECT_EQ(s.Output().find("a=T"), std::string::npos) << "no kitty image";
}

// A kind of terminal: its size, what it answers to setup's graphics queries (the test plays a
// terminal that answers nothing but `answer`, or the emulator answers as itself), the picture it
// gets, and the key that answers the question.
struct Terminal {
  const char* name;
  int columns, rows;
  bool emulatorAnswers;
  const char* answer;  // nullptr: none
  void (*expectPicture)(PtySession&);
  const char* key;
  const char* written;  // qel.ini afterwards
};

class PictureKind : public ::testing::TestWithParam<Terminal> {};

TEST_P(PictureKind, ShowsTheQuestionAndWritesTheAnswer) {
  const Terminal& t = GetParam();
  testsupport::TempDir dir;
  auto options = InDirectory(dir);
  options.columns = t.columns;
  options.rows = t.rows;
  options.answerQueries = t.emulatorAnswers;
  PtySession s(kProgram, options);
  if (t.answer != nullptr) AnswerWhenAsked(s, t.answer);
  t.expectPicture(s);
  if (HasFatalFailure()) return;
  s.Send(t.key);
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), t.written);
  ExpectGivenBack(s, kShellScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, PictureKind,
    ::testing::Values(Terminal{"NeverAnswersCellsWithinTheDeadline", 80, 25, false, nullptr,
                               ExpectCellsWithinTheDeadline, "\x1b", "0"},
                      // Cells of 10 x 20 pixels, and sixel (4) among the device attributes.
                      Terminal{"SixelGetsASixelPicture", 80, 25, false,
                               "\x1b[6;20;10t\x1b[?62;4;22c", ExpectSixelPicture, "2", "2"},
                      Terminal{"KittyGraphicsGetsAKittyPicture", 80, 25, false,
                               "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c", ExpectKittyPicture,
                               "4", "4"},
                      Terminal{"KittyTakingPngGetsAPalettePng", 80, 25, false,
                               "\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c",
                               ExpectKittyPng, "3", "3"},
                      Terminal{"LargeGetsTheQuestionInHalfBlocks", 130, 70, true, nullptr,
                               ExpectHalfBlocks, "1", "1"},
                      // xterm's cells of 6 x 13: the drawn part does not fit above the last row.
                      Terminal{"SixelTooSmallForThePictureOnceGetsTheText", 80, 10, false,
                               "\x1b[6;13;6t\x1b[?62;4;22c", ExpectTextNoImage, "3", "3"},
                      Terminal{"KittyTooNarrowForTheTextGetsTheNotice", 12, 25, false,
                               "\x1b_Gi=31;OK\x1b\\\x1b[6;13;6t\x1b[?62;22c", ExpectNoticeNoImage,
                               "\x1b", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupTerminal, ATooSmallTerminalShowsTheNoticeAndTheQuestionOnceLargeEnough) {
  testsupport::TempDir dir;
  auto options = InDirectory(dir);
  options.columns = 30;
  options.rows = 6;
  PtySession s(kProgram, options);
  // The question as text takes 21 columns ("1. Hercules Screen" indented) and 9 rows.
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(2).find("21 x 9") != std::string::npos; }))
      << s.Screen().Row(1) << "|" << s.Screen().Row(2);
  EXPECT_EQ(s.Screen().Text(1, 1, 20), "QEL needs a terminal");
  EXPECT_NE(s.Screen().Row(3).find("30 x 6"), std::string::npos) << s.Screen().Row(3);
  EXPECT_EQ(s.Screen().Text(1, 4, 11), "Esc leaves.");
  EXPECT_FALSE(QuestionAsText(s));
  s.Resize(20, 25);
  ASSERT_TRUE(s.WaitFor([&] { return s.Screen().Row(3).find("20 x 25") != std::string::npos; }))
      << s.Screen().Row(3);
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitFor([&] { return QuestionAsText(s); })) << s.Screen().Row(1);
  EXPECT_EQ(s.Screen().Text(4, 4, 18), "1. Hercules Screen");
  s.Send("1");
  EXPECT_EQ(s.WaitExit(), (Exit{0, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), "1");
  ExpectGivenBack(s, kShellScreen);
}

TEST(SetupTerminal, CtrlCEndsWith255AndNoQelIni) {
  testsupport::TempDir dir;
  PtySession s(kProgram, InDirectory(dir));
  ASSERT_TRUE(s.WaitFor([&] { return QuestionAsText(s); }));
  s.Send("\x03");
  EXPECT_EQ(s.WaitExit(), (Exit{255, 0}));
  EXPECT_FALSE(dir.Exists("qel.ini"));
  ExpectGivenBack(s, kShellScreen);
}

TEST(SetupTerminal, AReadOnlyQelIniEndsWithTheReportAndError5) {
  testsupport::TempDir dir;
  dir.Write("qel.ini", "1");
  ASSERT_EQ(chmod((dir.Path() + "/qel.ini").c_str(), 0444), 0);
  auto options = InDirectory(dir);
  options.stdoutFile = dir.Path() + "/out.txt";
  PtySession s(kProgram, options);
  ASSERT_TRUE(s.WaitFor([&] { return QuestionAsText(s); }));
  s.Send("3");
  EXPECT_EQ(s.WaitExit(), (Exit{5, 0}));
  EXPECT_EQ(dir.Read("qel.ini"), "1");
  EXPECT_EQ(dir.Read("out.txt").rfind("Runtime error 005 at ", 0), 0u) << dir.Read("out.txt");
  ExpectGivenBack(s, kShellScreen);
}

}  // namespace
