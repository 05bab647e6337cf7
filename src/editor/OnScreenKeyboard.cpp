/*
 * Builds a small tool window of letter keys plus backspace and clear keys, laid out in twips, and
 * sends each key press into whichever search box of the main window last had the focus. The
 * constructor collects the drug search box and every heading box as possible targets and listens
 * to the application's focus changes. focusChanged points m_target at the latest of those boxes to
 * gain the focus and ignores every other widget, so a click on a key leaves the target as it was.
 * typeLetter, backspace and clear act only on that target and do nothing while it is null.
 */
#include "OnScreenKeyboard.h"

#include "MainWindow.h"
#include "Twips.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace qelvaro {
namespace {

// Sizes are in twips; twipsRect and twipsToPixels turn them into pixels.
constexpr int kKeySize = 300;
constexpr int kMargin = 120;
constexpr int kKeysPerRow = 10;
constexpr int kEditKeyWidth = 600;
// Where the keyboard opens, from the main window's top-left corner.
constexpr int kOffsetLeft = 11000;
constexpr int kOffsetTop = 1000;

QPushButton* makeKey(QWidget* parent, const QString& caption, const QString& objectName, const QRect& geometry)
{
    auto* key = new QPushButton(caption, parent);
    key->setObjectName(objectName);
    key->setGeometry(geometry);
    return key;
}

}  // namespace

OnScreenKeyboard::OnScreenKeyboard(MainWindow& window)
    : QWidget(&window, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_window(window)
{
    setObjectName(QStringLiteral("onScreenKeyboard"));
    setWindowTitle(QStringLiteral("软键盘"));
    QFont keyFont(QStringLiteral("宋体"));
    keyFont.setPointSizeF(9);
    setFont(keyFont);

    // Letter i sits at column i % 10 and row i / 10, so A..J fill row 0, K..T row 1 and U..Z
    // columns 0..5 of row 2; Z (i = 25) lands at x = 120 + 5 × 300 = 1620, y = 120 + 2 × 300 =
    // 720.
    for (int i = 0; i < 26; ++i) {
        const QString letter(QChar(u'A' + i));
        const QRect geometry = twipsRect(kMargin + (i % kKeysPerRow) * kKeySize, kMargin + (i / kKeysPerRow) * kKeySize,
                                         kKeySize, kKeySize);
        QPushButton* key = makeKey(this, letter, QStringLiteral("keyboardKey") + letter, geometry);
        connect(key, &QPushButton::clicked, this, [this, letter] { typeLetter(letter); });
    }
    // The two edit keys share the third row just after Z: 退格 spans 1920..2520 and 清空 spans
    // 2520..3120, which leaves the 120 margin before the right edge at 3240.
    const int editRow = kMargin + 2 * kKeySize;
    connect(makeKey(this, QStringLiteral("退格"), QStringLiteral("keyboardBackspace"),
                    twipsRect(1920, editRow, kEditKeyWidth, kKeySize)),
            &QPushButton::clicked, this, &OnScreenKeyboard::backspace);
    connect(makeKey(this, QStringLiteral("清空"), QStringLiteral("keyboardClear"),
                    twipsRect(2520, editRow, kEditKeyWidth, kKeySize)),
            &QPushButton::clicked, this, &OnScreenKeyboard::clear);
    // 2 × 120 + 10 × 300 = 3240 twips wide and 2 × 120 + 3 × 300 = 1140 twips tall: ten columns
    // and three rows inside the margins.
    setFixedSize(twipsToPixels(2 * kMargin + kKeysPerRow * kKeySize), twipsToPixels(2 * kMargin + 3 * kKeySize));

    // The list is built once. QPointer makes a box that has been destroyed read as null, and such
    // a box is skipped.
    m_searchBoxes << window.drugSearchBox();
    for (const HeadingField field : enumValues<HeadingField>())
        m_searchBoxes << window.headingBox(field);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

// The focus still moves while the main window is torn down, after this object's members are gone
// and before QObject would drop the connection.
OnScreenKeyboard::~OnScreenKeyboard() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

void OnScreenKeyboard::focusChanged(QWidget* now)
{
    for (const QPointer<QLineEdit>& box : m_searchBoxes) {
        if (box && box == now) {
            m_target = box;
            return;
        }
    }
}

void OnScreenKeyboard::open()
{
    // Only a hidden keyboard is placed, so one the user has moved stays where they left it.
    if (!isVisible())
        placeOnScreen(this, m_window.pos() + twipsPoint(kOffsetLeft, kOffsetTop), &m_window);
    show();
    raise();
}

void OnScreenKeyboard::typeLetter(const QString& letter)
{
    QLineEdit* box = m_target;
    if (!box)
        return;
    // insert replaces any selected text, the same as a typed key.
    box->insert(letter);  // in place of the selection, as a typed letter
    box->setCursorPosition(int(box->text().size()));
    // Gives the focus back to the box so real typing can go on; that focus change comes back
    // through focusChanged and keeps the same target.
    box->window()->activateWindow();
    box->setFocus();
}

void OnScreenKeyboard::backspace()
{
    QLineEdit* box = m_target;
    if (!box || box->text().isEmpty())
        return;
    // The last character, whatever the caret; a character outside the BMP goes whole.
    const QString text = box->text();
    // Without the pair check, a character outside the BMP would lose only its low surrogate and
    // leave a lone high surrogate behind.
    qsizetype cut = 1;
    if (text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate())
        cut = 2;
    box->setText(text.chopped(cut));
}

void OnScreenKeyboard::clear()
{
    // With no target, clearing does nothing.
    if (m_target)
        m_target->setText(QString());
}

}  // namespace qelvaro
