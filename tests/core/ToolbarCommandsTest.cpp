/*
 * Tests how ToolbarCommands reacts to toolbar presses, using a fake main window, scripted message
 * boxes and a settings file in a temporary directory. The fixture opens settings, prepares the
 * form library and connects the lists. commands() then builds a ToolbarCommands whose long-running
 * work (field check, import, export) comes from lambdas, so a test can press buttons from inside
 * that work and see how the busy state gates them. Tests queue each expected message and its
 * answer on dialogs before the press that shows it, and the queued answer picks the branch.
 * Results are read back from the view's recorded captions, checks and counters, the session's
 * running and stop flags, and the settings.
 */
#include "app/ToolbarCommands.h"

#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "session/ListSession.h"
#include "support/FakeMainWindowView.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

class ToolbarCommandsTest : public testing::Test {
  protected:
    // Members initialise in declaration order, so dir exists before app is built on its path;
    // settings, forms and lists are then prepared in that order, with an SQLite record store for
    // the lists.
    ToolbarCommandsTest() : app(dir.path()) {
        openSettingsFile(app);
        prepareFormLibrary(app);
        connectLists(app, std::make_unique<SqliteRecordTables>(), dialogs, {});
    }
    // Each call builds a fresh ToolbarCommands over the fixture's shared app, view and dialogs;
    // the default ToolbarWork leaves every piece of work empty, enough for tests that never start
    // a long-running action.
    ToolbarCommands commands(ToolbarWork work = {}) {
        return ToolbarCommands(app, view, dialogs, std::move(work));
    }
    // Selects the main-window section before each read, then reads the key converted from UTF-8 to
    // GBK, with false as the default.
    bool storedBool(const char* key) {
        app.settings.selectSection(GBK("主界面"));
        return app.settings.readBool(utf8ToGbk(key), false);
    }

    TempDir dir;
    AppContext app;
    FakeMainWindowView view;
    ScriptedDialogs dialogs;
};

// The confirmation shown before a field check starts, shared by both Ping presses so the expected
// text matches exactly.
const std::string& pingQuestion() {
    return GBK(
        "确定要执行PING字段的检测吗？这可能需要很久而且不能有其他操作，如果需要停止可以再次"
        "点击本按钮。");
}

}  // namespace

// With a check already marked running, each listed index gets only the refusal message: no find
// box, no relayout, no designer, and the import/export caption stays idle. Ping is pressed
// separately afterwards.
TEST_F(ToolbarCommandsTest, EveryButtonButPingIsRefusedWhileACheckRuns) {
    app.session->checkRunning = true;
    auto toolbar = commands();
    // One refusal is queued per press, and SCOPED_TRACE tags any failure with the index being
    // pressed.
    for (int index : {0, 1, 2, 4, 5, 6, 8, 10, 11}) {
        SCOPED_TRACE(index);
        dialogs.expectMessage(GBK("正在执行PING，不允许操作！"), MessageIcon::Exclamation);
        toolbar.toolbarClicked(index);
    }
    EXPECT_FALSE(view.findBox);
    EXPECT_EQ(view.relayouts, 0);
    EXPECT_EQ(view.designerOpened, 0);
    EXPECT_EQ(view.texts[ToolbarButton::ImportExport], transferIdleText());
    // The check's own button asks it to stop instead.
    toolbar.toolbarClicked(ToolbarButton::Ping);
    EXPECT_TRUE(app.session->checkStopRequested);
}

// The first press shows the box, checks the button and stores true; the second reverses all three;
// each press relayouts once, two in all.
TEST_F(ToolbarCommandsTest, FindBoxToggleShowsHidesAndIsRemembered) {
    auto toolbar = commands();
    toolbar.toolbarClicked(ToolbarButton::FindRecords);
    EXPECT_TRUE(view.findBox);
    EXPECT_TRUE(view.toolbarChecked(ToolbarButton::FindRecords));
    EXPECT_TRUE(storedBool("显示查找框"));
    toolbar.toolbarClicked(ToolbarButton::FindRecords);
    EXPECT_FALSE(view.findBox);
    EXPECT_FALSE(view.toolbarChecked(ToolbarButton::FindRecords));
    EXPECT_FALSE(storedBool("显示查找框"));
    EXPECT_EQ(view.relayouts, 2);
}

// Cancel leaves the work unrun and the session idle; Ok starts it. During the run the Ping caption
// shows its stop text, a nested Ping press sets the stop flag, and a nested SelectAll press meets
// the refusal queued second. Afterwards the running flag is cleared and the caption returns to its
// start text.
TEST_F(ToolbarCommandsTest, PingAsksFirstAndShowsItsBusyStateWhileTheCheckRuns) {
    dialogs.expectMessage(pingQuestion(), MessageIcon::Exclamation, MessageAnswer::Cancel);
    bool ran = false;
    // The lambda needs the ToolbarCommands it runs inside, which exists only after commands()
    // returns, so it reaches it through this pointer, set just after.
    ToolbarCommands* self = nullptr;
    std::vector<std::string> textsDuringRun;
    auto toolbar = commands({.runFieldCheck =
                                 [&] {
                                     ran = true;
                                     textsDuringRun.push_back(view.texts[ToolbarButton::Ping]);
                                     // A second press while it runs asks it to stop...
                                     self->toolbarClicked(ToolbarButton::Ping);
                                     // ...and any other button is refused.
                                     self->toolbarClicked(ToolbarButton::SelectAll);
                                 },
                             .importWithDialog = {},
                             .exportRows = {},
                             .importFiles = {}});
    self = &toolbar;
    toolbar.toolbarClicked(ToolbarButton::Ping);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(app.session->checkRunning);

    dialogs.expectMessage(pingQuestion(), MessageIcon::Exclamation, MessageAnswer::Ok);
    dialogs.expectMessage(GBK("正在执行PING，不允许操作！"), MessageIcon::Exclamation);
    app.session->checkStopRequested = true;  // left over from an earlier run: cleared at the start
    toolbar.toolbarClicked(ToolbarButton::Ping);
    EXPECT_TRUE(ran);
    EXPECT_EQ(textsDuringRun, std::vector<std::string>{GBK("停止PING")});
    // True here comes from the nested press inside the run, because the leftover flag was cleared
    // when the run began.
    EXPECT_TRUE(app.session->checkStopRequested);
    EXPECT_FALSE(app.session->checkRunning);
    EXPECT_EQ(view.texts[ToolbarButton::Ping], GBK("开始PING"));
}

// The answers are tried in order and the counters accumulate: Cancel runs nothing (0, 0), No runs
// the export (0, 1), Yes runs the import (1, 1). Inside the import the caption shows its stop-now
// text; a nested press requests a transfer stop and switches it to the stopping text; after each
// case it is idle again.
TEST_F(ToolbarCommandsTest, ImportExportChoiceAndStopRequest) {
    const std::string question = GBK("导入选[是]或直接拖放，导出选[否]，否则选[取消]");
    int imports = 0, exports = 0;
    ToolbarCommands* self = nullptr;
    std::vector<std::string> textsDuringImport;
    auto toolbar =
        commands({.runFieldCheck = {},
                  .importWithDialog =
                      [&] {
                          ++imports;
                          textsDuringImport.push_back(view.texts[ToolbarButton::ImportExport]);
                          self->toolbarClicked(ToolbarButton::ImportExport);
                          textsDuringImport.push_back(view.texts[ToolbarButton::ImportExport]);
                      },
                  .exportRows = [&] { ++exports; },
                  .importFiles = {}});
    self = &toolbar;
    struct Case {
        MessageAnswer answer;
        int imports, exports;
    };
    for (const Case& c : {Case{MessageAnswer::Cancel, 0, 0}, Case{MessageAnswer::No, 0, 1},
                          Case{MessageAnswer::Yes, 1, 1}}) {
        dialogs.expectMessage(question, MessageIcon::Question, c.answer);
        toolbar.toolbarClicked(ToolbarButton::ImportExport);
        EXPECT_EQ(imports, c.imports);
        EXPECT_EQ(exports, c.exports);
        EXPECT_EQ(view.texts[ToolbarButton::ImportExport], GBK("导入导出"));
    }
    EXPECT_EQ(textsDuringImport, (std::vector<std::string>{GBK("立即停止"), GBK("正在停止")}));
    EXPECT_TRUE(app.session->transferStopRequested);
}

// With the form library emptied, NewList shows the need-a-form message, opens the designer once
// and adds nothing to the tree.
TEST_F(ToolbarCommandsTest, CommandsThatNeedAFormOrAListSaySo) {
    auto toolbar = commands();
    app.formLibrary.clear();
    dialogs.expectMessage(GBK("请先新建一个表单，才能根据此表单新建一个列表！"),
                          MessageIcon::Exclamation);
    toolbar.toolbarClicked(ToolbarButton::NewList);
    EXPECT_EQ(view.designerOpened, 1);
    EXPECT_EQ(app.tree.count(), 0);

    dialogs.expectMessage(GBK("请先在左侧选中一个列表再录入！"), MessageIcon::Exclamation);
    toolbar.toolbarClicked(ToolbarButton::AddRecord);
    EXPECT_EQ(view.entryPanelOpened, 0);
    // Once the current list has a name, the same press opens the entry panel, and no second
    // message is queued for it.
    app.currentList.name = "L";
    toolbar.toolbarClicked(ToolbarButton::AddRecord);
    EXPECT_EQ(view.entryPanelOpened, 1);
}

// The press flips what the view reports as checked. Starting checked, it turns off and stores
// false, read with a true default so a missing key would fail. The second press turns it on and
// stores true, read with a false default.
TEST_F(ToolbarCommandsTest, AutoWidthToggleIsRemembered) {
    auto toolbar = commands();
    view.checked[ToolbarButton::AutoWidth] = true;
    toolbar.toolbarClicked(ToolbarButton::AutoWidth);
    EXPECT_FALSE(view.toolbarChecked(ToolbarButton::AutoWidth));
    app.settings.selectSection(GBK("主界面"));
    EXPECT_FALSE(app.settings.readBool(GBK("自动列宽"), true));
    toolbar.toolbarClicked(ToolbarButton::AutoWidth);
    EXPECT_TRUE(view.toolbarChecked(ToolbarButton::AutoWidth));
    EXPECT_TRUE(app.settings.readBool(GBK("自动列宽"), false));
}
