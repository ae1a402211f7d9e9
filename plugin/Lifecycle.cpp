// Construction, initialisation, termination and destruction of the source-control object, and its
// five preferences.
#include <array>
#include <optional>
#include <string_view>

#include "commands/StatusQuery.h"
#include "platform/files.h"
#include "platform/icons.h"
#include "plugin/Guard.h"
#include "plugin/StatusText.h"
#include "plugin/TrellicSourceControl.h"

namespace {

constexpr std::wstring_view PreferencePrefix = L"Version 1\\";
constexpr std::size_t PreferenceCapacity = 260;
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

TrellicSourceControl::TrellicSourceControl(Timings timings) : timings_(timings) {
  static_assert(std::tuple_size_v<decltype(statusIcons)> == StatusIconResourceIds.size(),
                "one loaded icon for each icon of the list");
  for (std::size_t index = 0; index < statusIcons.size(); ++index) {
    statusIcons[index] = platform::LoadSharedIcon(StatusIconResourceIds[index]);
  }
}

// A session that Terminate did not remove is stopped here, so that no client outlives its object.
TrellicSourceControl::~TrellicSourceControl() {
  if (session) {
    (void)session->Stop();
  }
}

void TrellicSourceControl::Initialize(AK::Wwise::ISourceControlUtilities* utilities) {
  GuardedVoid([&] {
    hostUtilities = utilities;
    if (hostUtilities != nullptr) {
      ReadPreferences(*hostUtilities, settings, cutSettings);
    }
    session = std::make_unique<ShellSession>(timings_);
    session->SetNoticeSink([this](const std::wstring& notice) { WriteNotice(notice); });
    session->Configure(ClientSetupOf(settings));
    // A client that cannot be started is not reported here: the first operation says why.
    if (session->Restart().ok) {
      partialWorkspace = QueryPartialWorkspace(*session);
    }
  });
}

void TrellicSourceControl::Terminate() {
  GuardedVoid([&] {
    if (hostUtilities != nullptr) {
      WritePreferences(*hostUtilities, settings, cutSettings);
    }
    if (session) {
      (void)session->Stop();
      session.reset();
    }
    // Revision files of diffs that a compare tool still holds open stay behind in the temporary folder.
    for (const std::wstring& file : diffRevisionFiles) {
      (void)platform::RemoveFile(file);
    }
    diffRevisionFiles.clear();
  });
}

void TrellicSourceControl::Destroy() {
  delete this;
}
