/* The slot numbers of the host contract, written out by hand as a host built by another compiler knows
 * them. Nothing here is taken from the plug-in's own C++ declarations: when one of those is renumbered
 * (an overload, a reordered or an inserted declaration), the C host calls or offers the wrong slot and
 * its session fails.
 *
 * Virtual destructors: the C++ ABI of both builds (GCC's, also with mingw-w64) gives one two slots, the
 * complete and the deleting destructor, where a host built with the other x64 Windows ABI counts one. A
 * host never calls them (it ends objects with their Destroy slot), so they only close the tables of the
 * plug-in's objects, and must stay last. The host's own interfaces have none. */
#ifndef TRELLIC_C_HOST_SLOTS_H
#define TRELLIC_C_HOST_SLOTS_H

/* --- Objects of the plug-in, called by the host --- */

/* The source-control object. */
enum {
  SourceControlInitialize = 0,
  SourceControlTerminate = 1,
  SourceControlDestroy = 2,
  SourceControlShowConfiguration = 3,
  SourceControlGetOperationList = 4,
  SourceControlGetOperationName = 5,
  SourceControlGetOperationEffect = 6,
  SourceControlGetFileStatus = 7,
  SourceControlGetFileStatusIcons = 8,
  SourceControlGetFileStatusAndIcons = 9,
  SourceControlGetMissingFiles = 10,
  SourceControlPerformOperation = 11,
  SourceControlPreModificationHook = 12,
  SourceControlPostModificationHook = 13,
  SourceControlGetChangedFiles = 14,
  SourceControlGetOperationAvailability = 15,
  SourceControlGetControlledStates = 16
  /* 17 and 18: the destructor */
};

/* The result object of an operation that moved, renamed or deleted files. */
enum {
  ResultGetResultCode = 0,
  ResultDestroy = 1,
  ResultGetFilePair = 2,
  ResultGetFilePath = 3,
  ResultGetFileCount = 4
  /* 5 and 6: the destructor */
};

/* A dialog of the plug-in, shown by the host. */
enum {
  DialogGetResourceHandle = 0,
  DialogGetDialog = 1,
  DialogHasHelp = 2,
  DialogHelp = 3,
  DialogWindowProc = 4
};

/* --- Interfaces of the host, offered to the plug-in --- */

/* The host's list of wide strings; the contract gives the plug-in these slots only. */
enum {
  StringListSlots = 22,
  StringListGetCount = 1,
  StringListAddTail = 4,
  StringListGetHead = 9,
  StringListGetHeadPosition = 13,
  StringListGetNext = 15,
  StringListGetAtIndex = 19,
  StringListGetAt = 21
};

/* The host's lists of records (plug-in ids, menu entries, bools) and its maps keyed by a file name. */
enum { ListSlots = 7, ListAddTail = 4, MapSlots = 5, MapSetAt = 4 };

/* The host's operation log. */
enum { LogSlots = 5, LogBegin = 0, LogAddLine = 1, LogEnd = 4 };

/* The host's utilities; slot 2, the host's main window, is not the plug-in's to use. */
enum {
  UtilitiesSlots = 11,
  UtilitiesGetOperationLog = 0,
  UtilitiesShowMessageBox = 1,
  UtilitiesChooseFolder = 3,
  UtilitiesShowDialog = 4,
  UtilitiesSetUserPreferenceInt = 5,
  UtilitiesGetUserPreferenceInt = 6,
  UtilitiesSetUserPreferenceString = 7,
  UtilitiesGetUserPreferenceString = 8,
  UtilitiesGetFolderForPath = 9,
  UtilitiesShowFileList = 10
};

/* Slots past the end of each table of the host that still trap, for a plug-in that counts too far. */
enum { SpareSlots = 8 };

#endif
