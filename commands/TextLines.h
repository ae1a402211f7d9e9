// Cutting client output into lines and fields, and joining lines into one message text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits every machine-readable output line into fields; the status and lock list commands pass it
// to the client.
inline constexpr std::wstring_view FieldSeparator = L"#~#~#";

// The fields of `text` between occurrences of `separator`. An empty text has no fields; an empty
// separator gives the whole text as the one field; a trailing separator gives an empty last field.
[[nodiscard]] std::vector<std::wstring> SplitFields(std::wstring_view text, std::wstring_view separator);

// Field `index` of `text` between occurrences of `separator`, as a view; false when the text has fewer
// than `index` separators. The separator is not empty.
[[nodiscard]] bool FieldAt(std::wstring_view text, std::wstring_view separator, std::size_t index,
                           std::wstring_view& field);

// The lines of `text`, cut at CR LF. An empty text has no lines and a final CR LF adds no empty line;
// a lone CR or LF stays inside its line.
[[nodiscard]] std::vector<std::wstring> SplitLines(std::wstring_view text);

// Every line followed by CR LF; an empty list gives an empty text.
[[nodiscard]] std::wstring JoinLines(const std::vector<std::wstring>& lines);
