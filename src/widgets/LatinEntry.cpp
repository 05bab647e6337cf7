#include "LatinEntry.h"

#include <QWidget>

namespace qelvaro {

void takeLatinLetters(QWidget* box)
{
    // A pinyin method holds the letters in its preedit and commits a Chinese word, which matches
    // no initials. fcitx5 hands the keys straight through only to a box that asks for hidden text;
    // it ignores a widget that turns input methods off, and the Latin hint alone. The box still
    // shows what is typed: its echo mode decides that, not the hint. Sensitive data keeps the
    // method from learning codes and passwords.
    box->setInputMethodHints(box->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData
                             | Qt::ImhNoPredictiveText | Qt::ImhLatinOnly);
}

}  // namespace qelvaro
