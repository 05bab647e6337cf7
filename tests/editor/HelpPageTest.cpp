#include "HelpPage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace qelvaro;
using namespace qelvaro::test;

namespace {

constexpr uid_t kOtherAccount = 65534;  // nobody

// Sets an environment variable (or unsets it, for a null value) while it lives.
class EnvironmentFor {
public:
    EnvironmentFor(const char* name, const QByteArray& value)
        : m_name(name), m_saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvironmentFor() { m_saved ? qputenv(m_name, *m_saved) : qunsetenv(m_name); }
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

// Runs in another working folder while it lives: the one a launcher may start the program in.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& path) : m_saved(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(m_saved); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString m_saved;
};

bool makeFolder(const QString& path, mode_t mode, uid_t owner = ::geteuid())
{
    const QByteArray name = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chmod(name.constData(), mode) == 0 && ::chown(name.constData(), owner, gid_t(-1)) == 0;
}

QStringList everythingIn(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        names << entry.fileName();
    return names;
}

QByteArray carriedPage()
{
    QFile carried(QStringLiteral(":/help/help.html"));
    return carried.open(QIODevice::ReadOnly) ? carried.readAll() : QByteArray();
}

uint modeOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

class HelpPageTest : public QObject {
    Q_OBJECT

private slots:
    // Where the folder is made, from the temp folder (TMPDIR), the desktop's runtime folder and the
    // shared temp folder, as each is: only where no other account can rename or swap a thing on
    // the way, never in the working folder, and never anything left inside a folder passed over.
    void choosesAPlaceNoOtherAccountCanSteer_data()
    {
        QTest::addColumn<QString>("temp");     // what TMPDIR names, by name in the fixture below
        QTest::addColumn<QString>("runtime");  // what XDG_RUNTIME_DIR names
        QTest::addColumn<QString>("shared");   // the shared temp folder
        QTest::addColumn<QString>("chosen");   // temp, runtime, shared or none
        QTest::newRow("own temp folder") << "own" << "runtime" << "sharedSticky" << "temp";
        QTest::newRow("own sticky temp folder, open to all") << "sticky" << "runtime" << "sharedSticky" << "temp";
        QTest::newRow("a link to an own folder") << "link" << "runtime" << "sharedSticky" << "temp";
        QTest::newRow("group may write (0770)") << "group" << "runtime" << "sharedSticky" << "runtime";
        QTest::newRow("all may write, not sticky") << "world" << "runtime" << "sharedSticky" << "runtime";
        QTest::newRow("another account's folder") << "other" << "runtime" << "sharedSticky" << "runtime";
        QTest::newRow("another account's sticky folder") << "otherSticky" << "runtime" << "sharedSticky" << "runtime";
        QTest::newRow("own folder in another account's") << "underOther" << "runtime" << "sharedSticky" << "runtime";
        QTest::newRow("a link into another account's folder") << "linkUnderOther" << "runtime" << "sharedSticky" << "runtime";
        QTest::newRow("missing temp folder") << "missing" << "runtime" << "sharedSticky" << "runtime";
        QTest::newRow("relative temp folder") << "relative" << "runtime" << "sharedSticky" << "runtime";
        QTest::newRow("missing temp folder, no runtime folder") << "missing" << "" << "sharedSticky" << "shared";
        QTest::newRow("runtime folder of another account") << "missing" << "other" << "sharedSticky" << "shared";
        QTest::newRow("no temp folder set") << "" << "runtime" << "sharedSticky" << "shared";
        QTest::newRow("no safe place at all") << "world" << "group" << "world" << "none";
    }
    void choosesAPlaceNoOtherAccountCanSteer()
    {
        QFETCH(QString, temp);
        QFETCH(QString, runtime);
        QFETCH(QString, shared);
        QFETCH(QString, chosen);
        const bool root = ::geteuid() == 0;
        if (!root && (temp.contains(u"ther") || runtime.contains(u"ther")))
            QSKIP("another account's folder needs root to make (chown)");

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const auto at = [&](const QString& name) { return scratch.filePath(name); };
        QVERIFY(makeFolder(at("own"), 0700));
        QVERIFY(makeFolder(at("runtime"), 0700));
        QVERIFY(makeFolder(at("sticky"), 01777));
        QVERIFY(makeFolder(at("sharedSticky"), 01777));
        QVERIFY(makeFolder(at("group"), 0770));
        QVERIFY(makeFolder(at("world"), 0777));
        QVERIFY(makeFolder(at("work"), 0700));
        QVERIFY(QFile::link(at("own"), at("link")));
        if (root) {
            QVERIFY(makeFolder(at("other"), 0700, kOtherAccount));
            QVERIFY(makeFolder(at("otherSticky"), 01777, kOtherAccount));
            QVERIFY(makeFolder(at("otherParent"), 0755, kOtherAccount));
            QVERIFY(makeFolder(at("otherParent/mine"), 0700));
            QVERIFY(QFile::link(at("otherParent/mine"), at("linkUnderOther")));
        }
        const auto named = [&](const QString& name) -> QByteArray {
            if (name.isEmpty())
                return QByteArray();
            if (name == u"relative")
                return "relative";
            if (name == u"underOther")
                return QFile::encodeName(at("otherParent/mine"));
            return QFile::encodeName(at(name));
        };
        // Relative names are taken in the working folder, which holds one of that name.
        QVERIFY(makeFolder(at("work/relative"), 0700));

        const QStringList watched = {at("own"), at("runtime"), at("sticky"), at("sharedSticky"), at("group"),
                                     at("world"), at("work"), at("work/relative"), at("other"),
                                     at("otherSticky"), at("otherParent"), at("otherParent/mine")};
        QMap<QString, QStringList> before;
        for (const QString& folder : watched)
            before[folder] = everythingIn(folder);

        const EnvironmentFor tempFolder("TMPDIR", named(temp));
        const EnvironmentFor runtimeFolder("XDG_RUNTIME_DIR", named(runtime));
        const WorkingFolder work(at("work"));
        const QString expectedPlace = chosen == u"temp" ? QString::fromUtf8(named(temp))
                                      : chosen == u"runtime" ? QString::fromUtf8(named(runtime))
                                                             : at(shared);
        QString folder;
        {
            HelpPage help(at(shared));
            const HelpPage::Written page = help.write();
            if (chosen == u"none") {
                QCOMPARE(page.path, QString());
                QCOMPARE(page.message, kHelpPageNoSafeFolderMessage);
            } else {
                QCOMPARE(page.message, QString());
                QCOMPARE(readFile(page.path), carriedPage());
                QVERIFY(QFileInfo(page.path).isAbsolute());
                folder = QFileInfo(page.path).absolutePath();
                // The browser is handed a path without links, in the place chosen.
                QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(expectedPlace).canonicalFilePath());
                QCOMPARE(QFileInfo(folder).canonicalFilePath(), folder);
                QCOMPARE(modeOf(folder), 0700u);
                QCOMPARE(modeOf(page.path) & 077u, 0u);
            }
            for (const QString& other : watched) {
                if (folder.isEmpty() || QFileInfo(folder).absolutePath() != QFileInfo(other).canonicalFilePath())
                    QCOMPARE(everythingIn(other), before[other]);
            }
        }
        // Gone with the program, and the place left as it was.
        if (!folder.isEmpty())
            QVERIFY(!QFileInfo::exists(folder));
        for (const QString& other : watched)
            QCOMPARE(everythingIn(other), before[other]);
    }

    // The help folder stops being this run's private folder while the program runs: a temp cleaner
    // removes it and something else takes its name (a link to a private folder of this account's
    // holding files, an empty folder, another account's folder holding a page of its own), or it
    // is moved aside with a link left at its name, handed to another account, or opened to the
    // group. Neither the next help press nor the program's end writes through what is there now
    // or removes anything of it; the next press makes a fresh folder.
    void leavesAloneWhatIsNoLongerItsFolder_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("pressedAgain");
        for (const bool again : {true, false}) {
            const char* const press = again ? ", help pressed again" : ", then the end";
            QTest::addRow("removed, a link to a private folder%s", press) << "link" << again;
            QTest::addRow("removed, an empty folder%s", press) << "empty" << again;
            QTest::addRow("removed, another account's folder with a page%s", press) << "other" << again;
            QTest::addRow("moved aside, a link to it%s", press) << "moved" << again;
            QTest::addRow("handed to another account%s", press) << "handed" << again;
            QTest::addRow("opened to the group%s", press) << "opened" << again;
        }
    }
    void leavesAloneWhatIsNoLongerItsFolder()
    {
        QFETCH(QString, planted);
        QFETCH(bool, pressedAgain);
        if (::geteuid() != 0 && (planted == u"other" || planted == u"handed"))
            QSKIP("another account's folder needs root to make (chown)");

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString place = scratch.filePath(QStringLiteral("tmp"));
        const QString records = scratch.filePath(QStringLiteral("档案数据库"));
        QVERIFY(makeFolder(place, 01777));
        QVERIFY(makeFolder(records, 0700));
        const QByteArray recordBytes = "the doctor's records";
        writeFile(records + QStringLiteral("/档案.dat"), recordBytes);
        writeFile(records + QStringLiteral("/qelvaro-help.html"), recordBytes);
        const EnvironmentFor tempFolder("TMPDIR", QFile::encodeName(place));

        QString first;
        QString aside;
        {
            HelpPage help;
            first = help.write().path;
            QVERIFY(!first.isEmpty());
            const QString folder = QFileInfo(first).absolutePath();
            const QByteArray folderName = QFile::encodeName(folder);
            if (planted == u"link" || planted == u"empty" || planted == u"other")
                QVERIFY(QDir(folder).removeRecursively());
            if (planted == u"link") {
                QVERIFY(QFile::link(records, folder));
            } else if (planted == u"empty") {
                QVERIFY(makeFolder(folder, 0700));
            } else if (planted == u"other") {
                QVERIFY(makeFolder(folder, 0700));
                writeFile(first, "another account's page");
                QVERIFY(::chown(folderName.constData(), kOtherAccount, gid_t(-1)) == 0);
            } else if (planted == u"moved") {
                aside = folder + QStringLiteral("-aside");
                QVERIFY(QDir().rename(folder, aside));
                QVERIFY(QFile::link(aside, folder));
            } else if (planted == u"handed") {
                QVERIFY(::chown(folderName.constData(), kOtherAccount, gid_t(-1)) == 0);
            } else {
                QVERIFY(::chmod(folderName.constData(), 0770) == 0);
            }
            if (pressedAgain) {
                const QString second = help.write().path;
                QVERIFY(!second.isEmpty());
                QVERIFY(QFileInfo(second).absolutePath() != folder);
                QCOMPARE(QFileInfo(QFileInfo(second).absolutePath()).absolutePath(), QFileInfo(place).canonicalFilePath());
                QCOMPARE(readFile(second), carriedPage());
            }
        }
        QCOMPARE(readFile(records + QStringLiteral("/档案.dat")), recordBytes);
        QCOMPARE(readFile(records + QStringLiteral("/qelvaro-help.html")), recordBytes);
        const QFileInfo left(QFileInfo(first).absolutePath());
        QStringList leftNames = {left.fileName()};
        if (planted == u"link") {
            QCOMPARE(left.symLinkTarget(), records);
        } else if (planted == u"moved") {
            QCOMPARE(left.symLinkTarget(), aside);
            QCOMPARE(readFile(aside + QStringLiteral("/qelvaro-help.html")), carriedPage());
            leftNames << QFileInfo(aside).fileName();
        } else {
            QVERIFY(left.isDir() && !left.isSymLink());
            if (planted == u"other")
                QCOMPARE(readFile(first), QByteArray("another account's page"));
            if (planted == u"handed" || planted == u"opened")
                QCOMPARE(readFile(first), carriedPage());
        }
        // Only that is left: a second folder went with the program.
        leftNames.sort();
        QStringList found = everythingIn(place);
        found.sort();
        QCOMPARE(found, leftNames);
    }

    // The page is written again on each press, through the same folder, and a browser holding
    // the first path still finds the page.
    void pressedAgainWritesThroughTheSameFolder()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const EnvironmentFor tempFolder("TMPDIR", QFile::encodeName(scratch.path()));
        QString path;
        {
            HelpPage help;
            path = help.write().path;
            QVERIFY(!path.isEmpty());
            QVERIFY(QFile::remove(path));
            QCOMPARE(help.write().path, path);
            QCOMPARE(readFile(path), carriedPage());
            QCOMPARE(everythingIn(QFileInfo(path).absolutePath()), QStringList(QFileInfo(path).fileName()));
        }
        QCOMPARE(everythingIn(scratch.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(HelpPageTest)
#include "HelpPageTest.moc"
