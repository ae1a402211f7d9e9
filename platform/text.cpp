// Both builds: the handling of characters cut by the end of a read; no system calls.
#include "platform/text.h"

namespace platform {
namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0u) == 0x80u;
}

// Length of the sequence that `lead` starts, 0 when it starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2u && lead <= 0xDFu) {
    return 2;
  }
  if (lead >= 0xE0u && lead <= 0xEFu) {
    return 3;
  }
  if (lead >= 0xF0u && lead <= 0xF4u) {
    return 4;
  }
  return 0;
}

// Whether `second` may follow `lead` (the leads that exclude overlongs, surrogates and values past
// U+10FFFF allow a narrower range).
bool SecondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
  case 0xE0u:
    return second >= 0xA0u && second <= 0xBFu;
  case 0xEDu:
    return second >= 0x80u && second <= 0x9Fu;
  case 0xF0u:
    return second >= 0x90u && second <= 0xBFu;
  case 0xF4u:
    return second >= 0x80u && second <= 0x8Fu;
  default:
    return IsContinuation(second);
  }
}

} // namespace

std::size_t IncompleteUtf8Tail(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if (IsContinuation(byte)) {
      continue;
    }
    const std::size_t length = SequenceLength(byte);
    if (length <= back) {
      return 0;
    }
    if (back >= 2 && !SecondByteFits(byte, static_cast<unsigned char>(bytes[size - back + 1]))) {
      return 0;
    }
    return back;
  }
  return 0;
}

void Utf8Decoder::Decode(std::string_view bytes, std::wstring& text) {
  if (tailSize_ != 0) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(tail_[0]));
    while (tailSize_ < length && !bytes.empty() && IsContinuation(static_cast<unsigned char>(bytes[0]))) {
      tail_[tailSize_++] = bytes[0];
      bytes.remove_prefix(1);
    }
    if (tailSize_ < length && bytes.empty()) {
      return; // still incomplete: wait for the next piece
    }
    AppendFromUtf8(std::string_view(tail_, tailSize_), text);
    tailSize_ = 0;
  }
  const std::size_t held = IncompleteUtf8Tail(bytes);
  AppendFromUtf8(bytes.substr(0, bytes.size() - held), text);
  bytes.remove_prefix(bytes.size() - held);
  tailSize_ = bytes.copy(tail_, sizeof tail_);
}

std::wstring FromUtf8(std::string_view bytes) {
  std::wstring text;
  AppendFromUtf8(bytes, text);
  return text;
}

} // namespace platform
