// Conversion between the wide strings of the core and the UTF-8 bytes on the client's pipes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 without byte-order mark; no bytes when the text is empty or the system cannot convert it.
[[nodiscard]] std::string ToUtf8(std::wstring_view text);

// Wide text from UTF-8; every invalid sequence becomes U+FFFD.
[[nodiscard]] std::wstring FromUtf8(std::string_view bytes);
void AppendFromUtf8(std::string_view bytes, std::wstring& text);

// Decodes a byte stream that arrives in arbitrary pieces: a character whose bytes are cut by the end
// of one piece is held back and decoded whole with the next, so no piece boundary corrupts a name.
class Utf8Decoder {
public:
  // Appends the text of `bytes` (after any tail held from the previous piece) to `text`.
  void Decode(std::string_view bytes, std::wstring& text);
  // Forgets a held tail (a new stream starts).
  void Reset() { tailSize_ = 0; }
  [[nodiscard]] bool HoldsIncompleteCharacter() const { return tailSize_ != 0; }

private:
  char tail_[4] = {};
  std::size_t tailSize_ = 0;
};

// How many bytes at the end of `bytes` start a character that is valid so far but not complete
// (0 to 3); such bytes wait for the rest of the character.
[[nodiscard]] std::size_t IncompleteUtf8Tail(std::string_view bytes);

} // namespace platform
