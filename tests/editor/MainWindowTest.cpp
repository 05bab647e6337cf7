/*
 * Drives the main window through Qt Test. Each slot builds its own Editor fixture, and shows it
 * when focus, events or geometry after mapping matter. It then checks one area: the layout in
 * twips converted to pixels, typing limits, tab order, shortcuts, menus, enabled commands, toolbar
 * copy and paste against the system clipboard, popups, and the help page written into the temp
 * folder. Data-driven cases pair a _data slot that adds columns and rows with a body that QFETCHes
 * them by the same names and types. Tests share no state except the process environment, which
 * TempFolderForTheTest changes only while it lives.
 */
#include "ClickLabel.h"
#include "DrawingSurface.h"
#include "Fonts.h"
#include "MainWindowFixture.h"
#include "ToolbarButton.h"
#include "Twips.h"
#include "WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qelvaro;
using namespace qelvaro::test;

namespace {

// A program folder with its databases and a main window over them.
struct Editor : MainWindowFixture {
    // When the databases opened and clinicName is not null, the settings row's name is overwritten
    // before buildWindow, so the window reads that name as it is built. A null QString leaves the
    // stored name alone, but an empty non-null one is still written.
    explicit Editor(const QString& clinicName = QString())
    {
        if (opened && !clinicName.isNull())
            store.settings()->prepare(R"(UPDATE "设置" SET "名称" = ?)").bind(1, clinicName).run();
        buildWindow();
    }
};

// Points Qt's temp folder somewhere else while it lives.
struct TempFolderForTheTest {
    // Keeps both the old value and whether TMPDIR was set at all, since an unset variable and an
    // empty one differ; the destructor uses m_wasSet to choose between restoring and unsetting.
    explicit TempFolderForTheTest(const QString& path) : m_saved(qgetenv("TMPDIR")), m_wasSet(qEnvironmentVariableIsSet("TMPDIR"))
    {
        // QFile::encodeName turns the path into the local 8-bit file-name encoding that an
        // environment variable holds.
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TempFolderForTheTest()
    {
        if (m_wasSet)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
    }
    // Copying is deleted so that exactly one object restores the saved value; a copy's destructor
    // would restore it a second time.
    TempFolderForTheTest(const TempFolderForTheTest&) = delete;
    TempFolderForTheTest& operator=(const TempFolderForTheTest&) = delete;

private:
    QByteArray m_saved;
    bool m_wasSet;
};

// Local coordinates, as the QTest mouse functions take positions relative to the widget they are
// given.
QPoint centreOf(const QWidget* w) { return w->rect().center(); }

// Opens the three popups directly, so a test can check which clicks close them again.
void showAllPopups(MainWindow& window)
{
    window.diagnosisPopup()->show();
    window.addressPopup()->show();
    window.patientPopup()->show();
}

// Adds the visibility flags as ints, giving 0 to 3 shown popups.
int popupsShown(const MainWindow& window)
{
    return int(window.diagnosisPopup()->isVisible()) + int(window.addressPopup()->isVisible())
           + int(window.patientPopup()->isVisible());
}

}  // namespace

// Each private slot is one test case; a slot ending in _data supplies the rows for the case of the
// same name.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first case, so every window built below measures its text with the same
    // substituted fonts.
    void initTestCase() { installFontSubstitutions(); }

    void windowShell()
    {
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        MainWindow& w = *e.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Qelvaro V4.0"));
        // The central area is fixed at 15255 by 10215 twips, and equal minimum and maximum sizes
        // keep the window from being resized.
        QCOMPARE(w.centralWidget()->size(), QSize(twipsToPixels(15255), twipsToPixels(10215)));
        QCOMPARE(w.minimumSize(), w.maximumSize());

        const QRect screen = w.screen()->geometry();
        const QRect frame = w.frameGeometry();
        // The window frame's own size is known only once the window is mapped: allow for it.
        const int slack = frame.width() - w.width() + 1;
        // Horizontally centred on the screen: a 1920-pixel screen and a 1000-pixel frame put the
        // left edge at 460.
        QVERIFY(qAbs(frame.left() - (screen.width() - frame.width()) / 2) <= slack);
        // Vertically it centres in the screen height less 400 twips, so it sits half of 400 twips
        // above true centre.
        QVERIFY(qAbs(frame.top() - (screen.height() - twipsToPixels(400) - frame.height()) / 2) <= slack);
        QVERIFY(w.recordKeyLabel()->isHidden());
    }

    // Each row gives a heading field's index, caption, typing limit, box in twips (always 315
    // high), red text and whether the box is shown; only fields 7 and 16 are hidden and only 15 is
    // red.
    void headingFieldLayout_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("shown");
        // Rows are named by index and caption, such as "0 姓名：", so a failure names the field.
        const auto row = [](int i, const char* caption, int maxLength, int left, int top, int width, bool red, bool shown) {
            QTest::addRow("%d %s", i, caption) << i << QString::fromUtf8(caption) << maxLength
                                               << twipsRect(left, top, width, 315) << red << shown;
        };
        row(0, "姓名：", 5, 480, 1500, 1635, false, true);
        row(1, "性别：", 1, 2160, 1500, 975, false, true);
        row(2, "年龄：", 4, 3180, 1500, 1335, false, true);
        row(3, "费别：", 5, 4560, 1500, 1215, false, true);
        row(4, "医疗证(病历)号：", 20, 480, 1800, 4035, false, true);
        row(5, "科别：", 4, 4560, 1800, 1215, false, true);
        row(6, "住址(电话)：", 20, 480, 2100, 3435, false, true);
        row(7, "电话：", 20, 60, 540, 1755, false, false);
        row(8, "诊断：", 20, 480, 2400, 3435, false, true);
        row(9, "日期：", 20, 3960, 2100, 1815, false, true);
        row(10, "医生：", 5, 4140, 7800, 1635, false, true);
        row(11, "配药：", 5, 4140, 8100, 1635, false, true);
        row(12, "复核：", 5, 4140, 8400, 1635, false, true);
        row(13, "药费：", 10, 600, 7920, 1635, false, true);
        row(14, "其他：", 10, 600, 8220, 1635, false, true);
        row(15, "过敏史：", 20, 3960, 2400, 1815, true, true);
        row(16, "既往史：", 20, 120, 240, 3495, false, false);
    }
    // Checks one field's box, caption and input against its row. The input and underline positions
    // are derived from the caption's measured width rather than fixed numbers.
    void headingFieldLayout()
    {
        QFETCH(int, field);
        QFETCH(QString, caption);
        QFETCH(int, maxLength);
        QFETCH(QRect, box);
        QFETCH(bool, red);
        QFETCH(bool, shown);
        Editor e;
        QVERIFY(e.opened);
        const MainWindow& w = *e.window;
        const auto f = HeadingField(field);

        QCOMPARE(w.headingFieldBox(f)->geometry(), box);
        QCOMPARE(w.headingFieldBox(f)->isHidden(), !shown);
        QLabel* label = w.headingCaption(f);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->pos(), twipsPoint(60, 60));
        QVERIFY(label->font().bold());
        QCOMPARE(label->width(), label->sizeHint().width());

        // Everything else follows from the caption's width, in twips.
        const int captionWidth = pixelsToTwips(label->width());
        // For a 900-twip caption in field 0 (box 1635), the input starts at 975 and is 1635 − 900
        // − 135 = 600 wide. The underline then runs from 915 to 1635: it always ends at the box
        // width.
        const int inputLeft = captionWidth + 75;
        const int inputWidth = pixelsToTwips(box.width()) - captionWidth - 135;
        QLineEdit* input = w.headingBox(f);
        // One pixel of tolerance, since the caption width goes from pixels to twips and back
        // before the comparison.
        QVERIFY(qAbs(input->x() - twipsToPixels(inputLeft)) <= 1);
        QVERIFY(qAbs(input->width() - twipsToPixels(inputWidth)) <= 1);
        QCOMPARE(input->y(), twipsToPixels(30));
        const QLine underline = w.headingUnderline(f);
        QVERIFY(qAbs(underline.x1() - twipsToPixels(inputLeft - 60)) <= 1);
        QVERIFY(qAbs(underline.x2() - twipsToPixels(inputLeft + inputWidth + 60)) <= 1);
        QCOMPARE(underline.y1(), twipsToPixels(240));
        QCOMPARE(underline.y2(), twipsToPixels(240));

        // The limit is read back from the input's validator, which must be a TypingLimit.
        const auto* limit = qobject_cast<const TypingLimit*>(input->validator());
        QVERIFY(limit);
        QCOMPARE(limit->limit(), maxLength);
        QCOMPARE(input->palette().color(QPalette::Text), red ? QColor(255, 0, 0) : QColor(0, 0, 255));
        // The card number field alone uses 10.5-point text; every other field uses 9.75.
        QCOMPARE(input->font().pointSizeF(), f == HeadingField::CardNumber ? 10.5 : 9.75);
    }

    // The limit is the typist's: text the program puts into a field is kept whole, and a field
    // already over its limit may still be shortened.
    void typingLimitLeavesTheProgramsTextWhole()
    {
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        QLineEdit* doctor = e.window->headingBox(HeadingField::Doctor);
        // The doctor field allows 5 characters, yet setText keeps all 8.
        doctor->setText(QStringLiteral("欧阳建国主任医师"));
        QCOMPARE(doctor->text(), QStringLiteral("欧阳建国主任医师"));
        doctor->setFocus();
        doctor->end(false);
        // Backspace still shortens over-limit text, leaving 7 characters.
        QTest::keyClick(doctor, Qt::Key_Backspace);
        QCOMPARE(doctor->text(), QStringLiteral("欧阳建国主任医"));
        // Typing is refused while the 7 characters are above the limit of 5.
        QTest::keyClicks(doctor, QStringLiteral("x"));
        QCOMPARE(doctor->text(), QStringLiteral("欧阳建国主任医"));

        QLineEdit* sex = e.window->headingBox(HeadingField::Sex);
        sex->clear();
        sex->setFocus();
        // The sex field allows 1 character, so of "ab" only "a" is kept.
        QTest::keyClicks(sex, QStringLiteral("ab"));
        QCOMPARE(sex->text(), QStringLiteral("a"));
    }

    void headingFieldsComeFirstInTabOrder()
    {
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        MainWindow& w = *e.window;
        w.headingBox(HeadingField::Name)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.headingBox(HeadingField::Name));
        QStringList order;
        // Fourteen tabs from the name field. Object names are "headingField" plus the index, so
        // removing the prefix leaves the number.
        for (int i = 0; i < 14; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName().remove(QStringLiteral("headingField"));
        }
        // Hidden fields 7 and 16 never get focus, 9 comes before 8, and 15 comes before 10.
        QCOMPARE(order.join(u' '), QStringLiteral("1 2 3 4 5 6 9 8 15 10 11 12 13 14"));
    }

    void kindBoxClickCyclesKnownKinds_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        // Clicks cycle 普通, 中医, 儿科 and back, and the title is the kind plus 处方笺. A kind outside the
        // cycle stays, and the title then reads 普通处方笺.
        QTest::newRow("普通") << "普通" << "中医" << "中医处方笺";
        QTest::newRow("中医") << "中医" << "儿科" << "儿科处方笺";
        QTest::newRow("儿科") << "儿科" << "普通" << "普通处方笺";
        QTest::newRow("unknown kind stays") << "急诊" << "急诊" << "普通处方笺";
    }
    void kindBoxClickCyclesKnownKinds()
    {
        QFETCH(QString, before);
        QFETCH(QString, kind);
        QFETCH(QString, title);
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        MainWindow& w = *e.window;
        // Every new window starts on 普通, before setKind changes it.
        QCOMPARE(w.kindLabel()->text(), QStringLiteral("普通"));
        w.setKind(before);
        const int titleLeft = w.titleLabel()->x();
        QTest::mouseClick(w.kindArea(), Qt::LeftButton, {}, centreOf(w.kindArea()));
        QCOMPARE(w.kindLabel()->text(), kind);
        QCOMPARE(w.titleLabel()->text(), title);
        // The title's left edge must not move when its text changes.
        QCOMPARE(w.titleLabel()->x(), titleLeft);
    }

    void menuShortcutsBeatEditingKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("inBody");
        QTest::addColumn<QByteArray>("signal");  // empty: the help page opens
        // Ctrl+X and Ctrl+Z are Qt's standard cut and undo keys in both editors; here they must
        // reach the settings and about commands instead.
        QTest::newRow("Ctrl+X in a heading field") << int(Qt::Key_X) << false << QByteArray(SIGNAL(settingsRequested()));
        QTest::newRow("Ctrl+X in the body") << int(Qt::Key_X) << true << QByteArray(SIGNAL(settingsRequested()));
        QTest::newRow("Ctrl+Z in a heading field") << int(Qt::Key_Z) << false << QByteArray(SIGNAL(aboutRequested()));
        QTest::newRow("Ctrl+Z in the body") << int(Qt::Key_Z) << true << QByteArray(SIGNAL(aboutRequested()));
        QTest::newRow("Ctrl+E in a heading field") << int(Qt::Key_E) << false << QByteArray(SIGNAL(exitRequested()));
        // Help has no signal to spy on: it is counted through the URLs the fixture was asked to
        // open.
        QTest::newRow("Ctrl+H in the body") << int(Qt::Key_H) << true << QByteArray();
    }
    void menuShortcutsBeatEditingKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, inBody);
        QFETCH(QByteArray, signal);
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        MainWindow& w = *e.window;

        // Typed text, selected, so a cut or an undo would show.
        QWidget* target = inBody ? static_cast<QWidget*>(w.body()) : w.headingBox(HeadingField::Diagnosis);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClicks(target, QStringLiteral("ab"));
        // Select-all, so a cut would empty the text and an undo would clear it.
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        const auto text = [&] {
            return inBody ? w.body()->toPlainText() : w.headingBox(HeadingField::Diagnosis)->text();
        };
        QCOMPARE(text(), QStringLiteral("ab"));

        std::unique_ptr<QSignalSpy> spy;
        // The spy is made only when a signal is named; it takes the SIGNAL() string as connect
        // does.
        if (!signal.isEmpty())
            spy = std::make_unique<QSignalSpy>(&w, signal.constData());
        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);

        if (spy)
            QCOMPARE(spy->count(), 1);
        else
            QCOMPARE(e.urls.opened.size(), 1);
        // Unchanged text shows the focused editor did not also act on the key.
        QCOMPARE(text(), QStringLiteral("ab"));
    }

    void toolbarCopyAndPasteTakeTheWholeBody_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("clipboard");  // null: nothing on the clipboard
        QTest::addColumn<QString>("bodyAfter");
        QTest::addColumn<QString>("clipboardAfter");
        // A drug line with a blank line after it, so copying and pasting keep the newlines.
        const QString drug = QStringLiteral("阿莫西林胶囊  0.25g*24\n    用法：0.5g tid\n\n");
        // Copy puts the whole body on the clipboard without any selection and replaces the old
        // content; an empty body empties the clipboard.
        QTest::newRow("copy") << "toolbarCopy" << int(Qt::LeftButton) << drug << "旧内容" << drug << drug;
        QTest::newRow("copy by right click") << "toolbarCopy" << int(Qt::RightButton) << drug << "旧内容" << drug << drug;
        QTest::newRow("copy of an empty body") << "toolbarCopy" << int(Qt::LeftButton) << "" << "旧内容" << "" << "";
        // Paste replaces the whole body with the clipboard's text, by either mouse button.
        QTest::newRow("paste") << "toolbarPaste" << int(Qt::LeftButton) << "旧正文" << "清开灵口服液  10ml*10" << "清开灵口服液  10ml*10"
                               << "清开灵口服液  10ml*10";
        QTest::newRow("paste by right click") << "toolbarPaste" << int(Qt::RightButton) << "旧正文" << "iv" << "iv" << "iv";
        // CR LF on the clipboard becomes LF in the body, while the clipboard keeps its own text.
        QTest::newRow("paste with CR LF") << "toolbarPaste" << int(Qt::LeftButton) << "" << "a\r\nb" << "a\nb" << "a\r\nb";
        // A null clipboard column leaves the board cleared, and pasting then empties the body.
        QTest::newRow("paste of an empty clipboard") << "toolbarPaste" << int(Qt::LeftButton) << "旧正文" << QString() << "" << "";
    }
    void toolbarCopyAndPasteTakeTheWholeBody()
    {
        QFETCH(QString, button);
        QFETCH(int, mouseButton);
        QFETCH(QString, body);
        QFETCH(QString, clipboard);
        QFETCH(QString, bodyAfter);
        QFETCH(QString, clipboardAfter);
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        MainWindow& w = *e.window;
        w.body()->setPlainText(body);
        QClipboard* board = QGuiApplication::clipboard();
        // Cleared first, so an earlier row's text cannot leak in; a null entry then means an empty
        // clipboard.
        board->clear();
        if (!clipboard.isNull())
            board->setText(clipboard);

        auto* toolbar = w.findChild<ToolbarButton*>(button);
        QVERIFY(toolbar);
        const auto mb = Qt::MouseButton(mouseButton);
        QTest::mousePress(toolbar, mb, {}, centreOf(toolbar));
        // The press alone sinks the button.
        QCOMPARE(toolbar->frameShadow(), QFrame::Sunken);
        QCOMPARE(w.body()->toPlainText(), body);  // the command waits for the release
        // The release belongs to the pressed button wherever the pointer is by then.
        QTest::mouseRelease(toolbar, mb, {}, QPoint(-30, 40));
        // After the release the frame is gone again.
        QCOMPARE(toolbar->frameShape(), QFrame::NoFrame);

        QCOMPARE(w.body()->toPlainText(), bodyAfter);
        QCOMPARE(board->text(), clipboardAfter);
    }

    // The page opens whatever another account left in the shared temp folder, and writes through
    // nothing it finds there: a link at the page's old place, a file of another account there, or
    // a link put where this run's own folder was after a temp cleaner removed it.
    void helpOpensTheCarriedPage_data()
    {
        // Rows choose the toolbar or the menu, whether the browser opens, and what is planted in
        // the shared folder beforehand.
        QTest::addColumn<bool>("fromToolbar");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QString>("planted");
        QTest::newRow("toolbar") << true << true << QString();
        QTest::newRow("menu, no browser") << false << false << QString();
        QTest::newRow("a link to the records at the old place") << true << true << "link";
        QTest::newRow("another account's page at the old place") << true << true << "file";
        QTest::newRow("a link where the cleaned folder was") << true << true << "folder";
    }
    void helpOpensTheCarriedPage()
    {
        QFETCH(bool, fromToolbar);
        QFETCH(bool, browser);
        QFETCH(QString, planted);

        QTemporaryDir shared;  // the machine's temp folder, which every account can write
        QVERIFY(shared.isValid());
        // A fixed name in the shared folder, used only as the place to plant a link or a foreign
        // file.
        const QString oldPlace = shared.filePath(QStringLiteral("qelvaro-help.html"));
        const QString records = shared.filePath(QStringLiteral("档案数据库/档案.dat"));
        const QByteArray recordBytes = "the doctor's records";
        QVERIFY(QDir().mkpath(QFileInfo(records).absolutePath()));
        // Private to the doctor, as a program folder is: a check by mode alone lets it pass.
        QVERIFY(QFile::setPermissions(QFileInfo(records).absolutePath(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        writeFile(records, recordBytes);
        // "link": a symlink at the old place pointing at the records, so writing the page through
        // it would overwrite them.
        if (planted == u"link")
            QVERIFY(QFile::link(records, oldPlace));
        else if (planted == u"file")
            writeFile(oldPlace, "another account's page");
        // Set after the planting and before the Editor block, and destroyed after it, so the
        // window's temp paths resolve under the shared folder throughout.
        const TempFolderForTheTest tempFolder(shared.path());

        // The expected page is the one carried in the resource file.
        QFile carried(QStringLiteral(":/help/help.html"));
        QVERIFY(carried.open(QIODevice::ReadOnly));
        const QByteArray page = carried.readAll();
        QString folder;
        {
            Editor e;
            QVERIFY(e.opened);
            QVERIFY(e.show());
            MainWindow& w = *e.window;
            // With browser false the opening is reported as failed, and each failed attempt adds
            // kHelpPageNotOpenedMessage, as checked below.
            e.urls.succeed = browser;
            const auto openHelp = [&] {
                if (fromToolbar)
                    QTest::mouseClick(w.toolbarButton(ToolbarCommand::Help), Qt::LeftButton);
                else
                    w.findChild<QAction*>(QStringLiteral("actionHelp"))->trigger();
            };
            openHelp();
            // "folder": the first page's folder is removed, as a temp cleaner would, and a link to
            // the records folder is put in its place. A second opening must then choose another
            // folder.
            if (planted == u"folder") {
                QCOMPARE(e.urls.opened.size(), 1);
                const QString cleaned = QFileInfo(e.urls.opened.first().toLocalFile()).absolutePath();
                QVERIFY(QDir(cleaned).removeRecursively());
                QVERIFY(QFile::link(QFileInfo(records).absolutePath(), cleaned));
                openHelp();
                QCOMPARE(e.urls.opened.size(), 2);
                QVERIFY(QFileInfo(e.urls.opened.last().toLocalFile()).absolutePath() != cleaned);
            }

            // Two openings in the "folder" case, one otherwise; the last URL is the page checked.
            QCOMPARE(e.urls.opened.size(), planted == u"folder" ? 2 : 1);
            const QUrl url = e.urls.opened.last();
            QVERIFY(url.isLocalFile());
            // The file must equal the carried page byte for byte.
            QCOMPARE(readFile(url.toLocalFile()), page);
            QCOMPARE(e.messages.texts(), browser ? QStringList()
                                                 : QStringList(planted == u"folder" ? 2 : 1, kHelpPageNotOpenedMessage));
            // In a folder of its own in the temp folder, closed to every other account.
            const QFileInfo own(QFileInfo(url.toLocalFile()).absolutePath());
            folder = own.filePath();
            // Its parent must be the shared folder itself, compared canonically since either path
            // may pass through links.
            QCOMPARE(QFileInfo(own.absolutePath()).canonicalFilePath(), QFileInfo(shared.path()).canonicalFilePath());
            QVERIFY(own.isDir() && !own.isSymLink());
            // Masking out the owner and user bits must leave nothing, so group and others get no
            // access.
            QCOMPARE(own.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                           | QFile::WriteUser | QFile::ExeUser),
                     QFile::Permissions());
        }
        // The records must be intact after the window is gone.
        QCOMPARE(readFile(records), recordBytes);
        if (planted == u"link")
            QCOMPARE(QFileInfo(oldPlace).symLinkTarget(), records);
        if (planted == u"file")
            QCOMPARE(readFile(oldPlace), QByteArray("another account's page"));
        // Gone with the program, and nothing removed through the link.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void clicksOutsideTheFieldsHidePopups_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("hides");
        // Empty spots on the sheet, card preview, body and history close every popup; a sheet
        // label or a heading field box keeps all three open.
        QTest::newRow("sheet background") << "sheet" << true;
        QTest::newRow("card preview") << "card" << true;
        QTest::newRow("body") << "body" << true;
        QTest::newRow("history box") << "history" << true;
        QTest::newRow("sheet label") << "label" << false;
        QTest::newRow("heading field box") << "fieldBox" << false;
    }
    void clicksOutsideTheFieldsHidePopups()
    {
        QFETCH(QString, place);
        QFETCH(bool, hides);
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        MainWindow& w = *e.window;
        w.body()->setPlainText(QStringLiteral("阿莫西林"));
        w.headingBox(HeadingField::Name)->setText(QStringLiteral("张三"));
        showAllPopups(w);

        QWidget* target = nullptr;
        QPoint pos;
        if (place == u"sheet") {
            target = w.sheet();
            pos = twipsPoint(300, 5000);
        } else if (place == u"card") {
            target = w.injectionCardPreview();
            pos = twipsPoint(300, 1500);
        } else if (place == u"body") {
            target = w.body()->viewport();
            pos = centreOf(target);
        } else if (place == u"history") {
            target = w.historyBox()->viewport();
            pos = centreOf(target);
        } else if (place == u"label") {
            target = w.sheetLabel(SheetLabel::Rp);
            pos = centreOf(target);
        } else {
            target = w.headingFieldBox(HeadingField::Name);
            // Two pixels in from the name box's bottom-right corner, a point no child covers.
            pos = QPoint(target->width() - 2, target->height() - 2);
        }
        // The point must hit the target itself, not a child, or the click would test a different
        // widget.
        QVERIFY(!target->childAt(pos));
        QTest::mouseClick(target, Qt::LeftButton, {}, pos);

        QCOMPARE(popupsShown(w), hides ? 0 : 3);
        // The clicks must not alter the body or the heading text.
        QCOMPARE(w.body()->toPlainText(), QStringLiteral("阿莫西林"));
        QCOMPARE(w.headingBox(HeadingField::Name)->text(), QStringLiteral("张三"));
    }

    void menusHoldTheirItems()
    {
        Editor e;
        QVERIFY(e.opened);
        // Flattens a menu to its title, then each item's text or "-" for a separator, joined by |.
        const auto captions = [](const QMenu* menu) {
            QStringList list{menu->title()};
            for (const QAction* a : menu->actions())
                list << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return list.join(u'|');
        };
        QList<QMenu*> menus;
        for (QAction* a : e.window->menuBar()->actions())
            menus << a->menu();
        // The menu bar holds exactly three menus: file, settings and help.
        QCOMPARE(menus.size(), 3);
        QCOMPARE(captions(menus[0]), QStringLiteral("文件(F)|新建|续开|保存|-|统计|门诊日志|-|打印|在印刷处方上套打|-|退出"));
        QCOMPARE(captions(menus[1]), QStringLiteral("设置(S)|药品维护|个人组套/中医验方维护|诊断名称维护|病史模板维护|地址库维护|-|综合设置"));
        QCOMPARE(captions(menus[2]), QStringLiteral("帮助(H)|操作教程|关于"));
        // The body's context menu is checked the same way, title first.
        QCOMPARE(captions(e.window->bodyMenu()),
                 QStringLiteral("右键菜单|剪切(T)|复制(C)|粘贴(P)|删除(D)|-|复制到注射卡|添加到个人组套/中医验方|-|静脉滴注|肌肉注射|静脉推注|加滴管"));
    }

    void onlyTheWiredCommandsAreEnabled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("enabled");
        // The row name is also the object name looked up below.
        const auto row = [](const char* name, const char* shortcut, bool enabled) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(shortcut) << enabled;
        };
        row("actionNew", "Ctrl+N", true);
        row("actionRenew", "Ctrl+W", true);
        row("actionSave", "Ctrl+S", true);
        row("actionStatistics", "Ctrl+D", false);
        row("actionOutpatientLog", "Ctrl+G", false);
        row("actionPrint", "Ctrl+P", true);
        row("actionOverlayPrint", "Ctrl+L", true);
        row("actionExit", "Ctrl+E", true);
        row("actionDrugs", "Ctrl+J", false);
        row("actionSets", "Ctrl+F", false);
        row("actionDiagnoses", "Ctrl+I", false);
        row("actionHistoryTemplates", "Ctrl+O", false);
        row("actionAddresses", "Ctrl+M", false);
        row("actionSettings", "Ctrl+X", true);
        row("actionHelp", "Ctrl+H", true);
        row("actionAbout", "Ctrl+Z", true);
        // With an empty body nothing is selected; 粘贴 follows the clipboard.
        for (const char* name : {"actionBodyCut", "actionBodyCopy", "actionBodyDelete", "actionCopyToCard", "actionAddToSets"})
            row(name, "", false);
        for (const char* name : {"actionDrip", "actionIntramuscular", "actionIntravenous", "actionDripTube"})
            row(name, "", true);
        for (const char* name : {"toolbarLog", "toolbarStatistics"})
            row(name, "", false);
        for (const char* name : {"toolbarNew", "toolbarRenew", "toolbarSave", "toolbarCopy", "toolbarPaste", "toolbarHelp",
                                 "toolbarPrint", "toolbarOverlayPrint"})
            row(name, "", true);
    }
    void onlyTheWiredCommandsAreEnabled()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortcut);
        QFETCH(bool, enabled);
        Editor e;
        QVERIFY(e.opened);
        // Names starting with "action" are QActions checked for enabled state and for the shortcut
        // in portable text, such as "Ctrl+N", or empty when there is none. Other names are toolbar
        // buttons, which have no shortcut to compare.
        if (name.startsWith(u"action")) {
            auto* action = e.window->findChild<QAction*>(name);
            QVERIFY(action);
            QCOMPARE(action->isEnabled(), enabled);
            QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
        } else {
            auto* button = e.window->findChild<ToolbarButton*>(name);
            QVERIFY(button);
            QCOMPARE(button->isEnabled(), enabled);
        }
    }

    void disabledToolbarButtonDoesNothing()
    {
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        ToolbarButton* log = e.window->toolbarButton(ToolbarCommand::Log);
        QTest::mousePress(log, Qt::LeftButton, {}, centreOf(log));
        // A press on the disabled log button leaves it unframed, unlike the sunken frame an
        // enabled button shows.
        QCOMPARE(log->frameShape(), QFrame::NoFrame);
    }

    void bodyRightClickShowsTheProgramsMenu()
    {
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        QWidget* viewport = e.window->body()->viewport();
        // A mouse-reason context-menu event at viewport point (10, 10), with the global position
        // mapped for placing the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), viewport->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(viewport, &event);
        // QTRY, because the menu may show only after the event returns.
        QTRY_VERIFY(e.window->bodyMenu()->isVisible());
        // Closed, so the popup does not outlive the window.
        e.window->bodyMenu()->close();
    }

    void clinicNameFromTheSettingsRow()
    {
        Editor e(QStringLiteral("城南社区卫生服务站"));
        QVERIFY(e.opened);
        const MainWindow& w = *e.window;
        QCOMPARE(w.clinicNameLabel()->text(), QStringLiteral("城南社区卫生服务站"));
        // Both the clinic name and the title are sized to their hint and centred in the sheet
        // within a pixel.
        for (const QLabel* label : {w.clinicNameLabel(), w.titleLabel()}) {
            QCOMPARE(label->width(), label->sizeHint().width());
            QVERIFY(qAbs(label->x() - (w.sheet()->width() - label->width()) / 2) <= 1);
        }
        // Their tops sit at 600 and 960 twips.
        QCOMPARE(w.clinicNameLabel()->y(), twipsToPixels(600));
        QCOMPARE(w.titleLabel()->y(), twipsToPixels(960));
    }

    void setClinicNameTrimsBlanksAndCentres_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Only plain spaces are trimmed: the leading tab and the ideographic space U+3000 stay,
        // while the space after U+3000 goes. All-blank input leaves an empty label.
        QTest::newRow("blanks") << "  城南诊所   " << "城南诊所";
        QTest::newRow("tab and ideographic space stay") << "\t城南诊所\u3000 " << "\t城南诊所\u3000";
        QTest::newRow("long name") << "城南社区卫生服务中心第二门诊部" << "城南社区卫生服务中心第二门诊部";
        QTest::newRow("empty") << "   " << "";
    }
    void setClinicNameTrimsBlanksAndCentres()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Starts from a non-empty name, so an empty result shows the label really changed.
        Editor e(QStringLiteral("甲"));
        QVERIFY(e.opened);
        MainWindow& w = *e.window;
        w.setClinicName(typed);
        QLabel* label = w.clinicNameLabel();
        QCOMPARE(label->text(), shown);
        QCOMPARE(label->width(), label->sizeHint().width());
        QVERIFY(qAbs(label->x() - (w.sheet()->width() - label->width()) / 2) <= 1);
        QCOMPARE(label->y(), twipsToPixels(600));
    }

    // The card preview's heading: each caption and value shows whole from the top-left corner of
    // its place, as the card prints it, so captions and values share a baseline and the value box
    // neither covers the caption nor scrolls the value's first character away.
    // The shorthand labels stand in one row inside their strip, none clipped or over another.
    void shorthandLabelsShowWhole()
    {
        Editor e;
        QVERIFY(e.show());
        const QWidget* strip = e.window->findChild<QWidget*>(u"shorthandStrip"_qs);
        QVERIFY(strip);
        // Direct children only, of which there must be 20.
        const QList<ClickLabel*> labels = strip->findChildren<ClickLabel*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(labels.size(), 20);
        int rightOfPrevious = -1;
        for (const ClickLabel* label : labels) {
            const QString text = label->text();
            // Each label's content area is at least as wide as its text's advance, so no text is
            // clipped.
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(text), qPrintable(text));
            QVERIFY2(strip->contentsRect().contains(label->geometry()), qPrintable(text));
            // Each label starts right of the previous one's right edge, so none overlap and all
            // stand in one row.
            QVERIFY2(label->x() > rightOfPrevious, qPrintable(text));
            rightOfPrevious = label->geometry().right();
        }
        QCOMPARE(labels.last()->text(), u"    用法："_qs);
    }

    void cardHeadingShowsCaptionsAndValuesWhole()
    {
        Editor e;
        QVERIFY(e.show());
        // Five values for card header fields 0 to 4, with the cursor at the end, so a box too
        // narrow would scroll its first characters away.
        const QStringList values{u"欧阳明月"_qs, u"男"_qs, u"35岁"_qs, u"2024-03-05"_qs, u"林志远"_qs};
        QList<QWidget*> controls;
        for (int i = 0; i < values.size(); ++i) {
            e.window->cardHeaderBox(CardHeader(i))->setText(values[i]);
            e.window->cardHeaderBox(CardHeader(i))->setCursorPosition(values[i].size());
            controls << e.window->cardHeaderBox(CardHeader(i));
        }
        // Captions cardCaption0 to cardCaption6, seven in all, checked alongside the value boxes.
        for (int i = 0; i <= 6; ++i)
            controls << e.window->injectionCardPreview()->findChild<QLabel*>(u"cardCaption%1"_qs.arg(i));

        const QImage preview = e.window->injectionCardPreview()->grab().toImage();
        // A pixel counts as ink when its gray level is under 160.
        const auto dark = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 160; };
        for (QWidget* control : controls) {
            QVERIFY(control);
            const QString text = control->property("text").toString();
            // The text as drawn at the control's corner on a white sheet in the control's font;
            // nothing else lies on the room it takes.
            const QFontMetricsF metrics(control->font());
            QRect place = control->geometry();
            // The compared area is the control's rectangle cut down to the text's advance and line
            // height. The text is drawn from its top-left with the baseline at the ascent.
            place.setWidth(std::min<int>(place.width(), std::ceil(metrics.horizontalAdvance(text))));
            place.setHeight(std::min<int>(place.height(), std::ceil(metrics.height())));
            QImage expected(place.size(), QImage::Format_RGB32);
            expected.fill(Qt::white);
            {
                QPainter painter(&expected);
                painter.setFont(control->font());
                painter.setPen(Qt::black);
                painter.drawText(QPointF(0, metrics.ascent()), text);
            }
            // ink counts the expected dark pixels; differing counts pixels whose darkness
            // disagrees with the grabbed preview.
            int differing = 0, ink = 0;
            for (int y = 0; y < place.height(); ++y)
                for (int x = 0; x < place.width(); ++x) {
                    const bool want = dark(expected, x, y);
                    ink += want;
                    differing += want != dark(preview, place.x() + x, place.y() + y);
                }
            QVERIFY2(ink > 0, qPrintable(text));
            // Up to one in twenty of the ink count may differ, so 400 ink pixels allow 20
            // mismatches.
            QVERIFY2(differing <= ink / 20, qPrintable(QStringLiteral("%1: %2 of %3 dots differ").arg(text).arg(differing).arg(ink)));
        }
    }

    void closingHidesAndHandsOver()
    {
        Editor e;
        QVERIFY(e.opened);
        QVERIFY(e.show());
        // Closing emits closeRequested once and leaves the window hidden, with close() reporting
        // the close as accepted.
        QSignalSpy closing(e.window.get(), &MainWindow::closeRequested);
        QVERIFY(e.window->close());
        QCOMPARE(closing.count(), 1);
        QVERIFY(e.window->isHidden());
    }
};

// QTEST_MAIN supplies main with an application object, which the widgets and the clipboard need;
// the moc include provides the Q_OBJECT code for the test class.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
