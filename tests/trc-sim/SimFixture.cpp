/*
 * Builds a throwaway repository with two workspaces for a test and runs commands against it inside
 * the test's own process, through RunCommandLine and RunSetup. A SimWorld makes its folder,
 * repository and workspaces when constructed and deletes the folder when destroyed. In between, a
 * test writes files with WriteText or Commit, acts on them with Run and reads the outcome back
 * from CodesOf. Paths travel as UTF-8 strings and become file system paths just before a disk
 * call.
 */
#include "SimFixture.h"

#include "BuildPaths.h"
#include "Output.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <system_error>

namespace simtest {
namespace fs = std::filesystem;

constexpr std::string_view Separator = "#~#~#";

std::string SimProgram() {
  return trcsim::Utf8FromWide(buildpaths::TrcSimPath());
}

std::string NewTempFolder() {
  static std::atomic<int> counter{0};
  std::random_device device;
  // The random part keeps test programs that run side by side apart, and the counter keeps calls
  // within one program distinct: names end in something like 4711-1, then 90210-2.
  const std::string name =
      "trc sim \xC3\xA9 " + std::to_string(device() % 1000000) + "-" + std::to_string(++counter);
  const std::string folder = Join(trcsim::Utf8FromWide(buildpaths::TempRoot()), name);
  std::error_code code;
  fs::create_directories(trcsim::PathFromUtf8(folder), code);
  return folder;
}

std::string Join(const std::string& folder, std::string_view relative) {
  std::string path = folder;
  // An empty `relative` names the folder itself, so no separator is left at its end.
  if (relative.empty())
    return path;
  path += trcsim::NativeSeparator;
  for (const char c : relative)
    path += c == '/' ? trcsim::NativeSeparator : c;
  return path;
}

void WriteText(const std::string& path, std::string_view content) {
  std::error_code code;
  fs::create_directories(trcsim::PathFromUtf8(path).parent_path(), code);
  // ASSERT_TRUE returns from this function only; the caller carries on after the failure is
  // recorded.
  ASSERT_TRUE(trcsim::WriteFileBytes(trcsim::PathFromUtf8(path), content)) << path;
}

std::string ReadText(const std::string& path) {
  std::string bytes;
  trcsim::ReadFileBytes(trcsim::PathFromUtf8(path), bytes);
  return bytes;
}

bool Exists(const std::string& path) {
  std::error_code code;
  return fs::exists(trcsim::PathFromUtf8(path), code);
}

std::string Quote(std::string_view value) {
  std::string quoted = "\"";
  for (const char c : value) {
    quoted += c;
    if (c == '"')
      quoted += '"';
  }
  return quoted + "\"";
}

SimWorld::SimWorld() : folder(NewTempFolder()) {
  repository = Join(folder, "repo");
  ws1 = Join(folder, "ws one");
  ws2 = Join(folder, "ws two");
  // The repository comes first because both workspaces are created from it.
  EXPECT_EQ(Setup({"repository", "create", repository, "--lockable=*.wav;*.wwu"}).code, 0);
  EXPECT_EQ(Setup({"workspace", "create", ws1, repository, "--user=alice"}).code, 0);
  EXPECT_EQ(Setup({"workspace", "create", ws2, repository, "--user=bob"}).code, 0);
}

SimWorld::~SimWorld() {
  std::error_code code;
  // The error_code form does not throw, which matters inside a destructor.
  fs::remove_all(trcsim::PathFromUtf8(folder), code);
}

Reply SimWorld::Run(const std::string& workspace, const std::string& line) const {
  trcsim::Context context;
  context.cwd = workspace;
  trcsim::CollectingSink sink;
  Reply reply;
  reply.code = trcsim::RunCommandLine(context, line, sink).code;
  reply.lines = sink.lines();
  return reply;
}

Reply SimWorld::Setup(const std::vector<std::string>& arguments) const {
  // Arguments arrive already split, so paths with blanks need no Quote here, unlike in Run.
  trcsim::Context context;
  context.cwd = folder;
  trcsim::CollectingSink sink;
  Reply reply;
  reply.code = trcsim::RunSetup(context, arguments, sink);
  reply.lines = sink.lines();
  return reply;
}

std::string SimWorld::CodesOf(const std::string& workspace, std::string_view relative) const {
  const std::string path = Join(workspace, relative);
  const Reply reply =
      Run(workspace, "status --noheader --machinereadable --controlledchanged --changed --private "
                     "--ignored --hiddenchanged --dirwithchanges --cloaked --fieldseparator=" +
                         Quote(Separator) + " " + Quote(workspace));
  EXPECT_EQ(reply.code, 0);
  for (const auto& line : reply.lines) {
    std::vector<std::string_view> fields;
    std::string_view rest = line;
    for (auto at = rest.find(Separator); at != std::string_view::npos; at = rest.find(Separator)) {
      fields.push_back(rest.substr(0, at));
      rest.remove_prefix(at + Separator.size());
    }
    // The piece after the last separator counts as a field even when it is empty, as in a line
    // that ends with the separator.
    fields.push_back(rest);
    if (fields.size() != 4)
      continue;
    // A moved file's line has its new path in the fourth field, so both path fields are compared.
    if (fields[1] == path || fields[3] == path)
      return std::string(fields[0]);
  }
  return std::string();
}

void SimWorld::Commit(const std::string& workspace, std::string_view relative,
                      std::string_view content) const {
  const std::string path = Join(workspace, relative);
  WriteText(path, content);
  EXPECT_EQ(Run(workspace, "checkin --all --private " + Quote(path) + " -c=\"setup\"").code, 0);
}

} // namespace simtest
