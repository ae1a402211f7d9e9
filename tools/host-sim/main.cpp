// host-sim: runs a script against a source-control plug-in library, printing every host-visible effect.
#include "HostOs.h"
#include "Script.h"
#include "Utf8.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  hostsim::UseBinaryStdio();
  // Without an argument the script comes from standard input, just as with `-`.
  const std::string first = argc > 1 ? argv[1] : "-";
  if (first == "--help" || first == "-h" || first == "help") {
    hostsim::WriteOut(hostsim::ToUtf8(hostsim::HelpText()));
    return 0;
  }
  if (argc > 2) {
    hostsim::WriteOut("error: one script file at most; host-sim --help lists the commands\n");
    return 2;
  }
  std::string bytes;
  if (first != "-") {
    if (!hostsim::ReadWholeFile(hostsim::FromUtf8(first), bytes)) {
      hostsim::WriteOut("error: cannot read the script " + first + "\n");
      return 2;
    }
  } else {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  std::wstring reason;
  // The check sees the raw bytes before they are converted, so a script that fails it ends with 2
  // before any command runs.
  if (!hostsim::CheckScriptBytes(bytes, reason)) {
    hostsim::WriteOut("error: the script is not UTF-8 text: " + hostsim::ToUtf8(reason) + "\n");
    return 2;
  }
  hostsim::ScriptContext context;
  // Exit code 1 is kept for a script that ran and failed; 2 means that it never started.
  return hostsim::RunScript(context, hostsim::FromUtf8(bytes)) ? 0 : 1;
}
