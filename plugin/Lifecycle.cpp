// Construction, initialisation, termination and destruction of the source-control object.
#include "plugin/Guard.h"
#include "plugin/TrellicSourceControl.h"

TrellicSourceControl::TrellicSourceControl() = default;

TrellicSourceControl::~TrellicSourceControl() = default;

void TrellicSourceControl::Initialize(AK::Wwise::ISourceControlUtilities* utilities) {
  GuardedVoid([&] { hostUtilities = utilities; });
}

void TrellicSourceControl::Terminate() {
  GuardedVoid([] {});
}

void TrellicSourceControl::Destroy() { delete this; }
