/*
 * Turns a record value of any of its kinds into the text shown for it, by visiting it with
 * TextForm, which writes into a caller's buffer that can be reused. The returning overload wraps
 * this with a fresh string.
 */
#include "lists/RecordValueText.h"

#include "fields/FieldText.h"

namespace {

struct TextForm {
    std::string& out;
    void operator()(const std::string& text) { out.assign(text); }
    void operator()(int32_t number) { out = integerText(number); }
    void operator()(float number) { out = decimalText(number); }
    void operator()(bool logical) { out.assign(logicalText(logical)); }
    void operator()(const DateTime& dateTime) {
        // A default-constructed DateTime shows as empty text.
        if (dateTime == DateTime{})
            out.clear();
        else
            out = dateTimeText(dateTime);
    }
};

}  // namespace

void recordValueText(const RecordValue& value, std::string& out) {
    std::visit(TextForm{out}, value);
}

std::string recordValueText(const RecordValue& value) {
    std::string out;
    recordValueText(value, out);
    return out;
}
