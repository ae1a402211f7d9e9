// The result object of the moves, renames and deletes: the pairs and their copies into host buffers.
#include "plugin/FileOperationResult.h"

#include <cwchar>

void CopyWhole(const std::wstring& text, wchar_t* buffer, unsigned int size) noexcept {
  if (buffer == nullptr || size == 0) {
    return;
  }
  if (text.size() >= size) {
    buffer[0] = L'\0';
    return;
  }
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
}

int FileOperationResult::GetResultCode() {
  return resultValue;
}

void FileOperationResult::Destroy() {
  delete this;
}

void FileOperationResult::GetFilePair(unsigned int index, wchar_t* fromBuffer, wchar_t* toBuffer,
                                      unsigned int size) const {
  if (index >= pairs.size()) {
    return;
  }
  const FilePair& pair = pairs[index];
  // A pair goes whole or as two empty texts: a moved file whose new path did not fit must not reach
  // the host with an empty new path, which it reads as a delete.
  if (pair.from.size() >= size || pair.to.size() >= size) {
    CopyWhole(std::wstring(), fromBuffer, size);
    CopyWhole(std::wstring(), toBuffer, size);
    return;
  }
  CopyWhole(pair.from, fromBuffer, size);
  CopyWhole(pair.to, toBuffer, size);
}

void FileOperationResult::GetFilePath(unsigned int index, wchar_t* buffer, unsigned int size) const {
  if (index >= pairs.size()) {
    return;
  }
  CopyWhole(pairs[index].from, buffer, size);
}

unsigned int FileOperationResult::GetFileCount() const {
  return static_cast<unsigned int>(pairs.size());
}

void FileOperationResult::Add(std::wstring from, std::wstring to) {
  pairs.push_back(FilePair{std::move(from), std::move(to)});
}
