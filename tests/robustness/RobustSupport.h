// What every robustness test checks after the plug-in met something it should survive: each line the
// client received is one whole command of its own, and a tally of the bad inputs tried and handled.
#pragma once

#include <string>
#include <vector>

#include "OperationsWorld.h"

namespace robust {

using Lines = std::vector<std::wstring>;

// Empty when every received line splits by the client's quoting into a known command word and its
// arguments, and every argument that mentions `marker` is one of `wholeValues` (or an option set to
// one): each name travelled whole and nothing rode in behind it. Otherwise what is wrong, shortened.
[[nodiscard]] std::wstring OneCommandPerLine(const Lines& transcript, const std::wstring& marker,
                                             const Lines& wholeValues);

// A world whose merge tool is the recorder that stands in for the compare tools, with the WaveViewer
// setting as given.
[[nodiscard]] opstest::WorldOptions WithRecorderAsMergeTool(bool waveViewer = false);

// Counts the bad inputs tried and handled; the run ends with one summary line.
void CountBadInput(bool handled);

} // namespace robust
