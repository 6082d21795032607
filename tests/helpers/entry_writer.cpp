// Enters records through the entry panel's logic until killed, as a user pressing "录入" over and
// over: record k has 名称 "k-<k>", 数 k, a long 备注 made from k and a link to 127.0.0.1. After
// each "录入" returns it prints k on its own line. The first run makes the list "记录" in the
// run folder. Usage: entry_writer <run folder>
#include <cstdio>
#include <cstdlib>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "entry/EntryPanel.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "session/ListSession.h"
#include "support/TableRecords.h"
#include "support/TypedEntryView.h"
#include "support/WriterHelper.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FailingDialogs dialogs;
    AppContext app(argv[1]);
    const FormSpec form{GBK("记录"),
                        {{GBK("名称"), FieldType::Text, 20, 0, true},
                         {GBK("数"), FieldType::Integer, 0, 0, false},
                         {GBK("备注"), FieldType::LongText, 0, 0, false},
                         {GBK("链接"), FieldType::Link, 0, 0, false}}};
    if (!showTheOneList(app, dialogs, form)) return 3;
    TypedEntryView view;
    EntryPanel panel(*app.session, view);
    panel.buildEntryControls();
    for (int k = recordCountOf(*app.lists->table()) + 1;; ++k) {
        view.texts = {std::to_string(k) + "-" + std::to_string(k), std::to_string(k),
                      std::string(1000 + k % 500, static_cast<char>('a' + k % 26)), "",
                      "http://127.0.0.1/" + std::to_string(k)};
        if (!panel.enterRecord()) return 4;
        std::printf("%d\n", k);
        std::fflush(stdout);
    }
}
