// Every client command of the plug-in, for callers that use several groups.
#pragma once

#include "commands/ChangeCommands.h"
#include "commands/ClientQueries.h"
#include "commands/LockQuery.h"
#include "commands/Quoting.h"
#include "commands/StatusFlags.h"
#include "commands/StatusParsing.h"
#include "commands/StatusQuery.h"
#include "commands/TextLines.h"
#include "commands/WorkspaceCommands.h"
