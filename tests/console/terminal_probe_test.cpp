// The probe: the rules that choose from the environment and terminfo (the colours, UTF-8,
// sextants, the keys, SSH, the Linux console, the multiplexers), the answers it takes, and how
// long it waits for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "console/terminal/KeyDecoder.h"
#include "console/terminal/Modes.h"
#include "console/terminal/Probe.h"

namespace console::terminal {
namespace {

// The rows fix which source wins. A COLORTERM of truecolor or 24bit gives true colour although
// terminfo counts only 256; with COLORTERM empty the terminfo count decides. At -1 the name has to
// do: a name with 256color gives 256 colours, dumb gives none, unknown and an empty name give 16.
TEST(Probe, ChoosesColours) {
  const struct {
    const char* term;
    const char* colorterm;
    // The colour count handed over as terminfo's. 0 (vt100) and -1 are different cases: 0 is a
    // count and means monochrome, while -1 leaves the choice to TERM.
    int terminfo;
    // True only in the xterm-direct row, together with a count of 16777216 (2 to the power of 24).
    bool direct;
    ColourMode mode;
  } cases[] = {
      {"xterm-256color", "truecolor", 256, false, ColourMode::kTrueColour},
      {"xterm-256color", "24bit", 256, false, ColourMode::kTrueColour},
      {"xterm-direct", "", 16777216, true, ColourMode::kTrueColour},
      {"xterm-256color", "", 256, false, ColourMode::kIndexed256},
      {"xterm-16color", "", 16, false, ColourMode::kAnsi16},
      {"xterm", "", 8, false, ColourMode::kAnsi8},
      {"linux", "", 8, false, ColourMode::kAnsi8},
      {"vt100", "", 0, false, ColourMode::kMonochrome},
      {"dumb", "", -1, false, ColourMode::kMonochrome},
      {"", "", -1, false, ColourMode::kAnsi16},  // TERM unset: an unknown type
      {"unknown-256color", "", -1, false, ColourMode::kIndexed256},
      {"unknown", "", -1, false, ColourMode::kAnsi16},
  };
  // EXPECT lets the loop go on after a wrong row, so one run shows all of them; the trace names
  // the row, since the cases share one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "TERM=" << c.term << " COLORTERM=" << c.colorterm);
    EXPECT_EQ(ChooseColours(c.term, c.colorterm, c.terminfo, c.direct), c.mode);
  }
}

// Every rule about the environment, one table: the variables set, and what each rule says.
struct EnvironmentCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  Environment env;
  // The table fills these by position, so their order is part of every row. Exchanging two of them
  // still compiles and silently changes what the rows claim. LinuxConsole, for example, reads
  // true, false, false, false, false, false, true: UTF-8 and erasing the display in colour, and
  // nothing else.
  bool utf8, ssh, sextants, asksModes, multiplexer, alternateScreen, erasesDisplay;
};

// googletest finds this through the type's namespace, so it must stay beside EnvironmentCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const EnvironmentCase& c, std::ostream* os) {
  *os << c.name;
}

Environment Term(const char* term) {
  Environment env;
  env.term = term;
  // Rows are UTF-8 unless they say otherwise, so a row about another rule needs no locale of its
  // own. NoLocale has to empty this variable again to test a missing locale.
  env.lang = "C.UTF-8";
  return env;
}

// Takes the environment by value and returns the changed copy, so calls nest. LcAllWins sets
// LC_ALL to C inside and LC_CTYPE to de_DE.UTF-8 outside, with LANG still C.UTF-8 from Term, and
// expects no UTF-8 because LC_ALL goes first.
Environment With(Environment env, std::string Environment::*variable, const char* value) {
  // The value is assigned to a std::string, so it must not be null; an empty string stands for a
  // variable without a value.
  env.*variable = value;
  return env;
}

class EnvironmentRules : public ::testing::TestWithParam<EnvironmentCase> {};

// Each row answers all seven rules, so a change made for one terminal that spills over into
// another rule shows up here. The checks are EXPECTs, so one wrong answer does not hide the rest.
TEST_P(EnvironmentRules, SayWhatTheTerminalCanDo) {
  const EnvironmentCase& c = GetParam();
  EXPECT_EQ(LocaleIsUtf8(c.env), c.utf8);
  EXPECT_EQ(OverSsh(c.env), c.ssh);
  EXPECT_EQ(DrawsSextants(c.env), c.sextants);
  EXPECT_EQ(AsksModes(c.env), c.asksModes);
  EXPECT_EQ(UnderMultiplexer(c.env), c.multiplexer);
  EXPECT_EQ(HasAlternateScreen(c.env), c.alternateScreen);
  EXPECT_EQ(ErasesDisplayInColour(c.env), c.erasesDisplay);
}

using E = Environment;
// TMUX or STY marks a multiplexer even when TERM names another terminal, and a TERM of tmux or
// screen does so without the variable. The two signs are not equal for the alternate screen:
// ScreenVariable (TERM xterm, STY set) expects none, while ScreenTerm expects one. For the locale
// the first variable with a value counts: LC_ALL, then LC_CTYPE, then LANG.
INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentRules,
    ::testing::Values(
        EnvironmentCase{"Alacritty", Term("alacritty"), true, false, false, true, false, true,
                        true},
        EnvironmentCase{"VisualStudioCode", With(Term("xterm-256color"), &E::termProgram, "vscode"),
                        true, false, false, true, false, true, false},
        EnvironmentCase{"Xterm", Term("xterm-256color"), true, false, false, true, false, true,
                        false},
        EnvironmentCase{"Kitty", Term("xterm-kitty"), true, false, true, true, false, true, false},
        EnvironmentCase{"Foot", Term("foot-extra"), true, false, true, true, false, true, false},
        EnvironmentCase{"WezTerm", With(Term("xterm-256color"), &E::termProgram, "WezTerm"), true,
                        false, true, true, false, true, true},
        EnvironmentCase{"LinuxConsole", Term("linux"), true, false, false, false, false, false,
                        true},
        EnvironmentCase{"OverSsh",
                        With(Term("xterm"), &E::sshConnection, "10.0.0.1 50000 10.0.0.2 22"), true,
                        true, false, true, false, true, false},
        EnvironmentCase{"SshTtyOnly", With(Term("xterm"), &E::sshTty, "/dev/pts/3"), true, true,
                        false, true, false, true, false},
        EnvironmentCase{"TmuxVariable",
                        With(Term("xterm-256color"), &E::tmux, "/tmp/tmux-0/default,42,0"), true,
                        false, false, true, true, true, true},
        EnvironmentCase{"TmuxTerm", Term("tmux-256color"), true, false, false, true, true, true,
                        true},
        EnvironmentCase{"ScreenTerm", Term("screen.xterm-256color"), true, false, false, true, true,
                        true, true},
        EnvironmentCase{"ScreenVariable", With(Term("xterm"), &E::sty, "1234.pts-0.host"), true,
                        false, false, true, true, false, true},
        EnvironmentCase{"LcAllWins",
                        With(With(Term("xterm"), &E::lcAll, "C"), &E::lcCtype, "de_DE.UTF-8"),
                        false, false, false, true, false, true, false},
        EnvironmentCase{"LcCtypeWhenLcAllIsEmpty",
                        With(With(Term("xterm"), &E::lang, "C"), &E::lcCtype, "de_DE.UTF-8"), true,
                        false, false, true, false, true, false},
        EnvironmentCase{"Utf8InSmallLetters", With(Term("xterm"), &E::lang, "en_GB.utf8"), true,
                        false, false, true, false, true, false},
        EnvironmentCase{"Latin1", With(Term("xterm"), &E::lang, "en_US.ISO-8859-1"), false, false,
                        false, true, false, true, false},
        EnvironmentCase{"NoLocale", With(Term("xterm"), &E::lang, ""), false, false, false, true,
                        false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys that differ between terminals by TERM: the LF of alacritty and tmux is their keypad
// Enter, the rxvt family's and mlterm's Esc before a key's sequence is Alt; every other terminal
// has neither, and the kitty keyboard protocol waits for the terminal's own word.
TEST(Probe, KnowsTheKeysOfTheTerminalsThatSendThemTheirOwnWay) {
  // The same TERM as the plain GNU screen row below, which expects neither flag, so only TMUX can
  // make the difference.
  const Environment inTmux = With(Term("screen"), &E::tmux, "/tmp/tmux-0/default,42,0");
  const struct {
    const char* name;
    Environment env;
    // No row sets both. In the row for tmux in urxvt TERM is still rxvt-unicode, but tmux stands
    // in front, so its line feed rule holds and the rxvt family's Alt rule does not.
    bool lineFeedIsKeypadEnter, escBeforeSequenceIsAlt;
  } cases[] = {
      {"alacritty", Term("alacritty"), true, false},
      {"alacritty-direct", Term("alacritty-direct"), true, false},
      {"tmux", Term("tmux-256color"), true, false},
      {"tmux with TERM=screen", inTmux, true, false},
      {"tmux in urxvt", With(Term("rxvt-unicode"), &E::tmux, "/tmp/tmux-0/default,7,0"), true,
       false},
      {"urxvt", Term("rxvt-unicode-256color"), false, true},
      {"urxvt 88 colours", Term("rxvt-unicode"), false, true},
      {"rxvt", Term("rxvt"), false, true},
      {"mlterm", Term("mlterm"), false, true},
      {"xterm", Term("xterm-256color"), false, false},
      {"st", Term("st-256color"), false, false},
      {"kitty", Term("xterm-kitty"), false, false},
      {"GNU screen", Term("screen"), false, false},
      {"TERM unset", Term(""), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalKeys keys = KeysOf(c.env);
    EXPECT_EQ(keys.lineFeedIsKeypadEnter, c.lineFeedIsKeypadEnter);
    EXPECT_EQ(keys.escBeforeSequenceIsAlt, c.escBeforeSequenceIsAlt);
    // This holds for xterm-kitty too: the environment alone never switches the protocol on, so
    // whoever learns it from the terminal's answer has to set the flag afterwards.
    EXPECT_FALSE(keys.kittyProtocol);
  }
}

// Inside GNU screen an entry of screen's own says whether erasing takes the background (screen's
// defbce gives screen-bce); any other entry is the outer terminal's, and screen erases in its
// default colours.
TEST(Probe, ErasesInColourWhereTheTerminalInFrontDoes) {
  // STY says that screen is in front, while TERM still names the terminal outside it.
  const Environment inScreen = With(Term("xterm-256color"), &E::sty, "1234.pts-0.host");
  const struct {
    const char* name;
    Environment env;
    // The first is what the terminfo entry claims about erasing with the background colour, the
    // second what may be relied on.
    bool terminfo, erases;
  } cases[] = {
      {"Xterm", Term("xterm-256color"), true, true},
      {"EntryWithoutBce", Term("xterm-kitty"), false, false},
      {"OuterEntryInScreen", inScreen, true, false},
      {"ScreensOwnEntry", With(Term("screen-bce"), &E::sty, "1234.pts-0.host"), true, true},
      {"ScreenEntryWithoutBce", With(Term("screen.xterm-256color"), &E::sty, "1.a"), false, false},
      {"Tmux", With(Term("xterm-256color"), &E::tmux, "/tmp/tmux-0/default,42,0"), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // OuterEntryInScreen is the one row where the result differs from the entry's claim: the entry
    // says true, but it does not describe screen. Under tmux the same TERM keeps its true.
    EXPECT_EQ(ErasesInColour(c.env, c.terminfo), c.erases);
  }
}

// Whether characters are repeated: as the terminfo entry says, but not on a terminal that calls
// itself by a name whose entry says so and does not repeat.
struct RepeatRuleCase {
  const char* name;
  Environment env;
  // The claim of the terminfo entry comes first, the expected result second. The rule may turn a
  // true into false, but no row turns a false into true.
  bool terminfo, repeats;
};

class RepeatRule : public ::testing::TestWithParam<RepeatRuleCase> {};

TEST_P(RepeatRule, FollowsTerminfoSaveWhereTheTerminalSaysItDoesNot) {
  EXPECT_EQ(Repeats(GetParam().env, GetParam().terminfo), GetParam().repeats);
}

// The JetBrains row and the last one differ only in the emulator's name: JetBrains-JediTerm is
// refused, JediTerm alone still follows terminfo. A looser comparison of the names would break the
// last row.
INSTANTIATE_TEST_SUITE_P(
    Terminals, RepeatRule,
    ::testing::Values(RepeatRuleCase{"Xterm", Term("xterm-256color"), true, true},
                      RepeatRuleCase{"EntryWithoutRepeat", Term("xterm-256color"), false, false},
                      RepeatRuleCase{"JetBrains",
                                     With(Term("xterm-256color"), &Environment::terminalEmulator,
                                          "JetBrains-JediTerm"),
                                     true, false},
                      RepeatRuleCase{
                          "AnotherEmulatorName",
                          With(Term("xterm-256color"), &Environment::terminalEmulator, "JediTerm"),
                          true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer as the decoder parses it.
Sequence ParsedAnswer(const std::string& answer) {
  const Decoded d = DecodeKeys(answer, 100);
  // A whole answer must be one event; if the decoder split it, the rest would reach the program as
  // typed keys. The message leaves out the leading ESC, so that printing it does not start a
  // sequence in the terminal that shows the test's output.
  EXPECT_EQ(d.events.size(), 1u) << answer.substr(1);
  // EXPECT does not leave the function, so the empty list must be caught before events[0] is read.
  if (d.events.empty() || d.events[0].kind != KeyEvent::kReply) return {};
  return d.events[0].answer;
}

// Each graphics answer is recognised and taken into the display's description; the device
// attributes are the fence, which answers the oldest batch.
TEST(Probe, TakesTheTerminalsAnswers) {
  Owed owed;
  DisplayInfo d;
  // The grid size is needed for the text area's answer, which gives pixels for the whole area: the
  // cell is that size divided by rows and columns.
  d.columns = 80;
  d.rows = 25;
  owed.Asked(0);
  // The number after i= is the query's own and comes back in its answer: 31 asks for graphics at
  // all, 32 for PNG. The two answers therefore set different fields.
  const Sequence kittyOk = ParsedAnswer("\x1b_Gi=31;OK\x1b\\");
  ASSERT_TRUE(IsKittyGraphicsAnswer(kittyOk));
  TakeKittyGraphicsAnswer(kittyOk, d);
  EXPECT_TRUE(d.kittyGraphics);
  EXPECT_FALSE(d.kittyPng) << "PNG is the second query's answer";
  TakeKittyGraphicsAnswer(ParsedAnswer("\x1b_Gi=32;OK\x1b\\"), d);
  EXPECT_TRUE(d.kittyPng);
  // Height comes before width in this report: 20 high, 10 wide.
  const Sequence cell = ParsedAnswer("\x1b[6;20;10t");
  ASSERT_TRUE(IsWindowSize(cell));
  TakeWindowSize(cell, d);
  EXPECT_EQ(d.cellHeightPx, 20);
  EXPECT_EQ(d.cellWidthPx, 10);
  // 500 / 25 rows is 20 and 800 / 80 columns is 10, which agrees with the cell size reported
  // above.
  const Sequence area = ParsedAnswer("\x1b[4;500;800t");
  ASSERT_TRUE(IsWindowSize(area));
  TakeWindowSize(area, d);  // the cell size is known already
  EXPECT_EQ(d.cellWidthPx, 10);
  // The graphics and size answers do not settle the batch; it stays owed until the fence.
  EXPECT_TRUE(owed.Any());
  // The 4 among the attributes announces sixel graphics. The answer ?1;2c further down has no 4
  // and leaves sixel off.
  const Sequence sixel = ParsedAnswer("\x1b[?62;4;22c");
  ASSERT_TRUE(IsDeviceAttributes(sixel));
  TakeDeviceAttributes(sixel, d);
  // Owed is told of the fence separately, since TakeDeviceAttributes only fills the display. Asked
  // at 0 and answered at 2 makes a round trip of 2 ms.
  owed.FenceCame(2);
  EXPECT_TRUE(d.sixel);
  EXPECT_FALSE(owed.Any()) << "the device attributes answer the batch";
  EXPECT_EQ(owed.RoundTripMs(), 2);

  // A fresh description, so the refusals below are not measured against values left by the answers
  // above.
  DisplayInfo e;
  e.columns = 80;
  e.rows = 25;
  const Sequence kittyNo = ParsedAnswer("\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\");
  ASSERT_TRUE(IsKittyGraphicsAnswer(kittyNo));
  TakeKittyGraphicsAnswer(kittyNo, e);
  EXPECT_FALSE(e.kittyGraphics);
  TakeKittyGraphicsAnswer(ParsedAnswer("\x1b_Gi=32;EBADPNG:no\x1b\\"), e);
  EXPECT_FALSE(e.kittyPng);
  // No cell size came this time, so it is worked out: 400 / 25 is 16 high, 640 / 80 is 8 wide.
  const Sequence textArea = ParsedAnswer("\x1b[4;400;640t");
  ASSERT_TRUE(IsWindowSize(textArea));
  TakeWindowSize(textArea, e);
  EXPECT_EQ(e.cellHeightPx, 16);
  EXPECT_EQ(e.cellWidthPx, 8);
  const Sequence noSixel = ParsedAnswer("\x1b[?1;2c");
  ASSERT_TRUE(IsDeviceAttributes(noSixel));
  TakeDeviceAttributes(noSixel, e);
  EXPECT_FALSE(e.sixel);
  // Flags of 0 still make an answer: the form of the reply is what is recognised, not its value.
  EXPECT_TRUE(IsKeyboardProtocolAnswer(ParsedAnswer("\x1b[?0u")));
  EXPECT_FALSE(IsKeyboardProtocolAnswer(ParsedAnswer("\x1b[?1;2c")));
}

// The conversation routes each answer by the first recogniser that takes it: each answer the
// terminal gives is one kind's alone, so no answer could go two ways, and a report nobody asked
// for goes none.
struct AnswerKindCase {
  const char* name;
  const char* answer;
  int kind;  // the index in kRecognisers, -1 for none
};

class AnswerKind : public ::testing::TestWithParam<AnswerKindCase> {};

TEST_P(AnswerKind, IsTakenByOneRecogniserAlone) {
  using Recogniser = bool (*)(const Sequence&);
  // The position here is the number that the rows give as kind, so a change of order or an
  // insertion means renumbering the rows.
  static constexpr Recogniser kRecognisers[] = {
      IsKeyboardProtocolAnswer, IsModeReport, IsCursorPlace,
      IsDeviceAttributes,       IsWindowSize, IsKittyGraphicsAnswer};
  const Sequence answer = ParsedAnswer(GetParam().answer);
  // Every recogniser is asked, also after one has accepted, because a second acceptance is just
  // what must not happen. A kind of -1 equals no k, so then all of them have to refuse.
  for (int k = 0; k < static_cast<int>(std::size(kRecognisers)); ++k) {
    EXPECT_EQ(kRecognisers[k](answer), k == GetParam().kind) << "recogniser " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerKind,
    ::testing::Values(AnswerKindCase{"keyboardProtocolFlags", "\x1b[?1u", 0},
                      AnswerKindCase{"modeReport", "\x1b[?7;1$y", 1},
                      AnswerKindCase{"cursorPlace", "\x1b[?1;4R", 2},
                      AnswerKindCase{"deviceAttributes", "\x1b[?62;4;22c", 3},
                      AnswerKindCase{"cellSize", "\x1b[6;20;10t", 4},
                      AnswerKindCase{"textAreaSize", "\x1b[4;500;800t", 4},
                      AnswerKindCase{"kittyGraphics", "\x1b_Gi=31;OK\x1b\\", 5},
                      AnswerKindCase{"statusString", "\x1bP1$r0m\x1b\\", -1},
                      AnswerKindCase{"osc", "\x1b]11;rgb:0000/0000/0000\x1b\\", -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct CursorPlace {
  const char* name;
  const char* answer;
  // Two separate questions: ?1;2R is a proper cursor report, and yet it shows that nothing was
  // repeated.
  bool place, repeats;
};

void PrintTo(const CursorPlace& c, std::ostream* os) {
  *os << c.name;
}

class RepeatCheckAnswer : public ::testing::TestWithParam<CursorPlace> {};

// The check writes one character and repeats it twice from column 1: column 4 shows the repeat.
TEST_P(RepeatCheckAnswer, SaysWhetherTheTerminalRepeats) {
  const CursorPlace& c = GetParam();
  const Sequence answer = ParsedAnswer(c.answer);
  EXPECT_EQ(IsCursorPlace(answer), c.place);
  EXPECT_EQ(RepeatShown(answer), c.repeats);
}

// One character from column 1 leaves the cursor at column 2, and two repeats bring it to 4.
// Columns 2 and 3 are therefore both a no. A page number after the column changes nothing, and the
// same numbers ending in c are no cursor report at all.
INSTANTIATE_TEST_SUITE_P(
    Answers, RepeatCheckAnswer,
    ::testing::Values(CursorPlace{"Repeated", "\x1b[?1;4R", true, true},
                      CursorPlace{"RepeatedWithThePage", "\x1b[?1;4;1R", true, true},
                      CursorPlace{"RepeatIgnoredAsMoshDoes", "\x1b[?1;2R", true, false},
                      CursorPlace{"RepeatOfASCIIOnly", "\x1b[?1;3R", true, false},
                      CursorPlace{"DeviceAttributes", "\x1b[?1;4c", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Probe, TheRepeatCheckAsksAfterTheRepeatAndErasesItsRow) {
  // The question must stand before the second ESC [H, or the answer would give column 1 whatever
  // was repeated. The character is a double line (three bytes in UTF-8) for true and a plain = for
  // false, and ESC [2K then removes it.
  EXPECT_EQ(RepeatCheck(true), "\x1b[H\xe2\x95\x90\x1b[2b\x1b[?6n\x1b[H\x1b[2K");
  EXPECT_EQ(RepeatCheck(false), "\x1b[H=\x1b[2b\x1b[?6n\x1b[H\x1b[2K");
}

TEST(Probe, AsksForGraphicsOnceAndTmuxAndScreenAreNotSentTheKittyQuery) {
  // The request for device attributes, ESC [c, comes last because its answer is the fence: once it
  // is here, the answers to the questions before it have come or will not come.
  EXPECT_EQ(GraphicsQueries(false), std::string(kKittyGraphicsQuery) + std::string(kKittyPngQuery) +
                                        "\x1b[16t\x1b[14t\x1b[c");
  // These ids must match the 31 and 32 by which the answers are told apart.
  EXPECT_EQ(kKittyGraphicsQuery.substr(0, 8), "\x1b_Gi=31,");
  EXPECT_EQ(kKittyPngQuery.substr(0, 8), "\x1b_Gi=32,");
  EXPECT_EQ(GraphicsQueries(true), "\x1b[16t\x1b[14t\x1b[c");
  Probe probe(Term("tmux-256color"));
  EXPECT_EQ(probe.AskGraphics(10), "\x1b[16t\x1b[14t\x1b[c");
  // Three questions, but one batch, because only one fence was sent. The second call sends nothing
  // and so must not add a batch that no fence would settle.
  EXPECT_EQ(probe.Questions().Count(), 1u);
  EXPECT_EQ(probe.AskGraphics(20), "");
  EXPECT_EQ(probe.Questions().Count(), 1u);
  DisplayInfo d;
  // No answer has been taken here, so what Describe reports comes from the environment alone.
  Probe(Term("xterm-kitty")).Describe(d);
  EXPECT_TRUE(d.sextants);
}

// How long a terminal's answers are waited for, by what its link has shown.
TEST(Probe, TheWaitForAnswersFitsTheLink) {
  const struct {
    const char* link;
    // -1 means that no round trip has been measured yet; only then does it matter whether the link
    // is SSH.
    int roundTripMs;
    bool ssh;
    int waitMs;
  } cases[] = {
      {"no answer yet, locally", -1, false, kFirstAnswerMs},
      {"no answer yet, over SSH", -1, true, kFirstAnswerOverSshMs},
      {"a local terminal", 2, false, kLeastAnswerMs},
      {"a link of 150 ms each way", 300, true, 900},
      {"a link of 800 ms each way", 1600, true, 4800},
      {"a terminal that answered in 60 s", 60000, false, kMostAnswerMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // A measured link gets three round trips, held between the least and the most: 300 gives 900
    // and 1600 gives 4800, while 2 would give 6 and is raised to kLeastAnswerMs, and 60000 is cut
    // to kMostAnswerMs.
    EXPECT_EQ(AnswerWaitMs(c.roundTripMs, c.ssh), c.waitMs);
  }
}

// Times below are a clock of the test's own: the rules never read the real one.
TEST(Owed, BatchesAreAnsweredInOrderAndTheFirstAnswerSetsTheRoundTrip) {
  Owed owed(true);
  EXPECT_FALSE(owed.Waiting(0));
  // With nothing owed there is no time limit, and 0 stands for that.
  EXPECT_EQ(owed.GiveUpAt(), 0);
  owed.Asked(1000);  // the modes' questions
  owed.Asked(1010);  // the graphics questions
  EXPECT_EQ(owed.Count(), 2u);
  // The limit counts from the newest batch, asked at 1010, not from the oldest.
  EXPECT_EQ(owed.GiveUpAt(), 1010 + kFirstAnswerOverSshMs);
  EXPECT_TRUE(owed.Waiting(2500));
  // The fence settles the oldest batch, so the round trip is 2600 - 1000 = 1600. The limit of the
  // batch still owed is then worked out anew as three times that, 4800, from 1010.
  owed.FenceCame(2600);  // 800 ms each way
  EXPECT_EQ(owed.RoundTripMs(), 1600);
  EXPECT_EQ(owed.GiveUpAt(), 1010 + 4800);
  EXPECT_TRUE(owed.Waiting(2605));
  owed.FenceCame(2610);
  EXPECT_FALSE(owed.Any());
  EXPECT_FALSE(owed.Waiting(2610));
  owed.FenceCame(2700);  // asked by nobody: nothing changes
  EXPECT_EQ(owed.RoundTripMs(), 1600);
}

TEST(Owed, AnAnswerAfterItsBatchWasGivenUpSaysNothingOfTheLink) {
  Owed owed(false);
  owed.Asked(0);
  // The limit itself no longer counts as waiting.
  EXPECT_FALSE(owed.Waiting(kFirstAnswerMs));
  owed.FenceCame(kFirstAnswerMs + 4000);
  EXPECT_EQ(owed.RoundTripMs(), -1);
  // A late answer does not spoil the measuring: the next batch gives 6005 - 6000 = 5. Three times
  // 5 is below the least wait, so kLeastAnswerMs applies from 7000 on.
  owed.Asked(6000);
  owed.FenceCame(6005);
  EXPECT_EQ(owed.RoundTripMs(), 5);
  owed.Asked(7000);
  EXPECT_EQ(owed.GiveUpAt(), 7000 + kLeastAnswerMs);
  EXPECT_EQ(owed.ExpectedUntil(), 7000 + kLeastAnswerMs) << "a quick terminal: a short end";
}

// Before the give-back a terminal that has not answered yet gets longer than the probe gives it.
TEST(Owed, TheEndWaitsLongerForATerminalThatHasNotAnsweredYet) {
  Owed local(false);
  local.Asked(100);
  EXPECT_EQ(local.GiveUpAt(), 100 + kFirstAnswerMs);
  EXPECT_EQ(local.ExpectedUntil(), 100 + kFirstAnswerExpectedMs);
  // At this one moment the probe has stopped waiting while an answer is still expected, which
  // needs kFirstAnswerExpectedMs to be longer than kFirstAnswerMs.
  EXPECT_FALSE(local.Waiting(100 + kFirstAnswerMs));
  EXPECT_TRUE(local.Expected(100 + kFirstAnswerMs));
  Owed ssh(true);
  ssh.Asked(0);
  // The end never waits less than the probe itself would over SSH. Once 1600 ms have been
  // measured, both use the same 4800.
  EXPECT_EQ(ssh.ExpectedUntil(), std::max(kFirstAnswerExpectedMs, kFirstAnswerOverSshMs));
  ssh.FenceCame(1600);
  ssh.Asked(2000);
  EXPECT_EQ(ssh.ExpectedUntil(), 2000 + 4800);
}

}  // namespace
}  // namespace console::terminal
