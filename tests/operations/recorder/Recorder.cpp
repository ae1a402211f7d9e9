// A program that stands in for the comparison tools in tests: it appends one record of how it was
// started to the file named by TRELLIC_RECORDER_LOG and ends at once.
//
// Record: one "arg: <argument>" line per argument, a "line: <command line>" line where the system
// hands over the raw command line, and "end".
#include "RecorderOs.h"

int main(int argc, char** argv) {
  const std::string log = recorder::EnvironmentValue("TRELLIC_RECORDER_LOG");
  if (log.empty()) {
    return 0;
  }
  std::string record;
  for (const std::string& argument : recorder::Arguments(argc, argv)) {
    record += "arg: " + argument + "\n";
  }
  const std::string raw = recorder::RawCommandLine();
  if (!raw.empty()) {
    record += "line: " + raw + "\n";
  }
  record += "end\n";
  return recorder::AppendToFile(log, record) ? 0 : 1;
}
