// Windows build: the runtime's wide searches go a character at a time, so these compare a register of
// units at a time: SSE2 where the processor has it (every x64 one), else a plain loop. A register
// holds 16 bytes, eight units of 16 bits (or four of 32, for a compiler whose wchar_t has 32).
#include "platform/search.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TRELLIC_SEARCH_SSE2 1
#endif

namespace platform {
namespace {

constexpr std::size_t NotFound = std::wstring_view::npos;

#ifdef TRELLIC_SEARCH_SSE2
constexpr std::size_t UnitsPerRegister = 16 / sizeof(wchar_t);

__m128i Broadcast(wchar_t unit) {
  if constexpr (sizeof(wchar_t) == 2) {
    return _mm_set1_epi16(static_cast<short>(unit));
  } else {
    return _mm_set1_epi32(static_cast<int>(unit));
  }
}

__m128i Equal(__m128i units, __m128i wanted) {
  if constexpr (sizeof(wchar_t) == 2) {
    return _mm_cmpeq_epi16(units, wanted);
  } else {
    return _mm_cmpeq_epi32(units, wanted);
  }
}

// The first position from `from` on where `matches` (a register of unit comparisons) holds, or where
// the whole registers end.
template <typename Matches> std::size_t Scan(std::wstring_view text, std::size_t from, Matches matches) {
  const wchar_t* chars = text.data();
  const auto load = [&](std::size_t at) {
    return matches(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at)));
  };
  const auto first = [](__m128i found) {
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
    return static_cast<std::size_t>(std::countr_zero(mask)) / sizeof(wchar_t);
  };
  std::size_t i = from;
  for (; i + UnitsPerRegister <= text.size(); i += UnitsPerRegister) {
    const __m128i found = load(i);
    if (_mm_movemask_epi8(found) != 0) {
      return i + first(found);
    }
  }
  return i;
}
#endif

} // namespace

std::size_t FindUnit(std::wstring_view text, wchar_t unit, std::size_t from) {
  std::size_t i = from;
#ifdef TRELLIC_SEARCH_SSE2
  if (i < text.size()) {
    const __m128i wanted = Broadcast(unit);
    i = Scan(text, i, [&](__m128i units) { return Equal(units, wanted); });
  }
#endif
  for (; i < text.size(); ++i) {
    if (text[i] == unit) {
      return i;
    }
  }
  return NotFound;
}

std::size_t FindEitherUnit(std::wstring_view text, wchar_t first, wchar_t second, std::size_t from) {
  std::size_t i = from;
#ifdef TRELLIC_SEARCH_SSE2
  if (i < text.size()) {
    const __m128i one = Broadcast(first);
    const __m128i other = Broadcast(second);
    i = Scan(text, i, [&](__m128i units) { return _mm_or_si128(Equal(units, one), Equal(units, other)); });
  }
#endif
  for (; i < text.size(); ++i) {
    if (text[i] == first || text[i] == second) {
      return i;
    }
  }
  return NotFound;
}

} // namespace platform
