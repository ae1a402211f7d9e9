// File status texts, lock owners and overlay icons, with the lock and status caches.
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::OperationResult TrellicSourceControl::GetFileStatus(const StringList&,
                                                                          FilenameToStatusMap&,
                                                                          unsigned int) {
  return OperationResult_Failed;
}

TrellicSourceControl::OperationResult TrellicSourceControl::GetFileStatusIcons(const StringList&,
                                                                               FilenameToIconMap&,
                                                                               unsigned int) {
  return OperationResult_Failed;
}

TrellicSourceControl::OperationResult TrellicSourceControl::GetFileStatusAndIcons(const StringList&,
                                                                                  FilenameToStatusMap&,
                                                                                  FilenameToIconMap&,
                                                                                  unsigned int) {
  return OperationResult_Failed;
}
