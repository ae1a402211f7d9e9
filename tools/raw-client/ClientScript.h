// The script that raw-client plays: one section a start, each a list of actions per moment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rawclient {

enum class ActionKind { Write, Pause, Exit, Hang, Hold, StopReading, NeverReady };

struct Action {
  ActionKind kind = ActionKind::Write;
  std::string bytes;    // Write: exactly what goes into one write call (a repeat already expanded)
  long long number = 0; // Pause, Hold: milliseconds; Exit: the code
};

using ActionList = std::vector<Action>;

struct Answer {
  std::optional<std::string> prefix; // answer-if: the command line must start with these bytes
  ActionList actions;
};

struct Section {
  ActionList start;
  ActionList ready;
  std::vector<Answer> answers;
  std::optional<ActionList> fallback; // default
};

struct Script {
  std::vector<Section> sections;
};

// On failure `error` holds one line for a person: where in the script, and what is wrong.
bool ParseScript(std::string_view text, Script& script, std::string& error);

// What a command beyond the listed answers gets when the section has no default.
ActionList StandardAnswer();

} // namespace rawclient
