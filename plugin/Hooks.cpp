// The hooks before and after the host creates or modifies files: files not yet checked out are offered
// for checkout first.
#include "dialogs/DlgCheckoutFiles.h"
#include "plugin/TrellicSourceControl.h"

namespace {

// The change kinds that lead to the checkout offer.
constexpr unsigned int ModifiesFiles = 2;

} // namespace

std::optional<std::vector<std::wstring>> TrellicSourceControl::FilesNeedingCheckout(const StringList& files) {
  std::vector<StatusFlags> flags;
  if (ServeStatus(FlagsRoute, files, nullptr, nullptr, &flags) != OperationResult_Succeed) {
    return std::nullopt;
  }
  // The flags are those of the list's texts, null entries left out.
  const std::vector<const wchar_t*> names = HostTexts(files);
  std::vector<std::wstring> list;
  for (std::size_t i = 0; i < names.size() && i < flags.size(); ++i) {
    if (!HasAny(flags[i], StatusFlags::CheckedOut)) {
      list.emplace_back(names[i]);
    }
  }
  return list;
}

TrellicSourceControl::OperationResult
TrellicSourceControl::PreModificationHook(const StringList& files, unsigned int changeKind, bool& proceed) {
  return Slot(OperationResult_Failed, [&] {
    if ((changeKind & ModifiesFiles) == 0) {
      return OperationResult_Succeed;
    }
    const std::optional<std::vector<std::wstring>> needed = FilesNeedingCheckout(files);
    if (!needed) {
      proceed = false;
      return OperationResult_Failed;
    }
    const std::vector<std::wstring>& list = *needed;
    if (list.empty() || hostUtilities_ == nullptr) {
      return OperationResult_Succeed;
    }
    // The offer would end in a checkout, which cannot be sent now.
    if (ClientInUse()) {
      RefuseBusy();
      proceed = false;
      return OperationResult_Failed;
    }
    DlgCheckoutFiles dialog(hostUtilities_, list);
    // The dialog records the button that closed it; the host's own result says less.
    (void)hostUtilities_->ShowDialog(&dialog);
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
  return Slot(OperationResult_Failed, [&] {
    proceed = true;
    return OperationResult_Succeed;
  });
}
