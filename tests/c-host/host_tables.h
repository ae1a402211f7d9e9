/* The host's interfaces as tables of function pointers by slot, and the objects behind them. Every slot
 * the contract does not give the plug-in traps: it prints the interface and the slot, and aborts. */
#ifndef TRELLIC_C_HOST_TABLES_H
#define TRELLIC_C_HOST_TABLES_H

#include <stddef.h>
#include <wchar.h>

#include "host_os.h"

enum { MaxValues = 32, MaxRecordBytes = 16, MaxPreferences = 8, MaxDialogs = 8, MaxLogLines = 64 };

/* Each object starts with its table, where both builds' C++ ABIs put an object's table pointer. */
typedef struct StringList {
  const HostFunction* table;
  unsigned int count;
  wchar_t* values[MaxValues];
} StringList;

/* A list of records of one size: plug-in ids, menu entries, bools. */
typedef struct RecordList {
  const HostFunction* table;
  size_t recordSize;
  unsigned int count;
  unsigned char records[MaxValues][MaxRecordBytes];
} RecordList;

/* A map from a file name to a pair of pointers: a status entry (two system strings) or an icon entry (an
 * icon handle and a system string). The host owns the strings once they are in. */
typedef struct PairMap {
  const HostFunction* table;
  int holdsIcon; /* the first pointer is an icon handle, not a system string */
  unsigned int count;
  wchar_t* keys[MaxValues];
  void* first[MaxValues];
  wchar_t* second[MaxValues];
} PairMap;

typedef struct OperationLog {
  const HostFunction* table;
  int begun;
  int ended;
  int lastCloseMode;
  unsigned int lineCount;
  wchar_t* lines[MaxLogLines];
} OperationLog;

typedef struct Preference {
  wchar_t* key;
  wchar_t* text; /* null for an integer preference */
  int number;
} Preference;

typedef struct HostUtilities {
  const HostFunction* table;
  OperationLog* log;
  void* library; /* the plug-in's */
  unsigned int preferenceCount;
  Preference preferences[MaxPreferences];
  /* The preferences the plug-in wrote, in order: "key=value". */
  unsigned int writeCount;
  wchar_t* writes[MaxPreferences * 2];
  /* What the user does in the dialogs to come, in order, and the templates shown. */
  int messageBoxAnswer; /* what every message box answers: 1 (OK) unless a step sets another */
  const DialogPlan* plans;
  unsigned int planCount;
  unsigned int dialogCount;
  unsigned int shownTemplates[MaxDialogs];
} HostUtilities;

void HostTablesInit(void);

void StringListInit(StringList* list);
void StringListAdd(StringList* list, const wchar_t* value);
void StringListClear(StringList* list);

void RecordListInit(RecordList* list, size_t recordSize);
void PairMapInit(PairMap* map, int holdsIcon);
/* The entry of a key, or -1. */
int PairMapFind(const PairMap* map, const wchar_t* key);
void PairMapClear(PairMap* map);

void OperationLogInit(OperationLog* log);
void OperationLogClear(OperationLog* log);
void HostUtilitiesInit(HostUtilities* utilities, OperationLog* log, void* library);
void HostUtilitiesSetPreference(HostUtilities* utilities, const wchar_t* key, const wchar_t* text);
/* The plan for the next dialogs; the list of templates shown starts again. */
void HostUtilitiesPlanDialogs(HostUtilities* utilities, const DialogPlan* plans, unsigned int count);
void HostUtilitiesClear(HostUtilities* utilities);

wchar_t* CopyText(const wchar_t* text);
/* Prints a wide text, non-ASCII characters as \uXXXX. */
void PrintText(const wchar_t* text);

#endif
