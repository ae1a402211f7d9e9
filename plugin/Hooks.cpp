// The hooks before and after the host creates or modifies files: files not yet checked out are offered
// for checkout first.
#include "dialogs/DlgCheckoutFiles.h"
#include "plugin/Guard.h"
#include "plugin/TrellicSourceControl.h"

namespace {

// The change kinds that lead to the checkout offer.
constexpr unsigned int ModifiesFiles = 2;

} // namespace

std::optional<std::vector<std::wstring>> TrellicSourceControl::FilesNeedingCheckout(const StringList& files) {
  std::vector<StatusFlags> flags;
  if (CollectFileStatus(files, nullptr, &flags) != OperationResult_Succeed) {
    return std::nullopt;
  }
  std::vector<std::wstring> list;
  const unsigned int count = files.GetCount();
  for (unsigned int i = 0; i < count && i < flags.size(); ++i) {
    if (!HasAny(flags[i], StatusFlags::CheckedOut)) {
      const wchar_t* file = files.GetAtIndex(i);
      list.emplace_back(file == nullptr ? L"" : file);
    }
  }
  return list;
}

TrellicSourceControl::OperationResult
TrellicSourceControl::PreModificationHook(const StringList& files, unsigned int changeKind, bool& proceed) {
  return Guarded(OperationResult_Failed, [&] {
    if ((changeKind & ModifiesFiles) == 0) {
      return OperationResult_Succeed;
    }
    const std::optional<std::vector<std::wstring>> needed = FilesNeedingCheckout(files);
    if (!needed) {
      proceed = false;
      return OperationResult_Failed;
    }
    const std::vector<std::wstring>& list = *needed;
    if (list.empty() || hostUtilities == nullptr) {
      return OperationResult_Succeed;
    }
    DlgCheckoutFiles dialog(hostUtilities, list);
    // The dialog records the button that closed it; the host's own result says less.
    (void)hostUtilities->ShowDialog(&dialog);
    switch (dialog.pressedButton) {
    case DlgCheckoutFiles::CheckoutPressed: {
      const bool checkedOut = CheckoutList(list);
      proceed = checkedOut;
      return checkedOut ? OperationResult_Succeed : OperationResult_Failed;
    }
    case DlgCheckoutFiles::CancelPressed:
      proceed = false;
      return OperationResult_Cancelled;
    case DlgCheckoutFiles::SkipCheckoutPressed:
      proceed = true;
      return OperationResult_Succeed;
    default:
      return OperationResult_Succeed;
    }
  });
}

TrellicSourceControl::OperationResult
TrellicSourceControl::PostModificationHook(const StringList&, unsigned int, bool& proceed) {
  proceed = true;
  return OperationResult_Succeed;
}
