/*
 * Assigns the host's record field by field without clearing it first, which is why fields not
 * named here keep their values. The name goes in as a newly allocated system string, while the
 * command ids are taken over from OperationId.
 */
#include "plugin/PluginInfo.h"

#include "platform/system_string.h"
#include "plugin/OperationIds.h"

void FillPluginInfo(AK::Wwise::PluginInfo& info) {
  info.name = AllocSystemString(PluginName);
  info.version = 1;
  info.showConfigurationDialog = true;
  info.updateCommandId = OperationId::Update;
  info.checkinCommandId = OperationId::Checkin;
  info.renameCommandId = OperationId::Rename;
  info.moveCommandId = OperationId::Move;
  info.addCommandId = OperationId::Add;
  info.deleteCommandId = OperationId::Delete;
  info.undoCommandId = OperationId::Undo;
  info.diffCommandId = OperationId::Diff;
  info.checkoutCommandId = OperationId::Checkout;
  info.renameNoUiCommandId = OperationId::RenameNoUi;
  info.moveNoUiCommandId = OperationId::MoveNoUi;
  info.deleteNoUiCommandId = OperationId::DeleteNoUi;
  info.statusIconsAvailable = true;
}
