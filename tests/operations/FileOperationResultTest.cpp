// The result object as the host reads it: counts, pairs, and buffers that are never overrun.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "plugin/FileOperationResult.h"

namespace {

// None of the texts in these tests contains this character, so a place that still holds it was not
// written to.
constexpr wchar_t Untouched = L'#';

// A buffer of `size` characters with a guard after it, all pre-filled.
struct GuardedBuffer {
  // The storage is 64 characters whatever the size, so a write just past the size lands in the
  // guard, where it can be seen, and not in foreign memory.
  explicit GuardedBuffer(unsigned int bufferSize) : size(bufferSize) { storage.fill(Untouched); }
  wchar_t* data() { return storage.data(); }
  // Reads up to the first zero. The fill contains none, so call this only after something has
  // ended the text.
  std::wstring Text() const { return std::wstring(storage.data()); }
  bool GuardIntact() const {
    for (std::size_t i = size; i < storage.size(); ++i) {
      if (storage[i] != Untouched) {
        return false;
      }
    }
    return true;
  }
  unsigned int size;
  std::array<wchar_t, 64> storage{};
};

TEST(FileOperationResult, CountsPairsInOrderAndAlwaysAnswersZero) {
  auto* result = new FileOperationResult();
  EXPECT_EQ(result->GetFileCount(), 0u);
  result->Add(L"C:\\WS\\a.wav", L"");
  result->Add(L"C:\\WS\\c.wav", L"");
  AK::Wwise::ISourceControl::IFileOperationResult* host = result;
  EXPECT_EQ(host->GetResultCode(), 0);
  ASSERT_EQ(host->GetFileCount(), 2u);
  wchar_t from[260];
  // Starts as text, so the empty string expected below shows that a zero was really written.
  wchar_t to[260] = L"x";
  host->GetFilePair(1, from, to, 260);
  EXPECT_EQ(std::wstring(from), L"C:\\WS\\c.wav");
  EXPECT_EQ(std::wstring(to), L"");
  host->GetFilePath(0, from, 260);
  EXPECT_EQ(std::wstring(from), L"C:\\WS\\a.wav");
  host->Destroy();
}

TEST(FileOperationResult, BuffersGetTheWholeTextOrAnEmptyOneNeverMoreThanSize) {
  const struct {
    unsigned int size;
    const wchar_t* text;
    const wchar_t* seen;
  } cases[] = {
      {6, L"abcde", L"abcde"}, // fits with its zero
      {5, L"abcde", L""},      // the zero would not fit: empty, not cut
      {1, L"abcde", L""},      {1, L"", L""}, {40, L"C:\\WS\\Audio\\a.wav", L"C:\\WS\\Audio\\a.wav"},
  };
  for (const auto& c : cases) {
    FileOperationResult result;
    // The same text on both sides fits or fails together, which keeps the rule about whole pairs
    // out of this test.
    result.Add(c.text, c.text);
    GuardedBuffer from(c.size);
    GuardedBuffer to(c.size);
    result.GetFilePair(0, from.data(), to.data(), c.size);
    EXPECT_EQ(from.Text(), c.seen) << c.size << " " << from.Text().size();
    EXPECT_EQ(to.Text(), c.seen);
    EXPECT_TRUE(from.GuardIntact() && to.GuardIntact()) << c.size;
    GuardedBuffer path(c.size);
    result.GetFilePath(0, path.data(), c.size);
    EXPECT_EQ(path.Text(), c.seen);
    EXPECT_TRUE(path.GuardIntact()) << c.size;
  }
}

TEST(FileOperationResult, APairGoesWholeOrNotAtAllSoAMoveNeverReadsAsADelete) {
  const struct {
    const wchar_t* from;
    const wchar_t* to;
    const wchar_t* seenFrom;
    const wchar_t* seenTo;
  } cases[] = {
      {L"C:\\a", L"C:\\Longer\\a", L"", L""}, // the new path would not fit
      {L"C:\\Longer\\a", L"C:\\a", L"", L""}, // nor the old one
      {L"C:\\a", L"", L"C:\\a", L""},         // a delete keeps its empty new path
      {L"C:\\a", L"C:\\b", L"C:\\a", L"C:\\b"},
  };
  for (const auto& c : cases) {
    FileOperationResult result;
    result.Add(c.from, c.to);
    // Eight characters hold seven and the zero: C:\a needs 5 and fits, C:\Longer\a needs 12 and
    // does not. If only a long new path were blanked, the pair would look just like the delete in
    // the third row.
    GuardedBuffer from(8);
    GuardedBuffer to(8);
    result.GetFilePair(0, from.data(), to.data(), 8);
    EXPECT_EQ(from.Text(), c.seenFrom) << c.from << " " << c.to;
    EXPECT_EQ(to.Text(), c.seenTo) << c.from << " " << c.to;
    EXPECT_TRUE(from.GuardIntact() && to.GuardIntact());
  }
}

TEST(FileOperationResult, OutOfRangeIndexOrNoRoomTouchesNothing) {
  FileOperationResult result;
  result.Add(L"C:\\a", L"C:\\b");
  for (const unsigned int index : {1u, 2u, 0xFFFFFFFFu}) {
    // Size 0 turns all 64 characters into guard while the calls are told 64, so a stray write
    // stays inside the storage and is still found.
    GuardedBuffer from(0);
    GuardedBuffer to(0);
    result.GetFilePair(index, from.data(), to.data(), 64);
    result.GetFilePath(index, from.data(), 64);
    EXPECT_TRUE(from.GuardIntact() && to.GuardIntact()) << index;
  }
  GuardedBuffer none(0);
  // With size 0 there is no room even for the zero, so not even an empty text may be written.
  result.GetFilePair(0, none.data(), none.data(), 0);
  result.GetFilePath(0, none.data(), 0);
  EXPECT_TRUE(none.GuardIntact());
  // No expectation follows: coming back from both calls with null buffers is the check.
  result.GetFilePair(0, nullptr, nullptr, 64);
  result.GetFilePath(0, nullptr, 64);
}

} // namespace
