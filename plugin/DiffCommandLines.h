// The command lines that start the comparison tools of a diff, as pure text functions.
#pragma once

#include <string>
#include <string_view>

#include "plugin/PathParts.h"

// The merge tool used when the setting is empty, found through the system's search path.
inline constexpr std::wstring_view DefaultMergeTool = L"mergetool";

// True when the setting asks for WaveViewer and the file's extension is ".wav" in any letter case.
[[nodiscard]] bool UsesWaveViewer(bool useWaveViewer, std::wstring_view workspaceFile,
                                  PathStyle style = NativePathStyle);

// The quoted tool, -s= the revision, -d= the workspace file, -sn= the file's name and -dn= the name
// followed by " (workspace)", each value in double quotes as given.
[[nodiscard]] std::wstring CompareToolCommandLine(std::wstring_view tool, std::wstring_view revisionFile,
                                                  std::wstring_view workspaceFile,
                                                  PathStyle style = NativePathStyle);

// "WaveViewer.exe" in the folder of the host's executable.
[[nodiscard]] std::wstring WaveViewerProgram(std::wstring_view executablePath,
                                             PathStyle style = NativePathStyle);

// The quoted program, " -noakd -diff", then the quoted revision and the quoted workspace file.
[[nodiscard]] std::wstring WaveViewerCommandLine(std::wstring_view program, std::wstring_view revisionFile,
                                                 std::wstring_view workspaceFile);
