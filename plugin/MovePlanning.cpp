// Destination planning for a move into one folder, as a pure function over the names.
#include "plugin/MovePlanning.h"

#include <set>

#include "commands/StatusParsing.h"

namespace {

std::wstring Destination(const PathParts& folder, const std::wstring& file, PathStyle style) {
  const PathParts parts = SplitPath(file, style);
  return folder.drive + folder.directory + parts.name + parts.extension;
}

MovePlan Refused(std::wstring line) {
  return MovePlan{false, {}, std::move(line)};
}

} // namespace

std::wstring DestinationLengthRefusal(const std::wstring& destination) {
  if (destination.size() <= MaxPathLength) {
    return {};
  }
  return L"Error: The destination path is longer than 259 characters (" + destination + L").";
}

std::wstring DestinationLengthRefusal(const std::vector<std::wstring>& destinations) {
  for (const std::wstring& destination : destinations) {
    if (std::wstring line = DestinationLengthRefusal(destination); !line.empty()) {
      return line;
    }
  }
  return {};
}

MovePlan PlanDestinations(const std::vector<std::wstring>& files, const std::wstring& folder,
                          const std::function<bool(const std::wstring&)>& exists, PathStyle style) {
  const PathParts target = SplitPath(WithFinalSeparator(folder, style), style);
  MovePlan plan;
  std::set<std::wstring> taken;
  for (const std::wstring& file : files) {
    std::wstring destination = Destination(target, file, style);
    if (std::wstring line = DestinationLengthRefusal(destination); !line.empty()) {
      return Refused(std::move(line));
    }
    if (exists(destination)) {
      return Refused(L"Error: The following file already exist in the destination directory: " + destination);
    }
    if (!taken.insert(LowerCasePath(destination)).second) {
      return Refused(L"Error: Multiple files with the same name can't be moved at the same destination (" +
                     destination + L").");
    }
    plan.destinations.push_back(std::move(destination));
  }
  plan.ok = true;
  return plan;
}
