// Keys, Ctrl-Break, tones and delay through the headless front end's script and virtual clock.
#include <gtest/gtest.h>

#include "console/Console.h"
#include "console/Keys.h"
#include "console/headless/Headless.h"
#include "runtime/ProgramEnd.h"
#include "tests/support/HeadlessConsole.h"

namespace {

namespace keys = console::keys;

using console::headless::Headless;
using console::headless::TextAt;
using testsupport::StartHeadlessConsole;

// Enter comes as one plain code, so after the pair for the up key just one key is left. The
// KeyPressed call between the reads shows that the pair was used up without taking Enter with it.
TEST(Keyboard, ExtendedKeysComeAsZeroThenTheScanCode) {
  StartHeadlessConsole().Keys("a").Extended(keys::kUp).Key(keys::kEnter);
  EXPECT_EQ(console::ReadKey(), 'a');
  EXPECT_EQ(console::ReadKey(), keys::kExtended);
  EXPECT_EQ(console::ReadKey(), keys::kUp);
  EXPECT_TRUE(console::KeyPressed());
  EXPECT_EQ(console::ReadKey(), keys::kEnter);
}

TEST(Keyboard, AnIdlePollLooksOnceThenSleepsUntilTheKey) {
  Headless& h = StartHeadlessConsole();
  h.Pause(10000).Keys("x");
  // Counts only the polls that find nothing. The first returns false at time 0 and makes this 1;
  // the second moves the virtual clock to 10000 and returns true, which ends the loop.
  int polls = 0;
  while (!console::KeyPressed()) ++polls;
  // One look that finds nothing; the next poll, with nothing new on the screen, sleeps until
  // the key comes instead of waking again and again.
  EXPECT_EQ(polls, 1);
  EXPECT_EQ(h.Now(), 10000u) << "the key ends the wait when it comes";
  EXPECT_EQ(console::ReadKey(), 'x');
  // After a key the first poll only looks again.
  h.Pause(100).Keys("y");
  // The y is due at 10100. This poll must report nothing and leave the clock at 10000; the one
  // after it jumps the last 100 ms.
  EXPECT_FALSE(console::KeyPressed());
  EXPECT_EQ(h.Now(), 10000u) << "a look takes no time";
  EXPECT_TRUE(console::KeyPressed());
  EXPECT_EQ(h.Now(), 10100u);
}

TEST(Keyboard, APollingLoopThatDrawsRestsInEachPollAndNeverSleepsForGood) {
  Headless& h = StartHeadlessConsole();
  h.Pause(100).Keys("x");
  int polls = 0;
  while (!console::KeyPressed()) {
    // The column goes 2, 1, 2, 1 as polls grows, so each pass puts the cursor somewhere other than
    // the pass before did.
    console::GotoXY(2 - polls % 2, 1);  // something new on the screen at every pass
    ++polls;
  }
  // The key is 100 ms away and a rest is about 20 ms, which makes five rests; the range up to 7
  // leaves room for polls that only look. The clock must still stop at exactly 100.
  EXPECT_GE(polls, 5) << "a loop that changes its screen keeps running";
  EXPECT_LE(polls, 7) << "and rests about 20 ms in each poll";
  EXPECT_EQ(h.Now(), 100u);
  EXPECT_EQ(console::ReadKey(), 'x');
}

TEST(Keyboard, AnExhaustedScriptFailsInsteadOfHanging) {
  StartHeadlessConsole().Keys("a");
  console::ReadKey();
  EXPECT_THROW(console::ReadKey(), console::headless::ScriptExhausted);
  // A single poll may just answer false, so the loop goes on until one throws. The exception is
  // the only way out of it.
  EXPECT_THROW(
      {
        for (;;) console::KeyPressed();
      },
      console::headless::ScriptExhausted);
}

TEST(Keyboard, BreakEmptiesTheBufferWritesCaretCAndEndsWith255) {
  // The break ends the program inside the lambda, so the exit code and the screen are checked
  // after Run has returned. The text starts at column 5, which puts ab in columns 5 and 6 and ^C
  // in 7 and 8; the cursor then goes to the start of row 4.
  runtime::Outcome outcome = runtime::Run([] {
    Headless& h = StartHeadlessConsole();
    h.Break().Keys("zzz");
    console::GotoXY(5, 3);
    console::WriteText("ab");
    console::ReadKey();
  });
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(TextAt(5, 3, 4), "ab^C");
  EXPECT_EQ(console::headless::CursorRow(), 4);
  EXPECT_EQ(console::headless::CursorColumn(), 1);
}

TEST(Keyboard, BreakActsAtTheNextOutputToo) {
  runtime::Outcome outcome = runtime::Run([] {
    StartHeadlessConsole();
    // The request only marks the break as pending. KeyPressed answers true although the script
    // holds no key, and the program ends at the write, after the x has reached the screen.
    console::RequestBreak();
    EXPECT_TRUE(console::KeyPressed());
    console::WriteText("x");
    ADD_FAILURE() << "the write after a break must end the program";
  });
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(TextAt(1, 1, 3), "x^C");
}

// On the virtual clock the first tone runs from 0 to 300, that is 250 + 50, because the call with
// 18 neither ends it nor starts another. After 10 ms of silence the second starts at 310 and lasts
// 5.
TEST(Speaker, TonesAreRecordedWithStartFrequencyAndLength) {
  Headless& h = StartHeadlessConsole();
  console::Sound(440);
  console::Delay(250);
  console::Sound(18);  // too low: ignored, the tone goes on
  console::Delay(50);
  console::NoSound();
  console::Delay(10);
  console::Sound(1000);
  console::Delay(5);
  console::NoSound();
  // An assertion rather than an expectation, since the lines below index both tones.
  ASSERT_EQ(h.Tones().size(), 2u);
  EXPECT_EQ(h.Tones()[0].startMs, 0u);
  EXPECT_EQ(h.Tones()[0].hz, 440);
  EXPECT_EQ(h.Tones()[0].lengthMs, 300u);
  EXPECT_EQ(h.Tones()[1].startMs, 310u);
  EXPECT_EQ(h.Tones()[1].lengthMs, 5u);
}

}  // namespace
