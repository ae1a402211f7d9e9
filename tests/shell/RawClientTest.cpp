// The session against a client that is not the simulator: raw-client takes its arguments exactly as
// the system splits them.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "BuildPaths.h"
#include "SessionFixture.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

// Tests write a script for raw-client, start it through the session and compare the transcript
// with the arguments and commands they expect.
class RawClient : public SessionTest {
protected:
  void SetUp() override {
    // The base goes first: it makes root, on which both paths are built.
    SessionTest::SetUp();
    script = root / "script.txt";
    rawTranscript = root / "raw-transcript.txt";
    SetVariable(L"RAWCLIENT_SCRIPT", script.wstring());
    SetVariable(L"RAWCLIENT_TRANSCRIPT", rawTranscript.wstring());
  }
  // The client is stopped before the base puts the environment variables back.
  void TearDown() override {
    (void)session.Stop();
    SessionTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before a client starts.
  void Play(std::string_view text) const { std::ofstream(script, std::ios::binary) << text; }
  [[nodiscard]] std::vector<std::string> RawTranscript() const {
    std::vector<std::string> lines;
    std::ifstream file(rawTranscript, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  fs::path script;
  fs::path rawTranscript;
  ShellSession session{Fast()};
};

TEST_F(RawClient, GetsTheStartArgumentsAsTheSystemSplitsThem) {
  struct Case {
    const char* name;
    bool programWithBlanks;
    std::wstring extraArguments;
    std::vector<std::string> extraSeen;
  };
  const Case cases[] = {
      {"plain", false, L"", {}},
      {"program path with blanks, extra arguments",
       true,
       L"--log \"a b\" c",
       {"arg: --log", "arg: a b", "arg: c"}},
  };
  Play("client\nanswer \"caf\\xC3\\xA9\\r\\nCommandResult 0\\r\\n\"\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go before each case, as each expects a transcript that begins with "start 1" and
    // holds its own lines alone.
    fs::remove(rawTranscript);
    fs::remove(fs::path(script) += ".starts");
    fs::path program(buildpaths::RawClientPath());
    if (c.programWithBlanks) {
      const fs::path copy = root / "program files" / ("raw client" + program.extension().string());
      fs::create_directories(copy.parent_path());
      fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
      program = copy;
    }
    StartFailure failure;
    ASSERT_TRUE(StartClient(session, failure, program.wstring(), c.extraArguments)) << Shown(failure.detail);
    const Exchange exchange = RunCommand(session, L"status");
    ASSERT_TRUE(exchange.read.ok) << Shown(exchange.read.Text());
    EXPECT_EQ(exchange.lines, std::vector<std::wstring>{L"caf\u00E9"});
    EXPECT_EQ(CommFilesLeft(), 0u);
    ASSERT_TRUE(session.Stop().ok);

    const std::vector<std::string> lines = RawTranscript();
    // Five lines come in both cases: the start, three arguments and the command. The second case
    // adds three, which makes 8 lines, with the extras at 4 to 6 and the command at 7.
    ASSERT_EQ(lines.size(), 5 + c.extraSeen.size());
    EXPECT_EQ(lines[0], "start 1");
    EXPECT_EQ(lines[1], "arg: shell");
    EXPECT_EQ(lines[2], "arg: --encoding=UTF-8");
    // Only the beginning of the path is compared, since the test does not know the rest of the
    // file's name.
    const std::string commPrefix =
        "arg: --commfile=" + platform::ToUtf8((temporaryDirectory / "scm").wstring());
    EXPECT_EQ(lines[3].rfind(commPrefix, 0), 0u) << lines[3];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 1), c.extraSeen);
    EXPECT_EQ(lines.back(), "command: status");
  }
}

} // namespace
