// Folding whole texts into the compared letter case.
#include "commands/LetterCase.h"

std::wstring FoldedLetterCase(std::wstring_view text) {
  std::wstring folded(text);
  for (wchar_t& c : folded) {
    c = FoldLetterCase(c);
  }
  return folded;
}
