// Mistakes in scripts: each gives an error line that says what is wrong and fails the run, and none
// crashes the stand-in or reaches the plug-in in an order the host never uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildPaths.h"
#include "Script.h"

namespace {

// Both halves are kept because a test may need the overall result, the wording of the errors or
// their exact number.
struct ScriptRun {
  bool ok = false;
  std::vector<std::wstring> errors;
};

// Each call gets its own context, so neither variables nor printed lines of one script can reach
// the next.
ScriptRun RunLines(const std::wstring& script) {
  hostsim::ScriptContext context;
  context.echoToStdout = false;
  ScriptRun run;
  run.ok = hostsim::RunScript(context, script);
  for (const auto& line : context.output) {
    // The prefix must stand at the start of the line. Echoed text is printed behind "echo: ", so a
    // script that echoes an error text adds nothing here.
    if (line.starts_with(L"error: ")) {
      run.errors.push_back(line);
    }
  }
  return run;
}

// The path is quoted because it may hold blanks, and the line break at the end lets callers append
// the next command directly.
std::wstring Loaded() {
  return L"load \"" + std::wstring(buildpaths::PluginPath()) + L"\"\n";
}

struct ErrorCase {
  const wchar_t* name;
  // A std::wstring and not a pointer, since one script holds a NUL in its middle and others are
  // joined from Loaded() and more lines.
  std::wstring script;
  const wchar_t* error; // a part of the first error line
};

TEST(HostSimScript, EveryMistakeIsAnErrorLine) {
  // The shortest start that gives a live object which is not initialised yet; cases about an
  // earlier state use less of it.
  const std::wstring created = Loaded() + L"create\n";
  // The number cases sit at or beyond the edge of their type: 4294967296 is 2^32, one more than 32
  // bits hold, 2147483648 is 2^31, one more than an int holds, and 70000 is above the 65535 of 16
  // bits. The NUL is added as a single character because a plain literal would end at it. The
  // expect-not case also shows that a part of a line counts as a match: "hell" is found in
  // "hello".
  const ErrorCase cases[] = {
      {L"unknown command", L"frobnicate 1\n", L"unknown command: frobnicate"},
      {L"unbalanced quote", L"echo \"open\n", L"unbalanced quote"},
      {L"NUL inside a line", std::wstring(L"echo a") + L'\0' + L"b\n", L"NUL"},
      {L"slot before load", L"create\n", L"use load first"},
      {L"slot before create", L"status a.wav\n", L"use create first"},
      {L"init before create", L"init\n", L"use create first"},
      {L"destroy before create", L"destroy\n", L"use create first"},
      {L"destroy twice", created + L"destroy\ndestroy\n", L"use create first"},
      {L"create twice", created + L"create\n", L"destroy it first"},
      {L"load while an object lives", created + L"load\n", L"destroy it before"},
      {L"terminate before init", created + L"terminate\n", L"use init first"},
      {L"missing library", L"load /no/such/library\n", L"load failed"},
      {L"bad GUID", Loaded() + L"create {not-a-guid}\n", L"not a GUID"},
      {L"menu without type", created + L"menu\n", L"usage: menu"},
      {L"not a number", created + L"menu one a.wav\n", L"not a number: one"},
      {L"negative number", created + L"availability -1 a.wav\n", L"not a number: -1"},
      {L"number beyond 64 bits", L"dialog-ticks 99999999999999999999999\n", L"number too large"},
      {L"id beyond 32 bits", created + L"perform 4294967296 a.wav\n", L"number too large"},
      {L"operation name unknown", created + L"perform frobnicate a.wav\n",
       L"unknown operation: frobnicate (the operations: add, checkin,"},
      {L"effect without id", created + L"effect\n", L"usage: effect"},
      {L"hook flag not 0 or 1", created + L"pre-modify 2 --proceed 2 a.wav\n", L"usage: pre-modify"},
      {L"time limit without value", created + L"status --time-limit\n", L"--time-limit <ms>"},
      {L"changed filter not a number", created + L"changed --filter x\n", L"not a number: x"},
      {L"pref-int beyond int", L"pref-int \"Version 1\\UseWaveViewer\" 2147483648\n", L"number too large"},
      {L"answer of unknown kind", L"answer popup 1\n", L"unknown answer kind"},
      {L"msgbox answer not a number", L"answer msgbox yes\n", L"not a number: yes"},
      {L"set without value", L"set NAME\n", L"usage: set"},
      {L"control id beyond 16 bits", L"dialog-press 70000\n", L"number too large"},
      {L"follow without control", L"dialog-follow\n", L"usage: dialog-follow"},
      {L"wait-file that never comes", L"wait-file /no/such/file 1\n", L"within 1 ms"},
      {L"show-file missing", L"show-file /no/such/file\n", L"cannot read"},
      {L"expect what was not printed", L"echo hello\nexpect goodbye\n", L"expected a line with: goodbye"},
      {L"expect-not what was printed", L"echo hello\nexpect-not hell\n", L"expected no line with: hell"},
      {L"cd into nothing", L"cd /no/such/folder\n", L"cannot change"},
  };
  for (const auto& c : cases) {
    const ScriptRun run = RunLines(c.script);
    EXPECT_FALSE(run.ok) << c.name;
    // Has to be an ASSERT, since front() on an empty vector is undefined. It also ends the loop,
    // so the cases after a failing one are not run.
    ASSERT_FALSE(run.errors.empty()) << c.name;
    // Only the first error is compared, so errors that follow from it do not matter.
    EXPECT_NE(run.errors.front().find(c.error), std::wstring::npos) << c.name << ": " << run.errors.front();
  }
}

TEST(HostSimScript, ExpectLooksAtTheLastCommandOnly) {
  // An expect line does not count as a command itself: the third one still looks at the output of
  // echo hello.
  EXPECT_TRUE(RunLines(L"echo hello\nexpect hello\nexpect-not bye\nexpect hello\n").ok);
  // The second echo replaces what expect looks at, so the earlier hello is no longer found.
  EXPECT_FALSE(RunLines(L"echo hello\necho world\nexpect hello\n").ok);
}

TEST(HostSimScript, SecondInitIsRefusedUntilTerminate) {
  // No client program: the start fails at once, which is all this needs.
  const std::wstring start = Loaded() + L"create\npref \"Version 1\\TrcPath\" /no/such/trc\n";
  // The run counts as good although the client cannot be started: that failure is not a mistake in
  // the script.
  EXPECT_TRUE(RunLines(start + L"init\nterminate\ninit\nterminate\ndestroy\n").ok);
  const ScriptRun twice = RunLines(start + L"init\ninit\nterminate\ndestroy\n");
  // Exactly one error: the second init is refused, while the first init and the terminate and
  // destroy lines add none.
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_NE(twice.errors.front().find(L"initialised already"), std::wstring::npos);
}

TEST(HostSimScript, ScriptBytesMustBeUtf8Text) {
  struct BytesCase {
    // Holds its own length, which the case with the NUL needs: its 11 bytes are passed with an
    // explicit count, because the literal alone would stop at the NUL.
    std::string bytes;
    bool ok;
    const wchar_t* reason;
  };
  const BytesCase cases[] = {
      {"echo K\xC5\x8D"
       "be\n",
       true, L""},
      {"echo \xF0\x9F\x8E\xB5\n", true, L""},
      {std::string("echo a\nb\0c\n", 11), false, L"line 2 holds a NUL"},
      {"echo \xFF\xFE\n", false, L"line 1 is not valid UTF-8"},
      {"echo\n\xC0\xAF\n", false, L"line 2"},                 // an overlong slash
      {"echo \xED\xA0\x80\n", false, L"not valid UTF-8"},     // a lone surrogate
      {"echo \xF4\x90\x80\x80\n", false, L"not valid UTF-8"}, // beyond U+10FFFF
      {"echo \xE2\x82", false, L"not valid UTF-8"},           // cut short at the end
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a reason left by the case before cannot satisfy the check.
    std::wstring reason;
    EXPECT_EQ(hostsim::CheckScriptBytes(c.bytes, reason), c.ok) << c.bytes;
    EXPECT_NE(reason.find(c.reason), std::wstring::npos) << c.bytes << ": " << reason;
  }
}

} // namespace
