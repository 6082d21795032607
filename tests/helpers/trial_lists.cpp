// Prepares a folder for the by-hand trials under a real X server: the program beside two lists of
// the sample form, "示例表单" with 300 records under three 平台 values (平台 a, b, c) and
// "示例表单1" with 3 records, each list's 链接 field holding a web address, a local file's path
// and a bare file name. Run it with QT_QPA_PLATFORM=offscreen.
// Usage: trial_lists <folder> <local file>
#include <QApplication>
#include <string>

#include "app/ToolbarButtons.h"
#include "app/qt/MainToolbar.h"
#include "app/qt/MainWindow.h"
#include "app/qt/Program.h"
#include "lists/ListStore.h"
#include "platform/TextCodec.h"

namespace {

// Fills the list shown last: platform values by turn, the link field with the addresses by turn.
bool fill(ListStore& lists, int records, const std::string& localFile) {
    const std::string links[] = {"web||http://127.0.0.1/", "file||" + localFile, "name||notes.txt"};
    TableFile* table = lists.table();
    if (!table) return false;
    Transaction batch(*table);
    for (int i = 0; i < records; ++i) {
        Record record = emptyRecord(table->columns());
        record[0] = GBK("平台") + std::string(1, static_cast<char>('a' + i % 3));
        record[1] = "www.example" + std::to_string(i) + ".com";
        record[4] = links[i % 3];
        record[11] = "note " + std::to_string(i) + std::string(i % 7 * 10, 'x');
        if (!table->insert(record)) return false;
    }
    return batch.commit().ok();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QApplication app(argc, argv);
    Program program;
    if (!program.start(argv[1])) return 3;
    ListStore& lists = *program.context()->lists;
    program.window()->toolbar()->click(ToolbarButton::NewList);
    if (!fill(lists, 300, argv[2])) return 4;
    program.window()->toolbar()->click(ToolbarButton::NewList);
    if (!fill(lists, 3, argv[2])) return 4;
    program.window()->close();
    return 0;
}
