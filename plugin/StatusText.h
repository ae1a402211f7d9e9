// What a file's state bits look like to the user: the status text and the overlay icon.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "commands/StatusFlags.h"

// Every flags value's status text, built the first time it is needed and kept while the module is
// loaded; shared by every source-control object of the module, which all run on the host's thread.
using StatusTextMap = std::map<std::uint32_t, std::wstring>;
[[nodiscard]] StatusTextMap& StatusTextCache();

// The status text of `flags`, from StatusTextCache (built and stored on first use). The reference
// stays valid while the module is loaded.
[[nodiscard]] const std::wstring& StatusText(StatusFlags flags);

// The text as it is built for the cache: "Private / Ignored", "Private", or "Controlled" followed by
// the names of the states that are set.
[[nodiscard]] std::wstring BuildStatusText(StatusFlags flags);

// The overlay of a state: which of the object's six status icons, and its one-word tooltip.
struct StatusIconChoice {
  std::size_t index;
  std::wstring_view tooltip;
};

// The first matching overlay row; none when only Private, Cloaked or HiddenChanged are set, which the
// host receives as an entry with neither icon nor tooltip.
[[nodiscard]] std::optional<StatusIconChoice> StatusIcon(StatusFlags flags);

// The status icons by index, each named for what it shows.
enum StatusIconIndex : std::size_t {
#define TRELLIC_STATUS_ICON(name, resourceId, colourWord, red, green, blue) name##Icon,
#include "resources/StatusIconList.inc"
#undef TRELLIC_STATUS_ICON
};

// The resource ids of the status icons, by icon index.
inline constexpr std::array StatusIconResourceIds{
#define TRELLIC_STATUS_ICON(name, resourceId, colourWord, red, green, blue) resourceId,
#include "resources/StatusIconList.inc"
#undef TRELLIC_STATUS_ICON
};

// The owner text of a lock: "Locked by " and the owner as the client printed it.
[[nodiscard]] std::wstring LockedByText(std::wstring_view owner);
