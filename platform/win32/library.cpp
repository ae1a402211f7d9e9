// Windows build: LoadLibrary, GetProcAddress and FreeLibrary.
#include "platform/library.h"

#include <windows.h>

namespace {
std::wstring LastErrorMessage() {
  wchar_t buffer[512] = {};
  // Read first, because FormatMessageW may itself change the last error. If it finds no message,
  // the zeroed buffer leaves the text ending after the colon.
  const DWORD code = GetLastError();
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, 512,
                 nullptr);
  return L"LoadLibrary failed (" + std::to_wstring(code) + L"): " + buffer;
}
} // namespace

std::unique_ptr<Library> Library::Open(const std::wstring& path, std::wstring& error) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) {
    error = LastErrorMessage();
    return nullptr;
  }
  return std::unique_ptr<Library>(new Library(module));
}

Library::~Library() {
  // Addresses obtained from Symbol may dangle after this, so they must not be used once the
  // Library is gone.
  FreeLibrary(static_cast<HMODULE>(handle_));
}

void* Library::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}
