// POSIX build: small stand-ins for the Windows types that the host contract uses.
#pragma once

#include <cstdint>

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

// A system string: a wide string whose length is kept in front of the characters (see system_string.h).
using BSTR = wchar_t*;

// Handles are opaque pointers; the host stand-in decides what stands behind a window handle. The tag names
// are the system's own, so that code written for one build reads the same in the other.
// NOLINTBEGIN(bugprone-reserved-identifier)
struct HWND__;
using HWND = HWND__*;
// An icon handle points to the record of the resource id it was loaded from (icons.cpp), which is how
// a host tells the plug-in's icons apart.
struct HICON__ {
  int resourceId;
};
using HICON = HICON__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
// NOLINTEND(bugprone-reserved-identifier)

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
