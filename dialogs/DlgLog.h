// The log dialog (template 2015): shows the answer of a command that was only sent while it arrives,
// read by a window timer, and lets the user stop waiting for it.
#pragma once

#include <cstdint>
#include <string>

#include "host/ISourceControlDialogBase.h"
#include "host/ISourceControlUtilities.h"
#include "shell/ShellSession.h"

class DlgLog final : public AK::Wwise::ISourceControlDialogBase {
public:
  // A dialog that ends (or never showed) while the answer is still arriving leaves it to the next command.
  DlgLog(AK::Wwise::ISourceControlUtilities* utilities, ShellSession* shellSession);
  DlgLog(const DlgLog&) = delete;
  DlgLog& operator=(const DlgLog&) = delete;

  HINSTANCE GetResourceHandle() const override;
  void GetDialog(UINT& templateId) const override;
  bool HasHelp() const override { return false; }
  bool Help(HWND) const override { return false; }
  bool WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // Appends text, exactly as read, at the end of the log field and scrolls it into view.
  static void AppendOutput(HWND window, const std::wstring& text);

  static constexpr unsigned int TimerId = 0;
  static constexpr unsigned int TimerIntervalMs = 200;

  // What showing text costs in the log field, in microseconds: a part per character, and a part per
  // append that grows with what the field holds where it lays out its whole text again at each append.
  struct FieldSpeed {
    double perCharacter = 0; // 0 until an append was long enough to tell
    double perAppend = 0;
  };

  AK::Wwise::ISourceControlUtilities* hostUtilities; // not owned
  ShellSession* session;                             // not owned
  bool cancelRequested = false;

private:
  static void OnTimer(HWND window);
  // Reads what is waiting and shows it; true when the client went on printing beyond the tick's room.
  [[nodiscard]] bool Tick(HWND window);
  // Appends the tick's text and learns from it what showing costs in this field.
  void Show(HWND window);
  void StopReading(HWND window);
  // Stops reading, shows lastText (when not empty) and lets the user close the dialog.
  void Finish(HWND window, const std::wstring& lastText);
  void RunTimer(HWND window, unsigned int intervalMs);

  // The timer runs from initialisation until the answer ended, failed or the cancel was handled.
  bool reading_ = false;
  LiveAnswer live_;
  unsigned int timerIntervalMs_ = 0;
  std::int64_t lastOutputAt_ = 0; // microseconds on the monotonic clock
  std::wstring tickText_;
  bool clientPrinting_ = false; // output kept coming when the last tick ran out of room, or the dialog opened
  FieldSpeed fieldSpeed_;       // sizes each tick
};
