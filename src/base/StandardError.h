#pragma once

#include <QString>

namespace qelvaro {

// Writes "qelvaro: " and the text to standard error as one line (its line breaks become blanks),
// for what the program must leave word of where nobody sees a box: the system's journal keeps it.
// Any thread may call it.
void writeErrorLine(const QString& text);

}  // namespace qelvaro
