/* Windows build of the C host's system calls: LoadLibrary, _spawnv, the system's strings and shared
 * icons, and real dialogs made by the system's dialog manager from the plug-in's templates. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <direct.h>
#include <oleauto.h>
#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host_os.h"
#include "slots.h"

const wchar_t HostSeparator = L'\\';

enum { ArgumentBytes = 4096, MaxArguments = 16, PumpWaitMs = 20 };

static LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault) {
  fflush(stdout);
  fprintf(stderr, "c-host: fault 0x%08lX at %p\n", (unsigned long)fault->ExceptionRecord->ExceptionCode,
          fault->ExceptionRecord->ExceptionAddress);
  fflush(stderr);
  ExitProcess(3);
}

/* Under wine an unhandled fault would otherwise start the debugger and wait. */
void HostEndOnFault(void) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndOnFault);
}

void* HostLoadLibrary(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == NULL) {
    fprintf(stderr, "c-host: LoadLibrary failed with error %lu\n", GetLastError());
  }
  return (void*)library;
}

HostFunction HostFindExport(void* library, const char* name) {
  FARPROC address = GetProcAddress((HMODULE)library, name);
  HostFunction function = NULL;
  memcpy(&function, &address, sizeof function);
  return function;
}

void HostFreeLibrary(void* library) {
  FreeLibrary((HMODULE)library);
}

/* _spawnv joins the arguments with blanks as they are, so each is quoted for the child's own split. */
int HostRunProgram(const char* const* argv) {
  static char quoted[MaxArguments][ArgumentBytes];
  const char* arguments[MaxArguments + 1];
  int count = 0;
  for (; argv[count] != NULL && count < MaxArguments; ++count) {
    snprintf(quoted[count], ArgumentBytes, "\"%s\"", argv[count]);
    arguments[count] = quoted[count];
  }
  arguments[count] = NULL;
  fflush(stdout);
  const intptr_t code = _spawnv(_P_WAIT, argv[0], arguments);
  return code < 0 ? -1 : (int)code;
}

int HostMakeDirectory(const wchar_t* path) {
  return _wmkdir(path) == 0;
}

int HostWriteFile(const wchar_t* path, const char* text) {
  FILE* file = _wfopen(path, L"wb");
  if (file == NULL) {
    return 0;
  }
  const int written = fputs(text, file) >= 0;
  return fclose(file) == 0 && written;
}

int HostRemoveFile(const wchar_t* path) {
  return _wremove(path) == 0;
}

size_t HostSystemStringLength(const wchar_t* text) {
  return SysStringLen((BSTR)text);
}

void HostFreeSystemString(wchar_t* text) {
  SysFreeString((BSTR)text);
}

/* The system hands out one handle per shared icon resource, so the plug-in's icon is the one loaded here. */
int HostIconResourceId(const void* icon, void* library, const int* ids, int count) {
  if (icon == NULL) {
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    const HANDLE shared =
        LoadImageW((HMODULE)library, MAKEINTRESOURCEW(ids[i]), IMAGE_ICON, 16, 16, LR_SHARED);
    if (shared == (HANDLE)icon) {
      return ids[i];
    }
  }
  return 0;
}

int HostTypesIntoDialogs(void) {
  return 1;
}

/* --- The modal dialog --- */

typedef BOOL (*WindowProcSlot)(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result);

typedef struct RunningDialog {
  void* dialog;
  HWND window;
  int ended;
  INT_PTR result;
} RunningDialog;

/* The dialog being created: its first messages arrive before the window can carry it. */
static RunningDialog* creatingDialog = NULL;

static HostFunction SlotOf(void* object, int slot) {
  const HostFunction* table = NULL;
  memcpy(&table, object, sizeof table);
  return table[slot];
}

static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RunningDialog* running = (RunningDialog*)GetWindowLongPtrW(window, DWLP_USER);
  if (running == NULL) {
    running = creatingDialog;
    if (running == NULL) {
      return FALSE;
    }
    running->window = window;
    SetWindowLongPtrW(window, DWLP_USER, (LONG_PTR)running);
  }
  /* The slot returns a C++ bool: one byte. */
  typedef unsigned char (*Procedure)(void*, HWND, UINT, WPARAM, LPARAM, LRESULT*);
  LRESULT result = 0;
  const unsigned char handled = ((Procedure)SlotOf(running->dialog, DialogWindowProc))(
      running->dialog, window, message, wParam, lParam, &result);
  if (message == WM_INITDIALOG) {
    const HWND focus = GetFocus();
    return focus != NULL && IsChild(window, focus) ? FALSE : TRUE;
  }
  if (handled) {
    return TRUE;
  }
  const int control = LOWORD(wParam);
  if (message == WM_COMMAND && HIWORD(wParam) == 0 && (control == IDOK || control == IDCANCEL)) {
    running->ended = 1;
    running->result = control;
    return TRUE;
  }
  return FALSE;
}

/* Handles what is waiting; false once the dialog has ended. */
static int Pump(RunningDialog* running) {
  MSG message;
  while (!running->ended && PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageW(running->window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return !running->ended;
}

static void Click(HWND window, int control) {
  SendMessageW(GetDlgItem(window, control), BM_CLICK, 0, 0);
}

int HostDialogFaults = 0;

enum { LogFieldId = 2017, LogTextCharacters = 1 << 16 };
static wchar_t lastLogText[LogTextCharacters];

static void KeepLogText(HWND window) {
  lastLogText[0] = L'\0';
  const HWND field = GetDlgItem(window, LogFieldId);
  if (field != NULL) {
    GetWindowTextW(field, lastLogText, LogTextCharacters);
  }
}

long long HostRunDialog(void* dialog, unsigned int templateId, const DialogPlan* plan) {
  typedef HINSTANCE (*ResourceHandle)(void*);
  const HINSTANCE resources = ((ResourceHandle)SlotOf(dialog, DialogGetResourceHandle))(dialog);
  RunningDialog running = {dialog, NULL, 0, IDCANCEL};
  creatingDialog = &running;
  /* The template is not visible, and the dialog stays off the screen: under a display without a window
   * manager every dialog that leaves the screen costs seconds. */
  const HWND window = CreateDialogParamW(resources, MAKEINTRESOURCEW(templateId), NULL, DialogProcedure, 0);
  creatingDialog = NULL;
  if (window == NULL) {
    fprintf(stderr, "c-host: dialog %u could not be created: error %lu\n", templateId, GetLastError());
    return IDCANCEL;
  }
  running.window = window;
  if (Pump(&running) && plan->typeText != NULL) {
    SetFocus(GetDlgItem(window, plan->typeInto));
    SendMessageW(GetDlgItem(window, plan->typeInto), EM_SETSEL, 0, -1);
    SendMessageW(GetDlgItem(window, plan->typeInto), EM_REPLACESEL, TRUE, (LPARAM)plan->typeText);
  }
  if (plan->waitForOk) {
    const ULONGLONG until = GetTickCount64() + plan->waitLimitMs;
    while (Pump(&running) && !IsWindowEnabled(GetDlgItem(window, IDOK)) && GetTickCount64() < until) {
      MsgWaitForMultipleObjects(0, NULL, FALSE, PumpWaitMs, QS_ALLINPUT);
    }
    if (!IsWindowEnabled(GetDlgItem(window, IDOK))) {
      ++HostDialogFaults;
      fprintf(stderr, "c-host: dialog %u never enabled OK\n", templateId);
    }
  }
  if (Pump(&running)) {
    Click(window, plan->press);
  }
  /* A button that posts a close leaves it to the loop: the system turns it into Cancel. */
  const ULONGLONG until = GetTickCount64() + plan->waitLimitMs;
  while (Pump(&running) && GetTickCount64() < until) {
    MsgWaitForMultipleObjects(0, NULL, FALSE, PumpWaitMs, QS_ALLINPUT);
  }
  if (!running.ended) {
    ++HostDialogFaults;
    fprintf(stderr, "c-host: dialog %u stayed open after the user's clicks\n", templateId);
  }
  KeepLogText(window);
  DestroyWindow(window);
  return running.ended ? (long long)running.result : IDCANCEL;
}

const wchar_t* HostLastLogText(void) {
  return lastLogText;
}

static HostTimerCallback timerCallback = NULL;
static void* timerContext = NULL;
static UINT_PTR timerId = 0;

static void CALLBACK HostTimerProcedure(HWND window, UINT message, UINT_PTR id, DWORD time) {
  (void)window;
  (void)message;
  (void)id;
  (void)time;
  if (timerCallback != NULL) {
    timerCallback(timerContext);
  }
}

void HostStartTimer(unsigned int intervalMs, HostTimerCallback callback, void* context) {
  timerCallback = callback;
  timerContext = context;
  timerId = SetTimer(NULL, 0, intervalMs, HostTimerProcedure);
}

void HostStopTimer(void) {
  if (timerId != 0) {
    KillTimer(NULL, timerId);
  }
  timerId = 0;
  timerCallback = NULL;
}

long long HostNowMs(void) {
  return (long long)GetTickCount64();
}

void HostSetEnvironment(const wchar_t* name, const wchar_t* value) {
  SetEnvironmentVariableW(name, value);
}

/* The names as the control's text, one per line. */
void HostShowFileList(void* window, int controlId, const wchar_t* const* names, unsigned int count) {
  size_t length = 1;
  for (unsigned int i = 0; i < count; ++i) {
    length += wcslen(names[i]) + 2;
  }
  wchar_t* text = (wchar_t*)calloc(length, sizeof(wchar_t));
  if (text == NULL) {
    return;
  }
  for (unsigned int i = 0; i < count; ++i) {
    if (i > 0) {
      wcscat(text, L"\r\n");
    }
    wcscat(text, names[i]);
  }
  SetDlgItemTextW((HWND)window, controlId, text);
  free(text);
}
