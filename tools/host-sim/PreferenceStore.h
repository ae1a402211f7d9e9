// The host's user preferences, kept in a file so that settings survive between runs.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace hostsim {

class PreferenceStore {
public:
  // Without a file the preferences live in memory only.
  void Open(const std::wstring& path);
  [[nodiscard]] const std::wstring& Path() const { return path_; }

  void SetString(const std::wstring& key, const std::wstring& value);
  void SetInt(const std::wstring& key, int value);
  [[nodiscard]] std::optional<std::wstring> GetString(const std::wstring& key) const;
  [[nodiscard]] std::optional<int> GetInt(const std::wstring& key) const;
  void Remove(const std::wstring& key);

  struct Value {
    bool isInt = false;
    int number = 0;
    std::wstring text;
  };
  [[nodiscard]] const std::map<std::wstring, Value>& Values() const { return values_; }

private:
  void Load();
  void Save() const;

  std::wstring path_;
  std::map<std::wstring, Value> values_;
};

} // namespace hostsim
