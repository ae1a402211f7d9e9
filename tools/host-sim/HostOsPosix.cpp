// The host stand-in's own system calls on POSIX: dlopen, dlsym and dlclose; the resource id that a
// shared icon's record holds; getenv, setenv and unsetenv.
#if !defined(_WIN32)

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

#include "HostOs.h"
#include "Utf8.h"

namespace hostsim {

std::unique_ptr<Library> Library::Open(const std::wstring& path, std::wstring& error) {
  void* handle = dlopen(ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = L"dlopen failed: " + FromUtf8(dlerror());
    return nullptr;
  }
  return std::unique_ptr<Library>(new Library(handle));
}

Library::~Library() {
  dlclose(handle_);
}

void* Library::Symbol(const char* name) const {
  return dlsym(handle_, name);
}

int SharedIconResourceId(HICON icon, const void* /*addressInModule*/, std::span<const int> resourceIds) {
  if (icon == nullptr) {
    return 0;
  }
  const int id = icon->resourceId;
  return std::find(resourceIds.begin(), resourceIds.end(), id) != resourceIds.end() ? id : 0;
}

std::optional<std::wstring> EnvironmentValue(std::wstring_view name) {
  const char* value = std::getenv(ToUtf8(name).c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return FromUtf8(value);
}

bool SetEnvironmentValue(std::wstring_view name, std::optional<std::wstring_view> value) {
  const std::string key = ToUtf8(name);
  if (!value) {
    return unsetenv(key.c_str()) == 0;
  }
  return setenv(key.c_str(), ToUtf8(*value).c_str(), 1) == 0;
}

} // namespace hostsim

#endif
