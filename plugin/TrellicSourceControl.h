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
#include "host/HostTypes.h"
#include "host/ISourceControl.h"
#include "plugin/Guard.h"
#include "plugin/StatusCache.h"
#include "plugin/StatusRoute.h"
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

  // --- calls and re-entry (Lifecycle.cpp) ---
  // Every slot runs its body through here: no exception crosses it, and a call that arrives while
  // another call of this object is under way (from the loop of a dialog or message box it shows) is
  // known as nested.
  template <typename Result, typename Body> Result Slot(Result failure, Body&& body) noexcept;
  template <typename Body> void SlotVoid(Body&& body) noexcept;
  // This call arrived from inside another call of this object.
  [[nodiscard]] bool Nested() const { return callDepth_ > 1; }
  // The client may not be asked now: this call is nested, or an answer given up earlier is still
  // arriving. The caches answer instead, or the request is refused at once.
  [[nodiscard]] bool ClientInUse();
  // An operation that cannot run while the client is in use: says so in the host's log.
  void RefuseBusy();

  // --- status and caches (FileStatus.cpp) ---
  // The host's names as views of its own texts, each followed by its NUL, valid while its call lasts.
  using HostNames = std::vector<std::wstring_view>;
  // The one way a request finds its files' status: the flags of each of `names` (the host's texts), in
  // order, and the names as views, as `route` says (the status of the project root, or of one file's
  // own path; the caches while the client is in use). False when they are not known.
  [[nodiscard]] bool FindStatus(const StatusRoute& route, std::span<const wchar_t* const> names,
                                HostNames& views, std::vector<StatusFlags>& values);
  // A status request of the host: finds the status of `files` along `route` and fills what is given, one
  // entry per file (the icon first) or one flags value per file.
  OperationResult ServeStatus(const StatusRoute& route, const StringList& files,
                              FilenameToStatusMap* statusMap, FilenameToIconMap* iconMap,
                              std::vector<StatusFlags>* flags);
  // The flags of each file as the caches hold them; false when they do not hold one of them.
  [[nodiscard]] bool CachedStatus(std::span<const wchar_t* const> names, HostNames& views,
                                  std::vector<StatusFlags>& values) const;
  // The status of the project root for `names`: one value per name; false when the query failed. Each
  // name is read once, for its view too.
  [[nodiscard]] bool QueryListStatus(std::span<const wchar_t* const> names, HostNames& views,
                                     std::vector<StatusFlags>& values);
  [[nodiscard]] std::wstring LockOwnerText(std::wstring_view relativePath) const;
  void RefreshLocks();
  // The project root's status when the cache is stale; the answer stays in paths and flags, and is
  // false when the query failed (the cache then keeps what it held).
  [[nodiscard]] bool RefreshStatusCache(std::vector<std::wstring>& paths, std::vector<StatusFlags>& flags);
  void InvalidateCaches();
  // Whether the client was started; when it could not be, the first request to ask says why.
  [[nodiscard]] bool SessionStarted();
  // Restarts the client with `with` (the configuration dialog's values), and what the object knew of the
  // old one goes. The caller shows a failure to the user, so no request tells it again.
  Outcome RestartClient(const PluginSettings& with);
  // The owner text of a file named as the host or the client wrote it.
  [[nodiscard]] std::wstring FileOwnerText(std::wstring_view file) const;
  // Puts the status entry of one file into the host's map, under the name as given. `file` is followed
  // by a NUL, as the host's texts and std::wstring are.
  void PutStatusEntry(FilenameToStatusMap& statusMap, std::wstring_view file, StatusFlags flags) const;
  [[nodiscard]] IconEntry MakeIconEntry(StatusFlags flags) const;

  // --- the host's operation log (Operations.cpp) ---
  void BeginLog();
  void AddLogLine(const std::wstring& text);
  void EndLog();
  // Every line of a multi-line text as its own log line, without opening or closing a block.
  void WriteToHostLog(const std::wstring& text);
  // A block of its own holding every line of `text`.
  void WriteLogBlock(const std::wstring& text);
  // A failure's headline, then each line of its cause, as lines of the block that is open.
  void WriteFailure(const Outcome& failure);
  // A block of its own holding the failure.
  void WriteLogBlock(const Outcome& failure);
  // What the session tells the user on its own (a client it had to start again, and why): inside an
  // operation's block one of its lines, otherwise a block of its own.
  void WriteNotice(const std::wstring& text);
  void WriteNotice(const Outcome& failure);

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

  // Data members, in the order of the object's description; private ones end in an underscore, as everywhere.
  AK::Wwise::ISourceControlUtilities* hostUtilities_ = nullptr;
  bool partialWorkspace_ = false;
  std::array<HICON, 6> statusIcons_{};
  // The one client session, for the object's whole life: before Initialize and after Terminate it has no
  // client, and every command fails with its own text.
  ShellSession session_;
  PluginSettings settings_;
  CutSettings cutSettings_; // the settings that Terminate leaves as the store holds them while unchanged
  StatusCache caches_;      // the lock map and the status cache, each with its staleness
  // Revision files that diffs fetched, removed at termination where the system lets them go.
  std::vector<std::wstring> diffRevisionFiles_;
  bool logBlockOpen_ = false;
  std::uint64_t toldStartFailure_ = 0; // the session's number of the start failure the user was told
  int callDepth_ = 0;                  // slots of this object under way on the stack
  bool destroyPending_ = false;        // Destroy came from inside a call: the object goes when that call ends
};

// What a request for no file writes into the host's log.
inline constexpr std::wstring_view NoFileWarning = L"Warning: no file in the list";

// The host's string list as an array of wide strings, in list order; null entries are skipped.
std::vector<std::wstring> ToArray(const AK::Wwise::IStringList& list);
// The same as the host's own texts, each followed by its NUL and valid while the host's call lasts.
std::vector<const wchar_t*> HostTexts(const AK::Wwise::IStringList& list);

template <typename Result, typename Body>
Result TrellicSourceControl::Slot(Result failure, Body&& body) noexcept {
  struct Scope {
    TrellicSourceControl& object;
    explicit Scope(TrellicSourceControl& self) : object(self) { ++object.callDepth_; }
    ~Scope() {
      if (--object.callDepth_ == 0 && object.destroyPending_) {
        delete &object;
      }
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  } scope(*this);
  return Guarded(failure, std::forward<Body>(body));
}

template <typename Body> void TrellicSourceControl::SlotVoid(Body&& body) noexcept {
  (void)Slot(0, [&] {
    std::forward<Body>(body)();
    return 0;
  });
}
