// Imports a CSV file into the list "导入" of the run folder until killed, in batches of 1,000
// records; after each committed batch it prints how many records are committed, on a line
// of its own. The first run makes the list (key 名称, then 值 and 数). Usage:
// import_writer <run folder> <file>
#include <cstdio>
#include <cstdlib>

#include "app/AppContext.h"
#include "app/Startup.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/TextCodec.h"
#include "session/ListSession.h"
#include "support/WriterHelper.h"
#include "transfer/Importer.h"

namespace {

struct NoKeys : Keys {
    bool altDown() override { return false; }
    bool ctrlDown() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    FailingDialogs dialogs;
    AppContext app(argv[1]);
    const FormSpec form{GBK("导入"),
                        {{GBK("名称"), FieldType::Text, 20, 0, true},
                         {GBK("值"), FieldType::Text, 20, 0, false},
                         {GBK("数"), FieldType::Integer, 0, 0, false}}};
    if (!showTheOneList(app, dialogs, form)) return 3;
    NoKeys keys;
    Importer importer(*app.session, keys, {},
                      {.batchRecords = 1000, .batchTime = std::chrono::hours(1)});
    int64_t reported = 0;
    importer.setProgress([&](int, int64_t committed) {
        if (committed == reported) return;
        reported = committed;
        std::printf("%lld\n", static_cast<long long>(committed));
        std::fflush(stdout);
    });
    importer.importFiles({argv[2]});
    return 5;  // the file ended before the kill
}
