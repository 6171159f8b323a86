/*
 * Splits one comma-separated work-file line into fields, skipping leading blanks and tabs and
 * dropping the quotes around a quoted field.
 */
#include "engine/fields.h"

namespace kestrel {

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t stop;
        // A quoted field runs to the next quote, or to the line end when none closes it, so commas
        // inside quotes stay in the field. Text between the closing quote and the next comma is
        // dropped.
        if (i < line.size() && line[i] == '"') {
            const auto close = line.find('"', i + 1);
            const auto end = close == std::string::npos ? line.size() : close;
            fields.push_back(line.substr(i + 1, end - i - 1));
            stop = line.find(',', end);
        } else {
            stop = line.find(',', i);
            fields.push_back(line.substr(i, stop == std::string::npos ? std::string::npos : stop - i));
        }
        // An empty line gives one empty field, and "a,b," gives three fields, the last one empty.
        if (stop == std::string::npos) break;
        i = stop + 1;
    }
    return fields;
}

}  // namespace kestrel
