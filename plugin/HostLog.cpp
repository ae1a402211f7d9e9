// The host's operation log as the operations use it, and the host's lists as plain arrays.
#include "commands/TextLines.h"
#include "plugin/TrellicSourceControl.h"

void TrellicSourceControl::BeginLog() {
  if (hostUtilities_ == nullptr) {
    return;
  }
  if (auto* log = hostUtilities_->GetOperationLog()) {
    log->Begin();
    logBlockOpen_ = true;
  }
}

void TrellicSourceControl::AddLogLine(const std::wstring& text) {
  if (hostUtilities_ == nullptr) {
    return;
  }
  if (auto* log = hostUtilities_->GetOperationLog()) {
    log->AddLine(text.c_str());
  }
}

void TrellicSourceControl::EndLog() {
  if (hostUtilities_ == nullptr) {
    return;
  }
  if (auto* log = hostUtilities_->GetOperationLog()) {
    log->End(1);
  }
  logBlockOpen_ = false;
}

void TrellicSourceControl::WriteNotice(const std::wstring& text) {
  // Inside an operation's block the notice is one of its lines; otherwise a block of its own.
  if (logBlockOpen_) {
    WriteToHostLog(text);
    return;
  }
  WriteLogBlock(text);
}

void TrellicSourceControl::WriteLogBlock(const std::wstring& text) {
  BeginLog();
  WriteToHostLog(text);
  EndLog();
}

void TrellicSourceControl::WriteFailure(const Outcome& failure) {
  if (!failure.headline.empty()) {
    AddLogLine(failure.headline);
  }
  WriteToHostLog(failure.cause);
}

void TrellicSourceControl::WriteLogBlock(const Outcome& failure) {
  BeginLog();
  WriteFailure(failure);
  EndLog();
}

void TrellicSourceControl::WriteNotice(const Outcome& failure) {
  if (logBlockOpen_) {
    WriteFailure(failure);
    return;
  }
  WriteLogBlock(failure);
}

void TrellicSourceControl::WriteToHostLog(const std::wstring& text) {
  for (const auto& line : SplitLines(text)) {
    AddLogLine(line);
  }
}

std::vector<const wchar_t*> HostTexts(const AK::Wwise::IStringList& list) {
  std::vector<const wchar_t*> texts;
  texts.reserve(list.GetCount());
  for (AK::Wwise::Position position = list.GetHeadPosition(); position != nullptr;) {
    if (const wchar_t* value = list.GetNext(position); value != nullptr) {
      texts.push_back(value);
    }
  }
  return texts;
}

std::vector<std::wstring> ToArray(const AK::Wwise::IStringList& list) {
  const std::vector<const wchar_t*> texts = HostTexts(list);
  return {texts.begin(), texts.end()};
}
