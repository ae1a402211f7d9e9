/*
 * Keeps typed preferences in a map and mirrors them to a text file. Opening a path discards what
 * was in memory and loads that file; each later set or remove rewrites the whole file, so there is
 * no separate flush to call. Keys and string values are escaped on the way out and unescaped on
 * the way in, which keeps one record on one line.
 */
#include "PreferenceStore.h"

#include "HostOs.h"
#include "Utf8.h"

#include <sstream>

namespace hostsim {

namespace {
// One preference a line: kind, key and value separated by tabs; tab, line breaks and backslash escaped.
std::wstring Escape(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    switch (c) {
    case L'\\':
      out += L"\\\\";
      break;
    case L'\t':
      out += L"\\t";
      break;
    case L'\n':
      out += L"\\n";
      break;
    case L'\r':
      out += L"\\r";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// Reads left to right and takes both characters of an escape at once, so an escaped backslash
// followed by the letter t comes back as those two characters and not as a tab. A backslash that
// ends the text stays as it is.
std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const wchar_t next = text[++i];
    out += next == L't' ? L'\t' : next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
  }
  return out;
}
} // namespace

void PreferenceStore::Open(const std::wstring& path) {
  path_ = path;
  values_.clear();
  Load();
}

void PreferenceStore::Load() {
  std::string bytes;
  if (path_.empty() || !ReadWholeFile(path_, bytes)) {
    return;
  }
  std::wistringstream lines(FromUtf8(bytes));
  std::wstring line;
  while (std::getline(lines, line)) {
    const auto first = line.find(L'\t');
    // npos is passed on rather than searched from, because npos + 1 would wrap to 0. A line with
    // fewer than two tabs is skipped.
    const auto second = first == std::wstring::npos ? first : line.find(L'\t', first + 1);
    if (second == std::wstring::npos) {
      continue;
    }
    Value value;
    value.isInt = line.substr(0, first) == L"i";
    const std::wstring text = Unescape(line.substr(second + 1));
    if (value.isInt) {
      value.number = std::stoi(text);
    } else {
      value.text = text;
    }
    values_[Unescape(line.substr(first + 1, second - first - 1))] = value;
  }
}

void PreferenceStore::Save() const {
  if (path_.empty()) {
    return;
  }
  std::wstring text;
  for (const auto& [key, value] : values_) {
    text += value.isInt ? L"i\t" : L"s\t";
    text += Escape(key) + L"\t";
    text += value.isInt ? std::to_wstring(value.number) : Escape(value.text);
    text += L"\n";
  }
  WriteWholeFile(path_, ToUtf8(text));
}

void PreferenceStore::SetString(const std::wstring& key, const std::wstring& value) {
  values_[key] = Value{false, 0, value};
  Save();
}

void PreferenceStore::SetInt(const std::wstring& key, int value) {
  values_[key] = Value{true, value, {}};
  Save();
}

std::optional<std::wstring> PreferenceStore::GetString(const std::wstring& key) const {
  const auto found = values_.find(key);
  // A key held with the other type counts as absent, so callers need no type check.
  if (found == values_.end() || found->second.isInt) {
    return std::nullopt;
  }
  return found->second.text;
}

std::optional<int> PreferenceStore::GetInt(const std::wstring& key) const {
  const auto found = values_.find(key);
  if (found == values_.end() || !found->second.isInt) {
    return std::nullopt;
  }
  return found->second.number;
}

void PreferenceStore::Remove(const std::wstring& key) {
  values_.erase(key);
  Save();
}

} // namespace hostsim
