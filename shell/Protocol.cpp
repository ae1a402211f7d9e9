#include "shell/Protocol.h"

#include <limits>

namespace {

constexpr std::wstring_view LineEnd = L"\r\n";
// Only this many characters at the end of a line can hold the marker of a marker line.
constexpr std::size_t MarkerWindow = ResultMarker.size() + MarkerCodeRoom;

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

// The number of a code made of digits only; NoResultCode for anything else or a number too large.
int CodeValue(std::wstring_view code) {
  if (code.empty()) {
    return NoResultCode;
  }
  long long value = 0;
  for (const wchar_t c : code) {
    if (!IsDigit(c)) {
      return NoResultCode;
    }
    value = value * 10 + (c - L'0');
    if (value > std::numeric_limits<int>::max()) {
      return NoResultCode;
    }
  }
  return static_cast<int>(value);
}

// Keeps only the end of an unfinished line that a marker line could occupy.
void KeepWindow(std::wstring& line) {
  constexpr std::size_t keep = MarkerWindow + 2;
  if (line.size() > 2 * keep) {
    line.erase(0, line.size() - keep);
  }
}

} // namespace

std::wstring BuildShellCommandLine(std::wstring_view program, std::wstring_view commFile,
                                   std::wstring_view extraArguments) {
  std::wstring line = L"\"";
  line.append(program.empty() ? std::wstring_view(L"trc") : program);
  line.append(L"\" shell --encoding=UTF-8 --commfile=");
  line.append(commFile);
  line.push_back(L' ');
  line.append(extraArguments);
  return line;
}

std::optional<int> MarkerLineCode(std::wstring_view line, bool lineEnded) {
  // Only the end is searched, so that a long line arriving in many reads is not searched again and again.
  const std::wstring_view window =
      line.size() > MarkerWindow ? line.substr(line.size() - MarkerWindow) : line;
  const std::size_t position = window.rfind(ResultMarker);
  if (position == std::wstring_view::npos) {
    return std::nullopt;
  }
  const std::wstring_view rest = window.substr(position + ResultMarker.size());
  if (rest.find_first_of(L"\r\n") != std::wstring_view::npos) {
    return std::nullopt;
  }
  const std::wstring_view code = rest.empty() ? rest : rest.substr(1);
  if (code.find_first_of(L" \t") != std::wstring_view::npos) {
    return std::nullopt; // a code is one word; more words make an output line that names the marker
  }
  if (!lineEnded) {
    // Without its CR LF only a complete-looking code ends the line: the marker, a separator, digits.
    if (code.empty() || CodeValue(code) == NoResultCode) {
      return std::nullopt;
    }
  }
  return CodeValue(code);
}

std::optional<int> FinalMarkerLineCode(std::wstring_view text, bool& lineEnded) {
  lineEnded = text.size() >= 2 && text.substr(text.size() - 2) == LineEnd;
  const std::wstring_view body = lineEnded ? text.substr(0, text.size() - 2) : text;
  const std::size_t lineStart = body.rfind(LineEnd);
  const std::wstring_view line = lineStart == std::wstring_view::npos ? body : body.substr(lineStart + 2);
  return MarkerLineCode(line, lineEnded);
}

bool AnswerCollector::Append(std::wstring_view text) {
  if (text.empty()) {
    return false;
  }
  std::size_t pos = 0;
  if (!partial_.empty() && partial_.back() == L'\r' && text.front() == L'\n') {
    partial_.pop_back();
    lines_.push_back(std::move(partial_));
    partial_.clear();
    pos = 1;
  }
  for (std::size_t end = text.find(LineEnd, pos); end != std::wstring_view::npos;
       end = text.find(LineEnd, pos)) {
    if (partial_.empty()) {
      lines_.emplace_back(text.substr(pos, end - pos));
    } else {
      partial_.append(text.substr(pos, end - pos));
      lines_.push_back(std::move(partial_));
      partial_.clear();
    }
    pos = end + 2;
  }
  partial_.append(text.substr(pos));

  // The client writes its marker line last, so only the end of what arrived can hold it.
  if (partial_.empty()) {
    if (lines_.empty()) {
      return false;
    }
    const auto code = MarkerLineCode(lines_.back(), true);
    if (!code) {
      return false;
    }
    resultCode_ = *code;
    lines_.pop_back();
    return true;
  }
  const auto code = MarkerLineCode(partial_, false);
  if (!code) {
    return false;
  }
  resultCode_ = *code;
  partial_.clear();
  markerLineOpen_ = true;
  return true;
}

void OwedAnswers::Clear() {
  count_ = 0;
  partial_.clear();
}

std::wstring_view OwedAnswers::Skip(std::wstring_view text, bool& markerLineOpen) {
  markerLineOpen = false;
  std::size_t pos = 0;
  while (count_ > 0 && pos < text.size()) {
    std::wstring line;
    if (!partial_.empty() && partial_.back() == L'\r' && text[pos] == L'\n') {
      partial_.pop_back();
      line = std::move(partial_);
      pos += 1;
    } else {
      const std::size_t end = text.find(LineEnd, pos);
      if (end == std::wstring_view::npos) {
        partial_.append(text.substr(pos));
        KeepWindow(partial_);
        pos = text.size();
        if (MarkerLineCode(partial_, false)) {
          --count_;
          partial_.clear();
          markerLineOpen = true;
        }
        break;
      }
      line = std::move(partial_);
      line.append(text.substr(pos, end - pos));
      pos = end + 2;
    }
    partial_.clear();
    if (MarkerLineCode(line, true)) {
      --count_;
    }
  }
  return count_ > 0 ? std::wstring_view() : text.substr(pos);
}

bool OwedAnswers::MarkerArriving() const {
  return partial_.find(ResultMarker) != std::wstring::npos;
}

void MarkerLineRest::Strip(std::wstring& text) {
  std::size_t drop = 0;
  while (open_ && drop < text.size()) {
    const wchar_t c = text[drop];
    if (IsDigit(c) && !sawCarriageReturn_) {
      ++drop;
    } else if (c == L'\r' && !sawCarriageReturn_) {
      sawCarriageReturn_ = true;
      ++drop;
    } else if (c == L'\n' && sawCarriageReturn_) {
      ++drop;
      open_ = false;
    } else {
      open_ = false;
    }
  }
  if (!open_) {
    sawCarriageReturn_ = false;
  }
  text.erase(0, drop);
}
