// Windows build: the real Windows types that the host contract uses (GUID, BSTR, handles, message
// parameters).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <guiddef.h>
#include <windef.h>
#include <wtypes.h>
