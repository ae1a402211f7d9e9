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
  std::string bytes;
  if (argc > 1 && std::string(argv[1]) != "-") {
    if (!hostsim::ReadWholeFile(hostsim::FromUtf8(argv[1]), bytes)) {
      std::fprintf(stderr, "host-sim: cannot read the script %s\n", argv[1]);
      return 2;
    }
  } else {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  hostsim::ScriptContext context;
  return hostsim::RunScript(context, hostsim::FromUtf8(bytes)) ? 0 : 1;
}
