// The host's containers as the plug-in sees them: a list of wide strings, lists of small records and
// maps keyed by a file name. The slot order is part of the contract; the host implements them.
#pragma once

namespace AK::Wwise {

// An opaque place in a host list, as handed out by the list itself.
struct ListPositionTag;
using Position = ListPositionTag*;

// The host's list of wide strings (file names, directory names).
class IStringList {
public:
  virtual bool IsEmpty() const = 0;                                           // 0
  virtual unsigned int GetCount() const = 0;                                  // 1: number of elements
  virtual void RemoveAll() = 0;                                               // 2
  virtual Position AddHead(const wchar_t* value) = 0;                         // 3
  virtual Position AddTail(const wchar_t* value) = 0;                         // 4: append
  virtual void RemoveHead() = 0;                                              // 5
  virtual void RemoveTail() = 0;                                              // 6
  virtual Position InsertBefore(Position position, const wchar_t* value) = 0; // 7
  virtual Position InsertAfter(Position position, const wchar_t* value) = 0;  // 8
  virtual const wchar_t* GetHead() const = 0;                                 // 9: first element
  virtual const wchar_t* GetTail() const = 0;                                 // 10
  virtual void SetAt(Position position, const wchar_t* value) = 0;            // 11
  virtual void RemoveAt(Position position) = 0;                               // 12
  virtual Position GetHeadPosition() const = 0;                               // 13: first position
  virtual Position GetTailPosition() const = 0;                               // 14
  virtual const wchar_t* GetNext(Position& position) const = 0;               // 15: element, then advance
  virtual const wchar_t* GetPrev(Position& position) const = 0;               // 16
  virtual Position Find(const wchar_t* value, Position startAfter) const = 0; // 17: null when absent
  virtual Position FindIndex(unsigned int index) const = 0;                   // 18: null when out of range
  virtual const wchar_t* GetAtIndex(unsigned int index) const = 0;            // 19: element by index
  virtual int IndexOf(const wchar_t* value) const = 0;                        // 20: -1 when absent
  virtual const wchar_t* GetAt(Position position) const = 0;                  // 21: element at a position

protected:
  ~IStringList() = default;
};

// The host's list of small records (operation entries, bools, plug-in ids).
template <typename T> class IList {
public:
  virtual bool IsEmpty() const = 0;                       // 0
  virtual unsigned int GetCount() const = 0;              // 1
  virtual void RemoveAll() = 0;                           // 2
  virtual Position AddHead(const T& value) = 0;           // 3
  virtual Position AddTail(const T& value) = 0;           // 4: append
  virtual Position GetHeadPosition() const = 0;           // 5
  virtual const T& GetNext(Position& position) const = 0; // 6

protected:
  ~IList() = default;
};

// The host's map from a file name to a record (status entries, icon entries).
template <typename V> class IMap {
public:
  virtual bool IsEmpty() const = 0;                            // 0
  virtual unsigned int GetCount() const = 0;                   // 1
  virtual void RemoveAll() = 0;                                // 2
  virtual bool Lookup(const wchar_t* key, V& value) const = 0; // 3: false when absent
  virtual void SetAt(const wchar_t* key, const V& value) = 0;  // 4: set the entry of a file name

protected:
  ~IMap() = default;
};

} // namespace AK::Wwise
