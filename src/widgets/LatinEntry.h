#pragma once

class QWidget;

namespace qelvaro {

// For a box that holds only pinyin initials or a code: typed letters go into it as they are,
// whatever input method is on. Boxes for Chinese text keep the method.
void takeLatinLetters(QWidget* box);

}  // namespace qelvaro
