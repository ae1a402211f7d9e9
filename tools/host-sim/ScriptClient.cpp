// The client command: one command of the simulated client run in a workspace, as a teammate at another
// machine would run it between the host's requests. Only the host-sim program has it; the in-process
// library that tests link does not depend on the simulated client.
#include "Output.h"
#include "Script.h"
#include "ShellCommands.h"
#include "Utf8.h"

namespace hostsim {

namespace {

// The script's quoting has been taken off the arguments; the client's own puts it back: a value with
// blanks or quotes in double quotes (for an option, its value after the equals sign), "" for a quote.
std::wstring ClientArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    return argument;
  }
  const std::size_t equals = argument.find(L'=');
  const std::size_t start =
      !argument.empty() && argument[0] == L'-' && equals != std::wstring::npos ? equals + 1 : 0;
  std::wstring quoted = argument.substr(0, start) + L"\"";
  for (std::size_t i = start; i < argument.size(); ++i) {
    quoted += argument[i] == L'"' ? std::wstring(L"\"\"") : std::wstring(1, argument[i]);
  }
  return quoted + L"\"";
}

void Client(ScriptContext& context, const Arguments& arguments) {
  const wchar_t* usage = L"usage: client [--expect <code>] <workspace folder> <command line>...";
  unsigned long long expected = 0;
  std::size_t first = 0;
  if (!arguments.empty() && arguments[0] == L"--expect") {
    if (arguments.size() < 2 || !ParseNumber(context, arguments[1], expected, 0x7FFFFFFF)) {
      context.Error(usage);
      return;
    }
    first = 2;
  }
  if (arguments.size() < first + 2) {
    context.Error(usage);
    return;
  }
  std::wstring line;
  for (std::size_t i = first + 1; i < arguments.size(); ++i) {
    line += (line.empty() ? L"" : L" ") + ClientArgument(arguments[i]);
  }
  trcsim::Context client;
  client.cwd = ToUtf8(arguments[first]);
  trcsim::CollectingSink sink;
  const trcsim::Answer answer = trcsim::RunCommandLine(client, ToUtf8(line), sink);
  for (const std::string& output : sink.lines()) {
    context.PrintLines(L"client", FromUtf8(output));
  }
  context.Detail(L"result", L"client " + std::to_wstring(answer.code));
  if (static_cast<unsigned long long>(answer.code) != expected) {
    context.Error(L"the client answered " + std::to_wstring(answer.code) + L", not " +
                  std::to_wstring(expected));
  }
}

const CommandRegistrar registrars[] = {
    {L"client",
     L"[--expect <code>] <workspace folder> <command line>... - run one command of the simulated client in a "
     L"workspace (another user's, say); an error unless it answers the code (default 0)",
     Client},
};

} // namespace

} // namespace hostsim
