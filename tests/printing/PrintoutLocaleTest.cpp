#include "Fonts.h"
#include "Page.h"
#include "PdfText.h"
#include "PrintTarget.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace qelvaro;
using namespace qelvaro::test;
using namespace Qt::StringLiterals;

namespace {

// The desktop locales a clinic's machine may start the program under; empty: LANG unset.
const QStringList kLocales{QString(), u"en_US.UTF-8"_qs, u"zh_CN.UTF-8"_qs};

// The faces a PDF embeds, by their own (PostScript) names, which no locale changes.
QStringList embeddedFaces(const QString& pdf)
{
    QStringList faces;
    const QList<QByteArray> lines = runTool(u"pdffonts"_qs, {pdf}).split('\n');
    for (const QByteArray& line : lines.mid(2)) {
        QString name = QString::fromUtf8(line.left(line.indexOf(' ')));
        name = name.mid(name.indexOf(u'+') + 1);  // a subset's tag
        if (!name.isEmpty() && !faces.contains(name))
            faces << name;
    }
    faces.sort();
    return faces;
}

// Every page of a PDF as an image, first page first.
QList<QImage> pageImages(const QString& pdf, int dpi)
{
    const QString prefix = pdf + u"-page"_qs;
    runTool(u"pdftoppm"_qs, {u"-r"_qs, QString::number(dpi), u"-gray"_qs, u"-png"_qs, pdf, prefix});
    QDir folder = QFileInfo(pdf).dir();
    QStringList names = folder.entryList({QFileInfo(prefix).fileName() + u"-*.png"_qs}, QDir::Files, QDir::Name);
    QList<QImage> pages;
    for (const QString& name : names)
        pages << QImage(folder.filePath(name));
    return pages;
}

int darkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

}  // namespace

class PrintoutLocaleTest : public QObject {
    Q_OBJECT
private slots:
    // Every printout, drawn by a program started under each locale.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        for (const QString& locale : kLocales) {
            const QString folder = m_folder.filePath(locale.isEmpty() ? u"unset"_qs : locale);
            QVERIFY(QDir().mkpath(folder));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const QString& name : {u"LC_ALL"_qs, u"LC_CTYPE"_qs, u"LC_MESSAGES"_qs, u"LANGUAGE"_qs, u"LANG"_qs})
                environment.remove(name);
            if (!locale.isEmpty())
                environment.insert(u"LANG"_qs, locale);
            environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
            QProcess samples;
            samples.setProcessEnvironment(environment);
            samples.start(QStringLiteral(PRINTOUT_SAMPLES), {folder});
            QVERIFY(samples.waitForFinished(60000));
            QVERIFY2(samples.exitStatus() == QProcess::NormalExit && samples.exitCode() == 0,
                     samples.readAllStandardError().constData());
            m_folders << folder;
        }
    }

    // Each printout embeds the same faces, one of each kind its names ask for, and its pages come
    // out pixel for pixel the same, whatever the desktop's locale.
    void printoutsAreTheSameInEveryLocale_data()
    {
        QTest::addColumn<QString>("printout");
        QTest::addColumn<QStringList>("faces");
        const QString ming = u"UMingCN"_qs;
        const QString hei = u"WenQuanYiMicroHei"_qs;
        const QString kai = u"GBZenKai-Medium"_qs;  // AR PL KaitiM GB
        const QString otherKai = u"UKaiCN"_qs;
        QTest::newRow("sheet") << "sheet" << QStringList{kai, ming, hei};
        QTest::newRow("overlay") << "overlay" << QStringList{ming, otherKai};
        QTest::newRow("injection card") << "injection-card" << QStringList{ming, hei};
        QTest::newRow("infusion card") << "infusion-card" << QStringList{kai, ming, hei};
        QTest::newRow("history card") << "history-card" << QStringList{ming};
        QTest::newRow("log book") << "log-book" << QStringList{ming};
    }
    void printoutsAreTheSameInEveryLocale()
    {
        QFETCH(QString, printout);
        QFETCH(QStringList, faces);
        std::sort(faces.begin(), faces.end());
        QList<QImage> first;
        for (const QString& folder : m_folders) {
            const QString pdf = folder + u"/"_qs + printout + u".pdf"_qs;
            QCOMPARE(embeddedFaces(pdf), faces);
            const QList<QImage> pages = pageImages(pdf, 72);
            QVERIFY(!pages.isEmpty() && !pages.first().isNull());
            if (first.isEmpty())
                first = pages;
            else
                QVERIFY2(pages == first, qPrintable(folder));
        }
    }

    // Text set bold prints bold on paper, emboldened where the face has no bold of its own (no
    // installed Chinese face has one).
    void boldTextPrintsBold_data()
    {
        QTest::addColumn<QString>("face");
        for (const char* face : {"宋体", "黑体", "楷体_GB2312", "隶书"})
            QTest::newRow(face) << QString::fromUtf8(face);
    }
    void boldTextPrintsBold()
    {
        QFETCH(QString, face);
        installFontSubstitutions();
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"bold.pdf"_qs);
        // The same line twice, 1440 twips (72 pt) apart: regular, then bold.
        QVERIFY(PdfTarget(pdf).run(u"bold"_qs, [&](Page& page) {
            page.setFontName(face);
            page.setFontSize(20);
            for (bool bold : {false, true}) {
                page.setFontBold(bold);
                page.setCurrentX(720);
                page.setCurrentY(bold ? 2160 : 720);
                page.print(u"普通处方笺 Rp 12"_qs);
            }
            page.endDoc();
        }));
        const QList<QImage> pages = pageImages(pdf, 72);
        QVERIFY(!pages.isEmpty());
        const int regular = darkPixels(pages.first(), QRect(30, 30, 400, 40));
        const int bold = darkPixels(pages.first(), QRect(30, 102, 400, 40));
        QVERIFY(regular > 100);
        QVERIFY2(bold > regular * 1.1, qPrintable(QStringLiteral("%1 dark pixels regular, %2 bold").arg(regular).arg(bold)));
    }

private:
    QTemporaryDir m_folder;
    QStringList m_folders;
};

QTEST_MAIN(PrintoutLocaleTest)
#include "PrintoutLocaleTest.moc"
