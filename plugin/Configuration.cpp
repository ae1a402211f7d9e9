// The configuration dialog, shown through the host, and the client's restart with its values.
#include "commands/StatusQuery.h"
#include "dialogs/DlgConfiguration.h"
#include "plugin/TrellicSourceControl.h"

namespace {
constexpr const wchar_t* MessageCaption = L"Trellic SCM Plugin";
// An OK button with the error icon.
constexpr unsigned int ErrorMessageStyle = 16;

// The message box sets the start's headline, its first line, apart from the cause by an empty line.
std::wstring MessageBoxText(const std::wstring& failure) {
  const std::size_t end = failure.find(L"\r\n");
  if (end == std::wstring::npos) {
    return failure;
  }
  return failure.substr(0, end) + L"\r\n" + failure.substr(end);
}
} // namespace

bool TrellicSourceControl::ShowConfiguration() {
  return Slot(false, [&] {
    if (hostUtilities == nullptr) {
      return false;
    }
    // From inside another call the client belongs to that call: the dialog could restart it.
    if (Nested()) {
      RefuseBusy();
      return false;
    }
    // A client restarted in another workspace answers for that one: whether it is partial is asked
    // again, and nothing that was read from the old one stays in the caches.
    const auto afterRestart = [&] {
      partialWorkspace = session.started() && QueryPartialWorkspace(session);
      InvalidateCaches();
    };
    DlgConfiguration dialog(hostUtilities, &session, &settings);
    if (hostUtilities->ShowDialog(&dialog) != 1) {
      if (dialog.RestartedClient()) {
        afterRestart();
      }
      return false;
    }
    session.Configure(ClientSetupOf(settings));
    const Outcome started = session.Restart();
    afterRestart();
    if (!started.ok) {
      const std::wstring text = MessageBoxText(started.message);
      (void)hostUtilities->ShowMessageBox(nullptr, text.c_str(), MessageCaption, ErrorMessageStyle);
      (void)session.TakeUnreportedStartFailure(); // the user has just read it
    }
    return true;
  });
}
