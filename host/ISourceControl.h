// The source-control plug-in interface that the host drives, with the records it exchanges.
// Results are 0 for success and 1 for failure (3 when the user cancelled a modification).
#pragma once

#include "host/HostContainers.h"
#include "host/HostTypes.h"
#include "host/ISourceControlUtilities.h"

namespace AK::Wwise {

class ISourceControl {
public:
  enum OperationResult : int {
    OperationResult_Succeed = 0,
    OperationResult_Failed = 1,
    OperationResult_TimedOut = 2,
    OperationResult_Cancelled = 3,
  };

  // One entry of a context menu.
  struct OperationEntry {
    unsigned int id;
    bool enabled;
  };
  // Status and lock owner of one file; both are system strings that the host owns afterwards.
  struct StatusEntry {
    BSTR status;
    BSTR owner;
  };
  // Overlay icon of one file: a shared icon of the plug-in (never destroyed by the host) and a system
  // string tooltip; either may be null.
  struct IconEntry {
    HICON icon;
    BSTR tooltip;
  };

  using StringList = IStringList;
  using OperationList = IList<OperationEntry>;
  using BooleanList = IList<bool>;
  using FilenameToStatusMap = IMap<StatusEntry>;
  using FilenameToIconMap = IMap<IconEntry>;

  // The result object of an operation; the host ends its life with Destroy.
  class IOperationResult {
  public:
    virtual int GetResultCode() = 0; // 0
    virtual void Destroy() = 0;      // 1

  protected:
    ~IOperationResult() = default;
  };

  // The result of an operation that moved, renamed or deleted files: one pair per file handled.
  class IFileOperationResult : public IOperationResult {
  public:
    // 2: copies the pair at index into the buffers of size characters each; nothing when out of range.
    virtual void GetFilePair(unsigned int index, wchar_t* fromBuffer, wchar_t* toBuffer,
                             unsigned int size) const = 0;
    // 3: copies the original path of the pair at index; nothing when out of range.
    virtual void GetFilePath(unsigned int index, wchar_t* buffer, unsigned int size) const = 0;
    // 4: the number of pairs.
    virtual unsigned int GetFileCount() const = 0;
    // 5
    virtual ~IFileOperationResult() = default;
  };

  virtual void Initialize(ISourceControlUtilities* utilities) = 0; // 0
  virtual void Terminate() = 0;                                    // 1
  virtual void Destroy() = 0;                                      // 2
  virtual bool ShowConfiguration() = 0;                            // 3
  virtual OperationResult GetOperationList(unsigned int menuType, const StringList& files,
                                           OperationList& operations) = 0; // 4
  virtual const wchar_t* GetOperationName(unsigned int operationId) = 0;   // 5
  virtual unsigned int GetOperationEffect(unsigned int operationId) = 0;   // 6
  virtual OperationResult GetFileStatus(const StringList& files, FilenameToStatusMap& statusMap,
                                        unsigned int timeLimitMs) = 0; // 7
  virtual OperationResult GetFileStatusIcons(const StringList& files, FilenameToIconMap& iconMap,
                                             unsigned int timeLimitMs) = 0; // 8
  virtual OperationResult GetFileStatusAndIcons(const StringList& files, FilenameToStatusMap& statusMap,
                                                FilenameToIconMap& iconMap,
                                                unsigned int timeLimitMs) = 0;                     // 9
  virtual OperationResult GetMissingFiles(const StringList& directories, StringList& missing) = 0; // 10
  // 11: targets is used by the moves and renames without user interface only, and may be null.
  virtual IOperationResult* PerformOperation(unsigned int operationId, const StringList& files,
                                             const StringList* targets) = 0; // 11
  virtual OperationResult PreModificationHook(const StringList& files, unsigned int changeKind,
                                              bool& proceed) = 0; // 12
  virtual OperationResult PostModificationHook(const StringList& files, unsigned int changeKind,
                                               bool& proceed) = 0; // 13
  // 14: the first two arguments name the host's filter and its directories; the plug-in answers for
  // the whole project and does not read them.
  virtual OperationResult GetChangedFiles(unsigned int filter, const StringList* directories,
                                          StringList& files, FilenameToStatusMap& statusMap) = 0; // 14
  virtual OperationResult GetOperationAvailability(unsigned int operationId, const StringList& files,
                                                   BooleanList& allowed) = 0;                        // 15
  virtual OperationResult GetControlledStates(const StringList& files, BooleanList& controlled) = 0; // 16
  virtual ~ISourceControl() = default;                                                               // 17
};

} // namespace AK::Wwise
