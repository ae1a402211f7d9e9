// The host's utilities as handed to the plug-in at initialisation: operation log, message boxes,
// folder chooser, modal custom dialogs and user preferences. Slot order is part of the contract.
#pragma once

#include "host/HostTypes.h"

namespace AK::Wwise {

class ISourceControlDialogBase;

// The host's operation log: an operation that reports a block opens it, adds lines and closes it.
class IOperationLog {
public:
  virtual void Begin() = 0;                           // 0: a new block of lines begins
  virtual void AddLine(const wchar_t* text) = 0;      // 1: append one line of text
  virtual void SetProgress(unsigned int percent) = 0; // 2: progress of the running operation
  virtual bool IsCancelRequested() const = 0;         // 3: the user asked to stop
  virtual void End(int closeMode) = 0;                // 4: the block ends; the plug-in passes 1

protected:
  ~IOperationLog() = default;
};

class ISourceControlUtilities {
public:
  // 0: the host's operation log, valid while the plug-in is initialised.
  virtual IOperationLog* GetOperationLog() = 0;
  // 1: a message box; style and result are the system's message box values (HostValues.h).
  virtual int ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption,
                             unsigned int style) = 0;
  // 2: the host's main window, the natural owner of the plug-in's own windows.
  virtual HWND GetMainWindow() = 0;
  // 3: the folder chooser; true and a path in the buffer (TextBufferCharacters) when the user chose one.
  virtual bool ChooseFolder(const wchar_t* title, wchar_t* buffer, unsigned int capacity,
                            const wchar_t* startFolder) = 0;
  // 4: shows a modal custom dialog; 1 when the user pressed OK, 2 when cancelled.
  virtual long long ShowDialog(ISourceControlDialogBase* dialog) = 0;
  // 5, 6: integer preferences; a read leaves the value untouched when the key has none.
  virtual void SetUserPreferenceInt(const wchar_t* key, int value) = 0;
  virtual void GetUserPreferenceInt(const wchar_t* key, int* value) = 0;
  // 7, 8: string preferences; a read writes at most capacity characters with the terminating zero,
  // and leaves the buffer untouched when the key has no value.
  virtual void SetUserPreferenceString(const wchar_t* key, const wchar_t* value) = 0;
  virtual void GetUserPreferenceString(const wchar_t* key, wchar_t* buffer, unsigned int capacity) = 0;
  // 9: the folder of the project that holds a path, where the folder chooser starts; flags 0.
  virtual void GetFolderForPath(const wchar_t* path, wchar_t* buffer, unsigned int capacity,
                                unsigned int flags) = 0;
  // 10: shows file names in a control of one of the plug-in's dialogs.
  virtual void ShowFileList(HWND window, int controlId, const wchar_t* const* names, unsigned int count) = 0;

protected:
  ~ISourceControlUtilities() = default;
};

} // namespace AK::Wwise
