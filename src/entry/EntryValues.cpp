/*
 * Converts between the boxes' texts and a field's stored value. enteredValue joins and converts
 * the parts for writing, and boxTexts splits a stored value's text back into one text per box.
 * Both rely on partCount for how many boxes each type has.
 */
#include "entry/EntryValues.h"

#include "fields/FieldModel.h"
#include "fields/FieldText.h"
#include "platform/GbkText.h"

std::string hostPart(std::string_view address) {
    const size_t slashes = findText(address, "//");
    const size_t from = slashes == std::string_view::npos ? 0 : slashes + 2;
    const size_t end = findText(address, "/", from);
    return std::string(address.substr(from, end == std::string_view::npos ? end : end - from));
}

int partCount(int32_t type) {
    switch (type) {
        case FieldType::Ping:
            return 0;
        case FieldType::Link:
        case FieldType::QqLink:
            return 2;
        case FieldType::FtpLink:
            return 3;
        default:
            return 1;
    }
}

RecordValue enteredValue(int32_t type, const std::vector<std::string>& parts) {
    auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    switch (type) {
        case FieldType::Integer:
            return integerValue(part(0));
        case FieldType::Decimal:
            // A decimal is narrowed to float before it is stored.
            return static_cast<float>(numberValue(part(0)));
        case FieldType::Logical:
            return isTrueText(part(0));
        case FieldType::DateTime: {
            DateTime value;
            parseDateTime(part(0), value);
            return value;
        }
        case FieldType::Link:
        case FieldType::QqLink: {
            std::string title = part(0);
            if (title.empty()) title = type == FieldType::QqLink ? part(1) : hostPart(part(1));
            return title + "||" + part(1);
        }
        case FieldType::FtpLink:
            return part(0) + "||" + part(1) + "||" + part(2);
        default:
            return part(0);
    }
}

std::vector<std::string> boxTexts(int32_t type, std::string_view valueText) {
    const int n = partCount(type);
    if (n > 1) return splitValue(valueText, n);
    // A PING type has 0 parts and gives no texts.
    return std::vector<std::string>(n, std::string(valueText));
}
