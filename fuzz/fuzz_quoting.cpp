// Command-line values: whatever a value holds, the client's shell splitting gives it back as one
// argument (a comment through its escapes too), or the value is refused; a name without a double quote
// reads the same by the usual Windows rules.
#include "FuzzInput.h"
#include "QuotingReference.h"
#include "commands/Quoting.h"
#include "commands/TextLines.h"
#include "platform/path_style.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

using quoting_reference::DecodeComment;
using quoting_reference::ReadAlikeByBothRules;
using quoting_reference::SentValue;
using quoting_reference::SplitArguments;

bool EndsLine(std::wstring_view value) {
  return value.find_first_of(std::wstring_view(L"\r\n\0", 3)) != value.npos;
}

// A value reaches the client as itself only when it survives the trip through UTF-8.
bool LostInUtf8(std::wstring_view value) {
  return platform::FromUtf8(platform::ToUtf8(value)) != value;
}

bool Refused(std::wstring_view value) {
  return EndsLine(value) || LostInUtf8(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzinput::Require;
  const std::wstring value = fuzzinput::WideText(data, size);

  CommandText move(L"move ");
  move.AddValue(value).Add(L" --file=").AddValue(value);
  const Outcome& checked = move.Refusal();
  Require(checked.ok == !Refused(value), "the value check");
  Require(checked.ok || move.Text().empty(), "refused as a whole");
  if (!checked.ok) {
    const std::vector<std::wstring> lines = SplitLines(checked.Text());
    Require(lines.size() == 2, "the refusal is a headline and a cause");
    for (const std::wstring& line : lines) {
      Require(!EndsLine(line), "the refusal shows the refused characters by name");
    }
  }
  if (checked.ok) {
    std::vector<std::wstring> arguments;
    const std::wstring& line = move.Text();
    Require(SplitArguments(line, arguments), "balanced quotes");
    const std::wstring sent = SentValue(value);
    Require(arguments.size() == 3 && arguments[1] == sent && arguments[2] == L"--file=" + sent,
            "one argument");
    // Only a name holding a double quote, which Windows names cannot, may read otherwise by the usual
    // Windows rules; in the POSIX build a trailing backslash is part of the name too.
    if (ReadAlikeByBothRules(line)) {
      Require(platform::SplitCommandLine(line) == arguments, "the same arguments by the usual Windows rules");
    }
    const bool mayDiffer = value.find(L'"') != value.npos ||
                           (platform::PathSeparator != L'\\' && !value.empty() && value.back() == L'\\');
    Require(mayDiffer || ReadAlikeByBothRules(line), "no backslash before a closing quote");
  }

  CommandText checkin(L"checkin --all \"C:\\a\" -c=");
  checkin.AddComment(value);
  Require(checkin.Refused() == (value.find(L'\0') != std::wstring::npos || LostInUtf8(value)),
          "the comment check");
  if (!checkin.Refused()) {
    const std::wstring& line = checkin.Text();
    Require(line.find_first_of(L"\r\n") == std::wstring::npos, "one line");
    std::vector<std::wstring> arguments;
    Require(SplitArguments(line, arguments), "balanced comment quotes");
    Require(arguments.size() == 4 && arguments[3].starts_with(L"-c=") &&
                DecodeComment(std::wstring_view(arguments[3]).substr(3)) == value,
            "comment round trip");
  }
  return 0;
}
