// The comparison tools' command lines.
#include "plugin/DiffCommandLines.h"

#include "commands/LetterCase.h"

namespace {

// Builds the command lines for the compare tool and WaveViewer and chooses between the two. Each
// path and title passes through InQuotes, so a space inside it does not split the argument.
std::wstring InQuotes(std::wstring_view value) {
  std::wstring text = L"\"";
  text.append(value);
  text += L'"';
  return text;
}

} // namespace

bool UsesWaveViewer(bool useWaveViewer, std::wstring_view workspaceFile, PathStyle style) {
  return useWaveViewer && EqualInLetterCase(FindExtension(workspaceFile, style), L".wav");
}

std::wstring CompareToolCommandLine(std::wstring_view tool, std::wstring_view revisionFile,
                                    std::wstring_view workspaceFile, PathStyle style) {
  const std::wstring sourceTitle = PathFileName(workspaceFile, style);
  // The suffix tells the two sides apart, since both titles come from the workspace file's name:
  // for a.wav they read "a.wav" and "a.wav (workspace)".
  const std::wstring destinationTitle = sourceTitle + L" (workspace)";
  return InQuotes(tool) + L" -s=" + InQuotes(revisionFile) + L" -d=" + InQuotes(workspaceFile) + L" -sn=" +
         InQuotes(sourceTitle) + L" -dn=" + InQuotes(destinationTitle);
}

std::wstring WaveViewerProgram(std::wstring_view executablePath, PathStyle style) {
  // No separator is added here, so the folder text has to end with its own.
  return PathLocation(executablePath, style) + L"WaveViewer.exe";
}

std::wstring WaveViewerCommandLine(std::wstring_view program, std::wstring_view revisionFile,
                                   std::wstring_view workspaceFile) {
  return InQuotes(program) + L" -noakd -diff " + InQuotes(revisionFile) + L" " + InQuotes(workspaceFile);
}
