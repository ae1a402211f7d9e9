// The configuration dialog, shown through the host, and the client's restart with its values.
#include "commands/StatusQuery.h"
#include "dialogs/DlgConfiguration.h"
#include "host/HostValues.h"
#include "plugin/TrellicSourceControl.h"

namespace {
constexpr const wchar_t* MessageCaption = L"Trellic SCM Plugin";
// An OK button with the error icon.
constexpr unsigned int ErrorMessageStyle = AK::Wwise::ErrorIcon;

// The start's headline, then an empty line and why.
std::wstring MessageBoxText(const Outcome& failure) {
  if (failure.cause.empty()) {
    return failure.headline;
  }
  return failure.headline + L"\r\n\r\n" + failure.cause;
}
} // namespace

Outcome TrellicSourceControl::RestartClient(const PluginSettings& with) {
  session_.Configure(ClientSetupOf(with));
  Outcome started = session_.Restart();
  toldStartFailure_ = session_.StartFailureNumber();
  // A client restarted in another workspace answers for that one: whether it is partial is asked again,
  // and nothing that was read from the old one stays in the caches.
  partialWorkspace_ = started.ok && QueryPartialWorkspace(session_);
  InvalidateCaches();
  return started;
}

bool TrellicSourceControl::ShowConfiguration() {
  return Slot(false, [&] {
    if (hostUtilities_ == nullptr) {
      return false;
    }
    // From inside another call the client belongs to that call: the dialog could restart it.
    if (Nested()) {
      RefuseBusy();
      return false;
    }
    DlgConfiguration dialog(hostUtilities_, &session_, &settings_,
                            [this](const PluginSettings& with) { return RestartClient(with); });
    if (hostUtilities_->ShowDialog(&dialog) != 1) {
      return false;
    }
    if (const Outcome started = RestartClient(settings_); !started.ok) {
      const std::wstring text = MessageBoxText(started);
      (void)hostUtilities_->ShowMessageBox(nullptr, text.c_str(), MessageCaption, ErrorMessageStyle);
    }
    return true;
  });
}
