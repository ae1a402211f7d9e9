// The host stand-in's script language: one command per line, arguments separated by blanks, and
// command handlers that each file of the stand-in registers for itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostUtilities.h"
#include "PluginLibrary.h"
#include "host/ISourceControl.h"

namespace hostsim {

using Arguments = std::vector<std::wstring>;

struct ScriptContext {
  ScriptContext();
  // Destroys an object the script left alive before its library is unloaded, as the host does at exit.
  ~ScriptContext();
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  // Prints one line of output: the prefix, a colon, a blank and the text.
  void Print(const std::wstring& prefix, const std::wstring& given);
  // A line that only a developer needs (a slot's result, a file list the host was handed): kept for
  // expect and the callers like every line, but printed only while `details` is on.
  void Detail(const std::wstring& prefix, const std::wstring& given);
  // The text as printed lines show it: every folder of show-paths shortened.
  [[nodiscard]] std::wstring ShownPaths(const std::wstring& given) const;
  // Prints a text of several lines as one output line each, every one with the prefix, so that none
  // reads as another kind of output.
  void PrintLines(const std::wstring& prefix, const std::wstring& text);
  // Prints an error line and marks the run as failed.
  void Error(const std::wstring& text);

  std::unique_ptr<PluginLibrary> library;
  AK::Wwise::ISourceControl* plugin = nullptr;
  std::unique_ptr<HostUtilities> utilities;
  std::map<std::wstring, std::wstring> variables;
  bool failed = false;
  // Whether Initialize has been called on the current object and Terminate has not.
  bool initialized = false;
  // The output lines of the last command other than the expectations, for expect and expect-not.
  std::size_t lastCommandBegin = 0;
  std::size_t lastCommandEnd = 0;
  // Every printed line, also kept for callers that run scripts in-process.
  std::vector<std::wstring> output;
  bool echoToStdout = true;
  // plain-words: results and operations named in words rather than numbers.
  bool plainWords = false;
  // details: the lines of Detail are printed too (slot results, the dialogs' control ids).
  bool details = true;
  // show-paths: a folder (with its final separator) and what printed lines show instead of it, the
  // longest folder first.
  std::vector<std::pair<std::wstring, std::wstring>> shownFolders;
  // For the summary: the story's steps so far and the expectations that held.
  unsigned int steps = 0;
  unsigned int expectationsMet = 0;
  unsigned int errors = 0;

  // The utilities of the host, made on first use.
  HostUtilities& Utilities();
  // The current source-control object, or an error line when there is none.
  AK::Wwise::ISourceControl* RequirePlugin();
};

using CommandHandler = std::function<void(ScriptContext&, const Arguments&)>;

struct CommandInfo {
  std::wstring usage;
  CommandHandler handler;
};

// The table of all commands; each source file of the stand-in adds its own through a registrar.
std::map<std::wstring, CommandInfo>& CommandTable();

struct CommandRegistrar {
  CommandRegistrar(const wchar_t* name, const wchar_t* usage, CommandHandler handler);
};

// Splits a script line into arguments; false when a quote is not closed. ${NAME} stands for the script
// variable NAME, or else the environment variable NAME, and its value goes into the argument as it is:
// its blanks and quotes do not split or quote.
bool SplitScriptLine(const ScriptContext& context, const std::wstring& line, Arguments& arguments);
// Runs every line of a script; false when any command failed.
bool RunScript(ScriptContext& context, const std::wstring& text);

// Reads an unsigned decimal number argument of at most `maximum`; false (with an error line) when it
// is not one or is larger.
bool ParseNumber(ScriptContext& context, const std::wstring& text, unsigned long long& value,
                 unsigned long long maximum = ~0ull);

// Checks the script's bytes before they run: false with a reason when they are not UTF-8 text. The
// reason counts lines from `firstLine`.
bool CheckScriptBytes(const std::string& bytes, std::wstring& reason, std::size_t firstLine = 1);

// Where the next picture of the run named `name` goes while `dialog-pictures` takes them
// (<folder>/NN-<name>.png); empty when it does not.
std::wstring NextScriptPicturePath(ScriptContext& context, const std::wstring& name);

// The result of an interface slot as the script prints it: the number, or its name in plain words.
std::wstring ResultText(const ScriptContext& context, int result);

// Every command with its usage, and what each output prefix means, for --help and `help`.
std::wstring HelpText();

} // namespace hostsim
