// POSIX build: how the library exports its entry points by name (everything else is hidden).
#pragma once

#define TRELLIC_EXPORT extern "C" __attribute__((visibility("default")))
