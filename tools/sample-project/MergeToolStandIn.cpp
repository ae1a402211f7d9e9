// demo-mergetool: stands in for the merge tool in the demo. The plug-in starts it and does not wait, so
// it writes how it was started into the file that DEMO_MERGETOOL_LOG names (one "arg: " line per
// argument, then "end") and ends at once.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
  const char* log = std::getenv("DEMO_MERGETOOL_LOG");
  if (log == nullptr || *log == '\0') {
    return 0;
  }
  std::ofstream out(log, std::ios::binary | std::ios::app);
  for (int i = 0; i < argc; ++i) {
    out << "arg: " << argv[i] << "\n";
  }
  out << "end\n";
  return out ? 0 : 1;
}
