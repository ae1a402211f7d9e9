// How each kind of host request finds its files' status: one description per kind, followed by the one
// function that asks (TrellicSourceControl::FindStatus).
#pragma once

struct StatusRoute {
  enum class OneFile {
    Cached,  // a single file: its entry in the status cache, else a command for its own path
    OwnPath, // a single file: a command for its own path; the caches are not read
    Root,    // one file like several: the status of the project root
  };
  OneFile oneFile = OneFile::Root;
  bool refreshesLocks = false; // a stale lock map is read again first
  bool warnsWhenEmpty = false; // an empty list asks nothing more and says so in the host's log
  bool tellsUnreadable =
      false; // a single file whose status cannot be read counts as controlled, and the log says why
  // While the client is in use (the request came from inside another call, or an answer given up earlier
  // still arrives), the caches answer: a file they do not hold fails the request, or, where this is
  // false, counts as it would after a failed query (a single file as controlled and unchanged).
  bool failsWhenUnknown = true;
  bool needsOwners = false; // the lock map must have been read since the last change
};

// GetFileStatus: the cache or a file's own path for one file, owners from a lock map read when stale.
inline constexpr StatusRoute FileStatusRoute{StatusRoute::OneFile::Cached, true, true, true, true, true};
// GetOperationAvailability and the hook before a modification: the same, without owners.
inline constexpr StatusRoute FlagsRoute{StatusRoute::OneFile::Cached, true, true, true, false, false};
// GetOperationList: one command, never the caches unless the client is in use.
inline constexpr StatusRoute MenuRoute{StatusRoute::OneFile::OwnPath, false, false, false, false, false};
// The icon slots and GetControlledStates: the project root for any list.
inline constexpr StatusRoute RootRoute{StatusRoute::OneFile::Root, false, false, false, true, false};
