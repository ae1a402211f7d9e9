// POSIX build: dlopen, dlsym and dlclose.
#include "platform/library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {
std::string Narrow(const std::wstring& text) {
  std::string out;
  std::mbstate_t state{};
  for (wchar_t c : text) {
    char bytes[8];
    const std::size_t n = std::wcrtomb(bytes, c, &state);
    if (n != static_cast<std::size_t>(-1)) {
      out.append(bytes, n);
    }
  }
  return out;
}

std::wstring Widen(const char* text) {
  std::wstring out;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
  }
  return out;
}
} // namespace

std::unique_ptr<Library> Library::Open(const std::wstring& path, std::wstring& error) {
  void* handle = dlopen(Narrow(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = L"dlopen failed: " + Widen(dlerror());
    return nullptr;
  }
  return std::unique_ptr<Library>(new Library(handle));
}

Library::~Library() { dlclose(handle_); }

void* Library::Symbol(const char* name) const { return dlsym(handle_, name); }
