/*
 * Checks how ListSession::refuseRecordChange decides whether a record change may go ahead, given a
 * running check, a running transfer, the settings' writability and the work the caller is doing
 * itself. Each case builds a fresh set of lists and sets the two running flags. It scripts the one
 * exclamation message expected, or none, and then compares the return value with whether a message
 * was due. The cases show the order of reasons: a running check wins over a running transfer and
 * over read-only settings, and a caller's own work never refuses itself.
 */
#include "session/ListSession.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

// The program's lists on a temporary folder; the settings stay read-only unless opened.
struct Lists {
    // Members are built in declaration order, so dir exists before app is given its path; without
    // writable the settings file is never opened and the run stays read-only.
    explicit Lists(bool writable) : app(dir.path()) {
        if (writable) openSettingsFile(app);
        connectLists(app, std::make_unique<SqliteRecordTables>(), dialogs, {});
    }
    TempDir dir;
    AppContext app;
    ScriptedDialogs dialogs;
};

TEST(ListSession, RecordChangesAreRefusedWithTheFirstReasonOtherThanTheCallersOwnWork) {
    const std::string check = GBK("正在执行PING，不允许操作！");
    const std::string transfer = GBK("正在导入或导出，不允许操作！");
    const std::string readOnly =
        GBK("本次运行为只读，不能录入、修改、移除或导入记录，也不能执行PING！");
    struct Case {
        bool checkRunning, transferRunning, writable;
        ListWork own;
        std::optional<std::string> message;
    } cases[] = {
        {false, false, true, ListWork::None, std::nullopt},
        {true, false, true, ListWork::None, check},
        {true, false, true, ListWork::Check, std::nullopt},
        {false, true, true, ListWork::None, transfer},
        {false, true, true, ListWork::Transfer, std::nullopt},
        {true, true, true, ListWork::Transfer, check},
        {false, false, false, ListWork::None, readOnly},
        {false, true, false, ListWork::Transfer, readOnly},
        {true, true, false, ListWork::None, check},
    };
    // Each case gets its own temporary folder and program, so no flag or message carries over from
    // one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.checkRunning << c.transferRunning << c.writable
                                        << static_cast<int>(c.own));
        Lists lists(c.writable);
        ListSession& session = *lists.app.session;
        session.checkRunning = c.checkRunning;
        session.transferRunning = c.transferRunning;
        // A message is scripted only for cases that must refuse, with the program's title as its
        // caption; a case with no message expects no dialog at all.
        if (c.message)
            lists.dialogs.expectMessage(*c.message, MessageIcon::Exclamation, MessageAnswer::Ok,
                                        lists.app.productTitle);
        // A true return means refused, so it must match whether a message was expected. For
        // example, a running check with own work Check gives false.
        EXPECT_EQ(session.refuseRecordChange(c.own), c.message.has_value());
        EXPECT_TRUE(lists.dialogs.allAnswered());
    }
}

}  // namespace
