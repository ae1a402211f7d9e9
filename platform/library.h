// Loading a plug-in library by path and resolving its exports (the host side of registration).
#pragma once

#include <memory>
#include <string>

class Library {
public:
  // Loads the library; on failure the result is empty and error holds the system's reason.
  static std::unique_ptr<Library> Open(const std::wstring& path, std::wstring& error);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The address of an exported name, or null.
  [[nodiscard]] void* Symbol(const char* name) const;

private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_;
};
