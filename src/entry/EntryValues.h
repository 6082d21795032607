#pragma once
// How the entry panel's boxes become a field's stored value and back. A Link or QqLink is
// "title||address" (or "title||number"), an FtpLink "user||password||server"; a link typed
// without a title takes the address's host name (a QQ link its number) as title.
#include <string>
#include <string_view>
#include <vector>

#include "platform/RecordColumns.h"

// The host name of a web address: what stands between "//" (or the start) and the next "/".
std::string hostPart(std::string_view address);

// The value to write into a column of the field's type from the texts of its boxes (parts 1, 2,
// 3 as the type has them). Numbers and date-times that do not read become 0 and the empty date.
RecordValue enteredValue(int32_t type, const std::vector<std::string>& parts);

// The texts of the field's boxes for a stored value in its text form.
std::vector<std::string> boxTexts(int32_t type, std::string_view valueText);

// How many boxes a field of the type has (a Logical field: one check box; PING: none).
int partCount(int32_t type);
