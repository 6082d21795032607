/*
 * Answers the session's questions from its parts: the current list comes from the store, and
 * warnings go through the dialogs under the shared message title.
 */
#include "session/ListSession.h"

#include "grid/RecordGrid.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

const CurrentList& ListSession::current() const {
    return parts_.store.current();
}

void ListSession::warn(const std::string& text) const {
    parts_.dialogs.showMessage(text, parts_.messageTitle, MessageIcon::Exclamation);
}

// The tests run in a fixed order, so only the first matching reason is shown. The caller's own
// kind of work passes its own flag, but read-only settings refuse every caller.
bool ListSession::refuseRecordChange(ListWork own) const {
    if (checkRunning && own != ListWork::Check) {
        warn(GBK("正在执行PING，不允许操作！"));
        return true;
    }
    if (transferRunning && own != ListWork::Transfer) {
        warn(GBK("正在导入或导出，不允许操作！"));
        return true;
    }
    if (!parts_.settings.writable()) {
        warn(GBK("本次运行为只读，不能录入、修改、移除或导入记录，也不能执行PING！"));
        return true;
    }
    return false;
}

// Settling rows are those the tree controller is still loading or the grid is still sorting.
bool ListSession::rowsSettling() const {
    return parts_.treeController.loading() || parts_.grid.sortRunning();
}
