/*
 * Checks exporting the grid's rows to a file through TransferFixture's exporter. The save dialog's
 * answer (file name and filter) and the final message are scripted on the dialogs, and the written
 * file is read back. SetUp creates list E and imports the two rows that every export test starts
 * from. The tests cover quoting by extension and encoding filter, that only shown rows go out and
 * in grid order, failures that leave nothing under or in place of the chosen name, stopping part
 * way, the single-value quoting helper, and a round trip of every field type through export and
 * import.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "support/TransferFixture.h"
#include "transfer/ExportLine.h"

namespace {

// 平台 (key), 域名, 链接 (web link).
FormSpec exportForm(const std::string& name = "E") {
    // Two text fields and one link, so an exported row has three values, and the link keeps title
    // and address joined.
    return {name,
            {{GBK("平台"), FieldType::Text, 10, 0, true},
             {GBK("域名"), FieldType::Text, 30, 0, false},
             {GBK("链接"), FieldType::Link, 0, 0, false}}};
}

class ExportTest : public TransferFixture {
  protected:
    void SetUp() override {
        list = addList(exportForm());
        dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);  // by position
        importer_.importFiles({writeFile("in.csv", "t\nx,,\"T||http://127.0.0.1/\"\n,b,\n")});
        ASSERT_EQ(grid.rowCount(), 2);
    }
    std::string exported(const std::string& name, int filter = 0) {
        // Each call scripts the save dialog to answer with this file and filter, then expects the
        // success message naming it. The name is GBK, hence gbkToUtf8 when reading the file back.
        dialogs.expectSaveFile(dir.file(name), filter);
        dialogs.expectMessage(GBK("已导出：") + dir.file(name), MessageIcon::Information);
        exporter.exportList();
        return TempDir::read(gbkToUtf8(dir.file(name)));
    }
    int list = 0;
};

TEST_F(ExportTest, QuotedForCsvInAnyCaseBareOtherwiseLinksWhole) {
    const std::string titles = GBK("平台") + "," + GBK("域名") + "," + GBK("链接") + "\r\n";
    const std::string quotedTitles =
        "\"" + GBK("平台") + "\",\"" + GBK("域名") + "\",\"" + GBK("链接") + "\"\r\n";
    const std::string bare = titles + "x,,T||http://127.0.0.1/\r\n,b,\r\n";
    const std::string quoted =
        quotedTitles + "\"x\",\"\",\"T||http://127.0.0.1/\"\r\n\"\",\"b\",\"\"\r\n";
    // An upper-case .CSV still quotes every value, titles included, while .txt and no extension
    // write values bare; lines end in CR LF either way.
    EXPECT_EQ(exported(GBK("列表.CSV")), quoted);
    EXPECT_EQ(exported("list.txt"), bare);
    EXPECT_EQ(exported("list"), bare);
    // Filter 1 writes the same quoted text converted to UTF-8, after a three-byte prefix.
    EXPECT_EQ(exported("list.csv", 1), "\xEF\xBB\xBF" + gbkToUtf8(quoted));  // the UTF-8 filter
}

TEST_F(ExportTest, OnlyTheRowsShownInTheirOrder) {
    // Selecting the value node x narrows the grid to one row, and the export follows the grid.
    tree.select(tree.children(tree.children(list)[0])[0]);  // the value node "x"
    EXPECT_EQ(grid.rowCount(), 1);
    // The part after the first line break, that is after the title line, is compared.
    EXPECT_EQ(exported("x.txt").substr(exported("x.txt").find('\n') + 1),
              "x,,T||http://127.0.0.1/\r\n");
    tree.select(list);
    // After sorting, rows are written in the grid's new order, with b's row first.
    grid.sortByColumn(2, false, 0);
    const std::string sorted = exported("s.txt");
    EXPECT_EQ(sorted.substr(sorted.find('\n') + 1), ",b,\r\nx,,T||http://127.0.0.1/\r\n");
}

TEST_F(ExportTest, AFailureIsReportedAndLeavesNoFileUnderTheName) {
    const std::string folder = dir.file("folder.csv");
    // A folder under the chosen name cannot be written. The message starts with the failure
    // prefix, and nothing appears inside the folder.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    dialogs.expectSaveFile(folder);
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
    exporter.exportList();
    EXPECT_EQ(dialogs.shown().back().text.rfind(GBK("导出失败，没有写入："), 0), 0u);

    const std::string inMissingFolder = dir.file("missing/x.csv");
    dialogs.expectSaveFile(inMissingFolder);
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
    exporter.exportList();
    // A missing parent folder puts the system's reason in the message.
    EXPECT_NE(dialogs.shown().back().text.find("No such file"), std::string::npos);
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path() + "/folder.csv"),
              std::filesystem::directory_iterator());
}

// A device, FIFO, socket or folder chosen as the file is refused with a message naming it, and
// stays what it was: never replaced by a regular file.
TEST_F(ExportTest, ANodeThatIsNoRegularFileIsRefusedAndKept) {
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0700), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, dir.file("socket").c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<std::string> names = {"fifo", "folder", "socket"};
    // A character device like /dev/null can be made where the test may (as root).
    if (::mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        names.push_back("null");
    // lstat judges each node as itself. Its type bits and inode after the export show it was
    // neither replaced nor turned into a file.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        struct stat before {};
        ASSERT_EQ(::lstat(dir.file(name).c_str(), &before), 0);
        dialogs.expectSaveFile(dir.file(name));
        dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
        exporter.exportList();
        const std::string& text = dialogs.shown().back().text;
        EXPECT_EQ(text.rfind(GBK("导出失败，没有写入："), 0), 0u) << text;
        // The message names the chosen path, followed by a space and 是.
        EXPECT_NE(text.find(dir.file(name) + " " + GBK("是")), std::string::npos) << text;
        struct stat after {};
        ASSERT_EQ(::lstat(dir.file(name).c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    ::close(listener);
}

// The disk refuses the file's bytes (here: a file-size limit, as a full disk would): the failure
// is reported with its reason, and neither the name nor a temporary file is left behind.
TEST_F(ExportTest, AWriteRefusedByTheDiskIsReportedAndLeavesNoFile) {
    auto names = [&] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            found.insert(entry.path().filename().string());
        return found;
    };
    const std::set<std::string> before = names();
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of ending the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 16 bytes is less than the quoted export, so the write fails part way.
    small.rlim_cur = 16;
    dialogs.expectSaveFile(dir.file("full.csv"));
    dialogs.expectMessage(
        GBK("导出失败，没有写入：") + dir.file("full.csv") + "\n" + utf8ToGbk(std::strerror(EFBIG)),
        MessageIcon::Exclamation);
    // The limit is set only around exportList and restored right after, so the dialogs were
    // scripted and the folder listed without it.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    exporter.exportList();
    setrlimit(RLIMIT_FSIZE, &old);
    // The folder holds the same names as before: neither full.csv nor any temporary file.
    EXPECT_EQ(names(), before);
}

TEST_F(ExportTest, StopKeepsTheRowsWrittenAndSaysSo) {
    // With a stop already requested, the export writes the title line and one row, then stops and
    // reports the count.
    stopRequested = true;
    dialogs.expectSaveFile(dir.file("stop.txt"));
    dialogs.expectMessage(GBK("导出已停止，只导出了前1行：") + dir.file("stop.txt"),
                          MessageIcon::Information);
    exporter.exportList();
    const std::string text = TempDir::read(dir.file("stop.txt"));
    EXPECT_EQ(text.substr(text.find('\n') + 1), "x,,T||http://127.0.0.1/\r\n");
}

TEST(ExportLine, QuotesDoubledOnlyWhenQuoted) {
    struct Case {
        std::string value;
        std::string quoted;
    };
    const std::vector<Case> cases = {
        {"", "\"\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"'\\,", "\"'\\,\""},
        {GBK("淺\"東"), "\"" + GBK("淺") + "\"\"" + GBK("東") + "\""},
    };
    for (const Case& c : cases) {
        std::string line;
        // Quoted wraps the value in double quotes and doubles each quote inside, so a"b becomes
        // "a""b" and an empty value becomes a pair of quotes. Bare appends the value unchanged,
        // separators and quotes alike.
        appendExportValue(line, c.value, ValueQuoting::Quoted);
        EXPECT_EQ(line, c.quoted);
        line.clear();
        appendExportValue(line, c.value, ValueQuoting::Bare);
        EXPECT_EQ(line, c.value);
    }
    // Only a .csv extension, in any case, selects quoting: csvx, and a name that is just csv, stay
    // bare.
    EXPECT_EQ(exportQuoting("a.CsV"), ValueQuoting::Quoted);
    EXPECT_EQ(exportQuoting("a.csvx"), ValueQuoting::Bare);
    EXPECT_EQ(exportQuoting("csv"), ValueQuoting::Bare);
}

// Every kind of field, values with separators, quotes, backslashes, line breaks and GBK characters
// whose second byte is a backslash or a "|": a ".csv" export, GBK or UTF-8, imports back into a
// list of the same form unchanged, typed fields included.
class ExportRoundTrip : public TransferFixture {};

// Twenty-five records of eleven fields. The seven untyped fields take values[(record + field) %
// 25], so each field sees every value across the records, and the typed fields cycle through their
// own lists.
TEST_F(ExportRoundTrip, CsvExportImportsBackUnchanged) {
    const FormSpec form{"R",
                        {{GBK("文本"), FieldType::Text, 40, 0, true},
                         {GBK("长文本"), FieldType::LongText, 0, 0, false},
                         {GBK("自由时间"), FieldType::FreeDateTime, 0, 0, false},
                         {GBK("链接"), FieldType::Link, 0, 0, false},
                         {"FTP", FieldType::FtpLink, 0, 0, false},
                         {"QQ", FieldType::QqLink, 0, 0, false},
                         {"PING", FieldType::Ping, 0, 0, false},
                         {GBK("整数"), FieldType::Integer, 0, 0, false},
                         {GBK("小数"), FieldType::Decimal, 0, 0, false},
                         {GBK("逻辑"), FieldType::Logical, 0, 0, false},
                         {GBK("时间"), FieldType::DateTime, 0, 0, false}}};
    const std::vector<RecordValue> typedValues[] = {
        {int32_t{0}, int32_t{-7}, int32_t{2147483647}, int32_t{-2147483647 - 1}},
        {0.0f, 1.1f, -3.25e-7f, 3.4e38f},
        {false, true},
        {DateTime{}, DateTime{2018, 3, 13}, DateTime{1999, 12, 31, 23, 59, 58}}};
    const size_t firstTyped = 7;
    const std::vector<std::string> values = {
        ",",       "\"",     "'",   "\\",    GBK("淺"),   GBK("東"), "😀",
        "a\"b'c",  "\"'",    "'x'", "\"q\"", "C:\\dir\\", "a,b\\",   GBK("淺\"東'"),
        "\\\"",    "\\'",    "",    " sp ",  "a\nb",      "x\r\ny",  "\n",
        "end\r\n", "\"\n\"", "\r",  "'\n",
    };
    const std::string emoji = utf8ToGbk("😀");
    // For example valueOf(0, 3) takes values[3], a single backslash, and doubles it into title and
    // address, because 链接 holds both.
    auto valueOf = [&](size_t record, size_t field) {
        std::string v = values[(record + field) % values.size()];
        // The emoji is stored as whatever utf8ToGbk makes of it, and the import must give that
        // same text back.
        if (v == "😀") v = emoji;
        if (field == 3 || field == 5) return v + "||" + v;  // title || address
        if (field == 4) return v + "||" + v + "||" + v;     // user || password || server
        return v;
    };
    addList(form);
    {
        // All records go in through one transaction that is committed once.
        Transaction batch(*store.table());
        for (size_t r = 0; r < values.size(); ++r) {
            Record record;
            for (size_t c = 0; c < firstTyped; ++c) record.push_back(valueOf(r, c));
            for (size_t c = firstTyped; c < form.fields.size(); ++c) {
                const auto& choices = typedValues[c - firstTyped];
                record.push_back(choices[r % choices.size()]);
            }
            ASSERT_TRUE(store.table()->insert(record));
        }
        ASSERT_TRUE(batch.commit());
    }
    // Selecting away and back to node 0 shows the inserted records in the grid, which is what the
    // exporter writes.
    tree.select(-1);
    tree.select(0);
    const auto original = storedRecords();
    // Each filter exports to its own file, which is imported into a fresh list S0 or S1 with the
    // same fields; the stored records must equal the originals exactly.
    for (int filter : {0, 1}) {  // GBK, UTF-8
        tree.select(-1);
        tree.select(0);
        const std::string file = dir.file("r" + std::to_string(filter) + ".csv");
        dialogs.expectSaveFile(file, filter);
        dialogs.expectMessage(std::nullopt, MessageIcon::Information);
        exporter.exportList();
        // scripts/libreoffice-csv-check.sh opens this export in a spreadsheet.
        if (const char* keep = std::getenv("LISTARO_EXPORT_SAMPLE"); keep && filter == 0)
            std::filesystem::copy_file(file, keep,
                                       std::filesystem::copy_options::overwrite_existing);

        FormSpec copy = form;
        copy.name = "S" + std::to_string(filter);
        addList(copy);
        dialogs.expectMessage(GBK("已导入 ") + std::to_string(original.size()) + GBK(" 条记录。"),
                              MessageIcon::Information);
        importer_.importFiles({file});
        EXPECT_EQ(storedRecords(), original) << filter;
    }
}

}  // namespace
