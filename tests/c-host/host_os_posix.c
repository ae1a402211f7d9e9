/* POSIX build of the C host's system calls: dlopen, posix_spawn, and the POSIX build's own forms of
 * system strings (the length in 8 bytes in front of the text) and icons (a record that starts with the
 * resource id). Its dialogs have no window: the plug-in's headless window is a C++ interface of the host
 * stand-in, which a C host cannot offer, so a dialog is answered without running it. */
#define _POSIX_C_SOURCE 200809L

#include "host_os.h"

#include <dlfcn.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

const wchar_t HostSeparator = L'/';

enum { SystemStringHeader = 8, PathBytes = 4096 };

static int ToBytes(const wchar_t* path, char* bytes) {
  const size_t length = wcstombs(bytes, path, PathBytes);
  return length != (size_t)-1 && length < PathBytes;
}

/* The system ends the process on a fault, and the test runner reports the signal. */
void HostEndOnFault(void) {}

void* HostLoadLibrary(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "c-host: %s\n", dlerror());
  }
  return library;
}

HostFunction HostFindExport(void* library, const char* name) {
  void* address = dlsym(library, name);
  HostFunction function = NULL;
  memcpy(&function, &address, sizeof function);
  return function;
}

void HostFreeLibrary(void* library) {
  dlclose(library);
}

int HostRunProgram(const char* const* argv) {
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], NULL, NULL, (char* const*)argv, environ) != 0) {
    return -1;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

int HostMakeDirectory(const wchar_t* path) {
  char bytes[PathBytes];
  return ToBytes(path, bytes) && mkdir(bytes, 0777) == 0;
}

int HostWriteFile(const wchar_t* path, const char* text) {
  char bytes[PathBytes];
  FILE* file = ToBytes(path, bytes) ? fopen(bytes, "wb") : NULL;
  if (file == NULL) {
    return 0;
  }
  const int written = fputs(text, file) >= 0;
  return fclose(file) == 0 && written;
}

int HostRemoveFile(const wchar_t* path) {
  char bytes[PathBytes];
  return ToBytes(path, bytes) && remove(bytes) == 0;
}

size_t HostSystemStringLength(const wchar_t* text) {
  uint64_t length = 0;
  memcpy(&length, (const char*)text - SystemStringHeader, sizeof length);
  return (size_t)length;
}

void HostFreeSystemString(wchar_t* text) {
  if (text != NULL) {
    free((char*)text - SystemStringHeader);
  }
}

int HostIconResourceId(const void* icon, void* library, const int* ids, int count) {
  (void)library;
  if (icon == NULL) {
    return 0;
  }
  int id = 0;
  memcpy(&id, icon, sizeof id);
  for (int i = 0; i < count; ++i) {
    if (ids[i] == id) {
      return id;
    }
  }
  return 0;
}

long long HostRunDialog(void* dialog, unsigned int templateId, const DialogPlan* plan) {
  (void)dialog;
  (void)templateId;
  return plan->headlessResult;
}

int HostRunsDialogs(void) {
  return 0;
}

void HostShowFileList(void* window, int controlId, const wchar_t* const* names, unsigned int count) {
  (void)window;
  (void)controlId;
  (void)names;
  (void)count;
}
