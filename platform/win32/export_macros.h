// Windows build: how the library exports its entry points by name.
#pragma once

#define TRELLIC_EXPORT extern "C" __declspec(dllexport)
