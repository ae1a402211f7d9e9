// The operation catalogue: menu entries, names, effects and availability.
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::OperationResult TrellicSourceControl::GetOperationList(unsigned int, const StringList&,
                                                                             OperationList&) {
  return OperationResult_Failed;
}

const wchar_t* TrellicSourceControl::GetOperationName(unsigned int) { return L""; }

unsigned int TrellicSourceControl::GetOperationEffect(unsigned int) { return 0; }

TrellicSourceControl::OperationResult TrellicSourceControl::GetOperationAvailability(unsigned int,
                                                                                     const StringList&,
                                                                                     BooleanList&) {
  return OperationResult_Failed;
}
