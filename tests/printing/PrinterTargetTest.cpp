// The printer road: where the origin lies on the printer's paper, what the print queue's answer
// does, that the command never waits for the queue, how a job is followed to its end after the
// command returned, and a printout with nothing on it.

#include "Fonts.h"
#include "InfusionCardPrint.h"
#include "OutpatientLogBook.h"
#include "OverlayPrint.h"
#include "Page.h"
#include "FakePrintQueue.h"
#include "KnownPlaces.h"
#include "PdfText.h"
#include "PrintQueue.h"
#include "PrintTarget.h"
#include "ScriptedFileDialog.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <chrono>
#include <optional>
#include <thread>

using namespace qelvaro;
using namespace qelvaro::test;

Q_DECLARE_METATYPE(QMarginsF)

namespace {

constexpr double kPointsPerMillimetre = 72 / 25.4;

using FakeQueue = FakePrintQueue;
using JobState = PrintQueue::JobState;

// Quick enough for a test, and still doubling; at the end, prints on their way get a fifth of a
// second; a job is taken to lack its document after two answers 20 ms apart.
constexpr JobFollower::Timing kQuick{10, 80, 200, 20};

// A job's PDF as the queue was given it, written out to be read back.
PdfPage givenPdf(const FakeQueue::State& queue, int index, const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("given-%1.pdf").arg(index));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(queue.pdfs.value(index)) < 0)
        return {};
    file.close();
    return readPdfPage(path);
}

// A printer target over a fake queue, its answers and the file a PDF offer is saved as.
struct Printing {
    QTemporaryDir folder;
    FakeQueue::State queue;
    MessageRecorder recorder;
    ScriptedFileDialog dialog;
    QString offered = folder.filePath(QStringLiteral("处方.pdf"));
    PrinterTarget target;

    explicit Printing(JobFollower::Timing timing = kQuick)
        : target(recorder, dialog, std::make_unique<FakeQueue>(queue), timing)
    {
        dialog.answer = offered;
    }
};

// Points the temporary folder (where job files go) at the folder given, until the guard goes.
auto tempFolderIs(const QString& folder)
{
    const std::optional<QByteArray> temp =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", folder.toUtf8());
    return qScopeGuard([temp] { temp ? qputenv("TMPDIR", *temp) : qunsetenv("TMPDIR"); });
}

PageDrawing patientOnly(const QString& patient)
{
    return [patient](Page& page) { page.print(patient); };
}

// One of the printouts whose margins a doctor types, drawn at the margins given (millimetres).
PageDrawing printoutAt(const QString& printout, const QString& left, const QString& top)
{
    if (printout == u"overlay") {
        OverlaySnapshot overlay;
        overlay.fields[0] = QStringLiteral("张三");
        overlay.items[0] = {true, QStringLiteral("26"), QStringLiteral("36")};
        overlay.left = left;
        overlay.top = top;
        return [overlay](Page& page) { printOverlay(page, overlay); };
    }
    if (printout == u"log book") {
        const QList<LogRow> rows{{QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("45"),
                                  QStringLiteral("感冒"), QStringLiteral("东街12号"), QStringLiteral("2026-12-12")}};
        return [=](Page& page) { printOutpatientLogBook(page, rows, left, top, QStringLiteral("李医生")); };
    }
    InfusionCardPrintout card;
    card.texts = {{QStringLiteral("张三"), {QStringLiteral("宋体"), 12, false}, QPointF(600, 600), true}};
    card.rules = {{QLineF(500, 1000, 6000, 1000), 1, true}};
    card.marginLeft = left;
    card.marginTop = top;
    return [card](Page& page) { printInfusionCard(page, card); };
}

}  // namespace

class PrinterTargetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    // Positions count from the corner of the printer's printable area: no margin of the toolkit's
    // own is added, and a printer that cannot print to the edge moves everything by its minimum.
    void originIsTheCornerOfThePrintableArea_data()
    {
        QTest::addColumn<QMarginsF>("minimum");
        QTest::addColumn<bool>("landscape");

        QTest::newRow("prints to the edge") << QMarginsF() << false;
        QTest::newRow("minimum margins") << QMarginsF(4.2, 6.35, 3, 12.7) << false;
        QTest::newRow("minimum margins, landscape") << QMarginsF(12.7, 4.2, 6.35, 3) << true;
    }

    void originIsTheCornerOfThePrintableArea()
    {
        QFETCH(QMarginsF, minimum);
        QFETCH(bool, landscape);

        QTemporaryDir folder;
        FakeQueue::State queue;
        queue.minimumMargins = minimum;
        MessageRecorder messages;
        ScriptedFileDialog dialog;
        PrinterTarget target(messages, dialog, std::make_unique<FakeQueue>(queue));

        const auto orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        QVERIFY(target.run(QStringLiteral("处方"), textAtKnownPlace(orientation)));
        QTRY_COMPARE(queue.jobCount(), 1);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(queue.asked, QList{orientation});
        QCOMPARE(queue.jobs, QStringList{QStringLiteral("处方")});
        // The queue had the PDF for the time of the job only.
        QTRY_VERIFY(!QFileInfo::exists(queue.given.value(0)));

        const PdfPage page = givenPdf(queue, 0, folder);
        QCOMPARE(page.size.width() > page.size.height(), landscape);
        const QPointF corner(minimum.left() * kPointsPerMillimetre, minimum.top() * kPointsPerMillimetre);
        const QPointF expected = corner + kKnownTextPoints;
        QCOMPARE(page.words.size(), 1);
        const QRectF box = page.words[0].box;
        QVERIFY2(QLineF(box.topLeft(), expected).length() <= 0.5,
                 qPrintable(QStringLiteral("text at (%1, %2), expected (%3, %4)")
                                .arg(box.left()).arg(box.top()).arg(expected.x()).arg(expected.y())));
    }

    // What the queue answers to the hand-over decides what the doctor is told: a job taken says
    // nothing yet; nothing counts as sent that the queue did not take; "no printer" only when the
    // service says there is none.
    void theQueueDecidesTheJobsFate_data()
    {
        QTest::addColumn<QString>("printer");  // the default printer; empty: none
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("messages");

        const QString office = QStringLiteral("诊室打印机");
        QTest::newRow("taken") << office << false << false << QStringList();
        QTest::newRow("refused") << office << true << false << QStringList{kPrintFailedQuestion};
        QTest::newRow("no default printer") << QString() << false << false << QStringList{kNoPrinterQuestion};
        QTest::newRow("service silent") << office << false << true << QStringList{kPrintFailedQuestion};
    }

    void theQueueDecidesTheJobsFate()
    {
        QFETCH(QString, printer);
        QFETCH(bool, refuse);
        QFETCH(bool, silent);
        QFETCH(QStringList, messages);

        Printing p;
        auto& [folder, queue, recorder, dialog, offered, target] = p;
        queue.printer = printer;
        queue.refuse = refuse;
        queue.silent = silent;

        QVERIFY(target.run(QStringLiteral("处方"), textAtKnownPlace(QPageLayout::Portrait)));
        if (messages.isEmpty())
            QTRY_COMPARE(queue.jobCount(), 1);
        QTRY_COMPARE(recorder.texts(), messages);
        QCOMPARE(target.followedJobs(), messages.isEmpty() ? 1 : 0);
        // Offered: the PDF has the printout at the page corner, as a PDF has no hardware margins.
        QCOMPARE(QFileInfo::exists(offered), !messages.isEmpty());
        if (!messages.isEmpty()) {
            const PdfPage page = readPdfPage(offered);
            QCOMPARE(page.words.value(0).text, QStringLiteral("门诊处方笺"));
            QVERIFY(QLineF(page.words[0].box.topLeft(), QPointF(50, 100)).length() <= 0.5);
        }
    }

    // The command returns with the job still waiting; the job is followed until it ends, however
    // long that takes, and through a while the service does not answer. A completed job says
    // nothing, and so does one the queue no longer lists while its printer is there (a service
    // that keeps no history of done jobs); a job cancelled, aborted or gone with its printer is
    // told with the PDF offer of that printout, drawn from the values of the moment it was printed.
    void aJobIsFollowedToItsEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("told");

        QTest::newRow("completed") << "completed" << false;
        QTest::newRow("cancelled or aborted") << "failed" << true;
        QTest::newRow("no longer listed, printer there") << "forgotten" << false;
        QTest::newRow("no longer listed, printer gone") << "printer gone" << true;
    }

    void aJobIsFollowedToItsEnd()
    {
        QFETCH(QString, end);
        QFETCH(bool, told);

        Printing p;
        auto& [folder, queue, recorder, dialog, offered, target] = p;

        {
            QString patient = QStringLiteral("张三");
            QVERIFY(target.run(QStringLiteral("处方"), [&patient](Page& page) { page.print(patient); }));
            patient = QStringLiteral("李四");  // what the window shows next is not that printout
        }
        QTRY_COMPARE(queue.jobCount(), 1);
        QCOMPARE(queue.read<JobState>([](const FakeQueue::State& s) { return s.states.value(1); }), JobState::Waiting);
        QCOMPARE(target.followedJobs(), 1);

        // Held for a while: asked about now and then, nothing told.
        QTRY_VERIFY(queue.questionCount() >= 3);
        // The service falls silent for a while: nothing is told, and it is asked again later.
        queue.set([](FakeQueue::State& s) { s.silent = true; });
        const int beforeSilence = queue.questionCount();
        QTRY_VERIFY(queue.questionCount() >= beforeSilence + 2);
        queue.set([](FakeQueue::State& s) { s.silent = false; });
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(target.followedJobs(), 1);

        if (end == u"completed")
            queue.end(1, JobState::Completed);
        else if (end == u"failed")
            queue.end(1, JobState::Failed);
        else
            queue.set([gone = end == u"printer gone"](FakeQueue::State& s) {
                s.states.remove(1);
                s.printerGone = gone;
            });
        QTRY_COMPARE(target.followedJobs(), 0);
        QCOMPARE(recorder.texts(), told ? QStringList{kPrintFailedQuestion} : QStringList());
        QCOMPARE(dialog.asked, told ? 1 : 0);
        QCOMPARE(QFileInfo::exists(offered), told);
        if (told) {
            QCOMPARE(readPdfPage(offered).words.value(0).text, QStringLiteral("张三"));
            QCOMPARE(QFileInfo(offered).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        }

        // Ended jobs are asked about no more.
        const int questions = queue.questionCount();
        QTest::qWait(200);
        QCOMPARE(queue.questionCount(), questions);
    }

    // Each job keeps its own follow and its own printout: the second of two failing offers the
    // second printout, and the first completing says nothing. While several jobs wait, the queue
    // is asked less and less often.
    void twoJobsTheSecondFailing()
    {
        Printing p;
        auto& [folder, queue, recorder, dialog, offered, target] = p;

        for (const QString& patient : {QStringLiteral("张三"), QStringLiteral("李四")})
            QVERIFY(target.run(QStringLiteral("处方"), patientOnly(patient)));
        QCOMPARE(target.followedJobs(), 2);
        QTRY_COMPARE(queue.jobCount(), 2);

        // Doubling from 10 ms to 80 ms: some 12 questions per job in 800 ms, 160 at a fixed 10 ms.
        QTest::qWait(800);
        QVERIFY2(queue.questionCount() >= 6 && queue.questionCount() <= 40, qPrintable(QString::number(queue.questionCount())));
        QCOMPARE(recorder.texts(), QStringList());

        queue.end(2, JobState::Failed);
        QTRY_COMPARE(target.followedJobs(), 1);
        QCOMPARE(recorder.texts(), QStringList{kPrintFailedQuestion});
        QCOMPARE(readPdfPage(offered).words.value(0).text, QStringLiteral("李四"));

        queue.end(1, JobState::Completed);
        QTRY_COMPARE(target.followedJobs(), 0);
        QCOMPARE(recorder.texts(), QStringList{kPrintFailedQuestion});
    }

    // At program end the jobs are let go: whatever becomes of them later asks nothing.
    void stoppedFollowingAsksNothing()
    {
        Printing p;
        auto& [folder, queue, recorder, dialog, offered, target] = p;
        QVERIFY(target.run(QStringLiteral("处方"), textAtKnownPlace(QPageLayout::Portrait)));
        QTRY_COMPARE(queue.jobCount(), 1);

        target.stopFollowing();
        QCOMPARE(target.followedJobs(), 0);
        QTest::qWait(50);
        const int questions = queue.questionCount();
        queue.end(1, JobState::Failed);
        QTest::qWait(100);
        QCOMPARE(queue.questionCount(), questions);
        QCOMPARE(recorder.texts(), QStringList());
    }

    // A service that does not answer holds the print thread only: the command returns at once and
    // the window's event loop goes on. The print is told as failed with its own PDF offer once the
    // service has said nothing for its answer time, and so is a print that waited behind it,
    // without a wait of its own and without asking the service anything. A print made once the
    // silence was told asks the service afresh.
    void aSilentServiceGivesUpThePrintsWaitingForIt()
    {
        Printing p;
        auto& [folder, queue, recorder, dialog, offered, target] = p;
        queue.silent = true;
        queue.silentMilliseconds = 300;
        bool windowWentOn = false;
        QTimer::singleShot(20, [&] { windowWentOn = true; });

        QElapsedTimer clock;
        clock.start();
        QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("张三"))));
        QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("李四"))));
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(windowWentOn);
        QCOMPARE(recorder.texts(), QStringList());

        QTRY_COMPARE(recorder.texts(), (QStringList{kPrintFailedQuestion, kPrintFailedQuestion}));
        QVERIFY(clock.elapsed() >= 300);
        QCOMPARE(queue.callCount(), 1);
        QCOMPARE(target.followedJobs(), 0);
        QCOMPARE(readPdfPage(offered).words.value(0).text, QStringLiteral("李四"));

        queue.set([](FakeQueue::State& s) { s.silent = false; });
        QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("王五"))));
        QTRY_COMPARE(queue.jobCount(), 1);
        QCOMPARE(queue.createdCount(), 1);
        queue.end(1, JobState::Completed);
        QTRY_COMPARE(target.followedJobs(), 0);
        QCOMPARE(recorder.texts().size(), 2);
    }

    // A service that answers every call, however late, is waited for: the print comes out once and
    // nothing is told, though the whole hand-over takes far longer than any one answer.
    void aSlowServiceIsWaitedFor()
    {
        Printing p;
        auto& [folder, queue, recorder, dialog, offered, target] = p;
        queue.delayMilliseconds = 3000;

        QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("张三"))));
        QTRY_COMPARE_WITH_TIMEOUT(queue.jobCount(), 1, 20000);
        queue.end(1, JobState::Completed);
        QTRY_COMPARE_WITH_TIMEOUT(target.followedJobs(), 0, 10000);
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(queue.createdCount(), 1);
        QCOMPARE(queue.cancels(), QList<int>());
    }

    // Once its document is sent whole, the print belongs to its job: a service that then falls
    // silent tells nothing, the job is followed through the silence, and it is told only when the
    // queue reports it failed.
    void silenceAfterTheWholeDocumentIsNoFailure()
    {
        Printing p;
        auto& [folder, queue, recorder, dialog, offered, target] = p;
        queue.silentAfterDocument = true;

        QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("张三"))));
        QTRY_COMPARE(queue.documents(), QList<int>{1});
        const int questions = queue.questionCount();
        QTRY_VERIFY(queue.questionCount() >= questions + 3);
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(target.followedJobs(), 1);
        QCOMPARE(queue.cancels(), QList<int>());

        queue.set([](FakeQueue::State& s) {
            s.silent = false;
            s.states[1] = JobState::Failed;
        });
        QTRY_COMPARE(recorder.texts(), QStringList{kPrintFailedQuestion});
        QCOMPARE(target.followedJobs(), 0);
        QCOMPARE(readPdfPage(offered).words.value(0).text, QStringLiteral("张三"));
    }

    // A document sent to its last piece with no answer (the connection broke, or the service fell
    // silent) is whole only when the job shows it: a job that holds it is followed and tells
    // nothing; one the service lists without it, in two answers some time apart, is cancelled and
    // told once the cancel is done; one without it at first and with it later is not cancelled.
    // While the service says nothing, nothing is told.
    void anUnansweredDocumentIsAskedOfItsJob_data()
    {
        QTest::addColumn<int>("incomingAnswers");
        QTest::addColumn<bool>("silentAfter");
        QTest::addColumn<bool>("told");

        QTest::newRow("the job holds it") << 0 << false << false;
        QTest::newRow("the job lacks it") << -1 << false << true;
        QTest::newRow("the job lacks it, then holds it") << 1 << false << false;
        QTest::newRow("the service falls silent, the job holds it") << 0 << true << false;
        QTest::newRow("the service falls silent, the job lacks it") << -1 << true << true;
    }

    void anUnansweredDocumentIsAskedOfItsJob()
    {
        QFETCH(int, incomingAnswers);
        QFETCH(bool, silentAfter);
        QFETCH(bool, told);

        Printing p;
        auto& [folder, queue, recorder, dialog, offered, target] = p;
        queue.answerDocument = false;
        queue.incomingAnswers = incomingAnswers;
        queue.silentAfterDocument = silentAfter;
        queue.silentAtCancel = true;  // so that nothing told before the cancel is done shows

        QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("张三"))));
        QTRY_COMPARE(queue.jobCount(), 1);
        if (silentAfter) {
            QTRY_VERIFY(queue.questionCount() >= 3);
            QCOMPARE(recorder.texts(), QStringList());
            queue.set([](FakeQueue::State& s) { s.silent = false; });
        }
        if (told) {
            QTRY_VERIFY(!queue.read<bool>([](const FakeQueue::State& s) { return s.silentAtCancel; }));
            QTest::qWait(50);
            QCOMPARE(recorder.texts(), QStringList());
            QCOMPARE(target.followedJobs(), 1);
            queue.set([](FakeQueue::State& s) { s.silent = false; });
            QTRY_COMPARE(recorder.texts(), QStringList{kPrintFailedQuestion});
            QCOMPARE(queue.cancels(), QList<int>{1});
            QCOMPARE(queue.documents(), QList<int>());
            QCOMPARE(readPdfPage(offered).words.value(0).text, QStringLiteral("张三"));
        } else {
            QTRY_COMPARE(queue.documents(), QList<int>{1});
            const int questions = queue.questionCount();
            QTRY_VERIFY(queue.questionCount() >= questions + 3);
            QCOMPARE(target.followedJobs(), 1);
            queue.end(1, JobState::Completed);
            QTRY_COMPARE(target.followedJobs(), 0);
            QCOMPARE(recorder.texts(), QStringList());
            QCOMPARE(queue.cancels(), QList<int>());
        }
        QTest::qWait(50);
        QCOMPARE(recorder.texts().size(), told ? 1 : 0);
    }

    // Once the service answers again after a long silence, a job that lacks its document is asked
    // again when the settle time is up, not after the wait the silence had grown to.
    void aJobLackingItsDocumentIsDecidedAfterTheSettleTime()
    {
        Printing p({10, 1000, 200, 100});
        auto& [folder, queue, recorder, dialog, offered, target] = p;
        queue.answerDocument = false;
        queue.incomingAnswers = -1;
        queue.silentAfterDocument = true;

        QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("张三"))));
        QTRY_VERIFY_WITH_TIMEOUT(queue.questionCount() >= 8, 10000);  // the wait is at its longest
        queue.set([](FakeQueue::State& s) { s.silent = false; });
        QTRY_COMPARE_WITH_TIMEOUT(recorder.texts(), QStringList{kPrintFailedQuestion}, 10000);
        QCOMPARE(queue.cancels(), QList<int>{1});
        const QList<qint64> asked = queue.read<QList<qint64>>([](const FakeQueue::State& s) { return s.askedAt; });
        const qint64 lastGap = asked.value(asked.size() - 1) - asked.value(asked.size() - 2);
        QVERIFY2(lastGap >= 100 && lastGap < 500, qPrintable(QString::number(lastGap)));
    }

    // A job whose document did not get through whole is cancelled, and told as failed once it is:
    // while the service says nothing, nothing is told. A cancel the service refuses (the job is
    // printing) is no cancel: the job's own end decides.
    void aJobCutShortIsToldOnceItCannotPrint_data()
    {
        QTest::addColumn<bool>("refuseCancel");
        QTest::addColumn<QString>("end");  // what the job comes to when it could not be cancelled
        QTest::addColumn<bool>("told");

        QTest::newRow("cancelled") << false << QString() << true;
        QTest::newRow("cancel refused, printed") << true << "completed" << false;
        QTest::newRow("cancel refused, aborted") << true << "failed" << true;
    }

    void aJobCutShortIsToldOnceItCannotPrint()
    {
        QFETCH(bool, refuseCancel);
        QFETCH(QString, end);
        QFETCH(bool, told);

        Printing p;
        auto& [folder, queue, recorder, dialog, offered, target] = p;
        queue.cutDocument = true;  // and silent when the cancel is first tried
        queue.refuseCancel = refuseCancel;

        QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("张三"))));
        QTRY_VERIFY(queue.callCount() >= 6);
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(queue.documents(), QList<int>());

        queue.set([](FakeQueue::State& s) { s.silent = false; });
        if (!refuseCancel) {
            QTRY_COMPARE(recorder.texts(), QStringList{kPrintFailedQuestion});
            QCOMPARE(queue.cancels(), QList<int>{1});
        } else {
            QTRY_VERIFY(queue.questionCount() >= 2);
            QCOMPARE(recorder.texts(), QStringList());
            queue.end(1, end == u"completed" ? JobState::Completed : JobState::Failed);
            QTRY_COMPARE(target.followedJobs(), 0);
            QCOMPARE(recorder.texts(), told ? QStringList{kPrintFailedQuestion} : QStringList());
        }
        QCOMPARE(target.followedJobs(), 0);
    }

    // At program end a print on its way gets the end time; past it the service's call is broken off.
    // A job whose answer came as the program ended gets no document and is cancelled; nothing is told.
    void aJobCreatedAsTheProgramEndsGetsNoDocument()
    {
        QElapsedTimer clock;
        FakeQueue::State queue;
        MessageRecorder recorder;
        ScriptedFileDialog dialog;
        {
            PrinterTarget target(recorder, dialog, std::make_unique<FakeQueue>(queue), kQuick);
            queue.holdCreateJob = true;
            QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("张三"))));
            QTRY_COMPARE(queue.heldCount(), 1);
            target.stopFollowing();
            clock.start();
        }
        QVERIFY2(clock.elapsed() < kQuick.endMilliseconds + 500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(queue.createdCount(), 1);
        QCOMPARE(queue.documents(), QList<int>());
        QCOMPARE(queue.cancels(), QList<int>{1});
        QCOMPARE(recorder.texts(), QStringList());
    }

    // Two prints on their way to a service that does not answer: the program ends within its
    // bound (the end time, the queue's ending time and the last moment), not one wait after the
    // other, and leaves word of each print that did not come out, told to nobody now. So it does
    // when the print thread is inside a call that the end cannot break: without it, and without a
    // crash should the call never end (its queue then lives on for the rest of this run, as the
    // thread may still use it). A call that ends long after the end tells nothing to the target
    // that is gone. The bound is set small here, so that a program that waited for the call would
    // be seen waiting far longer, whatever the machine's load.
    void theProgramEndsWithinItsBound_data()
    {
        QTest::addColumn<int>("silentMilliseconds");  // 0: a call held that the end cannot break
        QTest::addColumn<int>("callEndsAfter");       // the held call, after the end began; -1: never
        QTest::addColumn<QString>("what");            // the line's end for each print
        const QString givenUp = QStringLiteral("还没有送到打印服务，已放弃，不会打印。");
        QTest::newRow("silent past the end time") << 60000 << 0 << givenUp;
        // The silence gave them up before the end did: failed.
        QTest::newRow("silent for part of the end time") << 300 << 0 << QStringLiteral("没有打印：打印没有成功，未能提示。");
        QTest::newRow("call ends long after the end") << 0 << 4000 << givenUp;
        QTest::newRow("call never ends") << 0 << -1 << givenUp;
    }

    void theProgramEndsWithinItsBound()
    {
        QFETCH(int, silentMilliseconds);
        QFETCH(int, callEndsAfter);
        QFETCH(QString, what);
        // Designed: 500 + 100 + 100 ms at most.
        JobFollowTiming timing = kQuick;
        timing.endMilliseconds = 500;
        timing.lastMomentMilliseconds = 100;
        const bool held = silentMilliseconds == 0;
        QElapsedTimer clock;
        FakeQueue::State& queue = *new FakeQueue::State;
        const std::unique_ptr<FakeQueue::State> ownedQueue(held ? nullptr : &queue);
        queue.silent = !held;
        queue.silentMilliseconds = silentMilliseconds;
        queue.holdCreateJob = queue.holdThroughInterrupt = held;
        queue.endingMilliseconds = 100;
        MessageRecorder recorder;
        ScriptedFileDialog dialog;
        const StandardErrorCapture standardError;
        // The job files go here, to be seen gone: a given-up print leaves no prescription behind.
        const QTemporaryDir jobFolder;
        const auto restoreTemp = tempFolderIs(jobFolder.path());
        std::jthread endsLate;
        {
            PrinterTarget target(recorder, dialog, std::make_unique<FakeQueue>(queue), timing);
            for (const QString& job : {QStringLiteral("处方"), QStringLiteral("注射卡")})
                QVERIFY(target.run(job, patientOnly(QStringLiteral("张三"))));
            QTRY_COMPARE(held ? queue.heldCount() : queue.callCount(), 1);
            target.stopFollowing();
            clock.start();
            if (callEndsAfter > 0) {
                endsLate = std::jthread([&queue, callEndsAfter] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(callEndsAfter));
                    queue.release();
                });
            }
        }
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed < 1500, qPrintable(QString::number(elapsed)));
        // A held print gets the whole of its time before it is given up.
        QVERIFY2(!held || elapsed >= 650, qPrintable(QString::number(elapsed)));
        QCOMPARE(queue.createdCount(), 0);
        if (!held)
            QCOMPARE(queue.callCount(), 1);
        const QRegularExpression untold(
            QStringLiteral("^qelvaro: 程序结束时打印“(处方|注射卡)”（\\d\\d:\\d\\d:\\d\\d 交付）%1$")
                .arg(QRegularExpression::escape(what)));
        QStringList lines = standardError.text().split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("程序结束时"));
        lines.replaceInStrings(untold, QStringLiteral("\\1"));
        QCOMPARE(lines, QStringList({QStringLiteral("处方"), QStringLiteral("注射卡")}));
        QCOMPARE(QDir(jobFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        if (callEndsAfter > 0) {
            endsLate.join();
            QTRY_COMPARE(queue.cancels(), QList<int>{1});
        }
        QTest::qWait(50);
        QCOMPARE(recorder.texts(), QStringList());
    }

    // A print given up at the end while the printer look-up or the paper query (calls the end
    // cannot break) held it: when the call returns at last, the application may be going away, so
    // the print stops there, neither drawn nor written to a job file, and asks the queue nothing more.
    void aPrintGivenUpAtTheEndDrawsNothing_data()
    {
        QTest::addColumn<bool>("atThePaper");  // else at the look-up
        QTest::newRow("the look-up returns after the end") << false;
        QTest::newRow("the paper query returns after the end") << true;
    }

    void aPrintGivenUpAtTheEndDrawsNothing()
    {
        QFETCH(bool, atThePaper);
        JobFollowTiming timing = kQuick;
        timing.lastMomentMilliseconds = 50;
        // The held call outlives the target: its queue lives on for the rest of this run.
        FakeQueue::State& queue = *new FakeQueue::State;
        (atThePaper ? queue.holdPaper : queue.holdDefaultPrinter) = true;
        queue.holdThroughInterrupt = true;
        queue.endingMilliseconds = 50;
        MessageRecorder recorder;
        ScriptedFileDialog dialog;
        const QTemporaryDir jobFolder;
        const auto restoreTemp = tempFolderIs(jobFolder.path());
        {
            PrinterTarget target(recorder, dialog, std::make_unique<FakeQueue>(queue), timing);
            QVERIFY(target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("张三"))));
            QTRY_COMPARE(queue.heldCount(), 1);
            target.stopFollowing();
        }
        QFileSystemWatcher watcher({jobFolder.path()});
        bool touched = false;
        connect(&watcher, &QFileSystemWatcher::directoryChanged, [&touched] { touched = true; });
        const int calls = queue.callCount();
        queue.release();
        QTRY_COMPARE(queue.heldCount(), 0);
        // Drawing and writing would take a moment: given it, nothing comes.
        QTest::qWait(1000);
        QVERIFY(!touched);
        QCOMPARE(QDir(jobFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(queue.callCount(), calls + 1);  // the held call's own answer, nothing after it
        QCOMPARE(queue.read<int>([](const FakeQueue::State& s) { return int(s.asked.size()); }), atThePaper ? 1 : 0);
        QCOMPARE(recorder.texts(), QStringList());
    }

    // A print that did not come out once the window told no more (the program was ending) is
    // written at the end as what became of it: no printer, failed, or given up unsent.
    void anUntoldPrintIsWrittenAsWhatBecameOfIt_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("heldPastTheEnd");
        QTest::addColumn<QString>("what");

        const QString office = QStringLiteral("诊室打印机");
        QTest::newRow("no printer") << QString() << false << false << QStringLiteral("没有打印：没有可用的打印机，未能提示。");
        QTest::newRow("refused") << office << true << false << QStringLiteral("没有打印：打印没有成功，未能提示。");
        QTest::newRow("given up") << office << false << true
                                  << QStringLiteral("还没有送到打印服务，已放弃，不会打印。");
    }

    void anUntoldPrintIsWrittenAsWhatBecameOfIt()
    {
        QFETCH(QString, printer);
        QFETCH(bool, refuse);
        QFETCH(bool, heldPastTheEnd);
        QFETCH(QString, what);

        const StandardErrorCapture standardError;
        {
            // Time enough for the print to fail on its own before the end gives it up.
            Printing p({10, 80, heldPastTheEnd ? 200 : 10000, 20});
            p.queue.printer = printer;
            p.queue.refuse = refuse;
            p.queue.holdDefaultPrinter = true;
            QVERIFY(p.target.run(QStringLiteral("处方"), patientOnly(QStringLiteral("张三"))));
            QTRY_COMPARE(p.queue.heldCount(), 1);
            p.target.stopFollowing();
            if (!heldPastTheEnd)
                p.queue.release();
        }
        const QRegularExpression line(QStringLiteral("^qelvaro: 程序结束时打印“处方”（\\d\\d:\\d\\d:\\d\\d 交付）(.*)$"));
        QStringList lines = standardError.text().split(u'\n', Qt::SkipEmptyParts).filter(line);
        lines.replaceInStrings(line, QStringLiteral("\\1"));
        QCOMPARE(lines, QStringList{what});
    }

    // A failure the window heard of but had not asked about when following stopped is not lost:
    // it goes where the end's lines go.
    void aFailureNotAskedAboutAtTheEndIsWritten_data()
    {
        QTest::addColumn<bool>("behindAQuestion");
        QTest::newRow("on its way to the window") << false;
        QTest::newRow("waiting behind an open question") << true;
    }

    void aFailureNotAskedAboutAtTheEndIsWritten()
    {
        QFETCH(bool, behindAQuestion);

        const StandardErrorCapture standardError;
        {
            Printing p;
            p.queue.printer = QString();
            p.recorder.answers = {false};
            if (behindAQuestion) {
                // The second failure arrives while the first question is open; the end comes
                // before it is asked.
                p.recorder.onMessage = [&p] {
                    QTest::qWait(300);
                    p.target.stopFollowing();
                };
                QVERIFY(p.target.run(QStringLiteral("处方一"), patientOnly(QStringLiteral("张三"))));
                QVERIFY(p.target.run(QStringLiteral("处方二"), patientOnly(QStringLiteral("李四"))));
                QTRY_COMPARE(p.recorder.texts(), QStringList{kNoPrinterQuestion});
            } else {
                QVERIFY(p.target.run(QStringLiteral("处方二"), patientOnly(QStringLiteral("李四"))));
                // The print thread reports meanwhile; the window only hears of it once it is idle.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                p.target.stopFollowing();
            }
            QTest::qWait(100);
            QCOMPARE(p.recorder.texts(), behindAQuestion ? QStringList{kNoPrinterQuestion} : QStringList());
        }
        const QRegularExpression line(QStringLiteral("^qelvaro: 程序结束时打印“(.*)”（\\d\\d:\\d\\d:\\d\\d 交付）(.*)$"));
        QStringList lines = standardError.text().split(u'\n', Qt::SkipEmptyParts).filter(line);
        lines.replaceInStrings(line, QStringLiteral("\\1 \\2"));
        QCOMPARE(lines, QStringList{QStringLiteral("处方二 没有打印：没有可用的打印机，未能提示。")});
    }

    // A printout with nothing visible on it is told, goes to no printer and offers no file.
    void anEmptyPrintoutIsTold_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("what");

        const QString office = QStringLiteral("诊室打印机");
        QTest::newRow("overlay, nothing ticked, empty body") << office << 0;
        QTest::newRow("overlay, ticked fields empty, body of blanks") << office << 1;
        QTest::newRow("no printer either") << QString() << 0;
    }

    void anEmptyPrintoutIsTold()
    {
        QFETCH(QString, printer);
        QFETCH(int, what);

        OverlaySnapshot overlay;
        overlay.fontName = QStringLiteral("宋体");
        overlay.fontSize = QStringLiteral("12");
        if (what == 1) {
            overlay.items[0] = {true, QStringLiteral("26"), QStringLiteral("36")};
            overlay.items[3] = {true, QStringLiteral("60"), QStringLiteral("36")};
            overlay.body = QStringLiteral("   \r\n\r\n  ");
        }

        FakeQueue::State queue;
        queue.printer = printer;
        MessageRecorder recorder;
        ScriptedFileDialog dialog;
        QTemporaryDir folder;
        dialog.answer = folder.filePath(QStringLiteral("处方套打.pdf"));
        PrinterTarget target(recorder, dialog, std::make_unique<FakeQueue>(queue));

        QVERIFY(!target.run(QStringLiteral("处方套打"), [&](Page& page) { printOverlay(page, overlay); }));
        QCOMPARE(recorder.texts(), QStringList{kNothingToPrintMessage});
        QCOMPARE(recorder.messages.value(0).title, kMessageTitle);
        QCOMPARE(queue.jobs, QStringList());
        QCOMPARE(dialog.asked, 0);

        // Straight into a file, the same printout writes nothing and does not claim success.
        QVERIFY(!PdfTarget(dialog.answer).run(QStringLiteral("处方套打"), [&](Page& page) { printOverlay(page, overlay); }));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Margins that put every mark off the sheet make a printout with nothing on it: told, not sent.
    // A mark with some of it on the sheet still prints.
    void aPrintoutOffThePaperIsTold_data()
    {
        QTest::addColumn<QString>("printout");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("told");

        QTest::newRow("overlay, top 99999") << "overlay" << "0" << "99999" << true;
        QTest::newRow("overlay, top 1000 for 10") << "overlay" << "0" << "1000" << true;
        QTest::newRow("overlay, its field just below the foot") << "overlay" << "0" << "262" << true;
        QTest::newRow("overlay, its field running over the foot") << "overlay" << "0" << "258" << false;
        QTest::newRow("log book, left 99999") << "log book" << "99999" << "0" << true;
        QTest::newRow("log book, as set") << "log book" << "10" << "10" << false;
        QTest::newRow("infusion card, top -99999") << "infusion card" << "0" << "-99999" << true;
        QTest::newRow("infusion card, left -30") << "infusion card" << "-30" << "0" << false;
    }

    void aPrintoutOffThePaperIsTold()
    {
        QFETCH(QString, printout);
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(bool, told);

        Printing p;
        QCOMPARE(p.target.run(printout, printoutAt(printout, left, top)), !told);
        if (told) {
            QCOMPARE(p.recorder.texts(), QStringList{kNothingToPrintMessage});
            QCOMPARE(p.queue.jobCount(), 0);
            QCOMPARE(p.dialog.asked, 0);
        } else {
            QTRY_COMPARE(p.queue.jobCount(), 1);
            QCOMPARE(p.recorder.texts(), QStringList());
        }
    }
};

QTEST_MAIN(PrinterTargetTest)
#include "PrinterTargetTest.moc"
