// The host stand-in's own system calls on Windows: LoadLibrary, GetProcAddress and FreeLibrary;
// shared icons found again through LoadImage; GetEnvironmentVariable and SetEnvironmentVariable.
#if defined(_WIN32)

#include <windows.h>

#include "HostOs.h"

namespace hostsim {

namespace {
// Reads the error code before FormatMessageW runs, since that call can replace it. The buffer
// starts zeroed, so a code with no system text still gives a message with its number.
std::wstring LastErrorMessage() {
  wchar_t buffer[512] = {};
  const DWORD code = GetLastError();
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, 512,
                 nullptr);
  return L"LoadLibrary failed (" + std::to_wstring(code) + L"): " + buffer;
}
} // namespace

std::unique_ptr<Library> Library::Open(const std::wstring& path, std::wstring& error) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) {
    // Must come straight after the failed load: another system call in between could change the
    // thread's last error.
    error = LastErrorMessage();
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<Library>(new Library(module));
}

Library::~Library() {
  FreeLibrary(static_cast<HMODULE>(handle_));
}

void* Library::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

int SharedIconResourceId(HICON icon, const void* addressInModule, std::span<const int> resourceIds) {
  if (icon == nullptr) {
    return 0;
  }
  HMODULE module = nullptr;
  // With the reference count unchanged, the module handle is only borrowed and needs no
  // FreeLibrary.
  const auto flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (GetModuleHandleExW(flags, static_cast<LPCWSTR>(addressInModule), &module) == 0) {
    return 0;
  }
  // The system hands out one handle per shared resource, so the plug-in's icon is the one loaded here.
  for (const int id : resourceIds) {
    // LR_SHARED is what makes comparing handles work: without it each call would create a new
    // icon, equal to none and left for the caller to destroy.
    if (LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_SHARED) == icon) {
      return id;
    }
  }
  return 0;
}

std::optional<std::wstring> EnvironmentValue(std::wstring_view name) {
  const std::wstring key(name);
  // The size asked for here counts the terminating null, while the second call returns the length
  // without it: "abc" gives 4, then 3, and the resize drops the extra character. A variable set to
  // empty gives 1 here, so it stays distinct from a missing one.
  const DWORD needed = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (needed == 0) {
    return std::nullopt;
  }
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(key.c_str(), value.data(), needed);
  value.resize(length);
  return value;
}

bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value) {
  const std::wstring key(name);
  if (!value) {
    return SetEnvironmentVariableW(key.c_str(), nullptr) != 0;
  }
  const std::wstring text(*value);
  return SetEnvironmentVariableW(key.c_str(), text.c_str()) != 0;
}

} // namespace hostsim

#endif
