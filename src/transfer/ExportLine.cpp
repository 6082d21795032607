#include "transfer/ExportLine.h"

void appendExportValue(std::string& line, std::string_view value, ValueQuoting quoting) {
    if (quoting == ValueQuoting::Bare) {
        line += value;
        return;
    }
    line += '"';
    // A GBK character's second byte is never 0x22, so every such byte is a double quote.
    for (size_t quote; (quote = value.find('"')) != std::string_view::npos;) {
        line.append(value.substr(0, quote + 1)).push_back('"');
        value.remove_prefix(quote + 1);
    }
    line += value;
    line += '"';
}

ValueQuoting exportQuoting(std::string_view path) {
    if (path.size() < 4) return ValueQuoting::Bare;
    std::string end(path.substr(path.size() - 4));
    for (char& c : end)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return end == ".csv" ? ValueQuoting::Quoted : ValueQuoting::Bare;
}
