// Turning the fuzzer's bytes into the wide text that the parsers read, and stopping on a wrong answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzinput {

// An even first byte reads the rest as one character per byte, which keeps separators and line ends
// easy to find for the fuzzer; an odd one reads pairs of bytes as 16-bit code units, which reaches
// every character a pipe can carry on Windows, lone surrogates and NUL included.
inline std::wstring WideText(const std::uint8_t* data, std::size_t size) {
  std::wstring text;
  if (size == 0) {
    return text;
  }
  const bool units = (data[0] & 1u) != 0;
  if (!units) {
    text.assign(data + 1, data + size);
    return text;
  }
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  }
  return text;
}

// A disagreement with the reference is a finding like a crash.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

} // namespace fuzzinput
