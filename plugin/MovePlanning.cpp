// Destination planning for a move into one folder, as a pure function over the names.
#include "plugin/MovePlanning.h"

#include <set>

#include "commands/LetterCase.h"

namespace {

// Only the file's own name and extension survive; its old drive and folder are dropped. The
// target's name part is not used, so the folder must have been split with its final separator in
// place.
std::wstring Destination(const PathParts& folder, const std::wstring& file, PathStyle style) {
  const PathParts parts = SplitPath(file, style);
  return folder.drive + folder.directory + parts.name + parts.extension;
}

Outcome CheckDestinationLength(const std::wstring& destination) {
  if (destination.size() <= MaxPathLength) {
    return Outcome::Success();
  }
  return Outcome::Failure(L"Error: The destination path is longer than " + std::to_wstring(MaxPathLength) +
                          L" characters (" + destination + L").");
}

} // namespace

Outcome CheckDestinationLengths(const std::vector<std::wstring>& destinations) {
  for (const std::wstring& destination : destinations) {
    if (Outcome fits = CheckDestinationLength(destination); !fits.ok) {
      return fits;
    }
  }
  return Outcome::Success();
}

Outcome PlanDestinations(const std::vector<std::wstring>& files, const std::wstring& folder,
                         const std::function<bool(const std::wstring&)>& exists,
                         std::vector<std::wstring>& destinations, PathStyle style) {
  const PathParts target = SplitPath(WithFinalSeparator(folder, style), style);
  std::vector<std::wstring> planned;
  std::set<std::wstring> taken;
  for (const std::wstring& file : files) {
    std::wstring destination = Destination(target, file, style);
    if (Outcome fits = CheckDestinationLength(destination); !fits.ok) {
      return fits;
    }
    if (exists(destination)) {
      return Outcome::Failure(L"Error: The following file already exist in the destination directory: " +
                              destination);
    }
    if (!taken.insert(FoldedLetterCase(destination)).second) {
      return Outcome::Failure(
          L"Error: Multiple files with the same name can't be moved at the same destination (" + destination +
          L").");
    }
    planned.push_back(std::move(destination));
  }
  destinations = std::move(planned);
  return Outcome::Success();
}
