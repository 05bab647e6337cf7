#include "CatalogueWidgets.h"
#include "DrugCatalogueWindow.h"
#include "MainWindow.h"
#include "NameCatalogueWindow.h"
#include "RunningProgram.h"
#include "SetCatalogueWindow.h"
#include "SettingsWindow.h"
#include "TemplateCatalogueWindow.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QTest>

using namespace qelvaro;
using namespace qelvaro::test;
using namespace Qt::StringLiterals;

namespace {

// What an input method learns of the focused box: fcitx5 hands the keys through, as Latin letters,
// to a box that asks for hidden text.
Qt::InputMethodHints hintsAsked(QWidget* box)
{
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
    QCoreApplication::sendEvent(box, &query);
    if (!query.value(Qt::ImEnabled).toBool())
        return {};
    return Qt::InputMethodHints(query.value(Qt::ImHints).toInt());
}

// Types letters into the focused box as a pinyin input method does: fcitx5 hands the keys through
// to a box that asks for hidden text; any other box gets them as a preedit, then the Chinese word
// they spell.
void typeThroughPinyin(const QString& letters, const QString& word)
{
    QWidget* box = QApplication::focusWidget();
    QVERIFY(box);
    if (hintsAsked(box).testFlag(Qt::ImhHiddenText)) {
        QTest::keyClicks(box, letters);
        return;
    }
    QInputMethodEvent preedit(letters, {});
    QCoreApplication::sendEvent(box, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(word);
    QCoreApplication::sendEvent(box, &commit);
}

}  // namespace

class LatinEntryTest : public QObject {
    Q_OBJECT
private slots:
    // Boxes that hold only initials or a code take Latin letters whatever input method is on; boxes
    // for Chinese text, searches that also match names among them, keep the method.
    void codeBoxesRefuseTheInputMethod_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("latin");
        const auto row = [](const char* window, const char* box, bool latin) {
            QTest::addRow("%s %s", window, box) << QString::fromLatin1(window) << QString::fromLatin1(box) << latin;
        };
        row("main", "drugSearchBox", true);
        row("main", "templateSearchBox", false);
        row("main", "recordNameFilter", false);
        row("main", "headingField0", false);
        row("main", "headingField8", false);
        row("drugs", "searchBox", true);
        row("drugs", "codeBox", true);
        row("drugs", "nameBox", false);
        row("drugs", "usageBox", false);
        for (const char* names : {"diagnoses", "addresses"}) {
            row(names, "codeBox", true);
            row(names, "searchBox", false);
            row(names, "nameBox", false);
        }
        for (const char* blocks : {"sets", "templates"}) {
            row(blocks, "codeBox", true);
            row(blocks, "nameBox", false);
            row(blocks, "contentBox", false);
        }
        row("settings", "oldPasswordEdit", true);
        row("settings", "newPasswordEdit", true);
        row("settings", "clinicNameEdit", false);
        row("login", "passwordEdit", true);
    }

    void codeBoxesRefuseTheInputMethod()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(bool, latin);
        RunningProgram p;
        QWidget* shown = p.openWindow(window);
        QVERIFY(shown && shown->isVisible());
        auto* found = shown->findChild<QWidget*>(box);
        QVERIFY(found);
        QCOMPARE(hintsAsked(found).testFlag(Qt::ImhHiddenText), latin);
        // The letters typed into a code box still show in it.
        if (auto* line = qobject_cast<QLineEdit*>(found); line && window != u"login")
            QCOMPARE(line->echoMode(), QLineEdit::Normal);
    }

    // Initials typed with pinyin on reach both drug searches, which list the drugs at once.
    void typedInitialsListTheDrugs()
    {
        RunningProgram p;
        p.logIn();
        p.action("actionDrugs")->trigger();
        DrugCatalogueWindow* drugs = p.app->drugWindow();
        QVERIFY(drugs);
        const struct {
            QLineEdit* box;
            QAbstractItemView* list;
        } searches[] = {{p.main().drugSearchBox(), p.main().drugList()},
                        {drugs->findChild<QLineEdit*>(u"searchBox"_s), drugs->list()}};
        for (const auto& s : searches) {
            QVERIFY(s.box && s.list);
            s.box->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(s.box->window()));
            s.box->setFocus();
            QCOMPARE(QApplication::focusWidget(), s.box);
            typeThroughPinyin(u"amx"_s, u"阿莫西"_s);
            QCOMPARE(s.box->text(), u"amx"_s);
            QAbstractItemModel* shown = s.list->model();
            QVERIFY(shown->rowCount() > 0);
            for (int r = 0; r < shown->rowCount(); ++r)
                QVERIFY2(shown->index(r, 0).data().toString().startsWith(u"阿莫西"), qPrintable(shown->index(r, 0).data().toString()));
        }
    }
};

QTEST_MAIN(LatinEntryTest)
#include "LatinEntryTest.moc"
