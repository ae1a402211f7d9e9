// demo-mergetool: stands in for the merge tool in the demo. The plug-in starts it and does not wait, so
// it adds how it was started to the file that DEMO_MERGETOOL_LOG names, one "arg: " line per argument,
// and ends at once. The file is replaced whole, so that a reader never sees half of it. A file that the
// plug-in fetched into the temporary folder has a new name each time: it is written as the folder's.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

// A folder's path as text to compare: without its final separator, in lower case (the Windows build's
// folders are named without regard to case; the temporary folder's name is ASCII).
std::string Folder(const std::filesystem::path& folder) {
  std::string text = folder.string();
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) {
    text.pop_back();
  }
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// The argument as the log keeps it: "<a file in the temporary folder>" for such a file (after an
// option's "=").
std::string Recorded(const std::string& argument) {
  const auto equals = argument.find('=');
  const std::string value = equals == std::string::npos ? argument : argument.substr(equals + 1);
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error || value.empty() || Folder(std::filesystem::path(value).parent_path()) != Folder(temporary)) {
    return argument;
  }
  return argument.substr(0, equals == std::string::npos ? 0 : equals + 1) +
         "<a file in the temporary folder>";
}

} // namespace

int main(int argc, char** argv) {
  const char* log = std::getenv("DEMO_MERGETOOL_LOG");
  if (log == nullptr || *log == '\0') {
    return 0;
  }
  std::string text;
  if (std::ifstream before(log, std::ios::binary); before) {
    text.assign(std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>());
  }
  for (int i = 0; i < argc; ++i) {
    text += "arg: " + Recorded(argv[i]) + "\n";
  }
  const std::string part = std::string(log) + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(part, log, error);
  return error ? 1 : 0;
}
