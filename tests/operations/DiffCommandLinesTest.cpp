// The command lines of the comparison tools, byte for byte, and which tool a file goes to.
#include <gtest/gtest.h>

#include "plugin/DiffCommandLines.h"
#include "plugin/ErrorText.h"

namespace {

// Both titles come from the workspace file, as the temporary name would tell the user nothing. The
// path style is an argument, so the rules of both systems are checked on either one.
TEST(DiffCommandLines, MergeToolGetsBothFilesAndTheirTitles) {
  EXPECT_EQ(
      CompareToolCommandLine(L"mergetool", L"C:\\T\\diff1.tmp", L"C:\\WS\\Audio\\a b.wav", WindowsPathStyle),
      L"\"mergetool\" -s=\"C:\\T\\diff1.tmp\" -d=\"C:\\WS\\Audio\\a b.wav\" -sn=\"a b.wav\" "
      L"-dn=\"a b.wav (workspace)\"");
  EXPECT_EQ(CompareToolCommandLine(L"C:\\Tools\\merge.exe", L"C:\\T\\diff2.tmp", L"C:\\WS\\x.wwu",
                                   WindowsPathStyle),
            L"\"C:\\Tools\\merge.exe\" -s=\"C:\\T\\diff2.tmp\" -d=\"C:\\WS\\x.wwu\" -sn=\"x.wwu\" "
            L"-dn=\"x.wwu (workspace)\"");
  EXPECT_EQ(CompareToolCommandLine(L"/opt/merge", L"/tmp/diffA", L"/ws/Audio/a b.wav", PosixPathStyle),
            L"\"/opt/merge\" -s=\"/tmp/diffA\" -d=\"/ws/Audio/a b.wav\" -sn=\"a b.wav\" -dn=\"a b.wav "
            L"(workspace)\"");
}

TEST(DiffCommandLines, WaveViewerBesideTheHostsExecutable) {
  // The last part of the host's path is replaced and its folder kept. The name stays
  // WaveViewer.exe with the POSIX style too.
  const std::wstring program = WaveViewerProgram(L"C:\\Program Files\\Host\\Host.exe", WindowsPathStyle);
  EXPECT_EQ(program, L"C:\\Program Files\\Host\\WaveViewer.exe");
  EXPECT_EQ(WaveViewerCommandLine(program, L"C:\\T\\diff1.tmp", L"C:\\WS\\Audio\\a.wav"),
            L"\"C:\\Program Files\\Host\\WaveViewer.exe\" -noakd -diff \"C:\\T\\diff1.tmp\" "
            L"\"C:\\WS\\Audio\\a.wav\"");
  EXPECT_EQ(WaveViewerProgram(L"/opt/host/bin/host", PosixPathStyle), L"/opt/host/bin/WaveViewer.exe");
}

TEST(DiffCommandLines, OnlyWaveFilesGoToWaveViewerAndOnlyWhenAsked) {
  // Only the extension of the last path part counts, in any letter case. So a.wav.bak is a .bak
  // file, x.wav\noext has its .wav in a folder name, and "a.wav x" has the extension ".wav x".
  const struct {
    bool setting;
    const wchar_t* file;
    bool waveViewer;
  } cases[] = {
      {true, L"C:\\WS\\Audio\\a.wav", true},   {true, L"C:\\WS\\Audio\\A.WAV", true},
      {false, L"C:\\WS\\Audio\\a.wav", false}, {true, L"C:\\WS\\Audio\\a.wwu", false},
      {true, L"C:\\WS\\a.wav.bak", false},     {true, L"C:\\WS\\x.wav\\noext", false},
      {true, L"C:\\WS\\a.wav x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsesWaveViewer(c.setting, c.file, WindowsPathStyle), c.waveViewer) << c.file;
  }
}

TEST(ErrorText, CodeAndTheSystemsMessageAsGiven) {
  // The line break that ends the system's message stays inside the quotes; nothing is trimmed.
  EXPECT_EQ(ErrorCodeText(183, L"Cannot create a file when that file already exists.\r\n"),
            L"Error 183: 'Cannot create a file when that file already exists.\r\n'");
  EXPECT_EQ(ErrorCodeText(17, L"File exists"), L"Error 17: 'File exists'");
  // Code 0 gives 'Unknown' although a message is passed along with it.
  EXPECT_EQ(ErrorCodeText(0, L"The operation completed successfully.\r\n"), L"Error 0: 'Unknown'");
  EXPECT_EQ(ErrorCodeText(12345, L""), L"Error 12345: 'Unknown'");
}

} // namespace
