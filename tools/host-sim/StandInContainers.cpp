#include "StandInContainers.h"

#include <cwchar>

namespace hostsim {

namespace {
const wchar_t* Text(const wchar_t* value) {
  return value == nullptr ? L"" : value;
}
} // namespace

// A host may hand over a list with a null entry; it stays null.
const wchar_t* StringList::Shown(const Node* node) {
  return node == nullptr || node->null ? nullptr : node->value.c_str();
}

StringList::StringList(const std::vector<std::wstring>& values) {
  for (const auto& value : values) {
    AddTail(value.c_str());
  }
}

StringList::~StringList() {
  RemoveAll();
}

bool StringList::IsEmpty() const {
  return count_ == 0;
}

unsigned int StringList::GetCount() const {
  return count_;
}

void StringList::RemoveAll() {
  while (head_ != nullptr) {
    Unlink(head_);
  }
}

StringList::Node* StringList::Link(Node* before, Node* after, const wchar_t* value) {
  if (free_ == nullptr) {
    // Nodes come in blocks, so that a long list lies in few places and is walked at the memory's pace.
    blocks_.push_back(std::make_unique<Node[]>(NodesPerBlock));
    Node* block = blocks_.back().get();
    for (std::size_t i = NodesPerBlock; i-- > 0;) {
      block[i].next = free_;
      free_ = &block[i];
    }
  }
  Node* node = free_;
  free_ = node->next;
  node->value = Text(value);
  node->null = value == nullptr;
  node->prev = before;
  node->next = after;
  (before != nullptr ? before->next : head_) = node;
  (after != nullptr ? after->prev : tail_) = node;
  ++count_;
  return node;
}

void StringList::Unlink(Node* node) {
  (node->prev != nullptr ? node->prev->next : head_) = node->next;
  (node->next != nullptr ? node->next->prev : tail_) = node->prev;
  --count_;
  std::wstring().swap(node->value);
  node->prev = nullptr;
  node->next = free_;
  free_ = node;
}

AK::Wwise::Position StringList::AddHead(const wchar_t* value) {
  return ToPosition(Link(nullptr, head_, value));
}

AK::Wwise::Position StringList::AddTail(const wchar_t* value) {
  return ToPosition(Link(tail_, nullptr, value));
}

void StringList::RemoveHead() {
  if (head_ != nullptr) {
    Unlink(head_);
  }
}

void StringList::RemoveTail() {
  if (tail_ != nullptr) {
    Unlink(tail_);
  }
}

AK::Wwise::Position StringList::InsertBefore(AK::Wwise::Position position, const wchar_t* value) {
  Node* node = ToNode(position);
  if (node == nullptr) {
    return AddHead(value);
  }
  return ToPosition(Link(node->prev, node, value));
}

AK::Wwise::Position StringList::InsertAfter(AK::Wwise::Position position, const wchar_t* value) {
  Node* node = ToNode(position);
  if (node == nullptr) {
    return AddTail(value);
  }
  return ToPosition(Link(node, node->next, value));
}

const wchar_t* StringList::GetHead() const {
  return Shown(head_);
}

const wchar_t* StringList::GetTail() const {
  return Shown(tail_);
}

void StringList::SetAt(AK::Wwise::Position position, const wchar_t* value) {
  if (Node* node = ToNode(position)) {
    node->value = Text(value);
    node->null = value == nullptr;
  }
}

void StringList::RemoveAt(AK::Wwise::Position position) {
  if (Node* node = ToNode(position)) {
    Unlink(node);
  }
}

AK::Wwise::Position StringList::GetHeadPosition() const {
  return ToPosition(head_);
}

AK::Wwise::Position StringList::GetTailPosition() const {
  return ToPosition(tail_);
}

const wchar_t* StringList::GetNext(AK::Wwise::Position& position) const {
  Node* node = ToNode(position);
  if (node == nullptr) {
    return nullptr;
  }
  position = ToPosition(node->next);
  return Shown(node);
}

const wchar_t* StringList::GetPrev(AK::Wwise::Position& position) const {
  Node* node = ToNode(position);
  if (node == nullptr) {
    return nullptr;
  }
  position = ToPosition(node->prev);
  return Shown(node);
}

AK::Wwise::Position StringList::Find(const wchar_t* value, AK::Wwise::Position startAfter) const {
  Node* node = startAfter == nullptr ? head_ : ToNode(startAfter)->next;
  for (; node != nullptr; node = node->next) {
    if (node->value == Text(value)) {
      return ToPosition(node);
    }
  }
  return nullptr;
}

AK::Wwise::Position StringList::FindIndex(unsigned int index) const {
  Node* node = head_;
  for (unsigned int i = 0; node != nullptr && i < index; ++i) {
    node = node->next;
  }
  return ToPosition(node);
}

const wchar_t* StringList::GetAtIndex(unsigned int index) const {
  Node* node = ToNode(FindIndex(index));
  return Shown(node);
}

int StringList::IndexOf(const wchar_t* value) const {
  int index = 0;
  for (Node* node = head_; node != nullptr; node = node->next, ++index) {
    if (node->value == Text(value)) {
      return index;
    }
  }
  return -1;
}

const wchar_t* StringList::GetAt(AK::Wwise::Position position) const {
  Node* node = ToNode(position);
  return Shown(node);
}

std::vector<std::wstring> StringList::Values() const {
  std::vector<std::wstring> values;
  values.reserve(count_);
  for (Node* node = head_; node != nullptr; node = node->next) {
    values.push_back(node->value);
  }
  return values;
}

} // namespace hostsim
