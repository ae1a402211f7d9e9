// The result object that the operations which move, rename or delete files hand back to the host.
#pragma once

#include <string>
#include <vector>

#include "host/ISourceControl.h"

// A file as the host named it and its new path after a move or rename (empty after a delete).
struct FilePair {
  std::wstring from;
  std::wstring to;
};

class FileOperationResult final : public AK::Wwise::ISourceControl::IFileOperationResult {
public:
  FileOperationResult() = default;
  FileOperationResult(const FileOperationResult&) = delete;
  FileOperationResult& operator=(const FileOperationResult&) = delete;

  int GetResultCode() override;
  void Destroy() override;
  void GetFilePair(unsigned int index, wchar_t* fromBuffer, wchar_t* toBuffer,
                   unsigned int size) const override;
  void GetFilePath(unsigned int index, wchar_t* buffer, unsigned int size) const override;
  unsigned int GetFileCount() const override;
  ~FileOperationResult() override = default;

  // One file really moved, renamed or deleted, in the order in which the files were handled.
  void Add(std::wstring from, std::wstring to);

  std::vector<FilePair> pairs;
  int resultValue = 0;
};

// Copies `text` with its terminating zero into a buffer of `size` characters. A text that does not fit
// whole is written as an empty text, so the host never sees a cut path; nothing is written when the
// buffer is null or has no room at all.
void CopyWhole(const std::wstring& text, wchar_t* buffer, unsigned int size) noexcept;
