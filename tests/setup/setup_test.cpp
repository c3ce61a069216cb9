// The setup program run headless: the keys the question takes, the qel.ini they leave, and the
// ends where nothing is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/Keys.h"
#include "console/ScreenMemory.h"
#include "graphics/Framebuffer.h"
#include "graphics/Interface.h"
#include "setup/AdapterQuestion.h"
#include "setup/GraphicsStart.h"
#include "setup/Program.h"
#include "tests/support/RowName.h"
#include "tests/support/Sanitizer.h"
#include "tests/support/SetupRun.h"
#include "tests/support/SmallDisk.h"

namespace {

namespace keys = console::keys;

using console::headless::Headless;

// Each test gets a fresh fixture, and with it a new temporary directory. That directory is the
// current one, so the bare name qel.ini in system calls and dir.Read("qel.ini") mean the same
// file. Tests script a headless front end, run the whole setup program in this process, then look
// at the outcome, the files and what is left of the screen.
class Setup : public ::testing::Test {
 protected:
  // The pretence outlives a run, so it is withdrawn here; gtest calls this even after a failed
  // ASSERT, and later tests find an adapter again.
  void TearDown() override { graphics::PretendNoAdapter(false); }

  // Runs setup with the keys the script gives.
  runtime::Outcome RunWith(const std::function<void(Headless&)>& script) {
    Headless& keys = console::headless::InstallHeadless();
    headless = &keys;
    // The script runs to its end before setup starts: it queues keys, pauses and breaks and cannot
    // react to the run, except through a callback such as OnShow.
    script(keys);
    return runtime::Run(setup::Program);
  }

  testsupport::TempDir dir;
  // Not owned, and null until RunWith sets it. After a second RunWith it points to the newer front
  // end; tests that install their own leave it null.
  Headless* headless = nullptr;
};

struct KeyCase {
  const char* what;
  std::function<void(Headless&)> keys;
  // The whole content expected in the file: one digit, with no line end.
  const char* ini;
};

// An extended key is answered by its scan code as if that were a character: Alt+M gives 50, the
// code of '2', and Alt+] gives 27, the code of Esc. Alt+Esc gives 1, which is neither Esc nor the
// digit '1' (49), so the "2" after it decides. The digits 0 and 5 in the row of ignored keys lie
// just outside the answers 1 to 4.
const KeyCase kKeyCases[] = {
    {"1 Hercules", [](Headless& h) { h.Keys("1"); }, "1"},
    {"2 CGA", [](Headless& h) { h.Keys("2"); }, "2"},
    {"3 EGA", [](Headless& h) { h.Keys("3"); }, "3"},
    {"4 VGA", [](Headless& h) { h.Keys("4"); }, "4"},
    {"Esc", [](Headless& h) { h.Key(keys::kEsc); }, "0"},
    {"ignored keys first", [](Headless& h) { h.Keys("\r 0569aZ\b\t").Key(1).Key(255).Keys("3"); },
     "3"},
    {"F1 ignored", [](Headless& h) { h.Extended(keys::kF1).Keys("4"); }, "4"},
    {"F10 ignored", [](Headless& h) { h.Extended(keys::kF10).Key(keys::kEsc); }, "0"},
    {"cursor keys ignored",
     [](Headless& h) { h.Extended(keys::kUp).Extended(keys::kDown).Keys("1"); }, "1"},
    {"Alt+M (scan code 50) answers 2", [](Headless& h) { h.Extended(keys::kAltM); }, "2"},
    {"Alt+] (scan code 27) answers like Esc",
     [](Headless& h) { h.Extended(keys::kAltRightBracket).Keys("4"); }, "0"},
    {"Alt+Esc (scan code 1) is not Esc", [](Headless& h) { h.Extended(keys::kAltEsc).Keys("2"); },
     "2"},
    {"Ctrl-Z ignored", [](Headless& h) { h.Key(keys::kCtrlZ).Keys("4"); }, "4"},
    {"only the first answer counts", [](Headless& h) { h.Keys("21"); }, "2"},
};

// Setup already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SetupKeys : public Setup, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SetupKeys, LeaveTheirQelIniAndNothingElse) {
  const KeyCase& c = GetParam();
  runtime::Outcome outcome = RunWith(c.keys);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(dir.Read("qel.ini"), c.ini);
  EXPECT_EQ(dir.List(), "qel.ini") << "nothing else left in the directory";
  // An answered question leaves graphics mode before the program ends; the Ctrl-Break tests below
  // expect the opposite.
  EXPECT_FALSE(graphics::GraphicsActive());
  EXPECT_TRUE(headless->GivenBack());
  EXPECT_EQ(headless->Picture(), nullptr);
  EXPECT_EQ(testsupport::WrittenRows(), "") << "nothing on the text screen";
}

// gtest takes only letters, digits and underscores in these names, while the descriptions hold
// spaces, plus signs and brackets, so they go through RowName.
INSTANTIATE_TEST_SUITE_P(Keys, SetupKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return testsupport::RowName(info.param.what); });

// Ctrl-Z in the question is ignored like any other key: no sound, no change on the screen (the
// picture shown while it waits stays the same, pixel for pixel), and the next answer counts.
TEST_F(Setup, CtrlZIsIgnoredWithNoSoundAndNoChange) {
  // The first pass, without Ctrl-Z, is the yardstick: both passes must meet the same expectations.
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "Ctrl-Z typed" : "nothing typed");
    std::vector<std::string> shown;
    runtime::Outcome outcome = RunWith([&](Headless& h) {
      h.OnShow([&h, &shown] {
        std::string picture = "no picture";
        // Pixels and texts are joined into one string, so a change in either makes a different
        // picture.
        if (const console::Picture* p = h.Picture()) {
          picture.assign(p->pixels.begin(), p->pixels.end());
          for (const console::PictureText& t : p->texts) picture += t.text;
        }
        // Only changes are recorded. Showing A, A, A leaves one entry, while A, B, A leaves three,
        // so a flicker that is undone still counts.
        if (shown.empty() || shown.back() != picture) shown.push_back(picture);
      });
      // The question waits both before and after the place of Ctrl-Z, so a change the key caused
      // would have time to be shown.
      h.Pause(50);
      if (typed) h.Key(keys::kCtrlZ);
      h.Pause(50).Keys("3");
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(dir.Read("qel.ini"), "3");
    EXPECT_TRUE(headless->Tones().empty());
    ASSERT_EQ(shown.size(), 1u) << "one picture while the question waits";
    EXPECT_NE(shown[0], "no picture");
  }
}

TEST_F(Setup, AMonochromeDisplayGetsTheHerculesMode) {
  Headless& keys = console::headless::InstallHeadless(false);
  // The break ends the run without leaving graphics mode, which is why the mode, texts and pixels
  // can still be read below.
  keys.Break();
  runtime::Outcome outcome = runtime::Run(setup::Program);
  EXPECT_EQ(outcome.exitCode, 255);
  ASSERT_TRUE(graphics::GraphicsActive());
  // These are the highest coordinates, one less than the size: 720 x 348 pixels.
  EXPECT_EQ(graphics::MaxX(), 719);
  EXPECT_EQ(graphics::MaxY(), 347);
  EXPECT_EQ(graphics::ColourCount(), 2);
  // Every text shows, the yellow ones too, in the one colour there is.
  std::vector<graphics::DrawnText> texts = graphics::DrawnTexts();
  ASSERT_EQ(texts.size(), 7u);
  for (const graphics::DrawnText& t : texts) EXPECT_EQ(t.colour, 1) << t.text;
  graphics::IndexedImage image = graphics::FramebufferImage();
  int lit = 0;
  for (std::uint8_t p : image.pixels) lit += p == 1;
  // A floor against an empty or nearly empty screen, not an exact count.
  EXPECT_GT(lit, 500);
  // The run did not leave graphics, so the test does; the text mode that comes back must be the
  // monochrome one.
  graphics::LeaveGraphics();
  EXPECT_EQ(console::VideoMode(), console::kMonoText);
}

TEST_F(Setup, AMonochromeDisplayWritesTheAnswerAlike) {
  Headless& keys = console::headless::InstallHeadless(false);
  keys.Keys("1");
  EXPECT_EQ(runtime::Run(setup::Program).exitCode, 0);
  EXPECT_EQ(dir.Read("qel.ini"), "1");
}

TEST_F(Setup, AnExistingQelIniIsReplacedWhole) {
  // Far longer than the answer: a write over the start without cutting the file would leave "3"
  // followed by 4999 x's and the end bytes.
  dir.Write("qel.ini", std::string(5000, 'x') + "\r\n\x1a");
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("3"); });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(dir.Read("qel.ini"), "3");
}

TEST_F(Setup, TwoRunsInARow) {
  EXPECT_EQ(RunWith([](Headless& h) { h.Keys("4"); }).exitCode, 0);
  EXPECT_EQ(dir.Read("qel.ini"), "4");
  // Both runs share one process and its global variables. Esc sets no new digit, so a 4 kept from
  // the first run would show up here.
  EXPECT_EQ(RunWith([](Headless& h) { h.Key(keys::kEsc); }).exitCode, 0);
  EXPECT_EQ(dir.Read("qel.ini"), "0") << "AdapterCode starts at 0 in every run";
}

TEST_F(Setup, CtrlCInTheKeyLoopWritesNoFile) {
  // The ignored "x" shows that the loop was already reading keys; the "3" after the break must not
  // be taken as an answer.
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("x").Break().Keys("3"); });
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(outcome.report, "");
  EXPECT_FALSE(dir.Exists("qel.ini"));
  EXPECT_EQ(dir.List(), "");
  EXPECT_TRUE(graphics::GraphicsActive()) << "graphics mode is not left";
  EXPECT_TRUE(headless->GivenBack()) << "the terminal is";
}

TEST_F(Setup, CtrlCLeavesAnOldQelIniAlone) {
  dir.Write("qel.ini", "2");
  EXPECT_EQ(RunWith([](Headless& h) { h.Break(); }).exitCode, 255);
  EXPECT_EQ(dir.Read("qel.ini"), "2");
}

// The answer was given; writing qel.ini failed: the report, its number, the old file whole.
void ExpectFailedWrite(const runtime::Outcome& outcome, int number) {
  // The error's number is also the exit code.
  EXPECT_EQ(outcome.exitCode, number);
  char head[32];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", number);
  // rfind from position 0 can match only at the start, so this tests a prefix: for 5 it is
  // "Runtime error 005 at ". The place that follows is left unchecked.
  EXPECT_EQ(outcome.report.rfind(head, 0), 0u) << outcome.report;
  EXPECT_TRUE(graphics::GraphicsActive()) << "graphics mode is not left first";
}

TEST_F(Setup, AReadOnlyQelIniIsError5AndUnchanged) {
  dir.Write("qel.ini", "1");
  ASSERT_EQ(chmod("qel.ini", 0444), 0);
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("3"); });
  ExpectFailedWrite(outcome, 5);
  EXPECT_EQ(dir.Read("qel.ini"), "1");
  // Also shows that the failed write left no temporary file beside the old one.
  EXPECT_EQ(dir.List(), "qel.ini");
  EXPECT_TRUE(headless->GivenBack());
}

TEST_F(Setup, ADirectoryNamedQelIniIsError5) {
  ASSERT_EQ(mkdir("qel.ini", 0755), 0);
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("2"); });
  ExpectFailedWrite(outcome, 5);
  EXPECT_TRUE(std::filesystem::is_directory("qel.ini"));
  EXPECT_EQ(dir.List(), "qel.ini");
}

// A link to /dev/null throws the answer away, as the plain write does, and stays a link.
TEST_F(Setup, AQelIniLinkedToDevNullTakesTheAnswerAndStaysTheLink) {
  ASSERT_EQ(symlink("/dev/null", "qel.ini"), 0);
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("3"); });
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  EXPECT_EQ(dir.List(), "qel.ini") << "no temporary file, nothing renamed";
  std::error_code error;
  // Reads the link itself, so a file renamed over it would be noticed. The error_code form returns
  // an empty path on failure instead of throwing.
  EXPECT_EQ(std::filesystem::read_symlink("qel.ini", error), "/dev/null");
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode)) << "/dev/null is still the device";
}

// A named pipe hands the answer to the reader waiting on it; one with no reader is refused at
// once, never waited on, and stays the pipe.
TEST_F(Setup, AQelIniPipeGivesTheAnswerToItsReaderAndWithoutOneIsError5) {
  ASSERT_EQ(mkfifo("qel.ini", 0644), 0);
  // O_NONBLOCK lets a read-only open of a pipe return at once with no writer there. The descriptor
  // then counts as the reader when setup opens the pipe to write, and the byte stays in the pipe
  // until it is read below.
  const int reader = open("qel.ini", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("4"); });
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  char got[8] = {};
  // Exactly one byte, the digit; the zeroed buffer ends the string after it.
  EXPECT_EQ(read(reader, got, sizeof got), 1);
  EXPECT_EQ(std::string(got), "4");
  // This was the only reader, so the next run meets a pipe that nobody reads.
  close(reader);

  outcome = RunWith([](Headless& h) { h.Keys("2"); });
  ExpectFailedWrite(outcome, 5);
  struct stat pipe {};
  ASSERT_EQ(lstat("qel.ini", &pipe), 0);
  EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
  EXPECT_EQ(dir.List(), "qel.ini");
}

TEST_F(Setup, AFullDiskTakesTheAnswerInTheOldQelIniAndIsError101ForANewOne) {
  // As the plain write: the old file's own room takes the digit; a new file finds none.
  testsupport::SmallDisk disk(dir.Path() + "/disk", 16);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  // setup writes to the current directory, so the test moves onto the small disk.
  ASSERT_EQ(chdir("disk"), 0);
  { std::ofstream("qel.ini") << "4"; }
  // Filled only after the old file exists, so that file already holds its room when none is left
  // for others.
  disk.Fill("filler");
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("1"); });
  const std::string content = testsupport::ReadFile("qel.ini");
  unlink("qel.ini");
  disk.Fill("filler2");  // the room the old file held, taken too
  runtime::Outcome fresh = RunWith([](Headless& h) { h.Keys("2"); });
  const bool left = std::filesystem::exists("qel.ini");
  // Results are gathered first and checked after this, so that a failed check cannot end the test
  // while the process still stands in the disk's directory.
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  EXPECT_EQ(content, "1");
  ExpectFailedWrite(fresh, 101);
  EXPECT_FALSE(left);
}

TEST_F(Setup, AFileSizeLimitIsError101AndTheOldQelIniStaysWhole) {
  dir.Write("qel.ini", "4");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit none = saved;
  // Only the soft limit drops to 0, so no file may grow by even one byte; the untouched hard limit
  // lets the old value be set again. Going over the limit also raises SIGXFSZ, which by default
  // ends the process, so the error is reported only if that signal does not take its default
  // course.
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("1"); });
  // Lifted before any check, since a test log sent to a file would fall under the limit too.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  ExpectFailedWrite(outcome, 101);
  EXPECT_EQ(dir.Read("qel.ini"), "4");
  EXPECT_EQ(dir.List(), "qel.ini");
}

// The sanitizers' own checks open pipes; with no descriptor left they report false faults.
TEST_F(Setup, NoFreeFileHandleIsError4) {
  if (testsupport::kAddressSanitizer) {
    GTEST_SKIP() << "the sanitizers need file descriptors of their own";
  }
  dir.Write("qel.ini", "3");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // dup returns the lowest free descriptor, and that number becomes the limit. With 0, 1 and 2
  // open it returns 3, and a limit of 3 allows only 0 to 2, so every new open fails while the open
  // ones keep working.
  int lowest = dup(0);
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit few = saved;
  few.rlim_cur = static_cast<rlim_t>(lowest);
  // Installed before the limit falls, which RunWith could not do, so only the program's run has to
  // manage without new descriptors.
  Headless& keys = console::headless::InstallHeadless();
  keys.Keys("2");
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  runtime::Outcome outcome = runtime::Run(setup::Program);
  // Restored first, because reading the file back needs a descriptor.
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ExpectFailedWrite(outcome, 4);
  EXPECT_EQ(dir.Read("qel.ini"), "3");
}

// A copy of an image with one byte changed, so that registration refuses it.
std::vector<std::uint8_t> Spoiled(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> bytes(image.begin(), image.end());
  // XOR with a value other than zero always changes the byte, and the size stays the same. The
  // image must not be empty, or the index would wrap.
  bytes[bytes.size() - 1] ^= 0x55;
  return bytes;
}

struct RefusedCase {
  const char* name;
  // Points into setup's own global table, which the test changes for the length of one run.
  setup::ImageEntry* entry;
  const char* report;
};

class RefusedImage : public Setup, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedImage, IsReportedByName) {
  const RefusedCase& c = GetParam();
  std::span<const std::uint8_t> good = c.entry->image;
  std::vector<std::uint8_t> bad = Spoiled(good);
  // The entry now views bad's bytes, so bad must live until the entry is put back. That happens
  // right after the run, before the checks, so later tests find the good image even if one fails.
  c.entry->image = bad;
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("3"); });
  c.entry->image = good;
  // A refused image is an ordinary end with code 1 and a message on the text screen, not a runtime
  // error, so the report stays empty.
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.report, "");
  // A new line first, then the report line, CR LF after it.
  EXPECT_EQ(testsupport::WrittenRows(),
            std::string("2: ") + c.report + std::string(80 - std::strlen(c.report), ' ') + "\n");
  EXPECT_EQ(console::headless::CursorRow(), 3);
  EXPECT_EQ(console::headless::CursorColumn(), 1);
  EXPECT_FALSE(dir.Exists("qel.ini"));
  EXPECT_FALSE(graphics::GraphicsActive());
  EXPECT_EQ(headless->KeysLeft(), 1u) << "no key was read";
  EXPECT_TRUE(headless->GivenBack());
}

// Index and message belong together: if the order of the image tables changes, these rows must
// change with it.
INSTANTIATE_TEST_SUITE_P(
    Images, RefusedImage,
    ::testing::Values(
        RefusedCase{"AttDriver", &setup::DriverImages[0], "AT&T : Invalid device driver file ()"},
        RefusedCase{"HerculesDriver", &setup::DriverImages[3],
                    "HERC : Invalid device driver file ()"},
        RefusedCase{"Pc3270Driver", &setup::DriverImages[4],
                    "PC-3270 : Invalid device driver file ()"},
        RefusedCase{"GothicFont", &setup::FontImages[0], "Gothic : Invalid font file ()"},
        RefusedCase{"SmallFont", &setup::FontImages[2], "Small : Invalid font file ()"},
        RefusedCase{"TriplexFont", &setup::FontImages[3], "Triplex : Invalid font file ()"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first image refused decides: nothing after it is registered.
TEST_F(Setup, NothingAfterARefusedDriverIsRegistered) {
  std::span<const std::uint8_t> good = setup::DriverImages[2].image;
  std::vector<std::uint8_t> bad = Spoiled(good);
  setup::DriverImages[2].image = bad;
  // No keys are needed, as the run ends before the question.
  runtime::Outcome outcome = RunWith([](Headless&) {});
  setup::DriverImages[2].image = good;
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(console::headless::TextAt(1, 2, 36), "EGA/VGA : Invalid device driver file");
  // The Hercules driver and the fonts were never registered, so graphics cannot use them.
  std::int16_t driver = graphics::kHercules, mode = 0;
  // InitGraph reports through its first argument: the driver asked for goes in and the error code
  // comes back in its place.
  graphics::InitGraph(driver, mode, "");
  EXPECT_EQ(driver, graphics::kDriverNotRegistered);
  EXPECT_EQ(graphics::RegisterFontImage(setup::FontImages[0].image), graphics::kGothicFont);
}

TEST_F(Setup, NoSupportedAdapterEndsWithTheMessageAndExitCode1) {
  graphics::PretendNoAdapter(true);
  runtime::Outcome outcome = RunWith([](Headless& h) { h.Keys("3"); });
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.report, "");
  EXPECT_EQ(console::headless::TextAt(1, 1, 51),
            "BGI Error: Graphics not initialized (use InitGraph)");
  // The message stands on the first row with no blank line before it, unlike a refused image's
  // report on row 2.
  EXPECT_EQ(console::headless::CursorRow(), 2);
  EXPECT_EQ(console::headless::CursorColumn(), 1);
  EXPECT_EQ(headless->KeysLeft(), 1u) << "the question is never asked";
  EXPECT_FALSE(dir.Exists("qel.ini"));
  EXPECT_EQ(dir.List(), "");
  EXPECT_TRUE(headless->GivenBack());
}

TEST_F(Setup, AllNineImagesRegisterWithNothingOnTheTextScreen) {
  Headless& keys = console::headless::InstallHeadless();
  // The break is met at the first key read, so getting there means that every image was accepted.
  keys.Break();
  runtime::Outcome outcome = runtime::Run(setup::Program);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_NE(keys.Picture(), nullptr) << "graphics was started";
  // The break's "^C" is the only thing on the text screen.
  EXPECT_EQ(console::headless::TextAt(1, 1, 2), "^C");
  // The other 78 of the row's 80 columns, from column 3 on, right after the "^C".
  EXPECT_EQ(console::headless::TextAt(3, 1, 78), std::string(78, ' '));
  EXPECT_EQ(console::headless::CursorRow(), 2);
}

}  // namespace
