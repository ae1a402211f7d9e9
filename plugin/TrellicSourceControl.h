// The plug-in's implementation of the host's source-control interface: lifecycle and settings, file
// status and icons, the operation catalogue, whole-project questions, operations and hooks.
#pragma once

#include <array>
#include <memory>

#include "dialogs/PluginSettings.h"
#include "host/ISourceControl.h"
#include "host_types.h"

class TrellicSourceControl final : public AK::Wwise::ISourceControl {
public:
  TrellicSourceControl();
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

  // Operations (Operations.cpp) and the hooks around the host's own modifications (Hooks.cpp).
  IOperationResult* PerformOperation(unsigned int operationId, const StringList& files,
                                     const StringList* targets) override;
  OperationResult PreModificationHook(const StringList& files, unsigned int changeKind,
                                      bool& proceed) override;
  OperationResult PostModificationHook(const StringList& files, unsigned int changeKind,
                                       bool& proceed) override;

private:
  AK::Wwise::ISourceControlUtilities* hostUtilities = nullptr;
  bool partialWorkspace = false;
  std::array<HICON, 6> statusIcons{};
  PluginSettings settings;
};
