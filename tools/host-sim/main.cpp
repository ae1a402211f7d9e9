// host-sim: runs a script against a source-control plug-in library, printing every host-visible effect.
#include "HostOs.h"
#include "Script.h"
#include "Utf8.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void NotUtf8(const std::wstring& reason) {
  hostsim::WriteOut("error: the script is not UTF-8 text: " + hostsim::ToUtf8(reason) + "\n");
}

// From standard input each line runs as it arrives, so that someone typing at a terminal sees what each
// command did at once; a line that is not UTF-8 text stops the script there.
int RunStandardInput() {
  hostsim::ScriptContext context;
  std::string line;
  std::size_t number = 0;
  while (std::getline(std::cin, line)) {
    std::wstring reason;
    if (!hostsim::CheckScriptBytes(line, reason, ++number)) {
      NotUtf8(reason);
      return 2;
    }
    (void)hostsim::RunScript(context, hostsim::FromUtf8(line));
  }
  return context.failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
  hostsim::UseBinaryStdio();
  const std::string first = argc > 1 ? argv[1] : "-";
  if (first == "--help" || first == "-h" || first == "help") {
    hostsim::WriteOut(hostsim::ToUtf8(hostsim::HelpText()));
    return 0;
  }
  if (argc > 2) {
    hostsim::WriteOut("error: one script file at most; host-sim --help lists the commands\n");
    return 2;
  }
  if (first == "-") {
    return RunStandardInput();
  }
  std::string bytes;
  if (!hostsim::ReadWholeFile(hostsim::FromUtf8(first), bytes)) {
    hostsim::WriteOut("error: cannot read the script " + first + "\n");
    return 2;
  }
  std::wstring reason;
  if (!hostsim::CheckScriptBytes(bytes, reason)) {
    NotUtf8(reason);
    return 2;
  }
  hostsim::ScriptContext context;
  return hostsim::RunScript(context, hostsim::FromUtf8(bytes)) ? 0 : 1;
}
