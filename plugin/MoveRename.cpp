// Moving and renaming files: controlled files through the client, private files on disk.
#include <algorithm>
#include <memory>

#include "commands/Quoting.h"
#include "commands/StatusQuery.h"
#include "commands/WorkspaceCommands.h"
#include "dialogs/DlgRename.h"
#include "host/HostValues.h"
#include "platform/file_move.h"
#include "platform/files.h"
#include "plugin/ErrorText.h"
#include "plugin/FileOperationResult.h"
#include "plugin/MovePlanning.h"
#include "plugin/PathParts.h"
#include "plugin/TrellicSourceControl.h"

namespace {

constexpr unsigned int PathBufferSize = AK::Wwise::TextBufferCharacters;

bool PathExists(const std::wstring& path) {
  const platform::PathState state = platform::QueryPath(path);
  switch (state) {
  case platform::PathState::File:
  case platform::PathState::Directory:
    return true;
  case platform::PathState::Missing:
  case platform::PathState::Unknown:
    return false;
  }
  return false;
}

// A new name that would end the client's command line early; the user sees it spelled out.
std::wstring RefusedNameLine(const std::wstring& name) {
  return L"Error: The new name \"" + VisibleValue(name) +
         L"\" holds a line break or NUL character and can't be used.";
}

} // namespace

std::wstring TrellicSourceControl::ChooseMoveDestination(const std::vector<std::wstring>& files) {
  if (files.empty() || hostUtilities_ == nullptr) {
    return {};
  }
  wchar_t startFolder[PathBufferSize] = {};
  hostUtilities_->GetFolderForPath(files.front().c_str(), startFolder, PathBufferSize, 0);
  startFolder[PathBufferSize - 1] = L'\0';
  wchar_t chosen[PathBufferSize] = {};
  if (!hostUtilities_->ChooseFolder(L"Choose the destination folder for the Move operation.", chosen,
                                    PathBufferSize, startFolder)) {
    return {};
  }
  chosen[PathBufferSize - 1] = L'\0';
  return chosen;
}

FileOperationResult* TrellicSourceControl::MoveFiles(const StringList& files) {
  const std::vector<std::wstring> array = ToArray(files);
  const std::wstring folder = ChooseMoveDestination(array);
  if (folder.empty()) {
    return nullptr;
  }
  std::vector<std::wstring> destinations;
  if (const Outcome planned = PlanDestinations(array, folder, PathExists, destinations); !planned.ok) {
    WriteLogBlock(planned);
    return nullptr;
  }
  return MoveAll(array, destinations);
}

FileOperationResult* TrellicSourceControl::RenameFile(const StringList& files) {
  const std::vector<std::wstring> array = ToArray(files);
  if (array.size() != 1 || hostUtilities_ == nullptr) {
    return nullptr;
  }
  const std::wstring& file = array.front();
  DlgRename dialog(hostUtilities_);
  dialog.location = PathLocation(file);
  dialog.newName = PathFileName(file);
  if (hostUtilities_->ShowDialog(&dialog) != 1) {
    return nullptr;
  }
  if (EndsCommandLine(dialog.newName)) {
    WriteLogBlock(RefusedNameLine(dialog.newName));
    return nullptr;
  }
  return MoveAll({file}, {dialog.location + dialog.newName});
}

FileOperationResult* TrellicSourceControl::MoveToTargets(const StringList& files, const StringList* targets) {
  if (targets == nullptr || targets->GetCount() != files.GetCount()) {
    return nullptr;
  }
  // A file and its new path stand at the same place of the two lists; a pair with a null stays as it is.
  std::vector<std::wstring> sources;
  std::vector<std::wstring> destinations;
  AK::Wwise::Position target = targets->GetHeadPosition();
  for (AK::Wwise::Position file = files.GetHeadPosition(); file != nullptr && target != nullptr;) {
    const wchar_t* from = files.GetNext(file);
    const wchar_t* to = targets->GetNext(target);
    if (from != nullptr && to != nullptr) {
      sources.emplace_back(from);
      destinations.emplace_back(to);
    }
  }
  if (sources.empty()) {
    WriteLogBlock(std::wstring(NoFileWarning));
    return nullptr;
  }
  return MoveAll(sources, destinations);
}

FileOperationResult* TrellicSourceControl::MoveAll(const std::vector<std::wstring>& sources,
                                                   const std::vector<std::wstring>& destinations) {
  // Checked for the whole list first, so that a refused path leaves every file where it was.
  if (const Outcome fits = CheckDestinationLengths(destinations); !fits.ok) {
    WriteLogBlock(fits);
    return nullptr;
  }
  BeginLog();
  auto result = std::make_unique<FileOperationResult>();
  for (std::size_t i = 0; i < sources.size() && i < destinations.size(); ++i) {
    MoveOneFile(sources[i], destinations[i], *result);
  }
  EndLog();
  InvalidateCaches();
  return result.release();
}

void TrellicSourceControl::MoveOneFile(const std::wstring& from, const std::wstring& to,
                                       FileOperationResult& result) {
  // A status that cannot be read is 0, so such a file goes through the client as a controlled one.
  if (HasAny(QueryPathStatus(session_, from), StatusFlags::Private)) {
    MovePrivateFile(from, to, result);
    return;
  }
  MoveControlledFile(from, to, result);
}

void TrellicSourceControl::MovePrivateFile(const std::wstring& from, const std::wstring& to,
                                           FileOperationResult& result) {
  if (!platform::MoveWithoutReplacing(from, to)) {
    // Fetched directly after the failed move, before another system call can replace the last
    // error.
    const std::wstring errorText = LastErrorText();
    AddLogLine(L"Failed to move private file " + from + L". Error " + errorText);
    return;
  }
  result.Add(from, to);
  AddLogLine(L"Successfully moved private file " + from + L" to " + to);
}

void TrellicSourceControl::MoveControlledFile(const std::wstring& from, const std::wstring& to,
                                              FileOperationResult& result) {
  std::wstring reply;
  if (const Outcome moved = RunMove(session_, from, to, reply); !moved.ok) {
    WriteFailure(moved);
    return;
  }
  result.Add(from, to);
  AddLogLine(reply);
}
