// Reading a raw-client script: directives per line, actions separated by blanks, quoted byte texts.
#include "ClientScript.h"

#include <charconv>
#include <limits>

namespace rawclient {

namespace {

// A long answer should fill a pipe many times over, not the machine's memory.
constexpr std::size_t MaxRepeatBytes = std::size_t{1} << 30;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

bool ParseNumber(std::string_view text, long long& value, bool allowNegative) {
  if (text.empty()) {
    return false;
  }
  if (!allowNegative && text.front() == '-') {
    return false;
  }
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc{} && stop == end;
}

// Walks the rest of one line; every failure names what it expected.
class LineReader {
public:
  explicit LineReader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (position_ < text_.size() && IsBlank(text_[position_])) {
      ++position_;
    }
  }
  bool AtEnd() const { return position_ >= text_.size(); }
  bool AtQuote() const { return !AtEnd() && text_[position_] == '"'; }
  bool AtBlankOrEnd() const { return AtEnd() || IsBlank(text_[position_]); }

  // A bare word ends at a blank or at a quote, so that `repeat:3:"x"` splits into its two parts.
  std::string_view Word() {
    const std::size_t begin = position_;
    while (!AtBlankOrEnd() && text_[position_] != '"') {
      ++position_;
    }
    return text_.substr(begin, position_ - begin);
  }

  bool QuotedText(std::string& bytes, std::string& error) {
    ++position_; // the opening quote
    while (position_ < text_.size()) {
      const char c = text_[position_++];
      if (c == '"') {
        return true;
      }
      if (c != '\\') {
        bytes += c;
        continue;
      }
      if (!Escape(bytes, error)) {
        return false;
      }
    }
    error = "text without its closing quote";
    return false;
  }

private:
  bool Escape(std::string& bytes, std::string& error) {
    if (AtEnd()) {
      error = "a backslash ends the line inside a text";
      return false;
    }
    const char c = text_[position_++];
    switch (c) {
    case 'r':
      bytes += '\r';
      return true;
    case 'n':
      bytes += '\n';
      return true;
    case 't':
      bytes += '\t';
      return true;
    case '\\':
      bytes += '\\';
      return true;
    case '"':
      bytes += '"';
      return true;
    case 'x':
      return HexByte(bytes, error);
    }
    error = std::string("unknown escape \\") + c + " (write \\\\ for a backslash)";
    return false;
  }

  bool HexByte(std::string& bytes, std::string& error) {
    const int high = position_ < text_.size() ? HexDigit(text_[position_]) : -1;
    const int low = position_ + 1 < text_.size() ? HexDigit(text_[position_ + 1]) : -1;
    if (high < 0 || low < 0) {
      error = "\\x needs two hex digits";
      return false;
    }
    bytes += static_cast<char>(high * 16 + low);
    position_ += 2;
    return true;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

bool Repeat(std::string_view word, LineReader& reader, Action& action, std::string& error) {
  std::string_view count = word.substr(std::string_view("repeat:").size());
  long long copies = 0;
  const bool colon = count.ends_with(':');
  if (colon) {
    count.remove_suffix(1);
  }
  if (!colon || !ParseNumber(count, copies, false) || !reader.AtQuote()) {
    error = "repeat wants repeat:N:\"text\"";
    return false;
  }
  std::string text;
  if (!reader.QuotedText(text, error)) {
    return false;
  }
  const auto times = static_cast<std::size_t>(copies);
  if (!text.empty() && times > MaxRepeatBytes / text.size()) {
    error = "repeat makes more than 1 GiB";
    return false;
  }
  action.kind = ActionKind::Write;
  action.bytes.reserve(times * text.size());
  for (std::size_t i = 0; i < times; ++i) {
    action.bytes += text;
  }
  return true;
}

bool NumberAction(std::string_view word, std::string_view name, ActionKind kind, bool allowNegative,
                  Action& action, std::string& error) {
  action.kind = kind;
  if (ParseNumber(word.substr(name.size()), action.number, allowNegative)) {
    return true;
  }
  error = "bad number in " + std::string(word);
  return false;
}

bool BareAction(std::string_view word, LineReader& reader, Action& action, std::string& error) {
  if (word.starts_with("repeat:")) {
    return Repeat(word, reader, action, error);
  }
  if (reader.AtQuote()) {
    error = "a text must stand apart from " + std::string(word);
    return false;
  }
  if (word.starts_with("pause:")) {
    return NumberAction(word, "pause:", ActionKind::Pause, false, action, error);
  }
  if (word.starts_with("hold:")) {
    return NumberAction(word, "hold:", ActionKind::Hold, false, action, error);
  }
  if (word.starts_with("exit:")) {
    if (!NumberAction(word, "exit:", ActionKind::Exit, true, action, error)) {
      return false;
    }
    if (action.number >= std::numeric_limits<int>::min() &&
        action.number <= std::numeric_limits<int>::max()) {
      return true;
    }
    error = "exit code out of range: " + std::string(word);
    return false;
  }
  if (word == "hang") {
    action.kind = ActionKind::Hang;
    return true;
  }
  if (word == "stop-reading") {
    action.kind = ActionKind::StopReading;
    return true;
  }
  if (word == "never-ready") {
    action.kind = ActionKind::NeverReady;
    return true;
  }
  error = "unknown action " + std::string(word);
  return false;
}

bool ParseAction(LineReader& reader, Action& action, std::string& error) {
  if (reader.AtQuote()) {
    action.kind = ActionKind::Write;
    return reader.QuotedText(action.bytes, error);
  }
  return BareAction(reader.Word(), reader, action, error);
}

bool ParseActions(LineReader& reader, bool inStart, ActionList& actions, std::string& error) {
  while (true) {
    reader.SkipBlanks();
    if (reader.AtEnd()) {
      return true;
    }
    Action action;
    if (!ParseAction(reader, action, error)) {
      return false;
    }
    if (!reader.AtBlankOrEnd()) {
      error = "actions must be separated by blanks";
      return false;
    }
    if (action.kind == ActionKind::NeverReady && !inStart) {
      error = "never-ready belongs on the start line";
      return false;
    }
    actions.push_back(std::move(action));
  }
}

bool ParseOnce(LineReader& reader, bool inStart, ActionList& actions, bool& seen, std::string_view directive,
               std::string& error) {
  if (seen) {
    error = "a second " + std::string(directive) + " line in this client section";
    return false;
  }
  seen = true;
  return ParseActions(reader, inStart, actions, error);
}

bool ParseAnswerIf(LineReader& reader, Section& section, std::string& error) {
  reader.SkipBlanks();
  Answer answer;
  answer.prefix.emplace();
  if (!reader.AtQuote()) {
    error = "answer-if wants a quoted prefix first";
    return false;
  }
  if (!reader.QuotedText(*answer.prefix, error)) {
    return false;
  }
  if (!reader.AtBlankOrEnd()) {
    error = "actions must be separated by blanks";
    return false;
  }
  if (!ParseActions(reader, false, answer.actions, error)) {
    return false;
  }
  section.answers.push_back(std::move(answer));
  return true;
}

// What has been seen once in the section being read.
struct Seen {
  bool start = false;
  bool ready = false;
  bool fallback = false;
};

bool ParseDirective(std::string_view line, Script& script, Seen& seen, std::string& error) {
  LineReader reader(line);
  const std::string_view directive = reader.Word();
  if (!reader.AtBlankOrEnd()) {
    error = "a blank must follow " + std::string(directive);
    return false;
  }
  if (directive == "client") {
    reader.SkipBlanks();
    if (!reader.AtEnd()) {
      error = "client stands alone on its line";
      return false;
    }
    script.sections.emplace_back();
    seen = Seen{};
    return true;
  }
  if (script.sections.empty()) {
    error = "a client line must come first";
    return false;
  }
  Section& section = script.sections.back();
  if (directive == "start") {
    return ParseOnce(reader, true, section.start, seen.start, directive, error);
  }
  if (directive == "ready") {
    return ParseOnce(reader, false, section.ready, seen.ready, directive, error);
  }
  if (directive == "default") {
    section.fallback.emplace();
    return ParseOnce(reader, false, *section.fallback, seen.fallback, directive, error);
  }
  if (directive == "answer") {
    Answer answer;
    if (!ParseActions(reader, false, answer.actions, error)) {
      return false;
    }
    section.answers.push_back(std::move(answer));
    return true;
  }
  if (directive == "answer-if") {
    return ParseAnswerIf(reader, section, error);
  }
  error = "unknown directive " + std::string(directive);
  return false;
}

} // namespace

ActionList StandardAnswer() {
  Action result;
  result.bytes = "CommandResult 0\r\n";
  return ActionList{result};
}

bool ParseScript(std::string_view text, Script& script, std::string& error) {
  script = Script{};
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  Seen seen;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) {
      ++first;
    }
    line.remove_prefix(first);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    if (!ParseDirective(line, script, seen, error)) {
      error.insert(0, "line " + std::to_string(number) + ": ");
      return false;
    }
  }
  if (!script.sections.empty()) {
    return true;
  }
  error = "no client section";
  return false;
}

} // namespace rawclient
