// UTF-8 for the host stand-in's own input and output (scripts, preference files, printed lines): the
// platform layer's conversion, under the stand-in's names.
#pragma once

#include "platform/text.h"

namespace hostsim {
using platform::FromUtf8;
using platform::ToUtf8;
} // namespace hostsim
