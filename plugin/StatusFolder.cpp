// The deepest folder that holds a list of files. Pure text functions.
#include "plugin/StatusFolder.h"

#include "commands/LetterCase.h"

namespace {

// The folder that holds `file`: everything before its last separator (empty when it has none).
std::wstring_view ParentFolder(const wchar_t* file, wchar_t separator) {
  std::size_t length = 0;
  std::size_t lastSeparator = std::wstring_view::npos;
  for (; file[length] != L'\0'; ++length) {
    if (file[length] == separator) {
      lastSeparator = length;
    }
  }
  return lastSeparator == std::wstring_view::npos ? std::wstring_view()
                                                  : std::wstring_view(file, lastSeparator);
}

// How much of `folder` names a folder that holds `other` too: their longest shared start that ends at a
// name's end in both.
std::size_t SharedFolderLength(std::wstring_view folder, std::wstring_view other, wchar_t separator) {
  std::size_t same = 0;
  while (same < folder.size() && same < other.size() &&
         (folder[same] == other[same] || FoldLetterCase(folder[same]) == FoldLetterCase(other[same]))) {
    ++same;
  }
  const bool endsInFolder = same == folder.size() || folder[same] == separator;
  const bool endsInOther = same == other.size() || other[same] == separator;
  if (endsInFolder && endsInOther) {
    return same;
  }
  const std::size_t cut = same == 0 ? std::wstring_view::npos : folder.rfind(separator, same - 1);
  return cut == std::wstring_view::npos ? 0 : cut;
}

// Whether `folder` lies below `root` (a folder of the root, not the root itself).
bool BelowRoot(std::wstring_view folder, std::wstring_view root, wchar_t separator) {
  while (!root.empty() && root.back() == separator) {
    root.remove_suffix(1);
  }
  return folder.size() > root.size() && folder[root.size()] == separator &&
         SharedFolderLength(root, folder, separator) == root.size();
}

} // namespace

std::wstring_view StatusFolderOf(std::span<const wchar_t* const> files, std::wstring_view root,
                                 wchar_t separator) {
  if (files.empty()) {
    return root;
  }
  std::wstring_view shared = ParentFolder(files.front(), separator);
  for (std::size_t i = 1; i < files.size(); ++i) {
    // What they share can only get shorter: once it is no folder below the root, the root answers.
    if (!BelowRoot(shared, root, separator)) {
      return root;
    }
    shared = shared.substr(0, SharedFolderLength(shared, ParentFolder(files[i], separator), separator));
  }
  return BelowRoot(shared, root, separator) ? shared : root;
}
