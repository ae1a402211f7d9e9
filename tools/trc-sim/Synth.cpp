// A made-up status answer of any size, for scale tests that need no real tree.
#include "CommandSupport.h"
#include "Text.h"

namespace trcsim {
namespace {

constexpr std::string_view Categories[] = {"Ambience", "Dialogue", "Music", "SFX", "Foley", "UI", "Vehicles"};
// Repeated entries give a code more weight: CH holds three of the sixteen slots, CO and PR two
// each.
constexpr std::string_view Codes[] = {"CH", "CO", "CO CH", "PR", "AD", "CH", "LD", "DE",
                                      "MV", "IG", "CH",    "CO", "HC", "CL", "LM", "PR"};

// Digits come out lowest first, so they are buffered and written backwards. The width is a
// minimum: 7 at width 2 gives "07", while 123 stays "123".
void AppendNumber(std::string& out, unsigned long long value, std::size_t width) {
  char digits[24];
  std::size_t length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (std::size_t i = length; i < width; ++i) {
    out += '0';
  }
  while (length > 0) {
    out += digits[--length];
  }
}

void AppendFolder(std::string& out, std::string_view name, unsigned long long number) {
  out += NativeSeparator;
  out.append(name);
  AppendNumber(out, number, 2);
}

// Originals\<category>\GroupNN\SetNN\TakeNN\LayerNN\<name>: six folders below the root.
void AppendPath(std::string& out, const std::string& root, unsigned long long i, bool moved) {
  out.append(root);
  out += NativeSeparator;
  out.append(moved ? "Moved" : "Originals");
  out += NativeSeparator;
  out.append(Categories[i % std::size(Categories)]);
  AppendFolder(out, "Group", (i / 4000) % 25);
  AppendFolder(out, "Set", (i / 400) % 10);
  AppendFolder(out, "Take", (i / 40) % 10);
  AppendFolder(out, "Layer", (i / 8) % 5);
  out += NativeSeparator;
  // Some names carry multi-byte UTF-8 or a space, so readers of the answer meet both.
  if (i % 13 == 5) {
    out.append("caf\xC3\xA9 ");
  } else if (i % 29 == 7) {
    out.append("\xE5\x8A\xB9\xE6\x9E\x9C\xE9\x9F\xB3_");
  } else {
    out.append("sound_");
  }
  AppendNumber(out, i, 6);
  out.append(i % 11 == 3 ? ".wwu" : ".wav");
}

} // namespace

void WriteSyntheticStatus(const std::string& root, const std::string& separator, long long lines, Sink& out) {
  std::string line;
  for (long long n = 0; n < lines; ++n) {
    const auto i = static_cast<unsigned long long>(n);
    // A fixed scramble of the line number picks the code, so a given N always gives the same answer.
    const unsigned long long pick = (i * 2654435761ULL) >> 7;
    const std::string_view code = Codes[pick % std::size(Codes)];
    const bool moved = code == "MV" || code == "LM";
    line.clear();
    line.append(code).append(separator);
    AppendPath(line, root, i, false);
    line.append(separator).append(code == "PR" || code == "IG" ? "-1" : "1").append(separator);
    // The separator before this field is already written, so a line without a second path still
    // has four fields.
    if (moved) {
      AppendPath(line, root, i, true);
    }
    out.Line(line);
  }
}

} // namespace trcsim
