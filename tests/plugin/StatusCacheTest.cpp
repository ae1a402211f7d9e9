// The lock map and the status cache with their staleness, fed by stand-in queries.
#include <gtest/gtest.h>

#include "NativePath.h"
#include "plugin/StatusCache.h"
#include "plugin/WorkspacePaths.h"

namespace {

using Paths = std::vector<std::wstring>;
using Flags = std::vector<StatusFlags>;

// A lock query that counts its calls and answers as told.
struct LockQuery {
  bool ok = true;
  int calls = 0;
  Outcome operator()(LockMap& locks) {
    ++calls;
    if (!ok) {
      return Outcome::Failure(L"no locks");
    }
    locks.emplace(Native(L"\\Audio\\a.wav"), L"bob");
    return Outcome::Success();
  }
};

// A status query of the project root that counts its calls and answers as told.
struct StatusQuery {
  bool ok = true;
  int calls = 0;
  Outcome operator()(Paths& paths, Flags& flags) {
    ++calls;
    if (!ok) {
      return Outcome::Failure(L"no status");
    }
    // The same item twice: the first line of a path wins.
    for (const auto& [path, state] : {std::pair{L"C:\\WS\\Audio\\a.wav", StatusFlags::Changed},
                                      std::pair{L"C:\\WS\\Audio\\b.wav", StatusFlags::Private},
                                      std::pair{L"C:\\WS\\Audio\\a.wav", StatusFlags::Deleted}}) {
      paths.push_back(Native(path));
      flags.push_back(state);
    }
    return Outcome::Success();
  }
};

Outcome Refresh(StatusCache& cache, StatusQuery& query) {
  Paths paths;
  Flags flags;
  return cache.RefreshStatus(Native(L"C:\\WS"), paths, flags, query);
}

TEST(StatusCache, LocksAreAskedOnceBetweenInvalidationsAlsoWhenTheQueryFails) {
  const std::wstring a = Native(L"\\Audio\\a.wav");
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "query succeeds" : "query fails");
    StatusCache cache;
    LockQuery query{ok};
    EXPECT_TRUE(cache.LocksStale());
    EXPECT_EQ(cache.RefreshLocks(query).ok, ok);
    EXPECT_FALSE(cache.LocksStale());
    EXPECT_EQ(cache.RefreshLocks(query).ok, true); // nothing asked
    EXPECT_EQ(query.calls, 1);
    EXPECT_EQ(cache.LockOwner(a) != nullptr, ok);
    // Compared as written.
    EXPECT_EQ(cache.LockOwner(Native(L"\\audio\\a.wav")), nullptr);

    cache.Invalidate();
    EXPECT_TRUE(cache.LocksStale());
    EXPECT_EQ(cache.LockOwner(a), nullptr);
    (void)cache.RefreshLocks(query);
    EXPECT_EQ(query.calls, 2);
  }
}

TEST(StatusCache, ARefreshOfLocksEmptiesWhatAnEarlierOneFound) {
  const std::wstring a = Native(L"\\Audio\\a.wav");
  StatusCache cache;
  LockQuery query;
  (void)cache.RefreshLocks(query);
  cache.MarkStale();
  EXPECT_NE(cache.LockOwner(a), nullptr); // kept until refilled
  query.ok = false;
  (void)cache.RefreshLocks(query);
  EXPECT_EQ(cache.LockOwner(a), nullptr);
  EXPECT_FALSE(cache.MayHoldLock(Native(L"C:\\WS\\Audio\\a.wav"), Native(L"C:\\WS")));
}

// The quick test on a file's name must never rule out a file whose relative path holds a lock.
TEST(StatusCache, TheQuickLockTestNeverMissesALockedFile) {
  struct Case {
    const wchar_t* lock;
    const wchar_t* root;
    const wchar_t* file;
    bool locked; // the file's relative path under the root is the lock's
  };
  const Case cases[] = {
      {L"\\Audio\\a.wav", L"C:\\WS", L"C:\\WS\\Audio\\a.wav", true},
      {L"\\Audio\\a.wav", L"C:\\WS\\", L"C:\\WS\\Audio\\a.wav", true},
      {L"\\Audio\\a.wav", L"C:\\WS", L"c:\\ws\\Audio\\a.wav", true}, // the root's case is ignored
      {L"\\Audio\\a.wav", L"C:\\WS", L"C:\\WS\\Audio\\b.wav", false},
      {L"\\Audio\\a.wav", L"C:\\WS", L"C:\\WS\\audio\\a.wav", false},
      {L"\\a", L"C:\\WS", L"C:\\WS\\a", true},
      {L"X\\a.wav", L"C:\\WS", L"C:\\WSX\\a.wav", true},
      // Outside the root, at the root itself and with no root, a file's relative path is a separator.
      {L"\\", L"C:\\WS", L"D:\\Elsewhere\\a.wav", true},
      {L"\\", L"C:\\WS", L"C:\\WS", true},
      {L"\\", L"", L"C:\\WS\\Audio\\a.wav", true},
      {L"\\Audio\\a.wav", L"C:\\WS", L"D:\\Elsewhere\\Audio\\a.wav", false},
  };
  for (const Case& c : cases) {
    const std::wstring root = Native(c.root);
    const std::wstring file = Native(c.file);
    SCOPED_TRACE(file + L" under " + root);
    StatusCache cache;
    (void)cache.RefreshLocks([&](LockMap& locks) {
      locks.emplace(Native(c.lock), L"bob");
      locks.emplace(Native(L"\\Other\\z.wav"), L"eve");
      return Outcome::Success();
    });
    EXPECT_EQ(cache.LockOwner(WorkspaceRelativeView(file, root)) != nullptr, c.locked);
    if (c.locked) {
      EXPECT_TRUE(cache.MayHoldLock(file, root));
    }
  }
}

TEST(StatusCache, WhatTheStatusCacheKnowsOfAPath) {
  const std::wstring a = Native(L"\\Audio\\a.wav");
  const std::wstring b = Native(L"\\Audio\\b.wav");
  const std::wstring unlisted = Native(L"\\Audio\\c.wav");
  StatusCache cache;
  StatusQuery query;
  // Stale and empty: every path must be asked.
  EXPECT_EQ(cache.KnownStatus(a), std::nullopt);

  ASSERT_TRUE(Refresh(cache, query).ok);
  EXPECT_FALSE(cache.StatusStale());
  EXPECT_EQ(cache.KnownStatus(a), StatusFlags{StatusFlags::Changed});
  EXPECT_EQ(cache.KnownStatus(b), StatusFlags{StatusFlags::Private});
  // Fresh: a path it does not list has no state.
  EXPECT_EQ(cache.KnownStatus(unlisted), StatusFlags{});
  EXPECT_TRUE(Refresh(cache, query).ok);
  EXPECT_EQ(query.calls, 1);

  // Stale again: the entries still answer, an unlisted path must be asked; a failed refill keeps both.
  cache.MarkStale();
  query.ok = false;
  EXPECT_FALSE(Refresh(cache, query).ok);
  EXPECT_TRUE(cache.StatusStale());
  EXPECT_EQ(cache.KnownStatus(a), StatusFlags{StatusFlags::Changed});
  EXPECT_EQ(cache.KnownStatus(unlisted), std::nullopt);

  cache.Invalidate();
  EXPECT_EQ(cache.KnownStatus(a), std::nullopt);
}

TEST(StatusCache, TheRefreshHandsBackTheAnswerAsPrinted) {
  StatusCache cache;
  StatusQuery query;
  Paths paths;
  Flags flags;
  ASSERT_TRUE(cache.RefreshStatus(Native(L"C:\\WS"), paths, flags, query).ok);
  EXPECT_EQ(paths, (Paths{Native(L"C:\\WS\\Audio\\a.wav"), Native(L"C:\\WS\\Audio\\b.wav"),
                          Native(L"C:\\WS\\Audio\\a.wav")}));
  EXPECT_EQ(flags.size(), 3u);
}

} // namespace
