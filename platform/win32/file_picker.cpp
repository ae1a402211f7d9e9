// Windows build: the component system and the shell's IFileOpenDialog.
#include "platform/file_picker.h"

#include <objbase.h>
#include <shobjidl.h>
#include <windows.h>

namespace platform {

namespace {

// {DC1C5A9C-E88A-4DDE-A5A1-60F82A20AEF7}
constexpr CLSID FileOpenDialogClass = {
    0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
// {42F85136-DB7E-439C-85F1-E4075D135FC8}
constexpr IID FileOpenDialogInterface = {
    0x42F85136, 0xDB7E, 0x439C, {0x85, 0xF1, 0xE4, 0x07, 0x5D, 0x13, 0x5F, 0xC8}};
constexpr FILEOPENDIALOGOPTIONS PickFoldersOption = 0x20;
constexpr SIGDN FileSystemPath = SIGDN_FILESYSPATH;
static_assert(static_cast<unsigned int>(FileSystemPath) == 0x80058000u);

// Steps 3 to 6 on a created dialog: title, options, show, and the chosen item's path.
HRESULT RunDialog(IFileOpenDialog& dialog, HWND owner, const std::wstring& title, bool pickFolders,
                  std::wstring& path) {
  // Only the requests for the chosen item decide the result.
  (void)dialog.SetTitle(title.c_str());
  if (pickFolders) {
    FILEOPENDIALOGOPTIONS options = 0;
    (void)dialog.GetOptions(&options);
    (void)dialog.SetOptions(options | PickFoldersOption);
  }
  // A cancelled choice shows in the result of asking for the item.
  (void)dialog.Show(owner);
  IShellItem* item = nullptr;
  HRESULT result = dialog.GetResult(&item);
  if (item == nullptr) {
    return result;
  }
  PWSTR name = nullptr;
  result = item->GetDisplayName(FileSystemPath, &name);
  if (SUCCEEDED(result) && name != nullptr) {
    path = name;
  }
  CoTaskMemFree(name);
  item->Release();
  return result;
}

} // namespace

PickResult ShowFileOpenDialog(HWND owner, const std::wstring& title, bool pickFolders, std::wstring& path) {
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(initialised)) {
    return initialised;
  }
  IFileOpenDialog* dialog = nullptr;
  HRESULT result = CoCreateInstance(FileOpenDialogClass, nullptr, CLSCTX_INPROC_SERVER,
                                    FileOpenDialogInterface, reinterpret_cast<void**>(&dialog));
  if (SUCCEEDED(result) && dialog != nullptr) {
    result = RunDialog(*dialog, owner, title, pickFolders, path);
    dialog->Release();
  }
  CoUninitialize();
  return result;
}

} // namespace platform
