// The system's print queue against a real print scheduler the test starts for itself, on a port
// and in a folder of its own: the paper and the printer's margins it reads, where a printout lands
// on the sheet in each orientation, and how jobs that cannot print end.

#include "Fonts.h"
#include "KnownPlaces.h"
#include "Page.h"
#include "PdfText.h"
#include "PrintQueue.h"
#include "PrintTarget.h"
#include "ScriptedFileDialog.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <memory>

using namespace qelvaro;
using namespace qelvaro::test;

using JobState = PrintQueue::JobState;
using Reply = PrintQueue::Reply;

Q_DECLARE_METATYPE(QMarginsF)

namespace {

constexpr double kPointsPerMillimetre = 72 / 25.4;

// A free TCP port on the loopback address, as the system hands one out.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

bool listens(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

bool writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return !permissions || file.setPermissions(permissions);
}

// The scheduler's folders are named for the test run that made them, so that a later run can tell
// which were left by a run that was killed.
constexpr QLatin1StringView kFolderPrefix("qelvaro-scheduler-");

// Removes the scheduler folders of runs that no longer run: only folders (not links) this account
// owns, in the temporary folder.
void removeFoldersOfEndedRuns()
{
    const QDir temp = QDir::temp();
    const QStringList names = temp.entryList({kFolderPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QString& name : names) {
        bool isNumber = false;
        const pid_t pid = name.mid(kFolderPrefix.size()).section(u'-', 0, 0).toInt(&isNumber);
        const bool ended = isNumber && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
        if (!ended)
            continue;
        const QString folder = temp.filePath(name);
        struct stat info {};
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        QDir(folder).removeRecursively();
    }
}

// CI installs and runs the scheduler: there, not having it is a failure, not a skip.
bool onCi()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1";
}

// A5 whose printable area leaves 3 mm on the left, 11 mm at the top, 7 mm on the right and 5 mm at
// the bottom of the sheet: every side different. The printer takes PDF as it is, through a filter
// that copies it, so the sheet written is the PDF the program sent.
QByteArray sheetPpd(const QString& copyFilter)
{
    const auto points = [](double millimetres) {
        return QByteArray::number(millimetres * kPointsPerMillimetre, 'f', 3);
    };
    const QByteArray area = points(3) + ' ' + points(5) + ' ' + points(148 - 7) + ' ' + points(210 - 11);
    const QByteArray size = points(148) + ' ' + points(210);
    return "*PPD-Adobe: \"4.3\"\n"
           "*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"SHEET.PPD\"\n*Manufacturer: \"Test\"\n"
           "*Product: \"(Sheet)\"\n*ModelName: \"Sheet\"\n*ShortNickName: \"Sheet\"\n*NickName: \"Sheet\"\n"
           "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
           "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
           "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
           "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 " + copyFilter.toUtf8() + "\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
           "*DefaultPageSize: A5\n*PageSize A5/A5: \"<</PageSize[" + size + "]>>setpagedevice\"\n"
           "*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
           "*DefaultPageRegion: A5\n*PageRegion A5/A5: \"<</PageSize[" + size + "]>>setpagedevice\"\n"
           "*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: A5\n*ImageableArea A5/A5: \"" + area + "\"\n"
           "*DefaultPaperDimension: A5\n*PaperDimension A5/A5: \"" + size + "\"\n";
}

// A print scheduler of the test's own: its configuration, spool, logs and state in a temporary
// folder, listening on a free port of the loopback address only. Its queues: Desk, the default,
// writes each sheet to out/desk.pdf; Jammed cannot write its output; Closed takes no jobs. It ends
// with this object, and with the test program should that die first.
class OwnScheduler {
public:
    OwnScheduler()
    {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"),
                                                                                       QStringLiteral("/sbin")});
        if (cupsd.isEmpty()) {
            m_whyNot = QStringLiteral("no print scheduler (cupsd) is installed: scripts/setup installs it");
            return;
        }
        // The scheduler runs its filters as a user of its own, which only root may switch to.
        if (::geteuid() != 0) {
            m_whyNot = QStringLiteral("the print scheduler needs root to run its filters as their own user");
            return;
        }
        m_process.setProgram(cupsd);
        m_process.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path(u"etc/cupsd.conf"),
                                QStringLiteral("-s"), path(u"etc/cups-files.conf")});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Killed with the test program, however that ends.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // The free port may be taken by another program before the scheduler binds it: try anew.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = freePort();
            if (!m_folder.isValid() || m_port == 0 || !configure()) {
                m_failure = QStringLiteral("the scheduler's folder could not be written");
                return;
            }
            m_process.start();
            QElapsedTimer clock;
            clock.start();
            while (m_process.state() != QProcess::NotRunning && !listens(m_port) && clock.elapsed() < 10000)
                m_process.waitForFinished(50);
            if (m_process.state() != QProcess::NotRunning && listens(m_port))
                return;
            stop();
        }
        m_failure = QStringLiteral("the print scheduler did not start:\n") + log();
    }
    ~OwnScheduler() { stop(); }
    OwnScheduler(const OwnScheduler&) = delete;
    OwnScheduler& operator=(const OwnScheduler&) = delete;

    // Why the scheduler cannot be had on this machine: the test is skipped. Empty when it can.
    QString whyNot() const { return m_whyNot; }
    // Why it did not start where it could: the test fails. Empty when it runs.
    QString failure() const { return m_failure; }
    QByteArray server() const { return "127.0.0.1:" + QByteArray::number(m_port); }
    QString path(QStringView relative) const { return m_folder.filePath(relative.toString()); }
    QString log() const
    {
        QFile file(path(u"log/error_log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000)) : QString();
    }

private:
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool configure()
    {
        const QDir root(m_folder.path());
        for (const char* folder : {"etc/ppd", "spool/tmp", "log", "state", "cache", "out"})
            if (!root.mkpath(QString::fromLatin1(folder)))
                return false;
        // The scheduler's own user reaches the filter and the spool through the folder.
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        const QString copyFilter = path(u"copy-filter");
        const QByteArray at = m_folder.path().toUtf8() + '/';
        const QByteArray files = "FileDevice Yes\nServerRoot " + at + "etc\nRequestRoot " + at + "spool\n" +
                                 "TempDir " + at + "spool/tmp\nStateDir " + at + "state\nCacheDir " + at + "cache\n" +
                                 "Printcap " + at + "printcap\nAccessLog " + at + "log/access_log\n" +
                                 "ErrorLog " + at + "log/error_log\nPageLog " + at + "log/page_log\n";
        const QByteArray scheduler = "Listen 127.0.0.1:" + QByteArray::number(m_port) +
                                     "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
        const auto queue = [&](const char* name, const QByteArray& device, bool accepting, bool isDefault) {
            const QByteArray tag = isDefault ? "DefaultPrinter" : "Printer";
            return "<" + tag + " " + name + ">\nInfo " + name + "\nDeviceURI " + device + "\nState Idle\n" +
                   "Accepting " + (accepting ? "Yes" : "No") + "\nShared No\nJobSheets none none\n" +
                   "ErrorPolicy abort-job\n</" + tag + ">\n";
        };
        const QByteArray printers = queue("Desk", "file://" + at + "out/desk.pdf", true, true) +
                                    queue("Jammed", "file://" + at + "no-such-folder/jammed.pdf", true, false) +
                                    queue("Closed", "file://" + at + "out/closed.pdf", false, false);
        bool written = writeFile(copyFilter, "#!/bin/sh\n[ $# -ge 6 ] && exec cat \"$6\"\nexec cat\n", open) &&
                       writeFile(path(u"etc/cups-files.conf"), files) &&
                       writeFile(path(u"etc/cupsd.conf"), scheduler) &&
                       writeFile(path(u"etc/printers.conf"), printers) &&
                       QFile::setPermissions(m_folder.path(), open);
        for (const char* name : {"Desk", "Jammed", "Closed"}) {
            const QString ppd = path(QStringLiteral("etc/ppd/%1.ppd").arg(QLatin1String(name)));
            written = written && writeFile(ppd, sheetPpd(copyFilter));
        }
        return written;
    }

    QTemporaryDir m_folder{QDir::temp().filePath(kFolderPrefix + QString::number(::getpid()) +
                                                 QStringLiteral("-XXXXXX"))};
    QProcess m_process;
    int m_port = 0;
    QString m_whyNot;
    QString m_failure;
};

// Asks about a job until it ends, at most a few seconds.
JobState endOf(PrintQueue& queue, int jobId, const QString& printer)
{
    QElapsedTimer clock;
    clock.start();
    JobState state = queue.jobState(jobId, printer);
    while ((state == JobState::Waiting || state == JobState::Incoming) && clock.elapsed() < 10000) {
        QTest::qWait(50);
        state = queue.jobState(jobId, printer);
    }
    return state;
}

}  // namespace

class SystemPrintQueueTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        // libcups would take a printer named here for the default one, whatever the scheduler says.
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        removeFoldersOfEndedRuns();
        m_scheduler = std::make_unique<OwnScheduler>();
        if (!m_scheduler->whyNot().isEmpty()) {
            if (onCi())
                QFAIL(qPrintable(m_scheduler->whyNot()));
            // ctest reports the test as not run on this line.
            QSKIP(qPrintable(m_scheduler->whyNot()));
        }
        QVERIFY2(m_scheduler->failure().isEmpty(), qPrintable(m_scheduler->failure()));
    }
    void cleanupTestCase() { m_scheduler.reset(); }
    void cleanup()
    {
        if (m_scheduler && QTest::currentTestFailed())
            qWarning().noquote() << "the scheduler's log ends:\n" << m_scheduler->log();
    }

    // The default printer, its paper and its margins as the scheduler describes them, turned for a
    // landscape page.
    void thePrintersPaper_data()
    {
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QMarginsF>("margins");  // millimetres: left, top, right, bottom of the page

        QTest::newRow("portrait") << QPageLayout::Portrait << QMarginsF(3, 11, 7, 5);
        QTest::newRow("landscape") << QPageLayout::Landscape << QMarginsF(5, 3, 11, 7);
    }

    void thePrintersPaper()
    {
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QMarginsF, margins);

        SystemPrintQueue queue(m_scheduler->server());
        QString printer;
        QCOMPARE(queue.defaultPrinter(printer), Reply::Given);
        QCOMPARE(printer, QStringLiteral("Desk"));
        PrintQueue::Paper paper;
        QCOMPARE(queue.paper(printer, orientation, paper), Reply::Given);
        QCOMPARE(paper.size.id(), QPageSize::A5);
        QCOMPARE(paper.media, QStringLiteral("iso_a5_148x210mm"));
        const QMarginsF difference = paper.minimumMarginsMillimetres - margins;
        QVERIFY2(qAbs(difference.left()) < 0.02 && qAbs(difference.top()) < 0.02 && qAbs(difference.right()) < 0.02 &&
                     qAbs(difference.bottom()) < 0.02,
                 qPrintable(QStringLiteral("margins %1 %2 %3 %4")
                                .arg(paper.minimumMarginsMillimetres.left())
                                .arg(paper.minimumMarginsMillimetres.top())
                                .arg(paper.minimumMarginsMillimetres.right())
                                .arg(paper.minimumMarginsMillimetres.bottom())));
    }

    // The whole road a print takes in the program, on its print thread: the sheet the printer
    // writes has the printer's paper, and the printout's origin on the corner of the printable
    // area as the page meets it; the job completes and nothing is told.
    void aPrintLandsOnThePrintableArea_data()
    {
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QSizeF>("sheet");    // points
        QTest::addColumn<QPointF>("corner");  // millimetres from the page's top left corner

        const QSizeF a5(148 * kPointsPerMillimetre, 210 * kPointsPerMillimetre);
        QTest::newRow("portrait") << QPageLayout::Portrait << a5 << QPointF(3, 11);
        QTest::newRow("landscape") << QPageLayout::Landscape << a5.transposed() << QPointF(5, 3);
    }

    void aPrintLandsOnThePrintableArea()
    {
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QSizeF, sheet);
        QFETCH(QPointF, corner);

        const QString out = m_scheduler->path(u"out/desk.pdf");
        QFile::remove(out);
        MessageRecorder messages;
        ScriptedFileDialog dialog;
        {
            PrinterTarget target(messages, dialog, std::make_unique<SystemPrintQueue>(m_scheduler->server()),
                                 JobFollowTiming{20, 100, 5000, 200});
            QVERIFY(target.run(QStringLiteral("处方"), textAtKnownPlace(orientation)));
            QTRY_COMPARE_WITH_TIMEOUT(target.followedJobs(), 0, 10000);
        }
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(QFileInfo::exists(out));

        const PdfPage page = readPdfPage(out);
        QVERIFY2(qAbs(page.size.width() - sheet.width()) < 0.5 && qAbs(page.size.height() - sheet.height()) < 0.5,
                 qPrintable(QStringLiteral("sheet %1 x %2").arg(page.size.width()).arg(page.size.height())));
        QCOMPARE(page.words.size(), 1);
        const QPointF expected = corner * kPointsPerMillimetre + kKnownTextPoints;
        const QRectF box = page.words[0].box;
        // The page's printable area is laid out in whole points: up to half a point off each way.
        QVERIFY2(QLineF(box.topLeft(), expected).length() <= 0.75,
                 qPrintable(QStringLiteral("text at (%1, %2), expected (%3, %4)")
                                .arg(box.left()).arg(box.top()).arg(expected.x()).arg(expected.y())));
    }

    // A queue that cannot write its output ends the job failed; one that takes no jobs refuses to
    // make one, which is an answer, not silence.
    void jobsThatCannotPrint()
    {
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("job.pdf"));
        QVERIFY(PdfTarget(pdf).run(QStringLiteral("处方"), textAtKnownPlace(QPageLayout::Portrait)));
        SystemPrintQueue queue(m_scheduler->server());
        PrintQueue::Paper paper;
        const QString jammed = QStringLiteral("Jammed");
        QCOMPARE(queue.paper(jammed, QPageLayout::Portrait, paper), Reply::Given);
        int id = 0;
        QCOMPARE(queue.createJob(jammed, QStringLiteral("处方"), paper, id), Reply::Given);
        QVERIFY(id > 0);
        QCOMPARE(queue.sendDocument(id, jammed, pdf, [] { return true; }), PrintQueue::Delivery::Accepted);
        QCOMPARE(endOf(queue, id, jammed), JobState::Failed);

        const QString closed = QStringLiteral("Closed");
        QCOMPARE(queue.paper(closed, QPageLayout::Portrait, paper), Reply::Given);
        QCOMPARE(queue.createJob(closed, QStringLiteral("处方"), paper, id), Reply::Refused);
        QCOMPARE(id, 0);
    }

    // Where no scheduler listens there is no printer: told at once, not waited for as silence.
    void noSchedulerMeansNoPrinter()
    {
        SystemPrintQueue queue("127.0.0.1:" + QByteArray::number(freePort()));
        QElapsedTimer clock;
        clock.start();
        QString printer = QStringLiteral("before");
        QCOMPARE(queue.defaultPrinter(printer), Reply::Given);
        QCOMPARE(printer, QString());
        QVERIFY(clock.elapsed() < 2000);
    }

private:
    std::unique_ptr<OwnScheduler> m_scheduler;
};

QTEST_MAIN(SystemPrintQueueTest)
#include "SystemPrintQueueTest.moc"
