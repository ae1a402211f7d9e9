// Fields and lines: joined again they give the text back, and no piece holds a separator.
#include "FuzzInput.h"
#include "commands/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzinput::Require;
  if (size == 0) {
    return 0;
  }
  // The first byte tells how long the separator is; it is taken from the start of the text.
  const std::size_t separatorLength = data[0] % 8u;
  const std::wstring all = fuzzinput::WideText(data + 1, size - 1);
  const std::wstring separator = all.substr(0, separatorLength);
  const std::wstring text = all.substr(separator.size());

  const std::vector<std::wstring> fields = SplitFields(text, separator);
  Require(text.empty() == fields.empty(), "SplitFields empty");
  std::wstring joined;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    Require(separator.empty() || fields[i].find(separator) == std::wstring::npos, "field holds separator");
    joined += (i == 0 ? L"" : separator) + fields[i];
  }
  Require(joined == text, "SplitFields join");

  const std::vector<std::wstring> lines = SplitLines(text);
  for (const std::wstring& line : lines) {
    Require(line.find(L"\r\n") == std::wstring::npos, "line holds CR LF");
  }
  const std::wstring rejoined = JoinLines(lines);
  const bool endsWithLineEnd = text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0;
  Require(rejoined == (text.empty() || endsWithLineEnd ? text : text + L"\r\n"), "SplitLines join");
  return 0;
}
