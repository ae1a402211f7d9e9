// POSIX build: dlopen, dlsym and dlclose.
#include "platform/library.h"

#include <dlfcn.h>

#include <string>

#include "platform/text.h"

// Ties a dlopen handle to one object: Open creates it, Symbol searches it and the destructor
// closes it, so addresses from Symbol must not be used after that.
std::unique_ptr<Library> Library::Open(const std::wstring& path, std::wstring& error) {
  void* handle = dlopen(platform::ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = L"dlopen failed: " + platform::FromUtf8(dlerror());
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
