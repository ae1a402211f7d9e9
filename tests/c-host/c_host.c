/* A host written in plain C: it finds the plug-in's three exports by name and drives the source-control
 * object through raw slot numbers only, as a host built by another compiler would, for a short session
 * against the simulated client: registration, initialisation, names, effects and menus, status and
 * icons, an add and a checkin through their dialogs, the hooks, a result object's pairs, the missing
 * files, termination and destruction.
 *
 * Usage: c-host <plug-in library> <simulated client> <new work folder> */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "host_os.h"
#include "host_tables.h"
#include "slots.h"

/* A C++ bool: one byte. */
typedef unsigned char CppBool;

/* The host's menu record: a 32-bit id and a bool. */
typedef struct OperationEntry {
  unsigned int id;
  /* The flag sits at byte 4, right after the id. CheckMenus passes sizeof(OperationEntry) to
     RecordListInit as the size of one record, so a change of this layout shifts what is read back
     from the plug-in's entries. */
  CppBool enabled;
} OperationEntry;

/* PathCharacters is the size of every path buffer, terminator included, so the longest path has
   259 characters. Filler is the byte put into a record before the plug-in gets it: four such bytes
   read as 0xCDCDCDCD show that nothing was written there. */
enum { PathCharacters = 260, InfoBytes = 80, GuidBytes = 16, Filler = 0xCD, DialogWaitMs = 120000 };

/* Compared byte by byte, in memory order, with the GUID the library lists, and handed to the info
   and create exports as it stands. */
static const unsigned char PluginGuid[GuidBytes] = {0x21, 0x9E, 0x3C, 0x5A, 0x7D, 0x4B, 0x18, 0x4F,
                                                    0x9C, 0x62, 0xD0, 0xE4, 0xA7, 0xB3, 0x1F, 0x95};

/* The plug-in's six overlay icons by resource id. */
static const int IconIds[] = {2005, 2007, 2008, 2009, 2011, 2014};
enum { IconCount = sizeof IconIds / sizeof IconIds[0] };

static int checks = 0;
/* Decides the exit code of main: a single failed check makes the run end with 1. */
static int failures = 0;

/* Counts the check and prints a line when it fails, but does not end the run. The result comes
   back so that a caller can stop where the next step needs what was checked, such as a non-null
   object. The message arguments are evaluated on success too, so they must be valid in both cases. */
static int Check(int ok, int line, const char* format, ...) {
  ++checks;
  if (!ok) {
    ++failures;
    va_list arguments;
    va_start(arguments, format);
    printf("FAILED (c_host.c:%d): ", line);
    vprintf(format, arguments);
    putchar('\n');
    va_end(arguments);
  }
  return ok;
}
/* The comparison with 0 lets a pointer or any integer be passed as the condition, and __LINE__ is
   the line of the caller, which is what the failure message has to name. */
#define CHECK(ok, ...) Check((ok) != 0, __LINE__, __VA_ARGS__)

/* A null text counts as empty, so SameText(NULL, L"") is true. A caller for whom null and empty
   differ has to test for null itself, as the name, status and tooltip checks do. */
static int SameText(const wchar_t* text, const wchar_t* expected) {
  return wcscmp(text == NULL ? L"" : text, expected) == 0;
}

/* The function in slot `slot` of a plug-in object's table. */
static HostFunction SlotOf(const void* object, int slot) {
  /* The first bytes of the object hold the pointer to its table of functions. They are copied out
     with memcpy, so the object is never accessed through a made-up struct type. The slot must be
     an index that exists in the table, since nothing here bounds it. */
  const HostFunction* table = NULL;
  memcpy(&table, object, sizeof table);
  return table[slot];
}

/* --- The plug-in object's slots as the host calls them --- */

typedef void (*InitializeSlot)(void*, HostUtilities*);
/* The first argument of the slot types is the object itself, which a C++ member call passes unseen
   and a C caller has to write out. */
typedef void (*PlainSlot)(void*);
typedef CppBool (*ShowConfigurationSlot)(void*);
typedef int (*OperationListSlot)(void*, unsigned int, const StringList*, RecordList*);
typedef const wchar_t* (*OperationNameSlot)(void*, unsigned int);
typedef unsigned int (*OperationEffectSlot)(void*, unsigned int);
/* Serves both GetFileStatus and GetFileStatusIcons: the signatures are equal and just the content
   of the map differs, status text with lock owner in one, icon with tooltip in the other. */
typedef int (*FileStatusSlot)(void*, const StringList*, PairMap*, unsigned int);
typedef int (*FileStatusAndIconsSlot)(void*, const StringList*, PairMap*, PairMap*, unsigned int);
typedef int (*MissingFilesSlot)(void*, const StringList*, StringList*);
typedef void* (*PerformOperationSlot)(void*, unsigned int, const StringList*, const StringList*);
typedef int (*HookSlot)(void*, const StringList*, unsigned int, CppBool*);
typedef int (*ChangedFilesSlot)(void*, unsigned int, const StringList*, StringList*, PairMap*);
typedef int (*BooleanListSlot)(void*, unsigned int, const StringList*, RecordList*);
typedef int (*ControlledStatesSlot)(void*, const StringList*, RecordList*);

typedef int (*ResultCodeSlot)(void*);
/* The last argument is the size in characters of each of the two buffers, not of both together and
   not in bytes. */
typedef void (*FilePairSlot)(const void*, unsigned int, wchar_t*, wchar_t*, unsigned int);
typedef void (*FilePathSlot)(const void*, unsigned int, wchar_t*, unsigned int);
typedef unsigned int (*FileCountSlot)(const void*);

typedef void* (*GetPluginIdListExport)(RecordList*);
typedef void (*GetPluginInfoExport)(const unsigned char*, unsigned char*);
typedef void* (*CreatePluginExport)(const unsigned char*);

/* --- The session's world: the folders and files of a workspace of the simulated client --- */

typedef struct World {
  /* The client's path is kept twice: narrow for the argument vectors of RunClient, wide for the
     preference given to the plug-in and the one expected back from it. */
  char trc[PathCharacters];
  wchar_t trcWide[PathCharacters];
  wchar_t repository[PathCharacters];
  wchar_t workspace[PathCharacters];
  wchar_t project[PathCharacters];
  wchar_t base[PathCharacters];  /* controlled and unchanged */
  wchar_t take[PathCharacters];  /* private, then added and checked in, then moved */
  wchar_t moved[PathCharacters]; /* where the take moves */
  wchar_t work[PathCharacters];
} World;

/* The buffer behind `out` must hold PathCharacters characters. The separator is cast because %lc
   takes a wint_t, and an argument of another width would be misread. */
static void Join(wchar_t* out, const wchar_t* folder, const wchar_t* name) {
  swprintf(out, PathCharacters, L"%ls%lc%ls", folder, (wint_t)HostSeparator, name);
}

/* Converts in the current C locale. wcstombs gives (size_t)-1 for a character it cannot convert,
   and PathCharacters when the buffer is full without a terminator; both are refused, so on success
   the text is terminated. A result of 259 bytes passes, one of 260 does not. */
static int Narrow(const wchar_t* wide, char* out) {
  const size_t length = wcstombs(out, wide, PathCharacters);
  return length != (size_t)-1 && length < PathCharacters;
}

static int Widen(const char* narrow, wchar_t* out) {
  const size_t length = mbstowcs(out, narrow, PathCharacters);
  return length != (size_t)-1 && length < PathCharacters;
}

/* Runs a setup command of the simulated client: `words` after the program, up to a null. */
static int RunClient(const World* world, const char* const* words) {
  /* Room for the program, ten words and the closing null. `count` is the next free place in argv
     and runs one ahead of the index in `words`: for exec, workspace, add, base the loop ends with
     count at 5, and argv[5] becomes the null. */
  const char* argv[12];
  int count = 0;
  argv[count++] = world->trc;
  for (; words[count - 1] != NULL && count < 11; ++count) {
    argv[count] = words[count - 1];
  }
  argv[count] = NULL;
  const int code = HostRunProgram(argv);
  /* The message reads the first two words, so a command passed here needs at least two. */
  CHECK(code == 0, "trc-sim %s %s ended with %d", words[0], words[1], code);
  return code == 0;
}

static int SetUpWorld(World* world, const char* work, const char* trc) {
  wchar_t workWide[PathCharacters];
  if (strlen(work) >= PathCharacters || strlen(trc) >= PathCharacters || !Widen(work, workWide) ||
      !Widen(trc, world->trcWide)) {
    return 0;
  }
  /* These copies have no bound of their own. They rely on the length tests above, which refuse a
     path of 260 bytes or more before anything is copied. */
  strcpy(world->trc, trc);
  wcscpy(world->work, workWide);
  Join(world->repository, workWide, L"repo");
  Join(world->workspace, workWide, L"ws");
  Join(world->project, world->workspace, L"Project");
  Join(world->base, world->project, L"Base.wwu");
  Join(world->take, world->project, L"Take.wav");
  Join(world->moved, world->project, L"Take2.wav");

  char repository[PathCharacters];
  char workspace[PathCharacters];
  char base[PathCharacters];
  char project[PathCharacters];
  if (!HostMakeDirectory(workWide) || !Narrow(world->repository, repository) ||
      !Narrow(world->workspace, workspace) || !Narrow(world->base, base) ||
      !Narrow(world->project, project)) {
    CHECK(0, "the work folder %s cannot be made (it must not exist yet)", work);
    return 0;
  }
  const char* createRepository[] = {"repository", "create", repository, NULL};
  const char* createWorkspace[] = {"workspace", "create", workspace, repository, "--user=maya", NULL};
  const char* add[] = {"exec", workspace, "add", base, NULL};
  const char* checkin[] = {"exec", workspace, "checkin", "--all", project, "-c=setup", NULL};
  /* The order matters and the first failure ends the chain. The workspace needs the repository,
     and the project folder lies inside the workspace. The take is written last, after the checkin
     of the project folder, so that it is still private when the menu and status checks look at it. */
  return RunClient(world, createRepository) && RunClient(world, createWorkspace) &&
         HostMakeDirectory(world->project) && HostWriteFile(world->base, "<WorkUnit/>\r\n") &&
         RunClient(world, add) && RunClient(world, checkin) && HostWriteFile(world->take, "RIFF take\r\n");
}

/* --- Registration --- */

static unsigned int ReadU32(const unsigned char* info, int offset) {
  /* Copied rather than read through a cast pointer, so that the offset needs no alignment. The
     value is in the machine's own byte order, as the plug-in stores it. */
  unsigned int value = 0;
  memcpy(&value, info + offset, sizeof value);
  return value;
}

static void CheckRegistration(GetPluginIdListExport idList, GetPluginInfoExport info,
                              CreatePluginExport create) {
  RecordList ids;
  RecordListInit(&ids, GuidBytes);
  void* position = idList(&ids);
  CHECK(ids.count == 1 && memcmp(ids.records[0], PluginGuid, GuidBytes) == 0,
        "the library lists its one GUID");
  CHECK(position != NULL, "the id list gives the list's own position back");

  /* The record: byte offset and value written; 60, 68 and 72 are the host's. */
  static const struct {
    int offset;
    unsigned int value;
  } fields[] = {{8, 1},  {16, 3}, {20, 1}, {24, 5},  {28, 4},  {32, 0}, {36, 6},
                {40, 8}, {44, 7}, {48, 2}, {52, 11}, {56, 10}, {64, 12}};
  unsigned char record[InfoBytes];
  /* Filled before the call so that a field left unwritten shows. The field at byte 32, for
     example, is expected to be 0, and in a zeroed record it would pass even if the plug-in had
     skipped it. */
  memset(record, Filler, sizeof record);
  info(PluginGuid, record);
  for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
    CHECK(ReadU32(record, fields[i].offset) == fields[i].value, "info at byte %d is %u", fields[i].offset,
          fields[i].value);
  }
  /* These two are C++ bools of one byte each, so they are read as bytes. Reading four bytes at 12
     would take in the padding at 13 to 15, which the plug-in need not write. */
  CHECK(record[12] == 1 && record[76] == 1, "info says configuration dialog and status icons");
  static const int hostFields[] = {60, 68, 72};
  for (size_t i = 0; i < sizeof hostFields / sizeof hostFields[0]; ++i) {
    CHECK(ReadU32(record, hostFields[i]) == 0xCDCDCDCDu, "info leaves the host's bytes at %d", hostFields[i]);
  }
  wchar_t* name = NULL;
  /* The record starts with a pointer to the name, copied out of the byte array because the array
     has no pointer type or alignment. */
  memcpy(&name, record, sizeof name);
  /* The length kept with the string must agree with its text: seven letters, a blank and three
     letters make 11. */
  CHECK(name != NULL && SameText(name, L"Trellic SCM") && HostSystemStringLength(name) == 11,
        "info names the plug-in in a system string");
  /* The name belongs to the caller once the info export has returned, so it is given back here
     with the system's string functions. */
  HostFreeSystemString(name);

  unsigned char other[GuidBytes];
  memcpy(other, PluginGuid, GuidBytes);
  /* Changes one bit of the last byte, 0x95 to 0x94, so that a comparison that stops before the end
     of the GUID would take it for the plug-in's own. */
  other[GuidBytes - 1] ^= 1;
  unsigned char untouched[InfoBytes];
  /* Filled afresh because the first call wrote into the record; without this the comparison with
     the untouched copy would fail whatever the second call did. */
  memset(record, Filler, sizeof record);
  memset(untouched, Filler, sizeof untouched);
  info(other, record);
  CHECK(memcmp(record, untouched, sizeof record) == 0, "info for another GUID touches nothing");
  CHECK(create(other) == NULL, "another GUID creates nothing");
}

/* --- The session's steps --- */

static void SetFiles(StringList* list, const wchar_t* first, const wchar_t* second) {
  /* Replaces the list's content with up to two paths, in argument order, and with none when both
     are null. The order counts: the plug-in's answers in a RecordList are matched to the files by
     position. */
  StringListClear(list);
  if (first != NULL) {
    StringListAdd(list, first);
  }
  if (second != NULL) {
    StringListAdd(list, second);
  }
}

static void CheckNamesAndEffects(void* object) {
  static const struct {
    unsigned int id;
    const wchar_t* name;
    unsigned int effect;
  } operations[] = {{0, L"Add", 0},  {1, L"Checkin", 2}, {2, L"Checkout", 0}, {3, L"Update", 1},
                    {4, L"Move", 1}, {5, L"Rename", 1},  {6, L"Delete", 1},   {7, L"Diff", 0},
                    {8, L"Undo", 1}, {9, L"History", 0}, {10, L"", 0},        {11, L"", 0},
                    {12, L"", 0},    {13, L"", 0}};
  for (size_t i = 0; i < sizeof operations / sizeof operations[0]; ++i) {
    const unsigned int id = operations[i].id;
    const wchar_t* name = ((OperationNameSlot)SlotOf(object, SourceControlGetOperationName))(object, id);
    const unsigned int effect =
        ((OperationEffectSlot)SlotOf(object, SourceControlGetOperationEffect))(object, id);
    /* The null test stands apart because SameText would take a null name for the empty one
       expected of operations 10 to 13. */
    CHECK(name != NULL && SameText(name, operations[i].name), "the name of operation %u", id);
    CHECK(effect == operations[i].effect, "the effect of operation %u is %u, not %u", id,
          operations[i].effect, effect);
  }
}

static void CheckMenus(void* object, const World* world) {
  /* Menu type 0: Add, Checkin, Checkout, Delete, Rename, Move, Undo, Diff, History. */
  static const unsigned int order[] = {0, 1, 2, 6, 5, 4, 8, 7, 9};
  /* Not static, since the paths are known at run time only. `enabled` has one digit per entry of
     `order`: for the private take, 110111000 means that Add, Checkin, Delete, Rename and Move are
     on, and that Checkout, Undo, Diff and History are off. */
  const struct {
    const wchar_t* file;
    const char* enabled;
  } menus[] = {
      {world->base, "001111001"}, /* controlled and unchanged */
      {world->take, "110111000"}, /* private */
  };
  StringList files;
  StringListInit(&files);
  for (size_t i = 0; i < sizeof menus / sizeof menus[0]; ++i) {
    SetFiles(&files, menus[i].file, NULL);
    RecordList entries;
    RecordListInit(&entries, sizeof(OperationEntry));
    const int result =
        ((OperationListSlot)SlotOf(object, SourceControlGetOperationList))(object, 0, &files, &entries);
    CHECK(result == 0 && entries.count == 9, "menu %u: result %d with %u entries", (unsigned int)i, result,
          entries.count);
    /* Bounded by 9 as well as by the count, so that a list that is too long, already reported
       above, does not lead past the end of `order` and of the digits. */
    for (unsigned int e = 0; e < entries.count && e < 9; ++e) {
      OperationEntry entry;
      memcpy(&entry, entries.records[e], sizeof entry);
      /* A C++ bool that is true need not be compared as 1; both sides are reduced to true or false
         first. */
      CHECK(entry.id == order[e] && (entry.enabled != 0) == (menus[i].enabled[e] == '1'),
            "menu %u entry %u: id %u enabled %d", (unsigned int)i, e, entry.id, entry.enabled);
    }
  }
  StringListClear(&files);
}

/* One status and icon expectation per file; icon 0 is the null entry (no icon, no tooltip). */
typedef struct StatusCase {
  const wchar_t* file;
  const wchar_t* status;
  int icon;
  const wchar_t* tooltip;
} StatusCase;

static void CheckStatusEntry(const PairMap* map, const StatusCase* expected) {
  /* Entries are looked up by path, not by position, so the plug-in may fill the map in any order. */
  const int at = PairMapFind(map, expected->file);
  if (!CHECK(at >= 0, "a status entry for %ls", expected->file)) {
    return;
  }
  const wchar_t* status = (const wchar_t*)map->first[at];
  const wchar_t* owner = map->second[at];
  /* Compares the length kept with the system string with the place of its terminator. A string
     made with the wrong length could show the right text and still fail here. */
  CHECK(status != NULL && SameText(status, expected->status) &&
            HostSystemStringLength(status) == wcslen(status),
        "the status of %ls is %ls", expected->file, expected->status);
  /* A null owner passes as well as an empty one, because SameText treats them alike. */
  CHECK(SameText(owner, L""), "%ls has no lock owner", expected->file);
}

static void CheckIconEntry(void* library, const PairMap* map, const StatusCase* expected) {
  const int at = PairMapFind(map, expected->file);
  if (!CHECK(at >= 0, "an icon entry for %ls", expected->file)) {
    return;
  }
  const int icon = HostIconResourceId(map->first[at], library, IconIds, IconCount);
  /* The second half ties null to icon 0 in both directions: a null entry fails where an icon is
     expected, and an icon fails where none is. */
  CHECK(icon == expected->icon && (map->first[at] == NULL) == (expected->icon == 0),
        "the icon of %ls is %d, not %d", expected->file, expected->icon, icon);
  const wchar_t* tooltip = map->second[at];
  /* Null and empty are kept apart here: where no tooltip is expected the entry must be null, and
     an empty string does not pass. */
  CHECK(expected->tooltip == NULL ? tooltip == NULL : tooltip != NULL && SameText(tooltip, expected->tooltip),
        "the tooltip of %ls", expected->file);
}

/* The three status slots for the files, each with its own maps. */
static void CheckStatus(void* object, void* library, const StatusCase* cases, unsigned int count) {
  StringList files;
  StringListInit(&files);
  for (unsigned int i = 0; i < count; ++i) {
    StringListAdd(&files, cases[i].file);
  }
  PairMap status;
  PairMap icons;
  PairMapInit(&status, 0);
  /* In this file a map of icons is set up with 1 and a map of status text with 0. The two kinds
     hold different things in `first`, so they are not interchangeable. */
  PairMapInit(&icons, 1);
  int result = ((FileStatusSlot)SlotOf(object, SourceControlGetFileStatus))(object, &files, &status, 0);
  CHECK(result == 0 && status.count == count, "GetFileStatus: %d with %u entries", result, status.count);
  result = ((FileStatusSlot)SlotOf(object, SourceControlGetFileStatusIcons))(object, &files, &icons, 0);
  CHECK(result == 0 && icons.count == count, "GetFileStatusIcons: %d with %u entries", result, icons.count);
  for (unsigned int i = 0; i < count; ++i) {
    CheckStatusEntry(&status, &cases[i]);
    CheckIconEntry(library, &icons, &cases[i]);
  }
  /* Both maps are emptied before they are used again, so that entries of the two separate calls
     cannot stand in for entries the combined call left out. */
  PairMapClear(&status);
  PairMapClear(&icons);
  result = ((FileStatusAndIconsSlot)SlotOf(object, SourceControlGetFileStatusAndIcons))(object, &files,
                                                                                        &status, &icons, 0);
  CHECK(result == 0 && status.count == count && icons.count == count, "GetFileStatusAndIcons: %d", result);
  for (unsigned int i = 0; i < count; ++i) {
    CheckStatusEntry(&status, &cases[i]);
    CheckIconEntry(library, &icons, &cases[i]);
  }
  PairMapClear(&status);
  PairMapClear(&icons);
  StringListClear(&files);
}

/* `expected` has one digit per file, in the order of the file list. A record is one byte long
   here, so its first byte is the whole value. */
static void CheckBooleans(const RecordList* list, const char* expected, const char* what) {
  const size_t count = strlen(expected);
  CHECK(list->count == count, "%s: %u values", what, list->count);
  for (unsigned int i = 0; i < list->count && i < count; ++i) {
    CHECK((list->records[i][0] != 0) == (expected[i] == '1'), "%s: value %u", what, i);
  }
}

static void CheckAvailabilityAndControl(void* object, const World* world) {
  StringList files;
  StringListInit(&files);
  /* The take comes first and the base second, which is how the digits below are to be read: 10
     says that the private take can be added and the controlled base cannot, 01 says that the base
     alone is controlled. */
  SetFiles(&files, world->take, world->base);
  RecordList allowed;
  RecordListInit(&allowed, sizeof(CppBool));
  int result =
      ((BooleanListSlot)SlotOf(object, SourceControlGetOperationAvailability))(object, 0, &files, &allowed);
  CHECK(result == 0, "GetOperationAvailability: %d", result);
  CheckBooleans(&allowed, "10", "Add allowed");
  RecordList controlled;
  RecordListInit(&controlled, sizeof(CppBool));
  result =
      ((ControlledStatesSlot)SlotOf(object, SourceControlGetControlledStates))(object, &files, &controlled);
  CHECK(result == 0, "GetControlledStates: %d", result);
  CheckBooleans(&controlled, "01", "controlled");
  StringListClear(&files);
}

/* Performs an operation whose dialogs go as planned; the templates shown must be the planned ones. */
static void* Perform(void* object, HostUtilities* utilities, unsigned int id, const StringList* files,
                     const StringList* targets, const DialogPlan* plans, unsigned int planCount) {
  /* The plan has to be in place before the call, because the dialogs open and close inside it. */
  HostUtilitiesPlanDialogs(utilities, plans, planCount);
  void* result =
      ((PerformOperationSlot)SlotOf(object, SourceControlPerformOperation))(object, id, files, targets);
  CHECK(utilities->dialogCount == planCount, "operation %u showed %u dialogs, not %u", id,
        utilities->dialogCount, planCount);
  /* Bounded by both counts, so that an unplanned extra dialog, reported just above, is not looked
     up past the end of the plans. */
  for (unsigned int i = 0; i < utilities->dialogCount && i < planCount; ++i) {
    CHECK(utilities->shownTemplates[i] == plans[i].templateId, "operation %u dialog %u is template %u", id, i,
          plans[i].templateId);
  }
  /* A result object that is not null passes to the caller, who has to destroy it through its own
     slot, as CheckResultObject does. */
  return result;
}

/* Whether the simulated client's record of changesets holds the text. */
static int RepositoryHolds(const World* world, const char* text) {
  wchar_t changesets[PathCharacters];
  char path[PathCharacters];
  Join(changesets, world->repository, L"changesets.txt");
  /* A path that cannot be narrowed is treated like a file that cannot be opened: the answer is
     that the text is not there. */
  FILE* file = Narrow(changesets, path) ? fopen(path, "rb") : NULL;
  if (file == NULL) {
    return 0;
  }
  /* Holds 65535 bytes and a terminator; text further on in a longer file is not found. Static, so
     that 64 KiB do not go on the stack. */
  static char content[1 << 16];
  const size_t length = fread(content, 1, sizeof content - 1, file);
  fclose(file);
  content[length] = '\0';
  return strstr(content, text) != NULL;
}

/* One log dialog, template 2015. It is the whole plan of an add and of an update, and the second
   dialog of a checkin. */
static const DialogPlan LogDialogOk = {2015, NULL, 0, 1, DialogWaitMs, 1};

/* Takes the private file through add and checkin and checks its status after each. The later move
   in CheckResultObject starts from the state this leaves behind. */
static void AddAndCheckin(void* object, void* library, HostUtilities* utilities, const World* world) {
  StringList files;
  StringListInit(&files);
  SetFiles(&files, world->take, NULL);

  CHECK(Perform(object, utilities, 0, &files, NULL, &LogDialogOk, 1) == NULL,
        "an add returns no result object");
  const StatusCase added = {world->take, L"Controlled / Checked-out", 2005, L"Checked-out"};
  CheckStatus(object, library, &added, 1);

  StringList changed;
  StringListInit(&changed);
  PairMap status;
  PairMapInit(&status, 0);
  const int result =
      ((ChangedFilesSlot)SlotOf(object, SourceControlGetChangedFiles))(object, 0, NULL, &changed, &status);
  /* The call names no files. The take alone is expected, since the base was checked in during
     setup and has not been changed since. */
  CHECK(result == 0 && changed.count == 1 && SameText(changed.values[0], world->take),
        "GetChangedFiles: %d with %u files", result, changed.count);
  CheckStatusEntry(&status, &added);
  PairMapClear(&status);
  StringListClear(&changed);

  /* The dialogs are planned in the order they appear: first the one for the comment, then the log.
     The leading 2005 is a dialog template here and has nothing to do with the icon of the same
     number. */
  const DialogPlan checkin[] = {{2005, L"Checked in by the C host", 2011, 0, DialogWaitMs, 1}, LogDialogOk};
  CHECK(Perform(object, utilities, 1, &files, NULL, checkin, 2) == NULL,
        "a checkin returns no result object");
  const StatusCase checkedIn = {world->take, L"Controlled", 2011, L"Controlled"};
  CheckStatus(object, library, &checkedIn, 1);
  /* Where the host's side does not type into dialogs, the planned comment does not reach the
     client, so there is nothing to look for. */
  if (HostTypesIntoDialogs()) {
    CHECK(RepositoryHolds(world, "\tChecked in by the C host"), "the comment typed in the dialog is stored");
  }
  StringListClear(&files);
}

static void CheckHooks(void* object, HostUtilities* utilities, const World* world) {
  StringList files;
  StringListInit(&files);
  SetFiles(&files, world->base, NULL);
  /* A modification of a file not checked out offers the checkout; the user skips it. */
  const DialogPlan skip = {2020, NULL, 0, 0, DialogWaitMs, 5};
  HostUtilitiesPlanDialogs(utilities, &skip, 1);
  CppBool proceed = 1;
  int result = ((HookSlot)SlotOf(object, SourceControlPreModificationHook))(object, &files, 2, &proceed);
  CHECK(result == 0 && proceed == 1 && utilities->dialogCount == 1 && utilities->shownTemplates[0] == 2020,
        "the hook before a modification: %d proceed %d", result, proceed);
  /* Set to 0 before the call so that the hook has to write the 1 itself; a hook that leaves the
     value alone fails. */
  proceed = 0;
  result = ((HookSlot)SlotOf(object, SourceControlPostModificationHook))(object, &files, 2, &proceed);
  CHECK(result == 0 && proceed == 1, "the hook after a modification: %d proceed %d", result, proceed);
  StringListClear(&files);
}

static void CheckResultObject(void* object, HostUtilities* utilities, const World* world) {
  StringList files;
  StringList targets;
  StringListInit(&files);
  StringListInit(&targets);
  SetFiles(&files, world->take, NULL);
  SetFiles(&targets, world->moved, NULL);
  /* Operation 10 has an empty name and is planned with no dialogs. The file and its target belong
     together by their position in the two lists. */
  void* result = Perform(object, utilities, 10, &files, &targets, NULL, 0);
  /* Leaves early because everything below reads the object's table, which a null result does not
     have. */
  if (!CHECK(result != NULL, "a move without user interface returns a result object")) {
    return;
  }
  CHECK(((ResultCodeSlot)SlotOf(result, ResultGetResultCode))(result) == 0, "the result code is 0");
  const unsigned int count = ((FileCountSlot)SlotOf(result, ResultGetFileCount))(result);
  CHECK(count == 1, "the result holds %u pairs", count);
  /* A recognisable text in each buffer, so that a slot that writes nothing is noticed rather than
     read as garbage. */
  wchar_t from[PathCharacters] = L"untouched";
  wchar_t to[PathCharacters] = L"untouched";
  wchar_t path[PathCharacters] = L"untouched";
  ((FilePairSlot)SlotOf(result, ResultGetFilePair))(result, 0, from, to, PathCharacters);
  ((FilePathSlot)SlotOf(result, ResultGetFilePath))(result, 0, path, PathCharacters);
  CHECK(SameText(from, world->take) && SameText(to, world->moved) && SameText(path, world->take),
        "the pair is the move");
  /* The buffers are set back because the calls above wrote into them. The index `count` is the
     first invalid one: with one pair, 0 is the pair and 1 is past the end. */
  wcscpy(from, L"untouched");
  wcscpy(to, L"untouched");
  wcscpy(path, L"untouched");
  ((FilePairSlot)SlotOf(result, ResultGetFilePair))(result, count, from, to, PathCharacters);
  ((FilePathSlot)SlotOf(result, ResultGetFilePath))(result, count, path, PathCharacters);
  CHECK(SameText(from, L"untouched") && SameText(to, L"untouched") && SameText(path, L"untouched"),
        "a pair past the end leaves the buffers alone");
  ((PlainSlot)SlotOf(result, ResultDestroy))(result);
  StringListClear(&files);
  StringListClear(&targets);
}

static void CheckMissingFiles(void* object, const World* world) {
  /* The base stays lost from here on, so the steps that need it on disk, such as the menus and the
     hooks, have to run earlier. */
  CHECK(HostRemoveFile(world->base), "the controlled file is lost outside the plug-in");
  StringList directories;
  StringList missing;
  StringListInit(&directories);
  StringListInit(&missing);
  SetFiles(&directories, world->project, NULL);
  const int result =
      ((MissingFilesSlot)SlotOf(object, SourceControlGetMissingFiles))(object, &directories, &missing);
  CHECK(result == 0 && missing.count == 1 && SameText(missing.values[0], world->base),
        "GetMissingFiles: %d with %u files", result, missing.count);
  StringListClear(&directories);
  StringListClear(&missing);
}

static void CheckPreferencesWritten(const HostUtilities* utilities, const World* world) {
  /* The 32 extra characters make room for the key. The longest line with a path has 20 characters
     of key, up to 259 of path and a terminator, 280 in all, and the buffer holds 292. */
  wchar_t expected[5][PathCharacters + 32];
  swprintf(expected[0], PathCharacters + 32, L"Version 1\\Workspace=%ls", world->workspace);
  swprintf(expected[1], PathCharacters + 32, L"Version 1\\Project=%ls", world->project);
  swprintf(expected[2], PathCharacters + 32, L"Version 1\\TrcPath=%ls", world->trcWide);
  swprintf(expected[3], PathCharacters + 32, L"Version 1\\MergetoolPath=");
  swprintf(expected[4], PathCharacters + 32, L"Version 1\\UseWaveViewer=0");
  /* Exactly five writes in this order. Three repeat what main set before the session; the merge
     tool path and the wave viewer were not set and are expected as empty and 0. */
  CHECK(utilities->writeCount == 5, "the plug-in wrote %u preferences", utilities->writeCount);
  for (unsigned int i = 0; i < utilities->writeCount && i < 5; ++i) {
    CHECK(SameText(utilities->writes[i], expected[i]), "preference write %u: %ls", i, utilities->writes[i]);
  }
}

/* --- Calls from the host's own timer while the log dialog shows an update --- */

enum { DropCount = 14, TimerIntervalMs = 250, LineDelayMs = 200, CallBoundMs = 1000 };

/* What the calls from the timer got: each call's result and entries, and the longest call. */
typedef struct TimerCalls {
  void* object;
  const World* world;
  /* Counts the ticks. It tells the first tick from later ones, and afterwards shows whether the
     timer fired at all. */
  int fired;
  int status, statusEntries, icons, iconEntries, menu, menuEntries;
  void* checkout;
  long long longestMs;
} TimerCalls;

/* Keeps the longest single call, not the sum, because the bound applies to how long one call may
   hold up the host. */
static void Timed(TimerCalls* calls, long long started) {
  const long long elapsed = HostNowMs() - started;
  if (elapsed > calls->longestMs) {
    calls->longestMs = elapsed;
  }
}

/* The first tick of the host's timer asks what a host's refresh asks: status, icons, a menu, and the user
 * picks an operation. */
static void CallFromTimer(void* context) {
  TimerCalls* calls = (TimerCalls*)context;
  /* The count goes up before any call is made, so a tick that arrives while the first is still at
     work returns at once instead of calling in again. */
  if (calls->fired++ > 0) {
    return;
  }
  void* object = calls->object;
  StringList files;
  StringListInit(&files);
  SetFiles(&files, calls->world->project, calls->world->take);
  PairMap status;
  PairMap icons;
  PairMapInit(&status, 0);
  PairMapInit(&icons, 1);
  long long started = HostNowMs();
  calls->status = ((FileStatusSlot)SlotOf(object, SourceControlGetFileStatus))(object, &files, &status, 0);
  Timed(calls, started);
  calls->statusEntries = (int)status.count;
  started = HostNowMs();
  calls->icons = ((FileStatusSlot)SlotOf(object, SourceControlGetFileStatusIcons))(object, &files, &icons, 0);
  Timed(calls, started);
  calls->iconEntries = (int)icons.count;
  RecordList entries;
  RecordListInit(&entries, sizeof(OperationEntry));
  started = HostNowMs();
  calls->menu =
      ((OperationListSlot)SlotOf(object, SourceControlGetOperationList))(object, 0, &files, &entries);
  Timed(calls, started);
  calls->menuEntries = (int)entries.count;
  SetFiles(&files, calls->world->take, NULL);
  started = HostNowMs();
  /* Called directly and not through Perform, which would plan dialogs anew while the update's log
     dialog is still running on its own plan. */
  calls->checkout =
      ((PerformOperationSlot)SlotOf(object, SourceControlPerformOperation))(object, 2, &files, NULL);
  Timed(calls, started);
  PairMapClear(&status);
  PairMapClear(&icons);
  StringListClear(&files);
}

/* The lines of a text file, joined; null when it cannot be read. */
static char* ReadText(const wchar_t* path) {
  char narrow[PathCharacters];
  FILE* file = Narrow(path, narrow) ? fopen(narrow, "rb") : NULL;
  if (file == NULL) {
    return NULL;
  }
  /* The text returned lies in this one buffer: the caller must not free it, and the next call
     overwrites it. A file longer than 65535 bytes is cut. */
  static char content[1 << 16];
  const size_t length = fread(content, 1, sizeof content - 1, file);
  fclose(file);
  content[length] = '\0';
  return content;
}

/* The search goes on one character after each hit, so overlapping hits count too: "aa" is found
   twice in "aaa". `part` must not be empty, because an empty text matches everywhere, the end
   included, and the search would run past the terminator. */
static int CountOf(const wchar_t* text, const wchar_t* part) {
  int count = 0;
  for (const wchar_t* at = wcsstr(text, part); at != NULL; at = wcsstr(at + 1, part)) {
    ++count;
  }
  return count;
}

/* Aiko checks in new takes from a second workspace; Maya's update brings them, one slow line each, while
 * the host's own timer calls in from inside the log dialog. No call reaches the client or waits for it,
 * and the dialog shows the whole answer. */
static void CheckCallsFromTheHostsTimer(void* object, HostUtilities* utilities, const World* world) {
  wchar_t second[PathCharacters];
  wchar_t drops[PathCharacters];
  wchar_t transcript[PathCharacters];
  char secondNarrow[PathCharacters];
  char dropsNarrow[PathCharacters];
  char repository[PathCharacters];
  Join(second, world->work, L"ws2");
  Join(drops, second, L"Drops");
  Join(transcript, world->work, L"transcript.txt");
  if (!Narrow(second, secondNarrow) || !Narrow(drops, dropsNarrow) ||
      !Narrow(world->repository, repository)) {
    CHECK(0, "the second workspace's paths");
    return;
  }
  const char* create[] = {"workspace", "create", secondNarrow, repository, "--user=aiko", NULL};
  if (!RunClient(world, create) || !CHECK(HostMakeDirectory(drops), "the drops folder")) {
    return;
  }
  for (int i = 0; i < DropCount; ++i) {
    wchar_t name[32];
    wchar_t file[PathCharacters];
    swprintf(name, 32, L"take %02d.wav", i);
    Join(file, drops, name);
    CHECK(HostWriteFile(file, "RIFF drop\r\n"), "a take to drop");
  }
  const char* add[] = {"exec", secondNarrow, "add", "-R", dropsNarrow, NULL};
  const char* checkin[] = {"exec", secondNarrow, "checkin", "--all", dropsNarrow, "-c=drops", NULL};
  if (!RunClient(world, add) || !RunClient(world, checkin)) {
    return;
  }

  /* Set after the setup commands and before Initialize, so that the session's client gets them and
     the commands above are neither slowed nor recorded. At 200 ms a line, the 15 downloads take
     about 3 s. The first tick comes after about 250 ms, so a call that waited for the client would
     clearly exceed the bound of 1000 ms. */
  HostSetEnvironment(L"TRCSIM_LINE_DELAY_MS", L"200");
  HostSetEnvironment(L"TRCSIM_TRANSCRIPT", transcript);
  ((InitializeSlot)SlotOf(object, SourceControlInitialize))(object, utilities);
  /* The log already holds the lines of the first session, so the search for the busy message
     starts from here. */
  const unsigned int logLinesBefore = utilities->log->lineCount;
  TimerCalls calls;
  memset(&calls, 0, sizeof calls);
  calls.object = object;
  calls.world = world;
  utilities->messageBoxAnswer = 6; /* Yes: update */
  HostStartTimer(TimerIntervalMs, CallFromTimer, &calls);
  StringList none;
  StringListInit(&none);
  CHECK(Perform(object, utilities, 3, &none, NULL, &LogDialogOk, 1) == NULL,
        "an update returns no result object");
  /* Stopped before the results are read and before this function returns, because the timer's
     context is the local `calls`. */
  HostStopTimer();
  utilities->messageBoxAnswer = 1;
  HostSetEnvironment(L"TRCSIM_LINE_DELAY_MS", NULL);
  HostSetEnvironment(L"TRCSIM_TRANSCRIPT", NULL);

  CHECK(calls.fired > 0, "the host's timer fired inside the log dialog");
  CHECK(calls.longestMs <= CallBoundMs, "the longest call from the timer took %lld ms", calls.longestMs);
  /* While the client is busy, status and icons are refused with 1 and no entries, yet the menu
     further down still succeeds with its nine entries. */
  CHECK(calls.status == 1 && calls.statusEntries == 0, "status from the timer: %d with %d entries",
        calls.status, calls.statusEntries);
  CHECK(calls.icons == 1 && calls.iconEntries == 0, "icons from the timer: %d with %d entries", calls.icons,
        calls.iconEntries);
  CHECK(calls.menu == 0 && calls.menuEntries == 9, "the menu from the timer: %d with %d entries", calls.menu,
        calls.menuEntries);
  CHECK(calls.checkout == NULL, "a checkout from the timer returns no result object");
  int busy = 0;
  for (unsigned int i = logLinesBefore; i < utilities->log->lineCount; ++i) {
    busy += wcsstr(utilities->log->lines[i], L"busy with another command") != NULL;
  }
  /* Exactly one line: the refused checkout must say it, and the status, icon and menu calls of the
     same tick must not add lines of their own. */
  CHECK(busy == 1, "the refused checkout says in the log that the client is busy (%d lines)", busy);

  static const char expected[] = "status --cset\nupdate ";
  /* Leaves out the terminator, so that the comparison covers 21 characters: 14 for the first line
     with its line end and 7 for the start of the second. What follows "update " on that line is
     left open. */
  const size_t prefix = sizeof expected - 1;
  const char* received = ReadText(transcript);
  /* The first line end after the prefix must also be the end of the text, so a third command in
     the transcript, from a call of the timer, fails the check. */
  CHECK(received != NULL && strncmp(received, expected, prefix) == 0 &&
            strchr(received + prefix, '\n') != NULL && strchr(received + prefix, '\n')[1] == '\0',
        "the client received the update and nothing else: %s", received == NULL ? "(nothing)" : received);
  const wchar_t* shown = HostLastLogText();
  /* Where no dialog text can be had, the content of the dialog is left unchecked and counts
     neither as passed nor as failed. */
  if (shown != NULL) {
    /* One download line more than there are takes: 14 + 1 = 15. The result line is searched with
       the line ends on both sides, so it has to stand as a whole line. */
    CHECK(CountOf(shown, L"Downloaded ") == DropCount + 1 &&
              wcsstr(shown, L"Updated the workspace") != NULL &&
              wcsstr(shown, L"\r\nCommandResult 0\r\n") != NULL,
          "the log dialog shows every line of the update and its result: %ls", shown);
  }
}

/* The steps build on one another and cannot be reordered freely: the take is private for the first
   checks, then added, checked in and moved, and the base is deleted last. */
static void RunSession(void* object, void* library, HostUtilities* utilities, const World* world) {
  ((InitializeSlot)SlotOf(object, SourceControlInitialize))(object, utilities);
  CheckNamesAndEffects(object);
  CheckMenus(object, world);
  const StatusCase before[] = {
      {world->base, L"Controlled", 2011, L"Controlled"},
      {world->take, L"Private", 0, NULL},
  };
  CheckStatus(object, library, before, 2);
  CheckAvailabilityAndControl(object, world);

  const DialogPlan cancel = {2001, NULL, 0, 0, DialogWaitMs, 2};
  HostUtilitiesPlanDialogs(utilities, &cancel, 1);
  const CppBool configured = ((ShowConfigurationSlot)SlotOf(object, SourceControlShowConfiguration))(object);
  CHECK(configured == 0 && utilities->dialogCount == 1 && utilities->shownTemplates[0] == 2001,
        "the configuration dialog, cancelled");

  AddAndCheckin(object, library, utilities, world);
  CheckHooks(object, utilities, world);
  CheckResultObject(object, utilities, world);
  CheckMissingFiles(object, world);

  /* Counted over the whole session, so this one check speaks for every dialog planned above it. */
  CHECK(HostDialogFaults == 0, "%d dialogs did not go as the user planned", HostDialogFaults);
  ((PlainSlot)SlotOf(object, SourceControlTerminate))(object);
  /* Follows Terminate, so that preferences written up to the end of the session are included in
     the exact count. */
  CheckPreferencesWritten(utilities, world);
  ((PlainSlot)SlotOf(object, SourceControlDestroy))(object);
}

/* Ends with 2 for a wrong number of arguments, 1 when the setup or any check failed, and 0
   otherwise. */
int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: c-host <plug-in library> <simulated client> <new work folder>\n");
    return 2;
  }
  /* Every line reaches the log, also when a trap or a fault ends the run. */
  setvbuf(stdout, NULL, _IONBF, 0);
  HostEndOnFault();
  HostTablesInit();
  World world;
  /* The work folder is the third argument and the client the second, but the function takes the
     folder first. */
  if (!SetUpWorld(&world, argv[3], argv[2])) {
    printf("c-host: the workspace could not be set up\n");
    return 1;
  }
  void* library = HostLoadLibrary(argv[1]);
  if (library == NULL) {
    return 1;
  }
  const GetPluginIdListExport idList =
      (GetPluginIdListExport)HostFindExport(library, "AkSourceControlGetPluginIDList");
  const GetPluginInfoExport info =
      (GetPluginInfoExport)HostFindExport(library, "AkSourceControlGetPluginInfo");
  const CreatePluginExport create =
      (CreatePluginExport)HostFindExport(library, "AkSourceControlCreatePlugin");
  if (!CHECK(idList != NULL && info != NULL && create != NULL, "the three exports are found by name")) {
    return 1;
  }
  CheckRegistration(idList, info, create);

  OperationLog log;
  OperationLogInit(&log);
  HostUtilities utilities;
  HostUtilitiesInit(&utilities, &log, library);
  HostUtilitiesSetPreference(&utilities, L"Version 1\\Workspace", world.workspace);
  HostUtilitiesSetPreference(&utilities, L"Version 1\\Project", world.project);
  HostUtilitiesSetPreference(&utilities, L"Version 1\\TrcPath", world.trcWide);
  void* object = create(PluginGuid);
  /* A null object skips the session, since every step would read a table through it. */
  if (CHECK(object != NULL, "the plug-in GUID creates the object")) {
    RunSession(object, library, &utilities, &world);
  }
  /* Created once the first object is destroyed. It shares the same utilities, and with them the
     log and the preferences set above. */
  void* second = create(PluginGuid);
  if (CHECK(second != NULL, "a second object")) {
    CheckCallsFromTheHostsTimer(second, &utilities, &world);
    ((PlainSlot)SlotOf(second, SourceControlTerminate))(second);
    ((PlainSlot)SlotOf(second, SourceControlDestroy))(second);
  }
  /* Taken down in reverse: the utilities refer to the log, so they go first. The library goes
     last, after both objects were destroyed, because the functions in their tables lie inside it. */
  HostUtilitiesClear(&utilities);
  OperationLogClear(&log);
  HostFreeLibrary(library);
  printf("c-host: %d checks, %d failed\n", checks, failures);
  return failures == 0 ? 0 : 1;
}
