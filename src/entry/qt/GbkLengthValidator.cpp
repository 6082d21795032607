/*
 * Caps a line edit at maxBytes_ GBK bytes; shown_ follows textChanged, so an over-long input is
 * rebuilt by limitedEdit from the text before the edit.
 */
#include "entry/qt/GbkLengthValidator.h"

#include "entry/EntryChecks.h"
#include "platform/qt/QtText.h"

GbkLengthValidator::GbkLengthValidator(size_t maxBytes, QLineEdit* box)
    : QValidator(box), maxBytes_(maxBytes), shown_(box->text()) {
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
}

QValidator::State GbkLengthValidator::validate(QString& input, int& pos) const {
    const std::string typed = toGbk(input);
    if (typed.size() <= maxBytes_) return Acceptable;
    size_t cursor = 0;
    const std::string kept = limitedEdit(toGbk(shown_), typed, maxBytes_, cursor);
    input = toQString(kept);
    // The byte cursor becomes pos by converting the kept prefix back to QString units.
    pos = static_cast<int>(toQString(std::string_view(kept).substr(0, cursor)).size());
    return Acceptable;
}
