// How a script line becomes arguments, and how printed texts become output lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Script.h"

namespace {

using hostsim::Arguments;

struct SplitCase {
  const wchar_t* name;
  const wchar_t* line;
  // The expected result with the command word as its first element.
  Arguments arguments;
};

TEST(HostSimScript, VariableValuesStayOneArgumentWithTheirBlanksAndQuotes) {
  hostsim::ScriptContext context;
  // Would fall into several arguments if values were put in before the line is split.
  context.variables[L"COMMENT"] = L"Fix \"door\" event";
  context.variables[L"EMPTY"] = L"";
  // The value is itself written like a reference. It has to come out as the text ${COMMENT}, so
  // replaced text must not be scanned a second time.
  context.variables[L"INNER"] = L"${COMMENT}";
  context.variables[L"DIR"] = L"/work/my project";
  // CR and LF are not set above and still give line breaks, while a name known nowhere gives
  // nothing.
  const SplitCase cases[] = {
      {L"value with blanks and quotes", L"say ${COMMENT}", {L"say", L"Fix \"door\" event"}},
      {L"inside quotes", L"say \"<${COMMENT}>\"", {L"say", L"<Fix \"door\" event>"}},
      {L"joined with the text around it",
       L"say ${DIR}/a.wav next",
       {L"say", L"/work/my project/a.wav", L"next"}},
      {L"empty value is an empty argument", L"pref key ${EMPTY}", {L"pref", L"key", L""}},
      {L"a value is not expanded again", L"say ${INNER}", {L"say", L"${COMMENT}"}},
      {L"line breaks from the script", L"say \"a${CR}${LF}b\"", {L"say", L"a\r\nb"}},
      {L"an unknown name is empty", L"say x${NO_SUCH_NAME_ANYWHERE}y", {L"say", L"xy"}},
      {L"no closing brace stays text", L"say ${OPEN", {L"say", L"${OPEN"}},
      {L"doubled quote in quotes", L"say \"a\"\"b\" c", {L"say", L"a\"b", L"c"}},
  };
  for (const auto& c : cases) {
    Arguments arguments;
    EXPECT_TRUE(hostsim::SplitScriptLine(context, c.line, arguments)) << c.name;
    EXPECT_EQ(arguments, c.arguments) << c.name;
  }
}

TEST(HostSimScript, EveryLineOfATextOfSeveralLinesHasThePrefix) {
  hostsim::ScriptContext context;
  context.echoToStdout = false;
  // CR and LF together count as one break, so no empty line appears between first and second. An
  // echo without arguments still prints its bare prefix.
  ASSERT_TRUE(hostsim::RunScript(context, L"set T \"first${CR}${LF}second${LF}third\"\necho ${T}\necho\n"));
  const std::vector<std::wstring> expected = {L"echo: first", L"echo: second", L"echo: third", L"echo: "};
  EXPECT_EQ(context.output, expected);
}

TEST(HostSimScript, ShownPathsReplaceOnlyWholeFolders) {
  struct PathCase {
    const wchar_t* printed;
    const wchar_t* shown;
  };
  // /p/ws/Adventure is shown without its folder, /p/ws as "[ws]"; both rules in the longest-first order.
  const PathCase cases[] = {
      {L"/p/ws/Adventure/Events/a.wwu", L"Events/a.wwu"},
      {L"moved /p/ws/Adventure/a.wav to /p/ws/Adventure/b.wav", L"moved a.wav to b.wav"},
      {L"Project = \"/p/ws/Adventure\"", L"Project = \"[ws]/Adventure\""},
      {L"Workspace = \"/p/ws\"", L"Workspace = \"[ws]\""},
      {L"/p/ws/other/x.wav", L"[ws]/other/x.wav"},
      {L"/p/wsx/x.wav and /p/ws2", L"/p/wsx/x.wav and /p/ws2"},
  };
  for (const auto& c : cases) {
    hostsim::ScriptContext context;
    context.echoToStdout = false;
    context.variables[L"/"] = L"/";
    // The rules are given shorter folder first, yet the longer one has to win:
    // /p/ws/Adventure/Events/a.wwu becomes Events/a.wwu and not [ws]/Adventure/Events/a.wwu.
    // Without a second argument the folder is dropped together with its separator. A path that
    // ends at Adventure has no such separator, so only the /p/ws rule applies and gives
    // [ws]/Adventure.
    ASSERT_TRUE(hostsim::RunScript(context, L"show-paths /p/ws \"[ws]/\"\nshow-paths /p/ws/Adventure\n"));
    // Printed directly, so the quotes and blanks of the text are not touched by the splitting of
    // script lines.
    context.Print(L"echo", c.printed);
    EXPECT_EQ(context.output.back(), std::wstring(L"echo: ") + c.shown) << c.printed;
  }
}

} // namespace
