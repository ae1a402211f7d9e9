/* What the C host needs from its system: the plug-in library, the simulated client's setup runs, files,
 * the system strings and icons the plug-in hands over, and the modal dialogs. One file per system
 * implements it (host_os_posix.c, host_os_win32.c). */
#ifndef TRELLIC_C_HOST_OS_H
#define TRELLIC_C_HOST_OS_H

#include <stddef.h>
#include <wchar.h>

/* A function of a table of slots, or an export, before it is cast to its real type. */
typedef void (*HostFunction)(void);

/* A fault in the plug-in ends the host with a line and exit code 3, without waiting for a debugger. */
void HostEndOnFault(void);

/* The path separator of the system's own paths. */
extern const wchar_t HostSeparator;

void* HostLoadLibrary(const char* path);
HostFunction HostFindExport(void* library, const char* name);
void HostFreeLibrary(void* library);

/* Runs a program with the arguments (argv[0] is the program), waits for it and gives its exit code; -1
 * when it could not run. */
int HostRunProgram(const char* const* argv);
int HostMakeDirectory(const wchar_t* path);
int HostWriteFile(const wchar_t* path, const char* text);
int HostRemoveFile(const wchar_t* path);

/* A system string the plug-in allocated, as the host reads and frees it. */
size_t HostSystemStringLength(const wchar_t* text);
void HostFreeSystemString(wchar_t* text);

/* The resource id among ids of the plug-in's shared icon `icon`, 0 when none (and for null). */
int HostIconResourceId(const void* icon, void* library, const int* ids, int count);

/* What the user does in one dialog. */
typedef struct DialogPlan {
  unsigned int templateId;
  const wchar_t* typeText; /* typed into control typeInto first, when not null and the build types */
  int typeInto;
  int waitForOk; /* waits until OK is enabled (the log dialog's answer has ended) */
  unsigned int waitLimitMs;
  int press; /* the button the user then clicks */
} DialogPlan;

/* Shows the plug-in's dialog modally through its window procedure, the user acting as planned; gives the
 * host's result (1 OK, 2 Cancel). */
long long HostRunDialog(void* dialog, unsigned int templateId, const DialogPlan* plan);
/* Counts the dialogs whose wait ran out before what the user waited for, or that stayed open after the
 * user's clicks. */
extern int HostDialogFaults;

/* Whether the user's typing reaches the dialog in this build (the POSIX build's window gives the plug-in
 * empty texts only). */
int HostTypesIntoDialogs(void);

/* The log field's text when the last dialog closed (Windows build); null where the window keeps no text. */
const wchar_t* HostLastLogText(void);

/* A timer of the host's own, as its repaint or refresh timer: `callback` runs every `intervalMs` from the
 * modal loop of the dialog that runs (a thread timer with a TIMERPROC on Windows), until stopped. */
typedef void (*HostTimerCallback)(void* context);
void HostStartTimer(unsigned int intervalMs, HostTimerCallback callback, void* context);
void HostStopTimer(void);
/* Milliseconds on a clock that only goes forward. */
long long HostNowMs(void);
/* Sets (or, with null, removes) a variable of this process's environment, which the plug-in's client
 * inherits. */
void HostSetEnvironment(const wchar_t* name, const wchar_t* value);

/* Utilities slot 10: the names shown in a control of a running dialog. */
void HostShowFileList(void* window, int controlId, const wchar_t* const* names, unsigned int count);

#endif
