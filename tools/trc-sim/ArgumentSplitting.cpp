/*
 * Cuts a command line into arguments and, as a separate step, decodes the backslash sequences that
 * some argument values carry. The splitter gives meaning to blanks and double quotes alone, so a
 * value reaches a decoder with its backslashes intact. Both decoders are lenient: a sequence they
 * do not know stays in the text, and neither reports an error.
 */
#include "ArgumentSplitting.h"

#include "Text.h"

namespace trcsim {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

} // namespace

bool SplitCommandLine(std::string_view line, std::vector<Argument>& arguments, std::string& error) {
  arguments.clear();
  std::size_t pos = 0;
  while (true) {
    while (pos < line.size() && IsBlank(line[pos])) {
      ++pos;
    }
    if (pos == line.size()) {
      return true;
    }
    Argument argument;
    // Decided on the raw character, before quotes are dropped: -c is an option, while "-c" in
    // quotes begins with the quote and is plain text.
    argument.option = line[pos] == '-';
    const std::size_t start = pos;
    bool quoted = false;
    while (pos < line.size() && (quoted || !IsBlank(line[pos]))) {
      const char c = line[pos++];
      if (c != '"') {
        argument.text += c;
        continue;
      }
      if (!quoted) {
        quoted = true;
        continue;
      }
      if (pos < line.size() && line[pos] == '"') {
        argument.text += '"';
        ++pos;
        continue;
      }
      quoted = false;
    }
    if (quoted) {
      error =
          "Unbalanced double quote in the argument that starts at column " + std::to_string(start + 1) + ".";
      return false;
    }
    // An empty pair of quotes also gets here and gives an argument with empty text.
    arguments.push_back(std::move(argument));
  }
}

std::string DecodeCommentEscapes(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[i + 1];
      if (next == '\\' || next == 'n' || next == 'r') {
        out += next == '\\' ? '\\' : next == 'n' ? '\n' : '\r';
        ++i;
        continue;
      }
    }
    out += value[i];
  }
  return out;
}

std::string DecodeTestEscapes(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[i + 1];
    if (next == 'x' && i + 3 < value.size() && HexDigit(value[i + 2]) >= 0 && HexDigit(value[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(value[i + 2]) * 16 + HexDigit(value[i + 3]));
      i += 3;
      continue;
    }
    const char decoded = next == 'r'    ? '\r'
                         : next == 'n'  ? '\n'
                         : next == 't'  ? '\t'
                         : next == '\\' ? '\\'
                                        : '\0';
    // NUL stands for "unknown sequence": the backslash is kept and the next character takes its
    // normal turn, so \q stays \q. A decoded \x00 does not pass here.
    if (decoded == '\0') {
      out += value[i];
      continue;
    }
    out += decoded;
    ++i;
  }
  return out;
}

} // namespace trcsim
