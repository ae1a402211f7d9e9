// The machine-readable status answer: its command text, one line's flags and item path, and the views
// built from the lines as they arrive. Pure functions over text; the queries in StatusQuery.h run them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/Quoting.h"
#include "commands/StatusFlags.h"
#include "commands/TextLines.h"
#include "shell/Protocol.h"

// The status command for everything under `path`, or the refusal of a path no command line can carry.
[[nodiscard]] CommandText StatusCommandText(std::wstring_view path);

// The flags of one status line: every code found anywhere in the text before the first FieldSeparator;
// 0 when the line has no separator.
[[nodiscard]] StatusFlags ParseStatusCodes(std::wstring_view line);

// One status line read in one walk over it: its flags, as ParseStatusCodes gives them, and its item
// path, a view into the line: field 1, or field 3 for a moved item (Moved or LocallyMoved); empty when
// the line has too few fields for its kind and so names no item.
struct StatusLine {
  StatusFlags flags;
  std::wstring_view path;
};
[[nodiscard]] StatusLine ParseStatusLine(std::wstring_view line);

// The match of QueryFilesStatus, fed the answer's lines as they arrive: each requested file gets the
// flags of the first line whose item path equals the file's name in the compared letter case, else 0.
// The requested names are the map's keys, so no line is kept once it was looked up. The texts of
// `files` must outlive the match (the list of views itself need not).
class FilesStatusMatch : public AnswerLineReceiver {
public:
  explicit FilesStatusMatch(std::span<const std::wstring_view> files);
  explicit FilesStatusMatch(const std::vector<std::wstring>& files);
  // The same for names as a host keeps them: NUL-terminated texts, none null. `viewsOut` becomes their
  // views, their lengths found while each name is read for the map.
  FilesStatusMatch(std::span<const wchar_t* const> names, std::vector<std::wstring_view>& viewsOut);
  // The same in two steps: this allocates all that the match needs, and EnterNames(), which allocates
  // nothing, reads the names, before the first TakeLines. `names` must live until then.
  struct EnterLater {};
  FilesStatusMatch(std::span<const wchar_t* const> names, std::vector<std::wstring_view>& viewsOut,
                   EnterLater);
  void EnterNames();
  ~FilesStatusMatch() override;
  FilesStatusMatch(const FilesStatusMatch&) = delete;
  FilesStatusMatch& operator=(const FilesStatusMatch&) = delete;

  void TakeLines(const std::wstring_view* lines, std::size_t count) override;
  // One entry per requested file, in their order, for the lines taken so far.
  void Result(std::vector<StatusFlags>& flagsOut) const;

private:
  struct Map;
  // Enters `files` into the map; `nameAt(i)` gives files[i] the first time it is read.
  template <typename NameAt> void Build(std::span<const std::wstring_view> files, NameAt nameAt);

  std::span<const wchar_t* const> names_;           // while EnterNames has not read them
  std::vector<std::wstring_view>* views_ = nullptr; // what they become
  std::unique_ptr<Map> map_;
  std::vector<std::uint32_t> slotOf_; // each file's slot in the map
  // The named lines of one piece, while they go through the map.
  std::vector<std::wstring_view> keys_;
  std::vector<StatusFlags> flags_;
  std::vector<std::uint64_t> hashes_;
};

// The list of QueryChangedItems, fed the answer's lines as they arrive: the path (as printed) and flags
// of every line that names an item, duplicates included.
class ChangedItemsList : public AnswerLineReceiver {
public:
  void TakeLines(const std::wstring_view* lines, std::size_t count) override;
  // Moves the items taken so far to the end of the two lists.
  void AppendTo(std::vector<std::wstring>& pathsOut, std::vector<StatusFlags>& flagsOut);

private:
  std::vector<std::wstring> paths_;
  std::vector<StatusFlags> flags_;
};

// The flags of the last line taken (for QueryPathStatus), and whether there was one.
class LastLineStatus : public AnswerLineReceiver {
public:
  void TakeLines(const std::wstring_view* lines, std::size_t count) override;
  [[nodiscard]] bool any() const { return any_; }
  [[nodiscard]] StatusFlags flags() const { return flags_; }

private:
  bool any_ = false;
  StatusFlags flags_;
};
