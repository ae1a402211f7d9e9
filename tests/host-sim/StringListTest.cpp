// The host's string list: whatever the order of insertions and removals, it holds what a plain list
// holds, and its positions stay valid while their nodes live.
#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "StandInContainers.h"

namespace {

std::vector<std::wstring> Forward(const hostsim::StringList& list) {
  std::vector<std::wstring> values;
  for (AK::Wwise::Position position = list.GetHeadPosition(); position != nullptr;) {
    values.emplace_back(list.GetNext(position));
  }
  return values;
}

std::vector<std::wstring> Backward(const hostsim::StringList& list) {
  std::vector<std::wstring> values;
  for (AK::Wwise::Position position = list.GetTailPosition(); position != nullptr;) {
    values.emplace_back(list.GetPrev(position));
  }
  return {values.rbegin(), values.rend()};
}

// Thousands of random steps, enough to empty and refill many blocks of nodes.
TEST(StringListTest, AgreesWithAPlainListThroughRandomEdits) {
  std::mt19937 random(7u);
  hostsim::StringList list;
  std::list<std::wstring> reference;
  for (int step = 0; step < 20000; ++step) {
    const std::wstring value = L"name " + std::to_wstring(step) + std::wstring(random() % 40, L'x');
    const std::size_t size = reference.size();
    const std::size_t at = size == 0 ? 0 : random() % size;
    // Removals a little more often than insertions once the list is long, so that it shrinks and grows.
    const auto kind = static_cast<unsigned>(size > 300 ? random() % 7 : random() % 4);
    switch (kind) {
    case 0:
      list.AddTail(value.c_str());
      reference.push_back(value);
      break;
    case 1:
      list.AddHead(value.c_str());
      reference.push_front(value);
      break;
    case 2:
      list.InsertBefore(list.FindIndex(static_cast<unsigned>(at)), value.c_str());
      reference.insert(std::next(reference.begin(), static_cast<std::ptrdiff_t>(at)), value);
      break;
    case 3:
      list.InsertAfter(list.FindIndex(static_cast<unsigned>(at)), value.c_str());
      reference.insert(size == 0 ? reference.end()
                                 : std::next(reference.begin(), static_cast<std::ptrdiff_t>(at + 1)),
                       value);
      break;
    case 4:
      if (size > 0) {
        list.RemoveAt(list.FindIndex(static_cast<unsigned>(at)));
        reference.erase(std::next(reference.begin(), static_cast<std::ptrdiff_t>(at)));
      }
      break;
    case 5:
      list.RemoveHead();
      if (size > 0) {
        reference.pop_front();
      }
      break;
    default:
      list.RemoveTail();
      if (size > 0) {
        reference.pop_back();
      }
      break;
    }
    ASSERT_EQ(list.GetCount(), reference.size()) << "step " << step;
    if (step % 997 == 0) {
      const std::vector<std::wstring> expected(reference.begin(), reference.end());
      ASSERT_EQ(Forward(list), expected) << "step " << step;
      ASSERT_EQ(Backward(list), expected) << "step " << step;
    }
  }
  const std::vector<std::wstring> expected(reference.begin(), reference.end());
  EXPECT_EQ(Forward(list), expected);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  list.AddTail(L"again");
  EXPECT_EQ(Forward(list), std::vector<std::wstring>{L"again"});
}

} // namespace
