// The plug-in's implementation of the host's source-control interface: lifecycle and settings, file
// status and icons, the operation catalogue, whole-project questions, operations and hooks.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/StatusFlags.h"
#include "dialogs/PluginSettings.h"
#include "host/ISourceControl.h"
#include "host_types.h"
#include "plugin/StatusCache.h"
#include "shell/ShellSession.h"
#include "shell/Timings.h"

class FileOperationResult;

class TrellicSourceControl final : public AK::Wwise::ISourceControl {
public:
  // The exports use the documented limits; end-to-end tests pass shorter ones.
  explicit TrellicSourceControl(Timings timings = {});
  ~TrellicSourceControl() override;
  TrellicSourceControl(const TrellicSourceControl&) = delete;
  TrellicSourceControl& operator=(const TrellicSourceControl&) = delete;

  // Lifecycle and settings (Lifecycle.cpp).
  void Initialize(AK::Wwise::ISourceControlUtilities* utilities) override;
  void Terminate() override;
  void Destroy() override;

  // Configuration dialog (Configuration.cpp).
  bool ShowConfiguration() override;

  // Operation catalogue (Catalogue.cpp).
  OperationResult GetOperationList(unsigned int menuType, const StringList& files,
                                   OperationList& operations) override;
  const wchar_t* GetOperationName(unsigned int operationId) override;
  unsigned int GetOperationEffect(unsigned int operationId) override;
  OperationResult GetOperationAvailability(unsigned int operationId, const StringList& files,
                                           BooleanList& allowed) override;

  // File status and icons (FileStatus.cpp).
  OperationResult GetFileStatus(const StringList& files, FilenameToStatusMap& statusMap,
                                unsigned int timeLimitMs) override;
  OperationResult GetFileStatusIcons(const StringList& files, FilenameToIconMap& iconMap,
                                     unsigned int timeLimitMs) override;
  OperationResult GetFileStatusAndIcons(const StringList& files, FilenameToStatusMap& statusMap,
                                        FilenameToIconMap& iconMap, unsigned int timeLimitMs) override;

  // Whole-project questions (ProjectQueries.cpp).
  OperationResult GetMissingFiles(const StringList& directories, StringList& missing) override;
  OperationResult GetChangedFiles(unsigned int filter, const StringList* directories, StringList& files,
                                  FilenameToStatusMap& statusMap) override;
  OperationResult GetControlledStates(const StringList& files, BooleanList& controlled) override;

  // Operations (Operations.cpp and the files it dispatches to) and the hooks around the host's own
  // modifications (Hooks.cpp).
  IOperationResult* PerformOperation(unsigned int operationId, const StringList& files,
                                     const StringList* targets) override;
  OperationResult PreModificationHook(const StringList& files, unsigned int changeKind,
                                      bool& proceed) override;
  OperationResult PostModificationHook(const StringList& files, unsigned int changeKind,
                                       bool& proceed) override;

private:
  // The operation catalogue holds the handler of each operation.
  friend struct OperationCatalogue;

  // --- status and caches (FileStatus.cpp) ---
  // One flags value per file into flags (when given) and one entry per file into statusMap (when given).
  OperationResult CollectFileStatus(const StringList& files, FilenameToStatusMap* statusMap,
                                    std::vector<StatusFlags>* flags);
  [[nodiscard]] std::wstring LockOwnerText(std::wstring_view relativePath) const;
  void RefreshLocks();
  // The project root's status when the cache is stale; the answer stays in paths and flags, and is
  // false when the query failed (the cache then keeps what it held).
  [[nodiscard]] bool RefreshStatusCache(std::vector<std::wstring>& paths, std::vector<StatusFlags>& flags);
  void InvalidateCaches();
  // Whether the client was started; when it could not be, the first request to ask says why.
  [[nodiscard]] bool SessionStarted();
  // The owner text of a file named as the host or the client wrote it.
  [[nodiscard]] std::wstring FileOwnerText(std::wstring_view file) const;
  // Puts the status entry of one file into the host's map, under the name as given. `file` is followed
  // by a NUL, as the host's texts and std::wstring are.
  void PutStatusEntry(FilenameToStatusMap& statusMap, std::wstring_view file, StatusFlags flags) const;
  [[nodiscard]] IconEntry MakeIconEntry(StatusFlags flags) const;
  // The status of the project root for the host's list `files`: one value per file. Gives the list as
  // views of the host's own texts, each followed by its NUL, valid while the host's call lasts (the names
  // are neither copied nor allocated, however many thousands a view asks for); null when the query
  // failed.
  [[nodiscard]] const std::vector<std::wstring_view>* QueryListStatus(const StringList& files,
                                                                      std::vector<StatusFlags>& values);

  // --- the host's operation log (Operations.cpp) ---
  void BeginLog();
  void AddLogLine(const std::wstring& text);
  void EndLog();
  // Every line of a multi-line text as its own log line, without opening or closing a block.
  void WriteToHostLog(const std::wstring& text);
  // A block of its own holding every line of `text`.
  void WriteLogBlock(const std::wstring& text);
  // What the session tells the user on its own (a client it had to start again, and why).
  void WriteNotice(const std::wstring& text);

  // --- the log dialog for the commands that are only sent (LogDialog.cpp) ---
  void RunInLogDialog(const Outcome& sendOutcome);

  // --- file operations (FileOperations.cpp) ---
  void AddFiles(const StringList& files);
  void CheckinFiles(const StringList& files);
  bool CheckoutFiles(const StringList& files);
  bool CheckoutList(const std::vector<std::wstring>& files);
  void UpdateWorkspace();
  void UndoFiles(const StringList& files);
  void ShowHistory(const StringList& files);
  FileOperationResult* DeleteFiles(const StringList& files, bool confirm);
  void RemoveOneFile(const std::wstring& file, FileOperationResult& result);
  [[nodiscard]] bool Confirm(const wchar_t* text, const wchar_t* caption);
  // The session the operations send through; one that was never started (before Initialize, after
  // Terminate) makes every command fail with the session's own text.
  [[nodiscard]] ShellSession& Session();

  // --- move and rename (MoveRename.cpp) ---
  FileOperationResult* MoveFiles(const StringList& files);
  FileOperationResult* RenameFile(const StringList& files);
  FileOperationResult* MoveToTargets(const StringList& files, const StringList* targets);
  void MoveOneFile(const std::wstring& from, const std::wstring& to, FileOperationResult& result);
  void MovePrivateFile(const std::wstring& from, const std::wstring& to, FileOperationResult& result);
  void MoveControlledFile(const std::wstring& from, const std::wstring& to, FileOperationResult& result);
  [[nodiscard]] std::wstring ChooseMoveDestination(const std::vector<std::wstring>& files);
  // Moves each file to the destination at its position inside one log block; nothing moves when a
  // destination does not fit the host's path buffers.
  FileOperationResult* MoveAll(const std::vector<std::wstring>& sources,
                               const std::vector<std::wstring>& destinations);

  // --- diff (Diff.cpp) ---
  void DiffFile(const StringList& files);
  // A failure carries the system's text for the launch step that failed.
  Outcome LaunchCompareTool(const std::wstring& revisionFile, const std::wstring& workspaceFile);
  Outcome LaunchWaveViewer(const std::wstring& revisionFile, const std::wstring& workspaceFile);

  // --- hooks (Hooks.cpp) ---
  // The files of the list that are not checked out, in list order; nothing when their status could not
  // be collected.
  [[nodiscard]] std::optional<std::vector<std::wstring>> FilesNeedingCheckout(const StringList& files);

  // The limits of every client session this object makes.
  Timings timings_;
  // Data members, in the order of the object's description.
  AK::Wwise::ISourceControlUtilities* hostUtilities = nullptr;
  bool partialWorkspace = false;
  std::array<HICON, 6> statusIcons{};
  std::unique_ptr<ShellSession> session;
  PluginSettings settings;
  CutSettings cutSettings; // the settings that Terminate leaves as the store holds them while unchanged
  StatusCache caches;      // the lock map and the status cache, each with its staleness
  std::vector<const wchar_t*> statusListTexts_;    // of the host's current call only
  std::vector<std::wstring_view> statusListViews_; // the same as views
  // Revision files that diffs fetched, removed at termination where the system lets them go.
  std::vector<std::wstring> diffRevisionFiles;
  bool logBlockOpen_ = false;
};

// The host's string list as an array of wide strings, in list order.
std::vector<std::wstring> ToArray(const AK::Wwise::IStringList& list);
