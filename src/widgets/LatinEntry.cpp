#include "LatinEntry.h"

#include <QWidget>

namespace qelvaro {

void takeLatinLetters(QWidget* box)
{
    // A pinyin method holds the letters in its preedit and commits a Chinese word, which matches
    // no initials. fcitx5 hands the keys straight through only to a box that asks for hidden text.
    // The Latin hint alone does not move it, nor does turning input methods off for the widget: Qt
    // still reports a line edit as taking them. The box still shows what is typed, as its echo
    // mode decides, not the hint. Sensitive data keeps the method from learning codes and passwords.
    box->setInputMethodHints(box->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData
                             | Qt::ImhNoPredictiveText | Qt::ImhLatinOnly);
}

}  // namespace qelvaro
