/*
 * Counts import problems and turns a finished import into the text of its closing message.
 * ImportProblem keeps a total and the first few distinct line numbers; merge folds one tally into
 * another. text() puts the total of records first, then one block per file that had problems, then
 * how the import ended, then the paths that were refused or could not be opened.
 */
#include "transfer/ImportSummary.h"

#include "platform/TextCodec.h"

// Adds times to the count, but keeps a line only when the list is not full and the line differs
// from the last one kept. For example, add(7) twice gives count 2 and lines {7}.
void ImportProblem::add(int line, int64_t times) {
    if (times <= 0) return;
    count += times;
    if (lines.size() < kLinesShown && (lines.empty() || lines.back() != line))
        lines.push_back(line);
}

// The other tally's lines go through the same rule as add, so the list never grows past
// kLinesShown.
void ImportProblem::merge(const ImportProblem& other) {
    count += other.count;
    for (int line : other.lines)
        if (lines.size() < kLinesShown && (lines.empty() || lines.back() != line))
            lines.push_back(line);
}

namespace {

// byPosition counts as a problem on its own, even when every count is zero.
bool anyProblem(const FileImportSummary& file) {
    return file.byPosition || file.extraValues.count || file.cutValues.count ||
           file.unreadableValues.count || file.unclosedQuotes.count || file.replacedBytes.count;
}

// "  what：3 unit（第 5、9、12 行）", with an ellipsis when there were more lines than shown.
void appendProblem(std::string& text, const ImportProblem& problem, const std::string& what,
                   const std::string& unit) {
    if (problem.count == 0) return;
    text += "\n  " + what + GBK("：") + std::to_string(problem.count) + unit + GBK("（第 ");
    for (size_t i = 0; i < problem.lines.size(); ++i)
        text += (i ? GBK("、") : std::string()) + std::to_string(problem.lines[i]);
    text += GBK(" 行");
    // 等 is added only when lines were left out. A count of 8 with 5 lines kept gets it; a count of
    // 3 from one line repeated keeps lines {n}, and the list is not full, so it gets none.
    if (problem.count > static_cast<int64_t>(problem.lines.size()) &&
        problem.lines.size() == ImportProblem::kLinesShown)
        text += GBK("等");
    text += GBK("）");
}

void appendPaths(std::string& text, const std::string& heading,
                 const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    text += "\n" + heading;
    for (const std::string& path : paths) text += "\n  " + path;
}

}  // namespace

// True for any end other than Done, any file that was refused or could not be opened, and any file
// with a problem.
bool ImportSummary::warns() const {
    if (end != End::Done || !notRegular.empty() || !unreadable.empty()) return true;
    for (const FileImportSummary& file : files)
        if (anyProblem(file)) return true;
    return false;
}

std::string ImportSummary::text() const {
    int64_t records = 0;
    for (const FileImportSummary& file : files) records += file.records;
    std::string text = GBK("已导入 ") + std::to_string(records) + GBK(" 条记录。");
    for (const FileImportSummary& file : files) {
        if (!anyProblem(file)) continue;
        text += "\n" + file.path + GBK("（") + std::to_string(file.records) + GBK(" 条记录）：");
        if (file.byPosition) text += "\n  " + GBK("标题行不是本列表的字段名，值按位置导入");
        appendProblem(text, file.extraValues, GBK("值多于字段、多出的值没有导入的行"), GBK(" 行"));
        appendProblem(text, file.cutValues, GBK("超出字段长度、截短了的值"), GBK(" 个"));
        appendProblem(text, file.unreadableValues, GBK("不合字段类型、留空了的值"), GBK(" 个"));
        appendProblem(text, file.unclosedQuotes, GBK("引号没有闭合、按单行读入的行"), GBK(" 行"));
        appendProblem(text, file.replacedBytes, GBK("无法按文件编码读出、已替换的字节"),
                      GBK(" 个"));
    }
    // Tells how far the last file got; only the Stopped message uses it.
    std::string where;
    if (!files.empty() && files.back().linesRead == 0)
        where = files.back().path + GBK(" 还没有读到一行");
    else if (!files.empty())
        where = files.back().path + GBK(" 读到第 ") + std::to_string(files.back().linesRead) +
                GBK(" 行");
    switch (end) {
        case End::Done:
            break;
        case End::Stopped:
            text += "\n" + GBK("导入已停止：") + where + GBK("，已导入的记录都已保存");
            if (filesLeft > 0)
                text += GBK("；其后的 ") + std::to_string(filesLeft) + GBK(" 个文件没有导入");
            text += GBK("。");
            break;
        case End::Superseded:
            text += "\n" + GBK("显示的列表已改变，导入已停止；已导入的记录都已保存。");
            break;
        case End::Failed:
            text += "\n" + GBK("导入失败，已导入的记录都已保存：") + failure;
            break;
    }
    // Refused and unopened paths come after the end message, one per line under their heading.
    appendPaths(text, GBK("以下不是普通文件（管道、设备、套接字或文件夹），没有导入："),
                notRegular);
    appendPaths(text, GBK("以下文件无法打开，没有导入："), unreadable);
    return text;
}
