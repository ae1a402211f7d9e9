// Text helpers of the simulated client: UTF-8 <-> native paths, field escapes, keys, hashing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace trcsim {

// Windows builds name files with drive letters and backslashes and compare names without regard
// to letter case; the POSIX build uses '/' and exact names. Known at compile time from the library.
inline constexpr bool WindowsPaths = std::filesystem::path::preferred_separator == L'\\';
inline constexpr char NativeSeparator = WindowsPaths ? '\\' : '/';

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

// A workspace-relative path ('/' separated, "" for the root) as the lookup key of this platform.
std::string PathKey(std::string_view relative);
bool IsSameOrBelow(std::string_view key, std::string_view scopeKey);
// IsSameOrBelow(PathKey(path), scopeKey) without making the key.
bool PathWithin(std::string_view path, std::string_view scopeKey);
std::string_view ParentOf(std::string_view relative);
std::string_view NameOf(std::string_view relative);
std::string JoinRelative(std::string_view parent, std::string_view name);
// Orders paths so that a directory comes right before its own content.
bool PathLess(std::string_view a, std::string_view b);

// Storage fields are tab separated; these keep a tab, a line break or a backslash in a value.
std::string EscapeField(std::string_view value);
std::string UnescapeField(std::string_view field);
void SplitOn(std::string_view text, char separator, std::vector<std::string_view>& parts);
bool ParseInt(std::string_view text, long long& value);
int HexDigit(char c); // -1 for a character that is not a hex digit
bool ParseHex(std::string_view text, std::uint64_t& value);
std::string HexOf(std::uint64_t value);
std::string AsciiLower(std::string_view text);

std::uint64_t HashBytes(std::string_view bytes);
bool HashFile(const std::filesystem::path& path, std::uint64_t& hash);
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes);
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
// Writes beside the target and renames over it, so that a reader never sees half a file.
bool ReplaceFileBytes(const std::filesystem::path& path, std::string_view bytes);

} // namespace trcsim
