// POSIX build: the base address of the shared object that holds this code stands for its handle.
#include "platform/module.h"

#include <dlfcn.h>

namespace {
HINSTANCE FindThisModule() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&FindThisModule), &info) == 0) {
    return nullptr;
  }
  return static_cast<HINSTANCE>(info.dli_fbase);
}

const HINSTANCE recordedModule = FindThisModule();
} // namespace

HINSTANCE ThisModule() {
  return recordedModule;
}
