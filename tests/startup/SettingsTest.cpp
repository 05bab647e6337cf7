/*
 * Tests the settings window against a program folder's settings database. Each case builds a
 * fixture that opens the template databases and makes a SettingsWindow over the fixture's context.
 * It then drives the controls with simulated keys and clicks, and reads the single row of the 设置
 * table directly to see what a save wrote. The fixture's SettingsCopy is the in-memory copy the
 * window edits. The cases check that edits reach it before a save, that cancel or close unloads it
 * back to the stored row, and that a refused save keeps both the row and the edits. Other cases
 * plant odd or missing values in the row and check how loading maps them onto controls.
 */
#include "ProgramFixture.h"
#include "SettingsWindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace qelvaro;
using namespace qelvaro::test;

namespace {

// A program folder with the template databases, the working copy and its window.
struct Fixture : ProgramFixture {
    // Set only by open(), so a test must call open() before find, edit or click, which all
    // dereference it.
    std::unique_ptr<SettingsWindow> window;

    // Returns false and leaves the window empty when the base fixture failed to open its
    // databases. Each test wraps the call in QVERIFY, so a failed setup ends the case before any
    // null window is used.
    bool open()
    {
        if (!opened)
            return false;
        window = std::make_unique<SettingsWindow>(context);
        return true;
    }

    template <typename T>
    T* find(const QString& name) const
    {
        // Searches the whole widget tree by object name and gives nullptr when no child of that
        // type has the name. refusedSaveKeepsTheRowAndTheEdits relies on this to fall back from a
        // line box to a combo box's line edit.
        return window->findChild<T*>(name);
    }
    // Takes UTF-8, so callers pass either a literal or a QString converted with toUtf8().
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(QString::fromUtf8(name)); }
    void retype(QLineEdit* box, const QString& text) const
    {
        // Select-all then Delete empties the box first, so the typed text replaces the old value
        // instead of joining it. An empty text leaves the box blank, which the "empty" data rows
        // need.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    }
    void click(const char* button) const
    {
        QTest::mouseClick(find<QPushButton>(QString::fromUtf8(button)), Qt::LeftButton);
    }

    QString column(const QString& name) const
    {
        // The column name is spliced into a double-quoted identifier, so it must not itself
        // contain a double quote.
        Statement st = store.settings()->prepare(
            (QStringLiteral("SELECT \"%1\" FROM \"设置\"").arg(name)).toUtf8().toStdString());
        // Only the first row is read. "<null>" marks an SQL NULL and "<no row>" an empty table, so
        // tests can tell both apart from stored text. For example, column("医生") on the template
        // row gives 林志远.
        return st.next() ? (st.isNull(0) ? QStringLiteral("<null>") : st.text(0)) : QStringLiteral("<no row>");
    }
    QStringList row() const
    {
        // Snapshots the row as "name=value" strings in column order. Equal snapshots before and
        // after an action show that nothing was written. With no row the list is empty.
        Statement st = store.settings()->prepare("SELECT * FROM \"设置\"");
        QStringList fields;
        if (st.next())
            for (int i = 0; i < st.columnCount(); ++i)
                fields << st.columnName(i) + u'=' + st.text(i);
        return fields;
    }
    bool setColumn(const QString& name, const QVariant& value) const
    {
        // No WHERE clause, so every row of 设置 is updated, which in these tests is the one settings
        // row. The tests pass a null QVariant to make a column read back as <null>.
        Statement st = store.settings()->prepare(
            (QStringLiteral("UPDATE \"设置\" SET \"%1\" = ?").arg(name)).toUtf8().toStdString());
        st.bind(1, value);
        return st.run();
    }
};

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void templateRowIsShown()
    {
        // Shows the window over the unchanged template row and checks that each control carries
        // the row's value.
        Fixture f;
        QVERIFY(f.open());
        f.window->show();
        QCOMPARE(f.window->windowTitle(), QStringLiteral("基本设置"));
        QCOMPARE(f.edit("clinicNameEdit")->text(), QStringLiteral("清溪社区卫生服务站"));
        QCOMPARE(f.edit("doctorEdit")->text(), QStringLiteral("林志远"));
        QCOMPARE(f.edit("dispenserEdit")->text(), QStringLiteral("周晓梅"));
        QCOMPARE(f.edit("reviewerEdit")->text(), QStringLiteral("陈建华"));
        QCOMPARE(f.edit("feeClassEdit")->text(), QStringLiteral("农保"));
        QCOMPARE(f.edit("departmentEdit")->text(), QStringLiteral("内科"));
        // The template's four print margins are all 10, while its two overlay margins are 0.
        for (const char* margin : {"sheetLeftEdit", "sheetTopEdit", "cardLeftEdit", "cardTopEdit"})
            QCOMPARE(f.edit(margin)->text(), QStringLiteral("10"));
        QCOMPARE(f.edit("overlayLeftEdit")->text(), QStringLiteral("0"));
        QCOMPARE(f.edit("overlayTopEdit")->text(), QStringLiteral("0"));
        QVERIFY(f.find<QRadioButton>(QStringLiteral("portraitOption"))->isChecked());
        QVERIFY(!f.find<QRadioButton>(QStringLiteral("landscapeOption"))->isChecked());
        QCOMPARE(f.find<QComboBox>(QStringLiteral("fontNameCombo"))->currentText(), QStringLiteral("宋体"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("fontSizeCombo"))->currentText(), QStringLiteral("12"));
        // Spot checks of the per-item offset boxes, which are numbered in the same order as
        // overlayItemNames.
        QCOMPARE(f.edit("overlayLeft0")->text(), QStringLiteral("26"));
        QCOMPARE(f.edit("overlayTop8")->text(), QStringLiteral("160"));

        // In the template these four overlay items are unticked and all others ticked. A ticked
        // item's two offset boxes are enabled and an unticked item's are disabled.
        const QStringList unticked{QStringLiteral("女(划掉男)"), QStringLiteral("男(划掉女)"), QStringLiteral("既往史"),
                                   QStringLiteral("电话")};
        const QStringList& names = SettingsCopy::overlayItemNames();
        // The check indices and the name list must have the same length for the per-index
        // comparison below to line up.
        QCOMPARE(names.size(), kOverlayItemCount);
        QList<QCheckBox*> checks;
        for (int i = 0; i < kOverlayItemCount; ++i) {
            auto* check = f.find<QCheckBox>(QStringLiteral("overlayCheck%1").arg(i));
            QVERIFY(check);
            checks << check;
            QCOMPARE(check->text(), names[i]);
            const bool ticked = !unticked.contains(names[i]);
            QVERIFY2(check->isChecked() == ticked, qPrintable(names[i]));
            QCOMPARE(f.edit(QStringLiteral("overlayLeft%1").arg(i).toUtf8())->isEnabled(), ticked);
            QCOMPARE(f.edit(QStringLiteral("overlayTop%1").arg(i).toUtf8())->isEnabled(), ticked);
        }
        // The lines of the overlay frame, top to bottom.
        std::sort(checks.begin(), checks.end(), [](QCheckBox* a, QCheckBox* b) { return a->y() < b->y(); });
        QStringList order;
        for (QCheckBox* c : checks)
            order << c->text();
        QCOMPARE(order, QString("姓名 性别 男(划掉女) 女(划掉男) 年龄 费别 医疗证号 科别 住址|电话 临床诊断 日期 "
                                "日期(年) 日期(月) 日期(日) 过敏史 既往史 电话 医生 配药 复核 药费 其他收费 处方正文")
                            .split(u' '));
    }

    void controlsCarryTheirCaptions()
    {
        Fixture f;
        QVERIFY(f.open());
        QStringList frames;
        // findChildren walks the tree in child order, so the comparison fixes the order of the
        // four frames as well as their titles.
        for (const QGroupBox* g : f.window->findChildren<QGroupBox*>())
            frames << g->title();
        QCOMPARE(frames, (QStringList{QStringLiteral("基本设置"), QStringLiteral("修改登录密码"),
                                      QStringLiteral("打印设置(单位：毫米)"), QStringLiteral("处方套打设置")}));
        QStringList labels;
        for (const QLabel* l : f.window->findChildren<QLabel*>())
            labels << l->text();
        // Labels are checked by membership only, so extra labels and their order do not matter.
        for (const char* text : {"医疗机构名称", "医生", "配药", "复核", "默认费别", "默认科别", "原密码", "新密码",
                                 "处方左边距：", "处方上边距：", "处方字体", "字体大小", "处方打印方式：", "套打左边距：",
                                 "套打上边距：", "注射卡左边距：", "注射卡上边距：", "左边距", "上边距"})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        QVERIFY(labels.contains(QStringLiteral("提示：处方套打是指在已事先印刷的处方上进行打印，首先把需要打印的项目打钩，然后仔细设置每个项目的左边距及上边距，单位是毫米，使每个项目能在原有格式的印刷处方上进行对齐。")));
        // The two blanks inside the button captions are part of the expected text.
        QCOMPARE(f.find<QPushButton>(QStringLiteral("saveButton"))->text(), QStringLiteral("保  存"));
        QCOMPARE(f.find<QPushButton>(QStringLiteral("cancelButton"))->text(), QStringLiteral("取  消"));
        QCOMPARE(f.find<QPushButton>(QStringLiteral("changePasswordButton"))->text(), QStringLiteral("修改密码"));
        auto* sizes = f.find<QComboBox>(QStringLiteral("fontSizeCombo"));
        // Editable, so a size outside the list, such as "1" in savedTextsAreKeptAsTyped, can be
        // typed and saved.
        QVERIFY(sizes->isEditable());
        QStringList sizeList;
        for (int i = 0; i < sizes->count(); ++i)
            sizeList << sizes->itemText(i);
        QCOMPARE(sizeList, QString("10 11 12 13 14 16 18 20").split(u' '));
        auto* fonts = f.find<QComboBox>(QStringLiteral("fontNameCombo"));
        QVERIFY(fonts->isEditable());
        // Only the count and the second entry are pinned down here; the first entry is checked as
        // the template's current text in templateRowIsShown.
        QCOMPARE(fonts->count(), 3);
        QCOMPARE(fonts->itemText(1), QStringLiteral("楷体_GB2312"));
    }

    // Every font name shows whole in the font box and in its drop list; the other print boxes
    // keep their width.
    void fontBoxShowsEveryNameWhole()
    {
        Fixture f;
        QVERIFY(f.open());
        f.window->show();
        // Waiting for exposure lets layout settle, so the widths measured below are final.
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        auto* fonts = f.find<QComboBox>(QStringLiteral("fontNameCombo"));
        QLineEdit* shown = fonts->lineEdit();
        // A line box keeps 2 pixels on either side of its text and 1 for the caret.
        const int room = shown->contentsRect().width() - 4 - 1;
        for (int i = 0; i < fonts->count(); ++i) {
            // Each name is made current so the measurement uses the font the combo's line box
            // shows it in.
            fonts->setCurrentIndex(i);
            const int advance = shown->fontMetrics().horizontalAdvance(fonts->itemText(i));
            QVERIFY2(advance <= room, qPrintable(u"%1: %2 > %3"_qs.arg(fonts->itemText(i)).arg(advance).arg(room)));
        }
        fonts->showPopup();
        QAbstractItemView* list = fonts->view();
        QVERIFY(list->isVisible());
        // sizeHintForColumn(0) is the width the widest entry needs; it must fit inside the drop
        // list's viewport.
        QVERIFY2(list->sizeHintForColumn(0) <= list->viewport()->width(),
                 qPrintable(u"%1 > %2"_qs.arg(list->sizeHintForColumn(0)).arg(list->viewport()->width())));
        fonts->hidePopup();
        // Widening the font box must not widen the size box, which keeps the width of the margin
        // line boxes.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("fontSizeCombo"))->width(), f.edit("sheetTopEdit")->width());
    }

    void offsetsAreStoredAsNumbers_data()
    {
        // An overlay offset is saved as the number its text begins with. "12.5mm" gives 12.5, text
        // with no number or an empty box gives 0, and " 26.0" skips the blank and drops the
        // trailing zero to give 26.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("unit letters") << QStringLiteral("12.5mm") << QStringLiteral("12.5");
        QTest::newRow("letters only") << QStringLiteral("abc") << QStringLiteral("0");
        QTest::newRow("empty") << QString() << QStringLiteral("0");
        QTest::newRow("blanks and trailing zero") << QStringLiteral(" 26.0") << QStringLiteral("26");
    }

    void offsetsAreStoredAsNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Fixture f;
        QVERIFY(f.open());
        f.window->show();
        // overlayLeft0 is stored in column 姓名2 and overlayTop21 in 既往史3, as the checks after the
        // save show.
        f.retype(f.edit("overlayLeft0"), typed);
        // An item unticked after its box was typed in still saves the (now disabled) box.
        auto* pastHistory = f.find<QCheckBox>(QStringLiteral("overlayCheck21"));
        // 既往史 is unticked in the template, so the first click enables its boxes for typing and the
        // second click clears the tick again.
        QTest::mouseClick(pastHistory, Qt::LeftButton);
        f.retype(f.edit("overlayTop21"), typed);
        QTest::mouseClick(pastHistory, Qt::LeftButton);
        QVERIFY(!f.edit("overlayTop21")->isEnabled());
        f.click("saveButton");
        // No recorded prompt means the save was accepted, and a hidden window means the save
        // closed it.
        QVERIFY(f.messages.messages.isEmpty());
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.column(QStringLiteral("姓名2")), stored);
        QCOMPARE(f.column(QStringLiteral("既往史3")), stored);
        // 既往史1 holds the item's tick, which is 0 after the second click.
        QCOMPARE(f.column(QStringLiteral("既往史1")), QStringLiteral("0"));

        // Showing again reloads from the row, so the boxes now hold the numbers as they were
        // stored, not as they were typed.
        f.window->show();
        QCOMPARE(f.edit("overlayLeft0")->text(), stored);
        QCOMPARE(f.edit("overlayTop21")->text(), stored);
    }

    void savedTextsAreKeptAsTyped()
    {
        Fixture f;
        QVERIFY(f.open());
        // The spy exists before the save, so it counts each clinicNameSaved emission; its first
        // argument is the name that was saved.
        QSignalSpy saved(&f.settings, &SettingsCopy::clinicNameSaved);
        f.window->show();
        // Unlike overlay offsets, print margins, names and the font size are stored exactly as
        // typed. "12mm" keeps its letters, and the clinic name keeps its leading blanks, quotes,
        // percent sign and underscore.
        f.retype(f.edit("sheetLeftEdit"), QStringLiteral("12mm"));
        f.retype(f.edit("clinicNameEdit"), QStringLiteral("  河口'诊所\"%_"));
        f.retype(f.find<QComboBox>(QStringLiteral("fontSizeCombo"))->lineEdit(), QStringLiteral("1"));
        // overlayCheck0 (姓名) is ticked in the template, so this click clears it and the save
        // writes 姓名1 = 0. Landscape is stored as 竖打 = 0.
        QTest::mouseClick(f.find<QCheckBox>(QStringLiteral("overlayCheck0")), Qt::LeftButton);
        QTest::mouseClick(f.find<QRadioButton>(QStringLiteral("landscapeOption")), Qt::LeftButton);
        f.click("saveButton");

        QVERIFY(f.messages.messages.isEmpty());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toString(), QStringLiteral("  河口'诊所\"%_"));
        QVERIFY(!f.window->isVisible());
        // A successful save unloads the copy, so the next show reads the row afresh.
        QVERIFY(!f.settings.isLoaded());
        QCOMPARE(f.column(QStringLiteral("左边距")), QStringLiteral("12mm"));
        QCOMPARE(f.column(QStringLiteral("名称")), QStringLiteral("  河口'诊所\"%_"));
        QCOMPARE(f.column(QStringLiteral("大小")), QStringLiteral("1"));
        QCOMPARE(f.column(QStringLiteral("姓名1")), QStringLiteral("0"));
        QCOMPARE(f.column(QStringLiteral("竖打")), QStringLiteral("0"));

        f.window->show();
        QCOMPARE(f.edit("sheetLeftEdit")->text(), QStringLiteral("12mm"));
        QVERIFY(f.find<QRadioButton>(QStringLiteral("landscapeOption"))->isChecked());
        QVERIFY(!f.edit("overlayLeft0")->isEnabled());
    }

    void saveLeavesTheOtherColumnsAlone()
    {
        Fixture f;
        QVERIFY(f.open());
        // Columns the window does not show. Each gets a distinct value, the first one NULL, and
        // all must survive a save that rewrites the shown columns. For example, 上边距3 is set to v1.
        const QStringList others{QStringLiteral("左边距3"), QStringLiteral("上边距3"), QStringLiteral("竖打3"),
                                 QStringLiteral("左边距4"), QStringLiteral("上边距4"), QStringLiteral("竖打4"),
                                 QStringLiteral("左边距6"), QStringLiteral("上边距6"), QStringLiteral("索引"),
                                 QStringLiteral("竖打2"), QStringLiteral("竖打5"), QStringLiteral("竖打6")};
        for (int i = 0; i < others.size(); ++i)
            QVERIFY(f.setColumn(others[i], i == 0 ? QVariant() : QVariant(QStringLiteral("v%1").arg(i))));
        f.window->show();
        f.retype(f.edit("doctorEdit"), QStringLiteral("王医生"));
        f.click("saveButton");
        QCOMPARE(f.column(QStringLiteral("医生")), QStringLiteral("王医生"));
        for (int i = 0; i < others.size(); ++i)
            QCOMPARE(f.column(others[i]), i == 0 ? QStringLiteral("<null>") : QStringLiteral("v%1").arg(i));
    }

    void unsavedEditsAreWhatReadersSee()
    {
        Fixture f;
        QVERIFY(f.open());
        f.window->show();
        f.retype(f.edit("doctorEdit"), QStringLiteral("张三"));
        f.retype(f.find<QComboBox>(QStringLiteral("fontNameCombo"))->lineEdit(), QStringLiteral("隶书"));
        f.retype(f.edit("overlayLeft3"), QStringLiteral("7.5"));
        QTest::mouseClick(f.find<QCheckBox>(QStringLiteral("overlayCheck3")), Qt::LeftButton);

        // values() already holds the edits made in the window before any save, while the database
        // still has the template doctor.
        const SettingsCopy::Values& v = f.settings.values();
        QCOMPARE(v.doctor, QStringLiteral("张三"));
        QCOMPARE(v.fontName, QStringLiteral("隶书"));
        QCOMPARE(v.overlay[3].left, QStringLiteral("7.5"));
        // Unticking item 3 clears its printed flag in the copy at once.
        QVERIFY(!v.overlay[3].printed);
        // Unticking disables the boxes at once and keeps their values.
        QVERIFY(!f.edit("overlayLeft3")->isEnabled());
        QVERIFY(!f.edit("overlayTop3")->isEnabled());
        QCOMPARE(f.edit("overlayLeft3")->text(), QStringLiteral("7.5"));
        QTest::mouseClick(f.find<QCheckBox>(QStringLiteral("overlayCheck3")), Qt::LeftButton);
        QVERIFY(f.edit("overlayLeft3")->isEnabled());
        QCOMPARE(f.column(QStringLiteral("医生")), QStringLiteral("林志远"));
    }

    void cancelDropsTheEdits_data()
    {
        // Two ways of leaving without saving, run as separate rows.
        QTest::addColumn<bool>("byButton");
        QTest::newRow("取消") << true;
        QTest::newRow("close box") << false;
    }

    void cancelDropsTheEdits()
    {
        QFETCH(bool, byButton);
        Fixture f;
        QVERIFY(f.open());
        const QStringList before = f.row();
        QSignalSpy saved(&f.settings, &SettingsCopy::clinicNameSaved);
        f.window->show();
        f.retype(f.edit("doctorEdit"), QStringLiteral("张三"));
        f.retype(f.edit("overlayLeft0"), QStringLiteral("99"));
        if (byButton)
            f.click("cancelButton");
        else
            f.window->close();
        QVERIFY(!f.window->isVisible());
        // Leaving unloads the copy. values() read afterwards give the stored row again: doctor 林志远
        // and offset 26.
        QVERIFY(!f.settings.isLoaded());
        QCOMPARE(f.settings.values().doctor, QStringLiteral("林志远"));
        QCOMPARE(f.settings.values().overlay[0].left, QStringLiteral("26"));
        QCOMPARE(f.row(), before);
        QCOMPARE(saved.size(), 0);
        f.window->show();
        QCOMPARE(f.edit("doctorEdit")->text(), QStringLiteral("林志远"));
    }

    void refusedSaveKeepsTheRowAndTheEdits_data()
    {
        // Each row makes one box invalid so the save is refused with the given prompt. The cases
        // are a doctor of 11 characters against a limit of 10, an emptied margin or font size, and
        // a lone low surrogate (0xDC00) that cannot be stored.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("doctor of 11 characters") << QStringLiteral("doctorEdit") << QStringLiteral("一二三四五六七八九十十")
                                                 << QStringLiteral("“医生”最多只能填写10个字，设置未保存。");
        QTest::newRow("emptied sheet margin") << QStringLiteral("sheetLeftEdit") << QString()
                                              << QStringLiteral("“处方左边距”不能为空，设置未保存。");
        QTest::newRow("emptied font size") << QStringLiteral("fontSizeCombo") << QString()
                                           << QStringLiteral("“字体大小”不能为空，设置未保存。");
        QTest::newRow("lone surrogate in the doctor") << QStringLiteral("doctorEdit") << QStringLiteral("李") + QChar(0xDC00)
                                                      << QStringLiteral("“医生”中有无法保存的字符，设置未保存。");
    }

    void refusedSaveKeepsTheRowAndTheEdits()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.open());
        const QStringList before = f.row();
        QSignalSpy saved(&f.settings, &SettingsCopy::clinicNameSaved);
        f.window->show();
        // The valid clinic-name edit shows that a refused save writes nothing, yet keeps all edits
        // in the copy.
        f.retype(f.edit("clinicNameEdit"), QStringLiteral("新名称"));
        QLineEdit* edit = f.edit(box.toUtf8());
        // fontSizeCombo is a combo box, so edit() finds no QLineEdit by that name and the combo's
        // own line box is used.
        if (!edit)
            edit = f.find<QComboBox>(box)->lineEdit();
        f.retype(edit, typed);
        f.click("saveButton");

        // Exactly one prompt, titled 提示, and the window stays open for correction.
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(f.messages.messages.first().title, QStringLiteral("提示"));
        QVERIFY(f.window->isVisible());
        QCOMPARE(saved.size(), 0);
        QCOMPARE(f.row(), before);
        QVERIFY(f.settings.isLoaded());
        QCOMPARE(f.settings.values().clinicName, QStringLiteral("新名称"));
        QCOMPARE(edit->text(), typed);

        // Mended, the same window saves.
        f.retype(edit, QStringLiteral("12"));
        f.click("saveButton");
        QCOMPARE(saved.size(), 1);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.column(QStringLiteral("名称")), QStringLiteral("新名称"));
    }

    void orientationFromTheRow_data()
    {
        // Only "0" selects landscape. "1", an empty string, other text and NULL all give portrait,
        // and the save writes the choice back as 1 or 0.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("portrait");
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("empty") << QVariant(QStringLiteral("")) << true;
        QTest::newRow("other") << QVariant(QStringLiteral("x")) << true;
        QTest::newRow("missing") << QVariant() << true;
    }

    void orientationFromTheRow()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, portrait);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.setColumn(QStringLiteral("竖打"), stored));
        f.window->show();
        QCOMPARE(f.find<QRadioButton>(QStringLiteral("portraitOption"))->isChecked(), portrait);
        QCOMPARE(f.find<QRadioButton>(QStringLiteral("landscapeOption"))->isChecked(), !portrait);
        f.click("saveButton");
        QCOMPARE(f.column(QStringLiteral("竖打")), portrait ? QStringLiteral("1") : QStringLiteral("0"));
    }

    void overlayTickFromTheRow_data()
    {
        // The stored tick of 电话 (item 22) is rounded to an integer with ties to even, so 0.4 gives
        // 0 and 1.5 gives 2. 0, 1 and 2 map to unchecked, checked and partially checked. Any other
        // number or text loads as unchecked and is saved as 0.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("state");  // Qt::CheckState
        QTest::addColumn<QString>("saved");
        QTest::newRow("ticked") << "1" << int(Qt::Checked) << "1";
        QTest::newRow("clear") << "0" << int(Qt::Unchecked) << "0";
        QTest::newRow("greyed") << "2" << int(Qt::PartiallyChecked) << "2";
        QTest::newRow("rounds down") << "0.4" << int(Qt::Unchecked) << "0";
        QTest::newRow("half rounds to even") << "1.5" << int(Qt::PartiallyChecked) << "2";
        QTest::newRow("out of range") << "3" << int(Qt::Unchecked) << "0";
        QTest::newRow("negative") << "-1" << int(Qt::Unchecked) << "0";
        QTest::newRow("not a number") << "abc" << int(Qt::Unchecked) << "0";
    }
    // Only a tick of 1 prints (checked by the overlay print); a greyed box keeps its offsets
    // editable and its flag through a save, and once clicked only ticks and clears.
    void overlayTickFromTheRow()
    {
        QFETCH(QString, stored);
        QFETCH(int, state);
        QFETCH(QString, saved);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.setColumn(QStringLiteral("电话1"), stored));
        const SettingsCopy::Values& v = f.settings.values();
        // Read from the copy without opening the window: printed is set only for a tick of 1,
        // greyed only for 2.
        QCOMPARE(v.overlay[22].printed, state == Qt::Checked);
        QCOMPARE(v.overlay[22].greyed, state == Qt::PartiallyChecked);
        f.window->show();
        auto* check = f.find<QCheckBox>(QStringLiteral("overlayCheck22"));
        QCOMPARE(int(check->checkState()), state);
        // A greyed item's offsets stay editable, like a ticked one's.
        QCOMPARE(f.edit("overlayLeft22")->isEnabled(), state != Qt::Unchecked);
        f.click("saveButton");
        QCOMPARE(f.column(QStringLiteral("电话1")), saved);

        f.window->show();
        // Three clicks end Unchecked when starting from ticked, and Checked when starting from
        // clear or greyed. After the first click the box moves only between ticked and clear,
        // never back to greyed.
        QTest::mouseClick(check, Qt::LeftButton);
        QTest::mouseClick(check, Qt::LeftButton);
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(check->checkState(), state == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    void missingValuesFromTheRow()
    {
        Fixture f;
        QVERIFY(f.open());
        // Text in an offset column loads as 0. NULL in 医生 gives an empty string and NULL in 上边距
        // gives 200, which are the values an empty table gives.
        QVERIFY(f.setColumn(QStringLiteral("性别2"), QStringLiteral("abc")));
        QVERIFY(f.setColumn(QStringLiteral("医生"), QVariant()));
        QVERIFY(f.setColumn(QStringLiteral("上边距"), QVariant()));
        const SettingsCopy::Values& v = f.settings.values();
        QCOMPARE(v.overlay[1].left, QStringLiteral("0"));
        // A missing value leaves the design value.
        QCOMPARE(v.doctor, QString());
        QCOMPARE(v.sheetTop, QStringLiteral("200"));
    }

    void unreadableRowGivesTheDesignValues()
    {
        Fixture f;
        QVERIFY(f.open());
        // With the row deleted, the window shows design values: empty names, margins of 120 and
        // 200, size 11 in 宋体, landscape, and nothing ticked.
        QVERIFY(f.store.settings()->exec("DELETE FROM \"设置\""));
        f.window->show();
        QCOMPARE(f.edit("clinicNameEdit")->text(), QString());
        QCOMPARE(f.edit("doctorEdit")->text(), QString());
        QCOMPARE(f.edit("sheetLeftEdit")->text(), QStringLiteral("120"));
        QCOMPARE(f.edit("sheetTopEdit")->text(), QStringLiteral("200"));
        QCOMPARE(f.edit("overlayLeftEdit")->text(), QStringLiteral("120"));
        QCOMPARE(f.edit("cardTopEdit")->text(), QStringLiteral("200"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("fontSizeCombo"))->currentText(), QStringLiteral("11"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("fontNameCombo"))->currentText(), QStringLiteral("宋体"));
        QVERIFY(f.find<QRadioButton>(QStringLiteral("landscapeOption"))->isChecked());
        QVERIFY(!f.find<QCheckBox>(QStringLiteral("overlayCheck0"))->isChecked());
        QVERIFY(!f.edit("overlayLeft0")->isEnabled());
        QCOMPARE(f.edit("overlayLeft0")->text(), QString());

        // Nothing to write into: told, and the window stays.
        f.click("saveButton");
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("找不到设置记录，设置未保存。")});
        QVERIFY(f.window->isVisible());

        // A copy with no database still gives the design values, and its save fails with the
        // reason written through the error pointer.
        SettingsCopy noDatabase(nullptr);
        QCOMPARE(noDatabase.values().sheetLeft, QStringLiteral("120"));
        QString error;
        QVERIFY(!noDatabase.save(&error));
        QCOMPARE(error, QStringLiteral("设置数据库未打开，设置未保存。"));
    }

    void unloadingTheCopyClosesTheWindow()
    {
        Fixture f;
        QVERIFY(f.open());
        // Unloading the copy from outside the window hides the window and emits unloaded once.
        QSignalSpy unloaded(&f.settings, &SettingsCopy::unloaded);
        f.window->show();
        QVERIFY(f.settings.isLoaded());
        f.settings.unload();
        QVERIFY(!f.window->isVisible());
        QCOMPARE(unloaded.size(), 1);
    }
};

// Builds the application object and runs each private slot of SettingsTest as a test case, feeding
// each _data slot's rows to its namesake.
QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
