// The configuration dialog, shown through the host.
#include "plugin/TrellicSourceControl.h"

bool TrellicSourceControl::ShowConfiguration() { return false; }
