// Construction, initialisation, termination and destruction of the source-control object, and its
// five preferences.
#include <array>
#include <optional>
#include <string_view>

#include "commands/StatusQuery.h"
#include "host/HostValues.h"
#include "platform/files.h"
#include "platform/icons.h"
#include "plugin/StatusText.h"
#include "plugin/TrellicSourceControl.h"

namespace {

constexpr std::wstring_view PreferencePrefix = L"Version 1\\";
constexpr std::size_t PreferenceCapacity = AK::Wwise::TextBufferCharacters;
// Written into the buffer before each read: a host that has no value leaves it there.
constexpr wchar_t NoValueMark = L'\xFFFF';

std::wstring PreferenceKey(std::wstring_view name) {
  std::wstring key(PreferencePrefix);
  key += name;
  return key;
}

struct StringPreference {
  std::wstring_view name;
  std::wstring PluginSettings::*member;
  std::optional<std::wstring> CutSettings::*cut;
};

// Read and written in this order.
constexpr std::array<StringPreference, 4> StringPreferences{{
    {L"Workspace", &PluginSettings::workspacePath, &CutSettings::workspacePath},
    {L"Project", &PluginSettings::projectPath, &CutSettings::projectPath},
    {L"TrcPath", &PluginSettings::trcPath, &CutSettings::trcPath},
    {L"MergetoolPath", &PluginSettings::mergetoolPath, &CutSettings::mergetoolPath},
}};
constexpr std::wstring_view WaveViewerPreference = L"UseWaveViewer";

void ReadPreferences(AK::Wwise::ISourceControlUtilities& utilities, PluginSettings& settings,
                     CutSettings& cut) {
  cut = CutSettings{};
  std::array<wchar_t, PreferenceCapacity> buffer{};
  for (const StringPreference& preference : StringPreferences) {
    buffer[0] = NoValueMark;
    utilities.GetUserPreferenceString(PreferenceKey(preference.name).c_str(), buffer.data(),
                                      static_cast<unsigned int>(buffer.size()));
    if (buffer[0] == NoValueMark) {
      continue;
    }
    // A host that fills the whole buffer without a terminating zero still gives at most 259 characters.
    buffer.back() = L'\0';
    settings.*preference.member = buffer.data();
    if ((settings.*preference.member).size() == buffer.size() - 1) {
      cut.*preference.cut = settings.*preference.member;
    }
  }
  int useWaveViewer = 0;
  utilities.GetUserPreferenceInt(PreferenceKey(WaveViewerPreference).c_str(), &useWaveViewer);
  settings.useWaveViewer = useWaveViewer == 1;
}

void WritePreferences(AK::Wwise::ISourceControlUtilities& utilities, const PluginSettings& settings,
                      const CutSettings& cut) {
  for (const StringPreference& preference : StringPreferences) {
    const std::wstring& value = settings.*preference.member;
    // Writing back what the read cut short would lose the rest of a value nobody changed.
    if (cut.*preference.cut == value) {
      continue;
    }
    utilities.SetUserPreferenceString(PreferenceKey(preference.name).c_str(), value.c_str());
  }
  utilities.SetUserPreferenceInt(PreferenceKey(WaveViewerPreference).c_str(), settings.useWaveViewer ? 1 : 0);
}

} // namespace

TrellicSourceControl::TrellicSourceControl(Timings timings) : session_(timings) {
  static_assert(std::tuple_size_v<decltype(statusIcons_)> == StatusIconResourceIds.size(),
                "one loaded icon for each icon of the list");
  for (std::size_t index = 0; index < statusIcons_.size(); ++index) {
    statusIcons_[index] = platform::LoadSharedIcon(StatusIconResourceIds[index]);
  }
  session_.SetNoticeSink([this](const std::wstring& notice) { WriteNotice(notice); });
}

// A client that Terminate did not stop is stopped here, so that no client outlives its object.
TrellicSourceControl::~TrellicSourceControl() {
  (void)session_.Stop();
}

void TrellicSourceControl::Initialize(AK::Wwise::ISourceControlUtilities* utilities) {
  SlotVoid([&] {
    // From inside another call the client belongs to that call: restarting it would cut its answer off.
    if (Nested()) {
      return;
    }
    hostUtilities_ = utilities;
    if (hostUtilities_ != nullptr) {
      ReadPreferences(*hostUtilities_, settings_, cutSettings_);
    }
    InvalidateCaches();
    session_.Configure(ClientSetupOf(settings_));
    // A client that cannot be started is not reported here: the first operation says why.
    partialWorkspace_ = session_.Restart().ok && QueryPartialWorkspace(session_);
  });
}

void TrellicSourceControl::Terminate() {
  SlotVoid([&] {
    if (hostUtilities_ != nullptr) {
      WritePreferences(*hostUtilities_, settings_, cutSettings_);
    }
    // A call under way that reads from the client (the log dialog) sees it end and says so.
    (void)session_.Stop();
    InvalidateCaches();
    // Revision files of diffs that a compare tool still holds open stay behind in the temporary folder.
    for (const std::wstring& file : diffRevisionFiles_) {
      (void)platform::RemoveFile(file);
    }
    diffRevisionFiles_.clear();
  });
}

void TrellicSourceControl::Destroy() {
  // From inside one of its own calls (a dialog's loop) the object still runs below: it goes once that
  // call has ended.
  if (callDepth_ > 0) {
    destroyPending_ = true;
    return;
  }
  delete this;
}

bool TrellicSourceControl::ClientInUse() {
  return Nested() || session_.Busy();
}

void TrellicSourceControl::RefuseBusy() {
  WriteNotice(std::wstring(ClientBusyText));
}
