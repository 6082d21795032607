/*
 * Turns a toolbar click into its command. toolbarClicked first refuses every button but Ping while
 * a field check runs, then dispatches by index. Questions and warnings go through the dialogs with
 * the product title as caption. The field check and the transfers keep their state in the
 * session's running and stop-requested flags and show it in their button's caption; a click while
 * one runs sets the stop flag instead of starting another.
 */
#include "app/ToolbarCommands.h"

#include "app/AppContext.h"
#include "app/ToolbarButtons.h"
#include "lists/ListStore.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "session/ListSession.h"

ToolbarCommands::ToolbarCommands(AppContext& app, MainWindowView& view, Dialogs& dialogs,
                                 ToolbarWork work)
    : app_(app), view_(view), dialogs_(dialogs), work_(std::move(work)) {}

// Only an OK button; the answer is ignored.
void ToolbarCommands::warn(const std::string& text) {
    dialogs_.showMessage(text, app_.productTitle, MessageIcon::Exclamation);
}

bool ToolbarCommands::confirm(const std::string& text) {
    // Any answer but OK, closing the box included, counts as no.
    return dialogs_.showMessage(text, app_.productTitle, MessageIcon::Exclamation,
                                MessageButtons::OkCancel) == MessageAnswer::Ok;
}

void ToolbarCommands::toolbarClicked(int index) {
    // Ping still passes, so a second Ping click can ask a running check to stop.
    if (app_.session->checkRunning && index != ToolbarButton::Ping) {
        warn(GBK("正在执行PING，不允许操作！"));
        return;
    }
    switch (index) {
        case ToolbarButton::NewList:
            return newList();
        case ToolbarButton::DeleteList:
            return deleteList();
        case ToolbarButton::FindRecords:
            return toggleFindBox();
        case ToolbarButton::AddRecord:
            return addRecord();
        case ToolbarButton::RemoveRecords:
            return removeRecords();
        case ToolbarButton::SelectAll:
            return selectAllRecords();
        case ToolbarButton::FormDesigner:
            return view_.openFormDesigner();
        case ToolbarButton::Ping:
            return fieldCheck();
        case ToolbarButton::AutoWidth:
            return toggleAutoWidth();
        case ToolbarButton::ImportExport:
            return importOrExport();
        // Indexes 3 and 7, and any index outside the table, do nothing.
        default:
            return;  // separators
    }
}

void ToolbarCommands::toggleFindBox() {
    // The new state is the reverse of the current checked look, which the toolbar leaves for the
    // command to set.
    const bool on = !view_.toolbarChecked(ToolbarButton::FindRecords);
    view_.setToolbarChecked(ToolbarButton::FindRecords, on);
    view_.setFindBoxVisible(on);
    view_.relayout();
    SettingsStore::failureShownByStore(
        app_.settings.write(mainWindowKeys().findBoxShown, view_.findBoxVisible()));
}

void ToolbarCommands::fieldCheck() {
    if (app_.session->checkRunning) {
        // The caption says so until the run has ended and the handler below puts 开始PING back.
        view_.setToolbarText(ToolbarButton::Ping, stoppingText());
        app_.session->checkStopRequested = true;
        return;
    }
    // The check writes its results into the list.
    if (app_.session->refuseRecordChange()) return;
    if (!confirm(GBK("确定要执行PING字段的检测吗？这可能需要很久而且不能有其他操作，如果需要停止可"
                     "以再次点击本按钮。")))
        return;
    // A stop asked for during an earlier run must not end this one at once.
    app_.session->checkStopRequested = false;
    app_.session->checkRunning = true;
    view_.setToolbarText(ToolbarButton::Ping, pingRunningText());
    if (work_.runFieldCheck) work_.runFieldCheck();
    // The check clears the flag at its end; without a check there is nothing that would.
    app_.session->checkRunning = false;
    view_.setToolbarText(ToolbarButton::Ping, pingIdleText());
}

void ToolbarCommands::filesDropped(const std::vector<std::string>& files) {
    // A drop during a transfer is ignored without a message, unlike a drop during a check.
    if (app_.session->transferRunning) return;
    if (app_.session->checkRunning) {
        warn(GBK("正在执行PING，不允许操作！"));
        return;
    }
    startTransfer();
    if (work_.importFiles) work_.importFiles(files);
    endTransfer();
}

void ToolbarCommands::importOrExport() {
    if (app_.session->transferRunning) {
        view_.setToolbarText(ToolbarButton::ImportExport, stoppingText());
        app_.session->transferStopRequested = true;
        return;
    }
    // Marked running before the question, so a drop or a click while the dialog is open sees a
    // transfer running.
    startTransfer();
    const MessageAnswer answer =
        dialogs_.showMessage(GBK("导入选[是]或直接拖放，导出选[否]，否则选[取消]"),
                             app_.productTitle, MessageIcon::Question, MessageButtons::YesNoCancel);
    // Cancel runs neither; the transfer still ends below.
    if (answer == MessageAnswer::Yes && work_.importWithDialog) work_.importWithDialog();
    if (answer == MessageAnswer::No && work_.exportRows) work_.exportRows();
    endTransfer();
}

void ToolbarCommands::startTransfer() {
    app_.session->transferRunning = true;
    // The stop flag is cleared only here, at each start; endTransfer leaves it as it is.
    app_.session->transferStopRequested = false;
    view_.setToolbarText(ToolbarButton::ImportExport, transferRunningText());
}

void ToolbarCommands::endTransfer() {
    app_.session->transferRunning = false;
    view_.setToolbarText(ToolbarButton::ImportExport, transferIdleText());
}
