// Windows build: the handle of the module that holds this code, found from an address inside it.
#include "platform/module.h"

#include <windows.h>

namespace {
HINSTANCE FindThisModule() {
  HMODULE module = nullptr;
  const auto flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&FindThisModule), &module) == 0) {
    return nullptr;
  }
  return module;
}

// Recorded while the library loads, so that later calls need no system call.
const HINSTANCE recordedModule = FindThisModule();
} // namespace

HINSTANCE ThisModule() {
  return recordedModule;
}
