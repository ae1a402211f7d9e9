// The host stand-in's containers: what the authoring tool hands the plug-in to fill or to read.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/HostContainers.h"

namespace hostsim {

// A doubly linked list of wide strings whose positions are its nodes, as the host's list hands out.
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
    Node* prev = nullptr;
    Node* next = nullptr;
  };
  static Node* ToNode(AK::Wwise::Position position) { return reinterpret_cast<Node*>(position); }
  static AK::Wwise::Position ToPosition(Node* node) { return reinterpret_cast<AK::Wwise::Position>(node); }
  Node* Link(Node* before, Node* after, const wchar_t* value);
  void Unlink(Node* node);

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
  static AK::Wwise::Position ToPosition(std::size_t index) { return reinterpret_cast<AK::Wwise::Position>(index); }
  std::deque<T> items_;
};

// A map from file name to record that remembers the order in which names were first set. Hashed, and
// each name kept once, as a host's map of thousands of long, similar paths would be.
template <typename V> class Map final : public AK::Wwise::IMap<V> {
public:
  bool IsEmpty() const override { return order_.empty(); }
  unsigned int GetCount() const override { return static_cast<unsigned int>(order_.size()); }
  void RemoveAll() override {
    index_.clear();
    order_.clear();
  }
  bool Lookup(const wchar_t* key, V& value) const override {
    const auto found = index_.find(key == nullptr ? std::wstring_view() : std::wstring_view(key));
    if (found == index_.end()) {
      return false;
    }
    value = order_[found->second].second;
    return true;
  }
  void SetAt(const wchar_t* key, const V& value) override {
    const std::wstring_view name = key == nullptr ? std::wstring_view() : std::wstring_view(key);
    const auto found = index_.find(name);
    if (found != index_.end()) {
      order_[found->second].second = value;
      return;
    }
    order_.emplace_back(std::wstring(name), value);
    try {
      index_.emplace(order_.back().first, order_.size() - 1);
    } catch (...) {
      // As the standard containers do, a set that fails keeps nothing: the caller still owns the value.
      order_.pop_back();
      throw;
    }
  }
  const std::deque<std::pair<std::wstring, V>>& Entries() const { return order_; }

private:
  std::deque<std::pair<std::wstring, V>> order_; // never moves its elements: the index views their names
  std::unordered_map<std::wstring_view, std::size_t> index_;
};

} // namespace hostsim
