#include "WindowHelpers.h"

#include "Fonts.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScrollBar>
#include <QTabBar>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextLayout>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace qelvaro {

MultiLineBox::MultiLineBox(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

BodyTextEdit::BodyTextEdit(QWidget* parent) : MultiLineBox(parent)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // The scroll bars' own menus (scroll here, top, bottom...) are the toolkit's, not the program's.
    verticalScrollBar()->setContextMenuPolicy(Qt::PreventContextMenu);
    horizontalScrollBar()->setContextMenuPolicy(Qt::PreventContextMenu);
}

void BodyTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const QPoint pos = event->reason() == QContextMenuEvent::Mouse
                           ? event->globalPos()
                           : viewport()->mapToGlobal(cursorRect().bottomLeft());
    emit contextMenuRequested(pos);
}

TypingLimit::TypingLimit(int limit, QLineEdit* box) : QValidator(box), m_limit(limit), m_length(box->text().size())
{
    pasteAsOneLine(box);
    // The box holds the edited text already while it validates, so the length it had before is
    // kept here.
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_length = text.size(); });
}

QValidator::State TypingLimit::validate(QString& input, int&) const
{
    return input.size() <= m_limit || input.size() <= m_length ? Acceptable : Invalid;
}

QString oneLinePaste(const QString& text, qsizetype room)
{
    static const QString lineBreaks = QStringLiteral("\r\n\x2028\x2029");
    qsizetype end = 0;
    while (end < text.size() && !lineBreaks.contains(text.at(end)))
        ++end;
    QString line = text.left(end);
    line.replace(u'\t', u' ');
    if (room < line.size()) {
        room = qMax<qsizetype>(room, 0);
        if (room > 0 && line.at(room - 1).isHighSurrogate())
            --room;
        line.truncate(room);
    }
    return line;
}

namespace {

// The menu's 粘贴: named so by newer toolkits, known by its (translated) text before.
QAction* boxMenuPasteAction(const QMenu* menu)
{
    const QString text = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->text().startsWith(text))
            return action;
    }
    return nullptr;
}

// Catches the box's ways of pasting before the box does them itself.
class OneLinePaste : public QObject {
public:
    explicit OneLinePaste(QLineEdit* box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared with the pointer kept at the start, and the box asked only about the events
        // handled here: a box being destroyed still sends some (FocusOut), when it is no longer
        // a QLineEdit.
        if (watched != m_box || !handles(event->type()) || m_box->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
                paste(QClipboard::Clipboard);
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton
                && QGuiApplication::clipboard()->supportsSelection()) {
                m_box->deselect();
                paste(QClipboard::Selection);
                return true;
            }
            return false;
        case QEvent::ContextMenu:
            return showMenu(static_cast<QContextMenuEvent*>(event));
        default:
            return false;
        }
    }

private:
    static bool handles(QEvent::Type type)
    {
        return type == QEvent::KeyPress || type == QEvent::MouseButtonRelease || type == QEvent::ContextMenu;
    }

    void paste(QClipboard::Mode mode)
    {
        const QString text = QGuiApplication::clipboard()->text(mode);
        if (text.isEmpty())
            return;
        const auto* typingLimit = qobject_cast<const TypingLimit*>(m_box->validator());
        const qsizetype limit = typingLimit ? typingLimit->limit() : m_box->maxLength();
        const qsizetype kept = m_box->text().size() - m_box->selectedText().size();
        m_box->insert(oneLinePaste(text, limit - kept));
    }

    // The box's own menu, with its 粘贴 going through paste() too.
    bool showMenu(QContextMenuEvent* event)
    {
        if (m_box->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        QMenu* menu = m_box->createStandardContextMenu();
        QAction* pasteAction = boxMenuPasteAction(menu);
        if (!pasteAction) {
            delete menu;
            return false;
        }
        disconnect(pasteAction, &QAction::triggered, m_box, nullptr);
        connect(pasteAction, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
        return true;
    }

    QLineEdit* m_box;
};

}  // namespace

void pasteAsOneLine(QLineEdit* box)
{
    static const QString name = QStringLiteral("oneLinePaste");
    if (box->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new OneLinePaste(box);
    filter->setObjectName(name);
    box->installEventFilter(filter);
}

namespace {

// Visits each displayed line; stops when visit returns true.
template <typename Visit>
void forEachDisplayedLine(const QPlainTextEdit* box, Visit visit)
{
    QTextDocument* doc = box->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);  // lays the block out if it is not yet
        const QTextLayout* tl = block.layout();
        const int lines = tl ? tl->lineCount() : 0;
        if (lines == 0) {
            if (visit(block.text()))
                return;
            continue;
        }
        for (int i = 0; i < lines; ++i) {
            const QTextLine l = tl->lineAt(i);
            if (visit(block.text().mid(l.textStart(), l.textLength())))
                return;
        }
    }
}

}  // namespace

QString textBoxLine(const QPlainTextEdit* box, int line)
{
    QString result;
    int index = 0;
    if (line < 0)
        return result;
    forEachDisplayedLine(box, [&](const QString& text) {
        if (index++ == line) {
            result = text;
            return true;
        }
        return false;
    });
    return result;
}

int textBoxLineCount(const QPlainTextEdit* box)
{
    int count = 0;
    forEachDisplayedLine(box, [&](const QString&) {
        ++count;
        return false;
    });
    return count;
}

QString makeDirs(const QString& path, bool* ok)
{
    // Only "/" separates: a backslash is an ordinary character of a folder name here.
    QString normal = path;
    while (normal.contains(QStringLiteral("//")))
        normal.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (!normal.endsWith(u'/'))
        normal += u'/';
    const bool made = QDir().mkpath(normal);
    if (ok)
        *ok = made;
    return normal;
}

QLabel* productNameLabel(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("Qelvaro"), parent);
    label->setObjectName(QStringLiteral("productName"));
    QFont font(QStringLiteral("楷体_GB2312"), 18);
    font.setBold(true);
    label->setFont(font);
    return label;
}

namespace {

// Controls whose value (or page) the wheel would turn: a doctor scrolling a long window passes
// over them with the pointer. Scroll bars are what the wheel is for and keep it.
bool wheelTurnsValue(const QObject* object)
{
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object)
           || qobject_cast<const QTabBar*>(object)
           || (qobject_cast<const QAbstractSlider*>(object) && !qobject_cast<const QScrollBar*>(object));
}

// The wheel turns a value only in the control that has the focus. Over any other such control it
// goes on to what lies beneath, as if the control were not there: the window's scroller, when
// there is one, scrolls. The wheel gives such controls no focus, so it cannot take one over either.
class WheelScrollsPastValues : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && wheelTurnsValue(watched)) {
            auto* control = static_cast<QWidget*>(watched);
            if (control->focusPolicy() == Qt::WheelFocus)
                control->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || !wheelTurnsValue(watched) || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Left unaccepted, the wheel is handed on to the parent widgets, up to a scroll area.
        event->ignore();
        return true;
    }
};

// How far the lowest Latin glyph of a face (the underscore, in the Ming face at 9 pt) reaches
// below the line the face declares, in pixels. A label is exactly one line high, and what lies
// below it is cut: "mnt_ro" would read "mnt ro".
int overhangBelowLine(const QFont& font)
{
    static QHash<QString, int> known;
    const QString key = font.key();
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    const QFontMetrics metrics(font);
    int lowest = 0;
    for (char16_t c = u'!'; c <= u'~'; ++c)
        lowest = std::max(lowest, metrics.boundingRect(QChar(c)).bottom() + 1);
    const int overhang = std::max(0, lowest - metrics.descent());
    known.insert(key, overhang);
    return overhang;
}

// Whether a label draws its text through a text document (rich text, or text the mouse can
// select, as in a message box): that is clipped to exactly the document's height.
bool drawnThroughDocument(const QLabel* label)
{
    const bool rich = label->textFormat() == Qt::RichText || label->textFormat() == Qt::MarkdownText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich || (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
           || label->focusPolicy() != Qt::NoFocus;
}

// Gives every label room below its last line for what its face draws there: a plain label draws
// into its margin; one drawn through a document is made taller than its text, once its text is set
// (a message box's is before it shows).
class LabelRoomBelow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::FontChange)
            return false;
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label)
            return false;
        // A message is drawn as plain text, not through a document for the mouse to select it
        // in: a document is clipped to exactly its lines, wrapped ones too, whatever room the
        // label has.
        if (event->type() == QEvent::Polish && qobject_cast<QMessageBox*>(label->parentWidget())
            && !Qt::mightBeRichText(label->text()))
            label->setTextInteractionFlags(Qt::NoTextInteraction);
        static const char* const added = "qelvaroRoomBelow";
        const int before = label->property(added).toInt();
        const int room = overhangBelowLine(label->font());
        const bool document = drawnThroughDocument(label);
        const int margin = document ? 0 : room;
        if (margin != before) {
            QMargins margins = label->contentsMargins();
            margins.setBottom(std::max(0, margins.bottom() - before) + margin);
            label->setContentsMargins(margins);
            label->setProperty(added, margin);
        }
        if (document && room > 0 && !label->wordWrap())
            label->setMinimumHeight(std::max(label->minimumHeight(), label->sizeHint().height() + room));
        return false;
    }
};

template <typename Filter>
void installOnce(const char* name)
{
    const QString filterName = QString::fromLatin1(name);
    if (qApp->findChild<QObject*>(filterName, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new Filter(qApp);
    filter->setObjectName(filterName);
    qApp->installEventFilter(filter);
}

}  // namespace

void installChineseForms()
{
    installOnce<WheelScrollsPastValues>("wheelScrollsPastValues");
    installOnce<LabelRoomBelow>("labelRoomBelow");
    installChineseTranslations();
    // Only what the toolkit formats for the windows follows this; the program writes its own
    // dates and numbers with fixed formats.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installFontSubstitutions();
    // The desktop's default face for Chinese may be a brush face, and its Latin letters and digits
    // may come from another face: the Ming face serves every character of a line.
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
}

namespace {

// Texts of the toolkit that its Chinese translation lacks: the kinds the file dialog's list gives
// entries that are not files of a known type ("Folder").
class ToolkitTextsBeyondItsTranslation : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const std::pair<const char*, const char16_t*> texts[] = {
            {"Drive", u"驱动器"}, {"File", u"文件"}, {"Folder", u"文件夹"}, {"Shortcut", u"快捷方式"}, {"Unknown", u"未知"}};
        for (const auto& [english, chinese] : texts) {
            if (qstrcmp(sourceText, english) == 0)
                return QString::fromUtf16(chinese);
        }
        return {};
    }
};

}  // namespace

void installChineseTranslations()
{
    static const QString ownName = QStringLiteral("toolkitTextsBeyondItsTranslation");
    if (!QCoreApplication::instance()->findChild<QTranslator*>(ownName, Qt::FindDirectChildrenOnly)) {
        auto* own = new ToolkitTextsBeyondItsTranslation(QCoreApplication::instance());
        own->setObjectName(ownName);
        QCoreApplication::installTranslator(own);
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace qelvaro
