// The few things the recorder asks of the system.
#pragma once

#include <string>
#include <vector>

namespace recorder {

// The arguments after the program name, in UTF-8, as the system's own start-up split them.
std::vector<std::string> Arguments(int argc, char** argv);
// The whole command line as the system handed it over, in UTF-8; empty where there is none (POSIX).
std::string RawCommandLine();
// The value of an environment variable, in UTF-8; empty when unset.
std::string EnvironmentValue(const char* name);
// Appends bytes to the file named in UTF-8; false when it cannot.
bool AppendToFile(const std::string& path, const std::string& bytes);

} // namespace recorder
