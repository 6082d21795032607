/*
 * Picks, by the linked field's type, which part of its stored value a Ping field probes; a QqLink
 * gives none.
 */
#include "checks/LinkedAddress.h"

#include "fields/FieldModel.h"
#include "fields/FieldText.h"

std::optional<std::string> linkedAddress(int32_t type, std::string_view stored) {
    switch (type) {
        case FieldType::Link:
            // The second part of the split value; an FtpLink's server is its third.
            return splitValue(stored, 2)[1];
        case FieldType::FtpLink:
            return splitValue(stored, 3)[2];
        case FieldType::QqLink:
            return std::nullopt;
        default:
            return std::string(stored);
    }
}
