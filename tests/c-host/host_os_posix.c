/* POSIX build of the C host's system calls: dlopen, posix_spawn, the POSIX build's own forms of system
 * strings (the length in 8 bytes in front of the text) and icons (a record that starts with the resource
 * id), and the window behind a dialog without a screen. */
#define _POSIX_C_SOURCE 200809L

#include "host_os.h"
#include "slots.h"

#include <dlfcn.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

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

/* --- The dialogs' window ---
 *
 * The POSIX build's plug-in reaches a dialog's controls through the window behind the handle: the host
 * stand-in's headless window, a C++ interface with a table of its own (slots below, one per declaration;
 * its destructor is not virtual). Its texts are the C++ library's wide strings, read here by their
 * layout (a pointer to the characters, then the length). A text can go back to the plug-in only when it
 * is empty, since a longer one would have to come from the C++ library's allocator: the user types
 * nothing here, and a request for a text that is not empty traps. */

enum {
  WindowControlText = 0,
  WindowSetControlText = 1,
  WindowEnableControl = 2,
  WindowShowControl = 3,
  WindowSetChecked = 4,
  WindowIsChecked = 5,
  WindowFocusControl = 6,
  WindowLimitText = 7,
  WindowSelectAllText = 8,
  WindowAppendText = 9,
  WindowStartTimer = 10,
  WindowStopTimer = 11,
  WindowPostClose = 12,
  WindowSetUserData = 13,
  WindowUserData = 14,
  WindowSlots = 16 /* 15, the file-open dialog, is not offered: the session never opens one */
};

enum {
  InitDialogMessage = 0x110,
  CommandMessage = 0x111,
  CloseMessage = 0x10,
  OkButton = 1,
  CancelButton = 2,
  MaxControls = 32,
  MaxTimers = 4,
  StringLocalBuffer = 16 /* where a short text of the C++ library's wide string keeps its characters */
};

typedef unsigned char CppBool;
typedef void (*TimerCallback)(void* window);

typedef struct Control {
  int id;
  CppBool enabled;
  CppBool checked;
  size_t length; /* of the text the plug-in set or appended */
} Control;

typedef struct Timer {
  unsigned int id;
  long long intervalUs;
  long long dueUs;
  TimerCallback callback;
} Timer;

typedef struct HeadlessWindow {
  const HostFunction* table;
  void* dialog;
  void* userData;
  int ended;
  long long result;
  int closeRequested;
  unsigned int controlCount;
  Control controls[MaxControls];
  unsigned int timerCount;
  Timer timers[MaxTimers];
} HeadlessWindow;

static long long NowUs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

static void WindowTrap(int slot) {
  fflush(stdout);
  fprintf(stderr,
          "c-host: TRAP: the plug-in called slot %d of the dialog's window, which this host does not give\n",
          slot);
  fflush(stderr);
  abort();
}

/* A control as the dialog first touches it: enabled, unchecked, without text. */
static Control* ControlOf(HeadlessWindow* self, int id) {
  for (unsigned int i = 0; i < self->controlCount; ++i) {
    if (self->controls[i].id == id) {
      return &self->controls[i];
    }
  }
  if (self->controlCount == MaxControls) {
    WindowTrap(-1);
  }
  Control* control = &self->controls[self->controlCount++];
  memset(control, 0, sizeof *control);
  control->id = id;
  control->enabled = 1;
  return control;
}

static size_t StringLength(const void* text) {
  size_t length = 0;
  memcpy(&length, (const char*)text + sizeof(void*), sizeof length);
  return length;
}

/* Returns through the caller's space (before `this`), and gives its address back, as the C++ ABI does. */
static void* ControlTextSlot(void* out, HeadlessWindow* self, int id) {
  if (ControlOf(self, id)->length != 0) {
    WindowTrap(WindowControlText);
  }
  wchar_t* local = (wchar_t*)((char*)out + StringLocalBuffer);
  const size_t empty = 0;
  memcpy(out, &local, sizeof local);
  memcpy((char*)out + sizeof(void*), &empty, sizeof empty);
  local[0] = L'\0';
  return out;
}

static void SetControlTextSlot(HeadlessWindow* self, int id, const void* text) {
  ControlOf(self, id)->length = StringLength(text);
}

static void EnableControlSlot(HeadlessWindow* self, int id, CppBool enabled) {
  ControlOf(self, id)->enabled = enabled;
}

static void ShowControlSlot(HeadlessWindow* self, int id, CppBool visible) {
  (void)ControlOf(self, id);
  (void)visible;
}

static void SetCheckedSlot(HeadlessWindow* self, int id, CppBool checked) {
  ControlOf(self, id)->checked = checked;
}

static CppBool IsCheckedSlot(HeadlessWindow* self, int id) {
  return ControlOf(self, id)->checked;
}

static void FocusControlSlot(HeadlessWindow* self, int id) {
  (void)ControlOf(self, id);
}

static void LimitTextSlot(HeadlessWindow* self, int id, size_t characters) {
  (void)ControlOf(self, id);
  (void)characters;
}

static void SelectAllTextSlot(HeadlessWindow* self, int id) {
  (void)ControlOf(self, id);
}

static void AppendTextSlot(HeadlessWindow* self, int id, const void* text) {
  ControlOf(self, id)->length += StringLength(text);
}

static void StartTimerSlot(HeadlessWindow* self, unsigned int id, unsigned int intervalMs,
                           TimerCallback callback) {
  Timer* timer = NULL;
  for (unsigned int i = 0; i < self->timerCount; ++i) {
    if (self->timers[i].id == id) {
      timer = &self->timers[i];
    }
  }
  if (timer == NULL) {
    if (self->timerCount == MaxTimers) {
      WindowTrap(WindowStartTimer);
    }
    timer = &self->timers[self->timerCount++];
  }
  timer->id = id;
  timer->intervalUs = (long long)(intervalMs < 10 ? 10 : intervalMs) * 1000;
  timer->dueUs = NowUs() + timer->intervalUs;
  timer->callback = callback;
}

static void StopTimerSlot(HeadlessWindow* self, unsigned int id) {
  for (unsigned int i = 0; i < self->timerCount; ++i) {
    if (self->timers[i].id == id) {
      self->timers[i] = self->timers[--self->timerCount];
      return;
    }
  }
}

static void PostCloseSlot(HeadlessWindow* self) {
  self->closeRequested = !self->ended;
}

static void SetUserDataSlot(HeadlessWindow* self, void* data) {
  self->userData = data;
}

static void* UserDataSlot(HeadlessWindow* self) {
  return self->userData;
}

#define WINDOW_TRAP(n)                                                                                       \
  static void WindowTrap##n(void) {                                                                          \
    WindowTrap(n);                                                                                           \
  }
WINDOW_TRAP(15)
WINDOW_TRAP(16)
WINDOW_TRAP(17)
WINDOW_TRAP(18)
WINDOW_TRAP(19)
WINDOW_TRAP(20)
WINDOW_TRAP(21)
WINDOW_TRAP(22)
WINDOW_TRAP(23)

static const HostFunction windowTable[] = {(HostFunction)ControlTextSlot,
                                           (HostFunction)SetControlTextSlot,
                                           (HostFunction)EnableControlSlot,
                                           (HostFunction)ShowControlSlot,
                                           (HostFunction)SetCheckedSlot,
                                           (HostFunction)IsCheckedSlot,
                                           (HostFunction)FocusControlSlot,
                                           (HostFunction)LimitTextSlot,
                                           (HostFunction)SelectAllTextSlot,
                                           (HostFunction)AppendTextSlot,
                                           (HostFunction)StartTimerSlot,
                                           (HostFunction)StopTimerSlot,
                                           (HostFunction)PostCloseSlot,
                                           (HostFunction)SetUserDataSlot,
                                           (HostFunction)UserDataSlot,
                                           WindowTrap15,
                                           WindowTrap16,
                                           WindowTrap17,
                                           WindowTrap18,
                                           WindowTrap19,
                                           WindowTrap20,
                                           WindowTrap21,
                                           WindowTrap22,
                                           WindowTrap23};

static HostFunction SlotOf(void* object, int slot) {
  const HostFunction* table = NULL;
  memcpy(&table, object, sizeof table);
  return table[slot];
}

static CppBool Send(HeadlessWindow* window, unsigned int message, uintptr_t wParam) {
  typedef CppBool (*Procedure)(void*, void*, unsigned int, uintptr_t, intptr_t, intptr_t*);
  intptr_t result = 0;
  return ((Procedure)SlotOf(window->dialog, DialogWindowProc))(window->dialog, window, message, wParam, 0,
                                                               &result);
}

/* A command the dialog leaves alone ends the dialog when it is OK or Cancel, as the system's dialogs do. */
static void Command(HeadlessWindow* window, int id) {
  if (!window->ended && !Send(window, CommandMessage, (uintptr_t)id) &&
      (id == OkButton || id == CancelButton)) {
    window->ended = 1;
    window->result = id;
    window->timerCount = 0;
  }
}

static void CloseBox(HeadlessWindow* window) {
  if (!Send(window, CloseMessage, 0)) {
    Command(window, CancelButton);
  }
}

static HostTimerCallback hostTimerCallback = NULL;
static void* hostTimerContext = NULL;
static long long hostTimerIntervalUs = 0;
static long long hostTimerDueUs = 0;

void HostStartTimer(unsigned int intervalMs, HostTimerCallback callback, void* context) {
  hostTimerCallback = callback;
  hostTimerContext = context;
  hostTimerIntervalUs = (long long)intervalMs * 1000;
  hostTimerDueUs = NowUs() + hostTimerIntervalUs;
}

void HostStopTimer(void) {
  hostTimerCallback = NULL;
}

long long HostNowMs(void) {
  return NowUs() / 1000;
}

void HostSetEnvironment(const wchar_t* name, const wchar_t* value) {
  char narrowName[256];
  char narrowValue[4096];
  if (wcstombs(narrowName, name, sizeof narrowName) >= sizeof narrowName) {
    return;
  }
  if (value == NULL) {
    unsetenv(narrowName);
    return;
  }
  if (wcstombs(narrowValue, value, sizeof narrowValue) < sizeof narrowValue) {
    setenv(narrowName, narrowValue, 1);
  }
}

const wchar_t* HostLastLogText(void) {
  return NULL;
}

/* Waits for the next timer that is due, the dialog's or the host's own, and fires it; false when the
 * dialog has none. */
static int FireNextTimer(HeadlessWindow* window) {
  if (window->timerCount == 0) {
    return 0;
  }
  Timer* next = &window->timers[0];
  for (unsigned int i = 1; i < window->timerCount; ++i) {
    if (window->timers[i].dueUs < next->dueUs) {
      next = &window->timers[i];
    }
  }
  if (hostTimerCallback != NULL && hostTimerDueUs < next->dueUs) {
    const long long hostWaitUs = hostTimerDueUs - NowUs();
    if (hostWaitUs > 0) {
      const struct timespec pause = {(time_t)(hostWaitUs / 1000000), (long)(hostWaitUs % 1000000) * 1000};
      nanosleep(&pause, NULL);
    }
    hostTimerDueUs = NowUs() + hostTimerIntervalUs;
    hostTimerCallback(hostTimerContext);
    return 1;
  }
  const long long waitUs = next->dueUs - NowUs();
  if (waitUs > 0) {
    const struct timespec pause = {(time_t)(waitUs / 1000000), (long)(waitUs % 1000000) * 1000};
    nanosleep(&pause, NULL);
  }
  next->dueUs = NowUs() + next->intervalUs;
  next->callback(window);
  return 1;
}

int HostDialogFaults = 0;

long long HostRunDialog(void* dialog, unsigned int templateId, const DialogPlan* plan) {
  HeadlessWindow window;
  memset(&window, 0, sizeof window);
  window.table = windowTable;
  window.dialog = dialog;
  window.result = CancelButton;
  (void)Send(&window, InitDialogMessage, 0);
  const long long until = NowUs() + (long long)plan->waitLimitMs * 1000;
  if (plan->waitForOk) {
    while (!window.ended && !ControlOf(&window, OkButton)->enabled && NowUs() < until &&
           FireNextTimer(&window)) {
    }
  }
  Command(&window, plan->press);
  /* A button that posts a close leaves it to the loop: a close the dialog does not handle is Cancel. */
  while (!window.ended && window.closeRequested && NowUs() < until) {
    window.closeRequested = 0;
    CloseBox(&window);
  }
  if (!window.ended) {
    ++HostDialogFaults;
    fprintf(stderr, "c-host: dialog %u stayed open after the user's clicks\n", templateId);
  }
  return window.ended ? window.result : CancelButton;
}

int HostTypesIntoDialogs(void) {
  return 0;
}

void HostShowFileList(void* window, int controlId, const wchar_t* const* names, unsigned int count) {
  (void)names;
  ControlOf((HeadlessWindow*)window, controlId)->length = count;
}
