// Writes batches to a record table until killed: batch k adds two records (text "k-1" and
// "k-2", integer k, a long text made from k) and sets the first record's integer to k. After each
// commit it prints k on its own line. Usage: batch_writer <table path>
#include <cstdio>
#include <string>

#include "platform/sqlite/SqliteRecordTables.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    SqliteRecordTables tables;
    Result<std::unique_ptr<TableFile>> opened = tables.open(argv[1]);
    if (!opened) return 3;
    TableFile& table = *opened.value();
    int32_t first = 0;
    if (!table.scan(INT32_MIN, [&](const ScannedRecord& record) {
            first = record.bookmark;
            return false;
        }))
        return 3;
    Result<Record> counter = table.read(first);
    if (!counter) return 3;
    for (int32_t k = std::get<int32_t>(counter.value()[1]) + 1;; ++k) {
        Transaction batch(table);
        for (int i = 1; i <= 2; ++i)
            if (!table.insert({std::to_string(k) + "-" + std::to_string(i), k,
                               std::string(1000 + k % 500, static_cast<char>('a' + k % 26))}))
                return 4;
        if (!table.update(first, {{2, k}})) return 4;
        if (!batch.commit()) return 4;
        std::printf("%d\n", k);
        std::fflush(stdout);
    }
}
