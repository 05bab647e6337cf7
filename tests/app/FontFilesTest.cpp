#include "RunningProgram.h"
#include "WindowHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace qelvaro;
using namespace qelvaro::test;
using namespace Qt::StringLiterals;

namespace {

// The font files this process has opened.
QSet<QString> mappedFontFiles()
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression fontFile(u"/\\S+\\.(ttf|ttc|otf|pfb)$"_s);
    QSet<QString> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = fontFile.match(QString::fromLocal8Bit(line.trimmed()));
        if (match.hasMatch())
            files << QFileInfo(match.captured()).fileName();
    }
    return files;
}

}  // namespace

class FontFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installChineseForms(); }

    // Windows draw only with the faces the program installs, whatever the desktop's language: a
    // face named by kind ("Sans", "Serif") would take the language's favourite and look different
    // under each.
    void windowsDrawWithTheInstalledFacesOnly()
    {
        RunningProgram p;
        for (const QString& name : {u"main"_s, u"about"_s, u"settings"_s, u"drugs"_s, u"log"_s}) {
            QWidget* window = p.openWindow(name);
            QVERIFY2(window, qPrintable(name));
            window->grab();
        }
        const QSet<QString> files = mappedFontFiles();
        QVERIFY(!files.isEmpty());
        // The faces of fonts-arphic-uming, fonts-arphic-ukai, fonts-arphic-gkai00mp and
        // fonts-wqy-microhei.
        const QSet<QString> installed{u"uming.ttc"_s, u"ukai.ttc"_s, u"gkai00mp.ttf"_s, u"wqy-microhei.ttc"_s};
        QVERIFY2(installed.contains(files), qPrintable(QStringList(files.values()).join(u", ")));
    }
};

QTEST_MAIN(FontFilesTest)
#include "FontFilesTest.moc"
