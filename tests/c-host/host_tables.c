/* The host's side of the contract in plain C: each interface is a table of function pointers built by
 * slot number, every slot outside the contract a trap. */
#include "host_tables.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "slots.h"

// Backs the lists, maps, log and utilities that the plug-in calls through slots, and keeps the
// values it hands over. HostTablesInit fills the shared static tables and the Init functions point
// each object at one of them, so both have to run before the plug-in calls through an object. A
// call then lands in a slot function, which works on the object passed as self, or in a trap that
// ends the process. Strings are kept as copies made by CopyText, except map values, which are kept
// as the pointers given. Most Clear functions free what was gathered and run Init again, so the
// object can be reused.
enum { TableSize = StringListSlots + SpareSlots };

/* A C++ bool, as the plug-in reads and writes one: one byte. */
typedef unsigned char CppBool;

// Does not return, so callers may rely on what they checked before it. Standard output is flushed
// first because abort need not do it, and the lines printed before the trap would be lost.
static void Trap(const char* interfaceName, int slot) {
  fflush(stdout);
  fprintf(stderr,
          "c-host: TRAP: the plug-in called slot %d of the host's %s, which the contract does not give\n",
          slot, interfaceName);
  fflush(stderr);
  abort();
}

// clang-format off
#define TRAP(name, n) \
  static void Trap##name##n(void) { Trap(#name, n); }
// A called slot is not told its own number, so each needs a function with the number built in:
// TRAP(StringList, 3) makes TrapStringList3, which reports slot 3. The 30 entries are written out
// by hand and must keep pace with TableSize: a larger size would leave null entries at the end,
// and a call there would crash without naming its slot.
#define TRAPS(name) \
  TRAP(name, 0)  TRAP(name, 1)  TRAP(name, 2)  TRAP(name, 3)  TRAP(name, 4) \
  TRAP(name, 5)  TRAP(name, 6)  TRAP(name, 7)  TRAP(name, 8)  TRAP(name, 9) \
  TRAP(name, 10) TRAP(name, 11) TRAP(name, 12) TRAP(name, 13) TRAP(name, 14) \
  TRAP(name, 15) TRAP(name, 16) TRAP(name, 17) TRAP(name, 18) TRAP(name, 19) \
  TRAP(name, 20) TRAP(name, 21) TRAP(name, 22) TRAP(name, 23) TRAP(name, 24) \
  TRAP(name, 25) TRAP(name, 26) TRAP(name, 27) TRAP(name, 28) TRAP(name, 29) \
  static const HostFunction name##Traps[TableSize] = { \
      Trap##name##0,  Trap##name##1,  Trap##name##2,  Trap##name##3,  Trap##name##4, \
      Trap##name##5,  Trap##name##6,  Trap##name##7,  Trap##name##8,  Trap##name##9, \
      Trap##name##10, Trap##name##11, Trap##name##12, Trap##name##13, Trap##name##14, \
      Trap##name##15, Trap##name##16, Trap##name##17, Trap##name##18, Trap##name##19, \
      Trap##name##20, Trap##name##21, Trap##name##22, Trap##name##23, Trap##name##24, \
      Trap##name##25, Trap##name##26, Trap##name##27, Trap##name##28, Trap##name##29};
// clang-format on

TRAPS(StringList)
TRAPS(RecordList)
TRAPS(PairMap)
TRAPS(OperationLog)
TRAPS(Utilities)

static HostFunction stringListTable[TableSize];
static HostFunction recordListTable[TableSize];
static HostFunction pairMapTable[TableSize];
static HostFunction operationLogTable[TableSize];
static HostFunction utilitiesTable[TableSize];

// The caller owns the copy and releases it with free. Null text gives an empty string, and running
// out of memory ends the process, so the result is never null.
wchar_t* CopyText(const wchar_t* text) {
  const size_t length = text == NULL ? 0 : wcslen(text);
  wchar_t* copy = (wchar_t*)malloc((length + 1) * sizeof(wchar_t));
  if (copy == NULL) {
    fprintf(stderr, "c-host: out of memory\n");
    abort();
  }
  // Keeps a null text away from memcpy, which may not be given one even for zero bytes.
  if (length > 0) {
    memcpy(copy, text, length * sizeof(wchar_t));
  }
  copy[length] = L'\0';
  return copy;
}

void PrintText(const wchar_t* text) {
  if (text == NULL) {
    fputs("(null)", stdout);
    return;
  }
  for (; *text != L'\0'; ++text) {
    const unsigned long code = (unsigned long)*text;
    if (code >= 0x20 && code < 0x7F) {
      putchar((int)code);
    } else {
      printf("\\u%04lX", code);
    }
  }
}

/* --- String list: a position is its index plus one --- */

static void* PositionOf(unsigned int index) {
  // The added one keeps the first position apart from NULL, which stands for no position: index 0
  // becomes 1.
  return (void*)(uintptr_t)(index + 1u);
}

static unsigned int StringListGetCountSlot(const StringList* self) {
  return self->count;
}

static void* StringListAddTailSlot(StringList* self, const wchar_t* value) {
  // Ends the process when the list is full, so the count has grown by the next line and count - 1
  // is the new value's index.
  StringListAdd(self, value);
  return PositionOf(self->count - 1);
}

// The text returned still belongs to the list and is gone after StringListClear.
static const wchar_t* StringListGetHeadSlot(const StringList* self) {
  return self->count == 0 ? NULL : self->values[0];
}

static void* StringListGetHeadPositionSlot(const StringList* self) {
  return self->count == 0 ? NULL : PositionOf(0);
}

// Returns the value at the position and moves the position on. With two values, position 1 gives
// values[0] and becomes 2; position 2 gives values[1] and becomes NULL, which ends the walk.
static const wchar_t* StringListGetNextSlot(const StringList* self, void** position) {
  const uintptr_t index = (uintptr_t)*position - 1u;
  // A NULL position wraps to the largest index in the subtraction above. Walking on after the end
  // is treated as a broken contract rather than answered with NULL.
  if (*position == NULL || index >= self->count) {
    Trap("StringList (GetNext past the end)", StringListGetNext);
  }
  *position = index + 1u < self->count ? PositionOf((unsigned int)index + 1u) : NULL;
  return self->values[index];
}

// Takes a plain index from zero, not a position.
static const wchar_t* StringListGetAtIndexSlot(const StringList* self, unsigned int index) {
  return index < self->count ? self->values[index] : NULL;
}

// Unlike GetNext, a position outside the list gives NULL and does not end the process.
static const wchar_t* StringListGetAtSlot(const StringList* self, void* position) {
  const uintptr_t index = (uintptr_t)position - 1u;
  return position != NULL && index < self->count ? self->values[index] : NULL;
}

// Forgets the values without freeing them, so a list that has been used goes through
// StringListClear instead.
void StringListInit(StringList* list) {
  memset(list, 0, sizeof *list);
  list->table = stringListTable;
}

void StringListAdd(StringList* list, const wchar_t* value) {
  if (list->count == MaxValues) {
    fprintf(stderr, "c-host: a string list is full\n");
    abort();
  }
  list->values[list->count++] = CopyText(value);
}

void StringListClear(StringList* list) {
  for (unsigned int i = 0; i < list->count; ++i) {
    free(list->values[i]);
  }
  StringListInit(list);
}

/* --- Record list --- */

static void* RecordListAddTailSlot(RecordList* self, const void* record) {
  if (self->count == MaxValues) {
    fprintf(stderr, "c-host: a record list is full\n");
    abort();
  }
  // Copies recordSize bytes as they are: pointers inside the record are kept, not what they point
  // to. The size given to RecordListInit must fit one element of records.
  memcpy(self->records[self->count], record, self->recordSize);
  ++self->count;
  return PositionOf(self->count - 1);
}

// The list allocates nothing, so calling this again is enough to empty it.
void RecordListInit(RecordList* list, size_t recordSize) {
  memset(list, 0, sizeof *list);
  list->table = recordListTable;
  list->recordSize = recordSize;
}

/* --- Maps --- */

int PairMapFind(const PairMap* map, const wchar_t* key) {
  // Keys are compared exactly, case included. There is at most one match, since PairMapSetAtSlot
  // searches here before it adds a key.
  for (unsigned int i = 0; i < map->count; ++i) {
    if (wcscmp(map->keys[i], key) == 0) {
      return (int)i;
    }
  }
  return -1;
}

// With holdsIcon set, the first pointer is an icon and must not be freed as a system string. The
// key is left alone: a replaced entry goes on using it, and PairMapClear frees it separately.
static void FreeEntry(PairMap* map, unsigned int i) {
  if (!map->holdsIcon) {
    HostFreeSystemString((wchar_t*)map->first[i]);
  }
  HostFreeSystemString(map->second[i]);
}

/* A value record of two pointers, whatever the kind of entry. */
static void PairMapSetAtSlot(PairMap* self, const wchar_t* key, const void* value) {
  void* pair[2];
  memcpy(pair, value, sizeof pair);
  int at = PairMapFind(self, key);
  if (at >= 0) {
    // The same key set again replaces the values in place: the old ones are freed, and the count
    // and the key stay.
    FreeEntry(self, (unsigned int)at);
  } else {
    if (self->count == MaxValues) {
      fprintf(stderr, "c-host: a map is full\n");
      abort();
    }
    at = (int)self->count++;
    self->keys[at] = CopyText(key);
  }
  // The pointers are stored without a copy, so from here the map owns the strings and frees them
  // in FreeEntry.
  self->first[at] = pair[0];
  self->second[at] = (wchar_t*)pair[1];
}

void PairMapInit(PairMap* map, int holdsIcon) {
  memset(map, 0, sizeof *map);
  map->table = pairMapTable;
  map->holdsIcon = holdsIcon;
}

void PairMapClear(PairMap* map) {
  for (unsigned int i = 0; i < map->count; ++i) {
    FreeEntry(map, i);
    free(map->keys[i]);
  }
  // The argument is read before PairMapInit wipes the map, so the kind of entry survives.
  PairMapInit(map, map->holdsIcon);
}

/* --- Operation log --- */

static void OperationLogBeginSlot(OperationLog* self) {
  ++self->begun;
  puts("log: begin");
}

static void OperationLogAddLineSlot(OperationLog* self, const wchar_t* text) {
  fputs("log: ", stdout);
  PrintText(text);
  putchar('\n');
  // Lines beyond the limit are still printed, just not kept.
  if (self->lineCount < MaxLogLines) {
    self->lines[self->lineCount++] = CopyText(text);
  }
}

// Each end is counted, but only the last close mode is kept.
static void OperationLogEndSlot(OperationLog* self, int closeMode) {
  ++self->ended;
  self->lastCloseMode = closeMode;
  printf("log: end %d\n", closeMode);
}

void OperationLogInit(OperationLog* log) {
  memset(log, 0, sizeof *log);
  log->table = operationLogTable;
}

// Also sets the begin and end counts and the last close mode back to zero.
void OperationLogClear(OperationLog* log) {
  for (unsigned int i = 0; i < log->lineCount; ++i) {
    free(log->lines[i]);
  }
  OperationLogInit(log);
}

/* --- Utilities --- */

static Preference* FindPreference(HostUtilities* self, const wchar_t* key) {
  for (unsigned int i = 0; i < self->preferenceCount; ++i) {
    if (wcscmp(self->preferences[i].key, key) == 0) {
      return &self->preferences[i];
    }
  }
  return NULL;
}

// Returns the entry for the key, new or existing, with its text set to NULL. The caller then
// stores a number or a text, and a NULL text is what marks the entry as a number.
static Preference* PreferenceToWrite(HostUtilities* self, const wchar_t* key) {
  Preference* found = FindPreference(self, key);
  if (found != NULL) {
    free(found->text);
    found->text = NULL;
    return found;
  }
  if (self->preferenceCount == MaxPreferences) {
    fprintf(stderr, "c-host: too many preferences\n");
    abort();
  }
  found = &self->preferences[self->preferenceCount++];
  found->key = CopyText(key);
  found->text = NULL;
  return found;
}

static void RecordWrite(HostUtilities* self, const wchar_t* key, const wchar_t* value) {
  // Every write takes a line, even to the same key, so this can fill up before the preferences do.
  // Later writes still take effect but are not recorded.
  if (self->writeCount == MaxPreferences * 2) {
    return;
  }
  // Two more for the equals sign and the terminator: key "a" and value "10" need 1 + 2 + 2 = 5
  // characters.
  const size_t length = wcslen(key) + wcslen(value) + 2;
  wchar_t* line = (wchar_t*)calloc(length, sizeof(wchar_t));
  if (line == NULL) {
    abort();
  }
  wcscpy(line, key);
  wcscat(line, L"=");
  wcscat(line, value);
  self->writes[self->writeCount++] = line;
}

static void* UtilitiesGetOperationLogSlot(HostUtilities* self) {
  return self->log;
}

static int UtilitiesShowMessageBoxSlot(HostUtilities* self, void* parent, const wchar_t* text,
                                       const wchar_t* caption, unsigned int style) {
  (void)parent;
  fputs("msgbox: ", stdout);
  PrintText(caption);
  printf(" style=%u: ", style);
  PrintText(text);
  putchar('\n');
  return self->messageBoxAnswer;
}

/* The user cancels the folder chooser. */
static CppBool UtilitiesChooseFolderSlot(HostUtilities* self, const wchar_t* title, wchar_t* buffer,
                                         unsigned int capacity, const wchar_t* startFolder) {
  (void)self;
  (void)buffer;
  (void)capacity;
  (void)startFolder;
  fputs("folder: ", stdout);
  PrintText(title);
  puts(" cancelled");
  return 0;
}

static long long UtilitiesShowDialogSlot(HostUtilities* self, void* dialog);

static void UtilitiesSetUserPreferenceIntSlot(HostUtilities* self, const wchar_t* key, int value) {
  Preference* preference = PreferenceToWrite(self, key);
  preference->number = value;
  // The longest int, -2147483648, takes 11 characters and the terminator.
  wchar_t shown[16];
  swprintf(shown, 16, L"%d", value);
  RecordWrite(self, key, shown);
}

static void UtilitiesGetUserPreferenceIntSlot(HostUtilities* self, const wchar_t* key, int* value) {
  const Preference* preference = FindPreference(self, key);
  // A missing key, or one holding text, leaves *value untouched, so what the caller put there
  // serves as the default.
  if (preference != NULL && preference->text == NULL) {
    *value = preference->number;
  }
}

static void UtilitiesSetUserPreferenceStringSlot(HostUtilities* self, const wchar_t* key,
                                                 const wchar_t* value) {
  Preference* preference = PreferenceToWrite(self, key);
  preference->text = CopyText(value);
  RecordWrite(self, key, value);
}

static void UtilitiesGetUserPreferenceStringSlot(HostUtilities* self, const wchar_t* key, wchar_t* buffer,
                                                 unsigned int capacity) {
  const Preference* preference = FindPreference(self, key);
  // The buffer stays as it was if there is no text to give. A capacity of zero has to stop here,
  // or capacity - 1 would wrap to a huge length.
  if (preference == NULL || preference->text == NULL || capacity == 0) {
    return;
  }
  wcsncpy(buffer, preference->text, capacity - 1);
  // wcsncpy adds no terminator when it cuts the text: with capacity 4, "abcdef" becomes "abc" only
  // through this line.
  buffer[capacity - 1] = L'\0';
}

/* The host knows no project folder for the path: the buffer stays as it was. */
static void UtilitiesGetFolderForPathSlot(HostUtilities* self, const wchar_t* path, wchar_t* buffer,
                                          unsigned int capacity, unsigned int flags) {
  (void)self;
  (void)path;
  (void)buffer;
  (void)capacity;
  (void)flags;
}

static void UtilitiesShowFileListSlot(HostUtilities* self, void* window, int controlId,
                                      const wchar_t* const* names, unsigned int count) {
  (void)self;
  for (unsigned int i = 0; i < count; ++i) {
    printf("filelist: %d ", controlId);
    PrintText(names[i]);
    putchar('\n');
  }
  HostShowFileList(window, controlId, names, count);
}

/* Asks the dialog for its template, as the host does before it makes the window, and lets the user act
 * on it as planned. */
static long long UtilitiesShowDialogSlot(HostUtilities* self, void* dialog) {
  // A C++ object with virtual functions starts with the pointer to its table, so the dialog's
  // slots are reached by copying out its first bytes.
  const HostFunction* table = NULL;
  memcpy(&table, dialog, sizeof table);
  unsigned int templateId = 0;
  ((void (*)(void*, unsigned int*))table[DialogGetDialog])(dialog, &templateId);
  const CppBool hasHelp = ((CppBool(*)(void*))table[DialogHasHelp])(dialog);
  (void)((void* (*)(void*))table[DialogGetResourceHandle])(dialog);
  if (self->dialogCount < MaxDialogs) {
    self->shownTemplates[self->dialogCount] = templateId;
  }
  // Counts on past MaxDialogs, where only the template is no longer kept. It is raised before the
  // dialog runs, so a dialog opened from within this one takes the next plan.
  const unsigned int index = self->dialogCount++;
  const DialogPlan* plan = NULL;
  // Plans are matched by order and template together: the second dialog shown can only use
  // plans[1]. A mismatch uses up its turn, and later dialogs still look at their own index.
  if (index < self->planCount && self->plans[index].templateId == templateId) {
    plan = &self->plans[index];
  }
  if (plan == NULL) {
    printf("dialog: template=%u unplanned, cancelled\n", templateId);
    // 2 is the value of IDCANCEL, so the plug-in sees a dialog the user cancelled.
    return 2;
  }
  const long long result = HostRunDialog(dialog, templateId, plan);
  printf("dialog: template=%u help=%d result=%d\n", templateId, hasHelp, (int)result);
  return result;
}

void HostUtilitiesInit(HostUtilities* utilities, OperationLog* log, void* library) {
  memset(utilities, 0, sizeof *utilities);
  utilities->table = utilitiesTable;
  utilities->log = log;
  utilities->library = library;
  // 1 is the value of IDOK. Another answer has to be set after this call, and again after
  // HostUtilitiesClear.
  utilities->messageBoxAnswer = 1;
}

// Goes around RecordWrite, so a preference set up by the host does not show among the plug-in's
// writes.
void HostUtilitiesSetPreference(HostUtilities* utilities, const wchar_t* key, const wchar_t* text) {
  PreferenceToWrite(utilities, key)->text = CopyText(text);
}

// The plans are not copied and must outlive the dialogs that use them. Setting the count to zero
// makes the next dialog match plans[0].
void HostUtilitiesPlanDialogs(HostUtilities* utilities, const DialogPlan* plans, unsigned int count) {
  utilities->plans = plans;
  utilities->planCount = count;
  utilities->dialogCount = 0;
}

void HostUtilitiesClear(HostUtilities* utilities) {
  for (unsigned int i = 0; i < utilities->preferenceCount; ++i) {
    free(utilities->preferences[i].key);
    free(utilities->preferences[i].text);
  }
  for (unsigned int i = 0; i < utilities->writeCount; ++i) {
    free(utilities->writes[i]);
  }
  // Keeps the log and library pointers, read before the wipe, but drops the plans. The log itself
  // is not cleared.
  HostUtilitiesInit(utilities, utilities->log, utilities->library);
}

/* --- The tables --- */

void HostTablesInit(void) {
  // The traps are copied in first and the contract's slots written over them; the other way round,
  // the copy would wipe out the real functions. The same order holds for each table below.
  memcpy(stringListTable, StringListTraps, sizeof stringListTable);
  stringListTable[StringListGetCount] = (HostFunction)StringListGetCountSlot;
  stringListTable[StringListAddTail] = (HostFunction)StringListAddTailSlot;
  stringListTable[StringListGetHead] = (HostFunction)StringListGetHeadSlot;
  stringListTable[StringListGetHeadPosition] = (HostFunction)StringListGetHeadPositionSlot;
  stringListTable[StringListGetNext] = (HostFunction)StringListGetNextSlot;
  stringListTable[StringListGetAtIndex] = (HostFunction)StringListGetAtIndexSlot;
  stringListTable[StringListGetAt] = (HostFunction)StringListGetAtSlot;

  memcpy(recordListTable, RecordListTraps, sizeof recordListTable);
  // Adding is the one thing the plug-in can do with a record list; a call to read it back ends in
  // a trap.
  recordListTable[ListAddTail] = (HostFunction)RecordListAddTailSlot;

  memcpy(pairMapTable, PairMapTraps, sizeof pairMapTable);
  pairMapTable[MapSetAt] = (HostFunction)PairMapSetAtSlot;

  memcpy(operationLogTable, OperationLogTraps, sizeof operationLogTable);
  operationLogTable[LogBegin] = (HostFunction)OperationLogBeginSlot;
  operationLogTable[LogAddLine] = (HostFunction)OperationLogAddLineSlot;
  operationLogTable[LogEnd] = (HostFunction)OperationLogEndSlot;

  memcpy(utilitiesTable, UtilitiesTraps, sizeof utilitiesTable);
  utilitiesTable[UtilitiesGetOperationLog] = (HostFunction)UtilitiesGetOperationLogSlot;
  utilitiesTable[UtilitiesShowMessageBox] = (HostFunction)UtilitiesShowMessageBoxSlot;
  utilitiesTable[UtilitiesChooseFolder] = (HostFunction)UtilitiesChooseFolderSlot;
  utilitiesTable[UtilitiesShowDialog] = (HostFunction)UtilitiesShowDialogSlot;
  utilitiesTable[UtilitiesSetUserPreferenceInt] = (HostFunction)UtilitiesSetUserPreferenceIntSlot;
  utilitiesTable[UtilitiesGetUserPreferenceInt] = (HostFunction)UtilitiesGetUserPreferenceIntSlot;
  utilitiesTable[UtilitiesSetUserPreferenceString] = (HostFunction)UtilitiesSetUserPreferenceStringSlot;
  utilitiesTable[UtilitiesGetUserPreferenceString] = (HostFunction)UtilitiesGetUserPreferenceStringSlot;
  utilitiesTable[UtilitiesGetFolderForPath] = (HostFunction)UtilitiesGetFolderForPathSlot;
  utilitiesTable[UtilitiesShowFileList] = (HostFunction)UtilitiesShowFileListSlot;
}
