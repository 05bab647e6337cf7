/*
 * Tests the helpers shared by the program's windows. These cover font-face lookup under any of a
 * face's names, the Chinese forms installed once for the whole run, label drawing, and fixed date
 * and number forms. They also cover the prescription body box's menu and displayed lines, folder
 * creation, limited one-line pastes, the about box and window centring. Cases that measure
 * geometry, pixels or popups show real widgets and wait until they are exposed. Each _data slot
 * fills a table that its namesake reads back with QFETCH, one run per row.
 */
#include "AboutBox.h"
#include "Fonts.h"
#include "Prescription.h"
#include "TextRules.h"
#include "Twips.h"
#include "WidgetTestSupport.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <memory>

using namespace qelvaro;
using namespace qelvaro::test;
using namespace Qt::StringLiterals;

class WindowHelpersTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first case. Later cases rely on it for the zh_CN default locale and the
    // 9 pt Ming application font that programFormsStayFixed and controlsTakeTheMingFace check.
    void initTestCase() { installChineseForms(); }

    // A face is found by each of its family names, whichever language the desktop lists it in; a
    // Windows name is no installed face's own.
    void facesAreFoundByAnyOfTheirNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("face");  // empty: no installed face has that name
        QTest::newRow("Kai, simplified Chinese name") << "文鼎ＰＬ简中楷" << "AR PL KaitiM GB";
        QTest::newRow("Hei, simplified Chinese name") << "文泉驿微米黑" << "WenQuanYi Micro Hei";
        QTest::newRow("Hei, traditional Chinese name") << "文泉驛微米黑" << "WenQuanYi Micro Hei";
        QTest::newRow("Ming, its only name") << "AR PL UMing CN" << "AR PL UMing CN";
        QTest::newRow("a Windows name") << "宋体" << "";
        QTest::newRow("no such face") << "No Such Face" << "";
    }
    void facesAreFoundByAnyOfTheirNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, face);
        // installedFaceName maps a family name to the name the font database lists. Comparing
        // against the lookup of the face's own name keeps the test independent of the desktop's
        // language. Both sides are empty for 宋体 and for "No Such Face".
        const QString listed = installedFaceName(name);
        QCOMPARE(listed, installedFaceName(face));
        QCOMPARE(listed.isEmpty(), face.isEmpty());
        if (!face.isEmpty())
            QVERIFY(QFontDatabase::families().contains(listed));
    }

    // Every control that names no face shows the Ming face at 9 pt, and takes each character of a
    // line from it, Latin letters and digits too.
    void controlsTakeTheMingFace()
    {
        // Resolved the same way, so the comparison holds in whichever language the desktop lists
        // the face.
        const QString ming = installedFaceName(u"AR PL UMing CN"_qs);
        QLineEdit box;
        QLabel label(u"导出到Excel"_qs);
        QPushButton button(u"确定"_qs);
        QMenu menu;
        QMessageBox message;
        // None of these widgets sets a font, so each shows the application font.
        for (QWidget* widget : std::initializer_list<QWidget*>{&box, &label, &button, &menu, &message}) {
            QCOMPARE(QFontInfo(widget->font()).family(), ming);
            QCOMPARE(widget->font().pointSizeF(), 9.0);
        }
        // Each line mixes Chinese with Latin letters, digits, blanks or punctuation. A single
        // glyph run means no character fell back to another face.
        for (const QString& line : {u"导出到Excel"_qs, u"45岁"_qs, u"东街12号 0.25g*24"_qs}) {
            QTextLayout layout(line, label.font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            QCOMPARE(runs.size(), 1);
            QCOMPARE(installedFaceName(runs[0].rawFont().familyName()), ming);
        }
    }

    // Every character of a label's text is drawn at the windows' face and size, the underscore
    // below the line too: "/mnt_ro/a_b" must not read "/mnt ro/a b", in a bare label or a message.
    void labelsDrawTheirUnderscores_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lead");  // text before the path
        QTest::newRow("label") << u"label"_s << QString();
        // Drawn through a text document.
        QTest::newRow("selectable label") << u"selectable"_s << QString();
        QTest::newRow("message box") << u"message"_s << QString();
        // The path on the last of the lines the box wraps its text into.
        QTest::newRow("message box, wrapped") << u"message"_s << u"数据备份没有成功，请检查程序文件夹是否可写"_s.repeated(4);
    }
    void labelsDrawTheirUnderscores()
    {
        QFETCH(QString, kind);
        QFETCH(QString, lead);
        // Builds the widget for the row's kind, shows it and grabs the label's pixels. In a
        // message box the label is found by Qt's object name qt_msgbox_label. If it is missing, an
        // empty image results and the isNull check fails.
        const auto shown = [kind](const QString& text) {
            std::unique_ptr<QWidget> window;
            QLabel* label = nullptr;
            if (kind == u"message") {
                window = std::make_unique<QMessageBox>(QMessageBox::NoIcon, u"提示"_s, text);
                label = window->findChild<QLabel*>(u"qt_msgbox_label"_s);
            } else {
                window = std::make_unique<QLabel>(text);
                label = static_cast<QLabel*>(window.get());
                if (kind == u"selectable")
                    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            }
            window->show();
            return label ? label->grab().toImage() : QImage();
        };
        const QImage underscores = shown(lead + u"/mnt_ro/a_b"_s);
        // No-break blanks: the text wraps at the same places.
        const QImage blanks = shown(lead + u"/mnt\u00A0ro/a\u00A0b"_s);
        QVERIFY(!underscores.isNull());
        // Equal sizes show that both texts laid out alike, so pixels at the same place can be
        // compared.
        QCOMPARE(underscores.size(), blanks.size());
        // Where the two differ, the underscores are drawn: nearly their whole width, twice over.
        int drawn = 0;
        for (int y = 0; y < underscores.height(); ++y)
            for (int x = 0; x < underscores.width(); ++x)
                drawn += qGray(underscores.pixel(x, y)) + 60 < qGray(blanks.pixel(x, y));
        // The width of one underscore in device pixels, scaled by the device pixel ratio on
        // high-density screens.
        const qreal width = QFontMetricsF(QApplication::font()).horizontalAdvance(u'_') * underscores.devicePixelRatio();
        // Two underscores, each at least 70 percent drawn. For an 8-pixel underscore that is at
        // least 2 × 0.7 × 8 = 11.2, so 12 differing pixels.
        QVERIFY2(drawn >= 2 * 0.7 * width, qPrintable(u"%1 pixels"_s.arg(drawn)));
    }

    // The program's own dates and numbers keep their fixed forms under the Chinese default locale.
    void programFormsStayFixed()
    {
        // Confirms the locale these fixed forms are tested under.
        QCOMPARE(QLocale().name(), u"zh_CN"_qs);
        const QDateTime time(QDate(2024, 3, 5), QTime(9, 7, 8));
        QCOMPARE(recordKey(time), u"2024-03-05 09:07:08"_qs);
        QCOMPARE(caseNumber(time), u"20240305090708"_qs);
        QCOMPARE(isoDate(time.date()), u"2024-03-05"_qs);
        // Slashes and unpadded month and day are accepted on input, while isoDate and recordKey
        // write zero-padded forms.
        QCOMPARE(parseVisitDate(u"2024/3/5"_qs), std::optional<QDate>(time.date()));
        QCOMPARE(shortestDecimal(12345.5), u"12345.5"_qs);
        // The leading number is read and the trailing unit letter ignored; shortestDecimal writes
        // no group separator.
        QCOMPARE(numericValue(u"12345.5g"_qs), 12345.5);
    }

    // Each Windows face name finds an installed face of its kind, and the four differ.
    void faceNamesResolveToFacesOfTheirKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("face");
        QTest::newRow("宋体: Ming") << "宋体" << "AR PL UMing CN";
        QTest::newRow("黑体: Hei") << "黑体" << "WenQuanYi Micro Hei";
        QTest::newRow("楷体_GB2312: Kai") << "楷体_GB2312" << "AR PL KaitiM GB";
        QTest::newRow("隶书: the other Kai") << "隶书" << "AR PL UKai CN";
    }
    void faceNamesResolveToFacesOfTheirKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, face);
        // The font asks for the Windows name, and QFontInfo reports the face that was actually
        // matched.
        const QFont font(name, 12);
        // The face is listed by its name in the desktop's language, which may not be this one.
        const QString listed = installedFaceName(face);
        QVERIFY2(!listed.isEmpty(), qPrintable(face));
        QCOMPARE(QFontInfo(font).family(), listed);
        // The matched face must cover simplified Chinese and hold a glyph for 药.
        QVERIFY(QFontDatabase::writingSystems(listed).contains(QFontDatabase::SimplifiedChinese));
        QVERIFY(QFontMetricsF(font).inFont(QChar(u'药')));
    }

    // The body's faces keep the columns: every printable ASCII character exactly half a Chinese
    // character wide, at the sizes the body is shown and printed in, hinted or not.
    void bodyFacesKeepTheColumns_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("hinted");
        for (const char* face : {"宋体", "楷体_GB2312"})
            for (double points : {9.0, 10.5, 11.0, 12.0, 14.0, 16.0}) {
                // Each face and size runs twice, once with default hinting and once with hinting
                // off.
                QTest::addRow("%s %.1f pt, hinted", face, points) << QString::fromUtf8(face) << points << true;
                QTest::addRow("%s %.1f pt, unhinted", face, points) << QString::fromUtf8(face) << points << false;
            }
    }
    void bodyFacesKeepTheColumns()
    {
        QFETCH(QString, face);
        QFETCH(double, points);
        QFETCH(bool, hinted);
        QFont font(face);
        font.setPointSizeF(points);
        if (!hinted)
            font.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(font);
        // The width of one Chinese character, which must equal two columns.
        const double chinese = metrics.horizontalAdvance(QStringLiteral("药"));
        QVERIFY(chinese > 0);
        // Covers all 95 printable ASCII characters, from blank to tilde.
        for (char16_t c = u' '; c <= u'~'; ++c)
            QVERIFY2(qFuzzyCompare(2 * metrics.horizontalAdvance(QChar(c)), chinese),
                     qPrintable(QStringLiteral("'%1' is %2 wide, 药 %3").arg(QChar(c)).arg(metrics.horizontalAdvance(QChar(c))).arg(chinese)));
        // A padded herb cell is as wide as its count of columns says.
        QVERIFY(qFuzzyCompare(metrics.horizontalAdvance(QStringLiteral("黄芪30g  ")), 4.5 * chinese));
    }

    void bodyBoxShowsNoBuiltInMenu_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<bool>("onScrollBar");
        QTest::newRow("right click") << true << false;
        QTest::newRow("menu key") << false << false;
        QTest::newRow("right click on the scroll bar") << true << true;
    }
    // The program's own menu is asked for over the text; the scroll bar shows no menu at all.
    void bodyBoxShowsNoBuiltInMenu()
    {
        QFETCH(bool, byMouse);
        QFETCH(bool, onScrollBar);
        BodyTextEdit box;
        // Forty lines overflow a 200-pixel box, so the vertical scroll bar is visible and can be
        // targeted.
        box.setPlainText(QStringLiteral("阿莫西林胶囊  0.25g*24\n").repeated(40));
        box.resize(300, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QWidget* target = onScrollBar ? static_cast<QWidget*>(box.verticalScrollBar()) : box.viewport();
        QVERIFY(target->isVisible());
        QSignalSpy spy(&box, &BodyTextEdit::contextMenuRequested);
        // A toolkit menu would run its own event loop; close it from there rather than hang.
        bool popupSeen = false;
        // A zero-delay timer also fires inside the nested event loop that a popup menu's exec
        // would start. It records and closes any popup, so the case fails instead of hanging.
        QTimer::singleShot(0, &box, [&popupSeen] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popupSeen = true;
                popup->close();
            }
        });
        // Mouse or keyboard reason at (5, 5) in the target, with the matching global position.
        QContextMenuEvent event(byMouse ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        QCoreApplication::processEvents();
        QVERIFY(!popupSeen);
        // The program's own menu request is signalled once over the text and not at all over the
        // scroll bar.
        QCOMPARE(spy.count(), onScrollBar ? 0 : 1);
        QVERIFY(!QApplication::activePopupWidget());
        // Not even a hidden QMenu child may be left behind.
        QVERIFY(box.findChildren<QMenu*>().isEmpty());
        // Ordinary editing still works.
        QTest::keyClicks(&box, QStringLiteral("x"));
        QVERIFY(box.toPlainText().contains(u'x'));
    }

    void displayedLines()
    {
        BodyTextEdit box;
        box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // WrapAnywhere lets the 60 unbroken Chinese characters break at any character within the
        // 160-pixel width.
        box.setWordWrapMode(QTextOption::WrapAnywhere);
        box.resize(160, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QString longLine = QString(60, u'药');
        box.setPlainText(QStringLiteral("first\n\n") + longLine + QStringLiteral("\nlast"));
        // textBoxLine indexes displayed lines, not paragraphs, and an empty paragraph is its own
        // empty line.
        QCOMPARE(textBoxLine(&box, 0), QStringLiteral("first"));
        QCOMPARE(textBoxLine(&box, 1), QString());
        const int count = textBoxLineCount(&box);
        QVERIFY2(count > 4, "the long paragraph wraps into several displayed lines");
        QString joined;
        // The wrapped pieces between the blank line and the last line must join back into the long
        // paragraph, so nothing is lost or repeated at a break.
        for (int i = 2; i < count - 1; ++i) {
            const QString piece = textBoxLine(&box, i);
            QVERIFY(!piece.isEmpty() && piece.size() < longLine.size());
            joined += piece;
        }
        QCOMPARE(joined, longLine);
        QCOMPARE(textBoxLine(&box, count - 1), QStringLiteral("last"));
        // Indices past the end or below zero give an empty string.
        QCOMPARE(textBoxLine(&box, count), QString());
        QCOMPARE(textBoxLine(&box, -1), QString());

        // A box that was never shown still gives its single line.
        BodyTextEdit single;
        single.setPlainText(QStringLiteral("一行"));
        QCOMPARE(textBoxLine(&single, 0), QStringLiteral("一行"));
    }

    void makeDirsCreatesEveryFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("made");
        // Trailing and doubled separators collapse. A backslash is not a separator, so a\b is one
        // folder's name.
        QTest::newRow("plain") << "电子处方数据备份/5日/档案数据库" << "电子处方数据备份/5日/档案数据库";
        QTest::newRow("trailing separator") << "a/b/" << "a/b";
        QTest::newRow("doubled separator") << "a//b" << "a/b";
        QTest::newRow("backslash is part of a name") << "a\\b/c" << "a\\b/c";
    }
    void makeDirsCreatesEveryFolder()
    {
        QFETCH(QString, relative);
        QFETCH(QString, made);
        TempProgramFolder folder;
        bool ok = false;
        // Returns the normalized path ending in one separator with none doubled, and reports
        // success through ok.
        const QString normal = makeDirs(folder.path() + u'/' + relative, &ok);
        QVERIFY(ok);
        QVERIFY(normal.endsWith(u'/'));
        QVERIFY(!normal.contains(QStringLiteral("//")));
        QVERIFY(QDir(folder.path() + u'/' + made).exists());
        // Again on folders that exist: nothing changes, still fine.
        makeDirs(folder.path() + u'/' + relative, &ok);
        QVERIFY(ok);
    }

    void pasteIntoAOneLineBox_data()
    {
        // A paste keeps only the first line, ended by LF, CR LF or U+2029, turns a tab into a
        // blank, and is cut to what the limit leaves. For example, limit 5 with 王 already present
        // lets 4 of the 6 pasted characters in.
        QTest::addColumn<bool>("typingLimit");  // else the box's maxLength
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectionStart");  // -1: no selection, caret at the end
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("after");
        QTest::newRow("first line, tab as blank") << true << 20 << "" << -1 << 0 << "a\tb\nc" << "a b";
        QTest::newRow("CR LF") << true << 20 << "" << -1 << 0 << "ab\r\ncd" << "ab";
        QTest::newRow("paragraph break") << true << 20 << "" << -1 << 0 << u"ab\u2029cd"_s << "ab";
        QTest::newRow("cut to the limit") << true << 5 << "" << -1 << 0 << "欧阳修文忠公" << "欧阳修文忠";
        QTest::newRow("cut to what is left") << true << 5 << "王" << -1 << 0 << "欧阳修文忠公" << "王欧阳修文";
        QTest::newRow("replaces the selection") << true << 5 << "张三丰" << 1 << 2 << "一二三四五" << "张一二三四";
        QTest::newRow("full box keeps its text") << true << 5 << "张三丰李四" << -1 << 0 << "王" << "张三丰李四";
        // With limit 3, "ab" plus an emoji (two UTF-16 units) would need 4, so the whole pair is
        // dropped instead of half of it.
        QTest::newRow("no half of a pair") << true << 3 << "" << -1 << 0 << u"ab\U0001F600"_s << "ab";
        // The box starts longer than the limit; its selected text is replaced by the first two
        // pasted characters.
        QTest::newRow("longer text of the program") << true << 2 << "abcd" << 0 << 4 << "xyz" << "xy";
        QTest::newRow("empty clipboard") << true << 5 << "abc" << -1 << 0 << "" << "abc";
        // A box limited by maxLength gets the same first-line and tab handling once pasteAsOneLine
        // is applied.
        QTest::newRow("maxLength box") << false << 4 << "" << -1 << 0 << "12\t3\n4" << "12 3";
    }
    // What a platform one-line box does with a paste; the caret ends after what was inserted.
    void pasteIntoAOneLineBox()
    {
        QFETCH(bool, typingLimit);
        QFETCH(int, limit);
        QFETCH(QString, before);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, clipboard);
        QFETCH(QString, after);
        // Each row runs twice: by Ctrl+V, and through the Paste action of the box's own context
        // menu.
        for (const bool byMenu : {false, true}) {
            QLineEdit box;
            box.setText(before);
            if (typingLimit)
                box.setValidator(new TypingLimit(limit, &box));
            else {
                box.setMaxLength(limit);
                pasteAsOneLine(&box);
            }
            if (selectionStart >= 0)
                box.setSelection(selectionStart, selectionLength);
            // The paste lands at the selection's start, or at the end of the text when nothing is
            // selected.
            const int insertedAt = selectionStart >= 0 ? selectionStart : int(before.size());
            QGuiApplication::clipboard()->setText(clipboard);
            if (byMenu) {
                box.show();
                QVERIFY(QTest::qWaitForWindowExposed(&box));
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(&box, &event);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QAction* paste = nullptr;
                for (QAction* action : menu->actions()) {
                    // Matched by prefix on the translated caption, since the action's text may
                    // carry a shortcut after it.
                    if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
                        paste = action;
                }
                QVERIFY(paste);
                paste->trigger();
                menu->close();
            } else {
                QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            }
            QCOMPARE(box.text(), after);
            if (after != before)
                QCOMPARE(box.cursorPosition(), insertedAt + int(after.size() - before.size() + selectionLength));
        }
    }

    void makeDirsReportsAFolderItCannotMake()
    {
        TempProgramFolder folder;
        // A plain file where a folder is needed makes file/sub impossible to create. ok starts
        // true, so the check shows makeDirs cleared it.
        writeFile(folder.path() + QStringLiteral("/file"), "x");
        bool ok = true;
        makeDirs(folder.path() + QStringLiteral("/file/sub"), &ok);
        QVERIFY(!ok);
    }

    void aboutBoxShowsItsTextsAndOpensTheHomePage_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("opened") << true;
        QTest::newRow("no browser") << false;
    }
    void aboutBoxShowsItsTextsAndOpensTheHomePage()
    {
        QFETCH(bool, browser);
        UrlRecorder urls;
        // The row decides whether the recorded open succeeds. On failure the box shows one prompt
        // and stays open.
        urls.succeed = browser;
        MessageRecorder messages;
        AboutBox box(urls, messages);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.windowTitle(), QStringLiteral("关于"));
        QCOMPARE(box.findChild<QLabel*>("productName")->text(), QStringLiteral("Qelvaro"));
        QCOMPARE(box.findChild<QLabel*>("versionLabel")->text(), QStringLiteral("版本：V4.0"));
        QLabel* link = box.findChild<QLabel*>("homePageLink");
        QVERIFY(link);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(link, Qt::LeftButton);
        // One click asks exactly once for kHomePage, in both rows.
        QCOMPARE(urls.opened, QList<QUrl>{kHomePage});
        QCOMPARE(messages.texts(), browser ? QStringList() : QStringList{QStringLiteral("无法打开主页，请确认电脑上已安装网页浏览器。")});
        QVERIFY(box.isVisible());

        // The box opens centred on the screen's free area, within 2 pixels.
        const QRect screen = box.screen()->availableGeometry();
        QVERIFY(qAbs(box.frameGeometry().center().x() - screen.center().x()) <= 2);
        QVERIFY(qAbs(box.frameGeometry().center().y() - screen.center().y()) <= 2);
    }

    // A window centred on the free area, or on the whole screen with room kept for the task bar.
    void centringFollowsItsRules_data()
    {
        QTest::addColumn<bool>("wholeScreen");
        QTest::addColumn<int>("reserveTwips");
        QTest::addColumn<int>("raiseTwips");
        QTest::newRow("free area") << false << 0 << 0;
        QTest::newRow("whole screen, task bar kept free") << true << kTaskBarReserveTwips << 0;
        QTest::newRow("a little above the centre") << false << 0 << 225;
    }

    void centringFollowsItsRules()
    {
        QFETCH(bool, wholeScreen);
        QFETCH(int, reserveTwips);
        QFETCH(int, raiseTwips);
        QWidget window;
        window.setFixedSize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Options are passed by designated initializers, so an option left out takes its default.
        centreOnScreen(&window, {.wholeScreen = wholeScreen, .reserveTwips = reserveTwips, .raiseTwips = raiseTwips});
        const QScreen* screen = window.screen();
        const QRect area = wholeScreen ? screen->geometry() : screen->availableGeometry();
        const QRect frame = window.frameGeometry();
        QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        // The frame centre sits half the task-bar reserve above the area's centre, and a further
        // full raise above it. A twip is 1/1440 inch, so at 96 dpi a raise of 225 twips is 15
        // pixels.
        QVERIFY(qAbs(frame.center().y() + twipsToPixels(reserveTwips) / 2 + twipsToPixels(raiseTwips) - area.center().y())
                <= 1);
    }
};

// Builds the application object and runs each private slot of WindowHelpersTest, with initTestCase
// first.
QTEST_MAIN(WindowHelpersTest)
#include "WindowHelpersTest.moc"
