// The host stand-in's containers: what the authoring tool hands the plug-in to fill or to read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostContainers.h"

namespace hostsim {

// A doubly linked list of wide strings whose positions are its nodes, as the host's list hands out. The
// nodes are allocated in blocks and reused, as a host's list of thousands of names would allocate them.
class StringList final : public AK::Wwise::IStringList {
public:
  StringList() = default;
  explicit StringList(const std::vector<std::wstring>& values);
  ~StringList();
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;

  bool IsEmpty() const override;
  unsigned int GetCount() const override;
  void RemoveAll() override;
  AK::Wwise::Position AddHead(const wchar_t* value) override;
  AK::Wwise::Position AddTail(const wchar_t* value) override;
  void RemoveHead() override;
  void RemoveTail() override;
  AK::Wwise::Position InsertBefore(AK::Wwise::Position position, const wchar_t* value) override;
  AK::Wwise::Position InsertAfter(AK::Wwise::Position position, const wchar_t* value) override;
  const wchar_t* GetHead() const override;
  const wchar_t* GetTail() const override;
  void SetAt(AK::Wwise::Position position, const wchar_t* value) override;
  void RemoveAt(AK::Wwise::Position position) override;
  AK::Wwise::Position GetHeadPosition() const override;
  AK::Wwise::Position GetTailPosition() const override;
  const wchar_t* GetNext(AK::Wwise::Position& position) const override;
  const wchar_t* GetPrev(AK::Wwise::Position& position) const override;
  AK::Wwise::Position Find(const wchar_t* value, AK::Wwise::Position startAfter) const override;
  AK::Wwise::Position FindIndex(unsigned int index) const override;
  const wchar_t* GetAtIndex(unsigned int index) const override;
  int IndexOf(const wchar_t* value) const override;
  const wchar_t* GetAt(AK::Wwise::Position position) const override;

  // The elements in order, for printing and checks.
  std::vector<std::wstring> Values() const;

private:
  struct Node {
    std::wstring value;
    bool null = false; // the host's list holds a null pointer here
    Node* prev = nullptr;
    Node* next = nullptr;
  };
  static const wchar_t* Shown(const Node* node);
  static Node* ToNode(AK::Wwise::Position position) { return reinterpret_cast<Node*>(position); }
  static AK::Wwise::Position ToPosition(Node* node) { return reinterpret_cast<AK::Wwise::Position>(node); }
  Node* Link(Node* before, Node* after, const wchar_t* value);
  void Unlink(Node* node);

  static constexpr std::size_t NodesPerBlock = 64;
  std::vector<std::unique_ptr<Node[]>> blocks_;
  Node* free_ = nullptr; // unused nodes of the blocks, linked by `next`
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  unsigned int count_ = 0;
};

// A list of records; positions are 1-based indexes. A deque, because std::vector<bool> hands out no
// references to its elements and GetNext returns one.
template <typename T> class List final : public AK::Wwise::IList<T> {
public:
  bool IsEmpty() const override { return items_.empty(); }
  unsigned int GetCount() const override { return static_cast<unsigned int>(items_.size()); }
  void RemoveAll() override { items_.clear(); }
  AK::Wwise::Position AddHead(const T& value) override {
    items_.insert(items_.begin(), value);
    return ToPosition(1);
  }
  AK::Wwise::Position AddTail(const T& value) override {
    items_.push_back(value);
    return ToPosition(items_.size());
  }
  AK::Wwise::Position GetHeadPosition() const override { return items_.empty() ? nullptr : ToPosition(1); }
  const T& GetNext(AK::Wwise::Position& position) const override {
    const auto index = reinterpret_cast<std::size_t>(position);
    position = index < items_.size() ? ToPosition(index + 1) : nullptr;
    return items_[index - 1];
  }
  std::vector<T> Items() const { return {items_.begin(), items_.end()}; }

private:
  // The host's positions are opaque pointers; this list hands out its 1-based indexes as them.
  static AK::Wwise::Position ToPosition(std::size_t index) {
    return reinterpret_cast<AK::Wwise::Position>(index); // NOLINT(performance-no-int-to-ptr)
  }
  std::deque<T> items_;
};

// A map from file name to record that remembers the order in which names were first set. Hashed, each
// name hashed once per call and kept once, and sized ahead when the host knows how many names it will
// ask for, as a host's map of thousands of long, similar paths would be.
template <typename V> class Map final : public AK::Wwise::IMap<V> {
public:
  bool IsEmpty() const override { return entries_.empty(); }
  unsigned int GetCount() const override { return static_cast<unsigned int>(entries_.size()); }
  void RemoveAll() override {
    entries_.clear();
    slots_.assign(slots_.size(), Slot{});
  }
  bool Lookup(const wchar_t* key, V& value) const override {
    const std::wstring_view name = Name(key);
    if (slots_.empty()) {
      return false;
    }
    const Slot& slot = slots_[Probe(name, Hash(name))];
    if (slot.entry == Slot::Free) {
      return false;
    }
    value = entries_[slot.entry].second;
    return true;
  }
  void SetAt(const wchar_t* key, const V& value) override {
    const std::wstring_view name = Name(key);
    const std::size_t hash = Hash(name);
    if (slots_.empty() || (entries_.size() + 1) * 2 > slots_.size()) {
      Rehash(std::max<std::size_t>(slots_.size() * 2, MinimumSlots));
    }
    Slot& slot = slots_[Probe(name, hash)];
    if (slot.entry != Slot::Free) {
      entries_[slot.entry].second = value;
      return;
    }
    // As the standard containers do, a set that fails keeps nothing: the caller still owns the value.
    entries_.emplace_back(std::wstring(name), value);
    slot = Slot{hash, entries_.size() - 1};
  }

  // Room for `count` names without growing again.
  void Reserve(std::size_t count) {
    entries_.reserve(count);
    std::size_t slots = MinimumSlots;
    while (slots < count * 2) {
      slots *= 2;
    }
    if (slots > slots_.size()) {
      Rehash(slots);
    }
  }

  const std::vector<std::pair<std::wstring, V>>& Entries() const { return entries_; }

private:
  struct Slot {
    static constexpr std::size_t Free = static_cast<std::size_t>(-1);
    std::size_t hash = 0;
    std::size_t entry = Free;
  };
  static constexpr std::size_t MinimumSlots = 16;

  static std::wstring_view Name(const wchar_t* key) {
    return key == nullptr ? std::wstring_view() : std::wstring_view(key);
  }
  static std::size_t Hash(std::wstring_view name) { return std::hash<std::wstring_view>{}(name); }

  // The slot that holds `name`, or the free slot where it belongs; the table is never full.
  std::size_t Probe(std::wstring_view name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.entry == Slot::Free || (slot.hash == hash && entries_[slot.entry].first == name)) {
        return i;
      }
    }
  }

  // Moves every name to a table of `count` slots (a power of two) by the hash it was stored with.
  void Rehash(std::size_t count) {
    std::vector<Slot> slots(count);
    const std::size_t mask = count - 1;
    for (const Slot& slot : slots_) {
      if (slot.entry == Slot::Free) {
        continue;
      }
      std::size_t i = slot.hash & mask;
      while (slots[i].entry != Slot::Free) {
        i = (i + 1) & mask;
      }
      slots[i] = slot;
    }
    slots_.swap(slots);
  }

  std::vector<std::pair<std::wstring, V>> entries_;
  std::vector<Slot> slots_; // open addressing, at most half full
};

} // namespace hostsim
