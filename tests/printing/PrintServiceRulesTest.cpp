// What the print service's answers mean for a print: the paper and the printer's margins in each
// orientation, where a job stands by its IPP state, and a refusal told apart from silence.

#include "PrintServiceRules.h"

#include <QTest>

#include <cups/ipp.h>

#include <cerrno>

using namespace qelvaro;

using JobState = PrintQueue::JobState;
using Reply = PrintQueue::Reply;

Q_DECLARE_METATYPE(QMarginsF)
Q_DECLARE_METATYPE(JobState)
Q_DECLARE_METATYPE(Reply)

class PrintServiceRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The paper's size, and the printer's minimum margins as the page in that orientation meets
    // them: a landscape page lies a quarter turn onto the paper, its top along the paper's left
    // edge. Every margin differs, so any side taken for another shows.
    void paperAndMarginsForEachOrientation_data()
    {
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<int>("width");   // hundredths of a millimetre, as the service gives them
        QTest::addColumn<int>("length");
        QTest::addColumn<QMarginsF>("paperMargins");  // millimetres: left, top, right, bottom of the paper
        QTest::addColumn<QSizeF>("size");             // millimetres
        QTest::addColumn<QMarginsF>("pageMargins");   // millimetres: left, top, right, bottom of the page

        const auto portrait = QPageLayout::Portrait;
        const auto landscape = QPageLayout::Landscape;
        const QMarginsF a5(3, 11, 7, 5);
        QTest::newRow("A5 portrait") << portrait << 14800 << 21000 << a5 << QSizeF(148, 210) << QMarginsF(3, 11, 7, 5);
        QTest::newRow("A5 landscape") << landscape << 14800 << 21000 << a5 << QSizeF(148, 210)
                                      << QMarginsF(5, 3, 11, 7);
        const QMarginsF a4(4.23, 6.35, 3.18, 12.7);
        QTest::newRow("A4 portrait") << portrait << 21000 << 29700 << a4 << QSizeF(210, 297) << a4;
        QTest::newRow("A4 landscape") << landscape << 21000 << 29700 << a4 << QSizeF(210, 297)
                                      << QMarginsF(12.7, 4.23, 6.35, 3.18);
        // A paper of no standard size keeps its own.
        const QMarginsF form(1, 2, 3, 4);
        QTest::newRow("own size, landscape") << landscape << 24100 << 27940 << form << QSizeF(241, 279.4)
                                             << QMarginsF(4, 1, 2, 3);
    }

    void paperAndMarginsForEachOrientation()
    {
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(int, width);
        QFETCH(int, length);
        QFETCH(QMarginsF, paperMargins);
        QFETCH(QSizeF, size);
        QFETCH(QMarginsF, pageMargins);

        const auto hundredths = [](double millimetres) { return qRound(millimetres * 100); };
        const ServicePaper service{width,
                                   length,
                                   hundredths(paperMargins.left()),
                                   hundredths(paperMargins.top()),
                                   hundredths(paperMargins.right()),
                                   hundredths(paperMargins.bottom())};
        const PrintQueue::Paper paper = paperFor(service, "iso_a5_148x210mm", orientation);
        QCOMPARE(paper.size.size(QPageSize::Millimeter), size);
        QCOMPARE(paper.minimumMarginsMillimetres, pageMargins);
        QCOMPARE(paper.media, QStringLiteral("iso_a5_148x210mm"));
    }

    // Each IPP job state, with the document count and the reason the program reads: only a job that
    // cannot print any more is failed, and a job is incoming only while it lacks its document.
    void whereAJobStands_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("documents");  // -1: not told
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<JobState>("expected");

        QTest::newRow("pending with its document") << int(IPP_JSTATE_PENDING) << 1 << false << JobState::Waiting;
        QTest::newRow("pending without it") << int(IPP_JSTATE_PENDING) << 0 << false << JobState::Incoming;
        QTest::newRow("pending, uncounted, incoming") << int(IPP_JSTATE_PENDING) << -1 << true << JobState::Incoming;
        QTest::newRow("pending, uncounted") << int(IPP_JSTATE_PENDING) << -1 << false << JobState::Waiting;
        QTest::newRow("pending, counted, incoming") << int(IPP_JSTATE_PENDING) << 1 << true << JobState::Waiting;
        QTest::newRow("held with its document") << int(IPP_JSTATE_HELD) << 1 << false << JobState::Waiting;
        QTest::newRow("held without it") << int(IPP_JSTATE_HELD) << 0 << true << JobState::Incoming;
        QTest::newRow("held, uncounted, incoming") << int(IPP_JSTATE_HELD) << -1 << true << JobState::Incoming;
        QTest::newRow("printing") << int(IPP_JSTATE_PROCESSING) << 1 << false << JobState::Waiting;
        QTest::newRow("printing, incoming") << int(IPP_JSTATE_PROCESSING) << 0 << true << JobState::Waiting;
        QTest::newRow("stopped") << int(IPP_JSTATE_STOPPED) << 1 << false << JobState::Failed;
        QTest::newRow("cancelled") << int(IPP_JSTATE_CANCELED) << 1 << false << JobState::Failed;
        QTest::newRow("cancelled without its document") << int(IPP_JSTATE_CANCELED) << 0 << true << JobState::Failed;
        QTest::newRow("aborted") << int(IPP_JSTATE_ABORTED) << 1 << false << JobState::Failed;
        QTest::newRow("completed") << int(IPP_JSTATE_COMPLETED) << 1 << false << JobState::Completed;
        QTest::newRow("state not told") << 0 << -1 << false << JobState::Waiting;
    }

    void whereAJobStands()
    {
        QFETCH(int, state);
        QFETCH(int, documents);
        QFETCH(bool, incoming);
        QFETCH(JobState, expected);

        QCOMPARE(jobStateFor({state, documents, incoming}), expected);
    }

    // A job the service no longer lists: printed while its printer is there, failed only once the
    // printer is gone; a printer the service will not tell of (no right to ask) leaves it waiting.
    void aJobNoLongerListed_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("printerStatus");
        QTest::addColumn<JobState>("expected");

        QTest::newRow("printer there") << true << int(IPP_STATUS_OK) << JobState::Completed;
        QTest::newRow("printer gone") << true << int(IPP_STATUS_ERROR_NOT_FOUND) << JobState::Failed;
        QTest::newRow("not told") << true << int(IPP_STATUS_ERROR_FORBIDDEN) << JobState::Waiting;
        QTest::newRow("service silent") << false << int(IPP_STATUS_ERROR_NOT_FOUND) << JobState::Unanswered;
    }

    void aJobNoLongerListed()
    {
        QFETCH(bool, answered);
        QFETCH(int, printerStatus);
        QFETCH(JobState, expected);

        QCOMPARE(forgottenJobState(answered, printerStatus), expected);
    }

    // A failed call is refused only when the service answered it: a broken or timed-out connection,
    // and a service that says it cannot serve now, are silence (the print waits no longer for it,
    // but is not told as refused by a printer).
    void refusedOrSilentAfterARequest_data()
    {
        QTest::addColumn<int>("connectionError");
        QTest::addColumn<int>("status");
        QTest::addColumn<Reply>("expected");

        QTest::newRow("not found") << 0 << int(IPP_STATUS_ERROR_NOT_FOUND) << Reply::Refused;
        QTest::newRow("not possible") << 0 << int(IPP_STATUS_ERROR_NOT_POSSIBLE) << Reply::Refused;
        QTest::newRow("not accepting jobs") << 0 << int(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) << Reply::Refused;
        QTest::newRow("forbidden") << 0 << int(IPP_STATUS_ERROR_FORBIDDEN) << Reply::Refused;
        QTest::newRow("internal error") << 0 << int(IPP_STATUS_ERROR_INTERNAL) << Reply::Silent;
        QTest::newRow("service unavailable") << 0 << int(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) << Reply::Silent;
        QTest::newRow("timeout") << 0 << int(IPP_STATUS_ERROR_TIMEOUT) << Reply::Silent;
        QTest::newRow("connection timed out") << ETIMEDOUT << int(IPP_STATUS_ERROR_NOT_FOUND) << Reply::Silent;
        QTest::newRow("connection broken") << EPIPE << int(IPP_STATUS_OK) << Reply::Silent;
    }

    void refusedOrSilentAfterARequest()
    {
        QFETCH(int, connectionError);
        QFETCH(int, status);
        QFETCH(Reply, expected);

        QCOMPARE(refusedOrSilent(hadAnswer(connectionError, status)), expected);
    }

    // A connection that could not be made: no service listens when it fails at once, so there is no
    // printer; one that took half the answer time or more met a silent service; at program end the
    // break-off is no answer at all.
    void refusedOrSilentConnection_data()
    {
        QTest::addColumn<bool>("interrupted");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("refused");

        QTest::newRow("failed at once") << false << 3 << true;
        QTest::newRow("just under half the answer time") << false << 2499 << true;
        QTest::newRow("half the answer time") << false << 2500 << false;
        QTest::newRow("the whole answer time") << false << 5000 << false;
        QTest::newRow("broken off at program end") << true << 3 << false;
    }

    void refusedOrSilentConnection()
    {
        QFETCH(bool, interrupted);
        QFETCH(int, elapsed);
        QFETCH(bool, refused);

        QCOMPARE(connectionRefused(interrupted, elapsed, 5000), refused);
    }

    // A print is given up with a silence only when it waited behind it: commanded before that
    // silence ended, or at its last moment. One commanded after asks the service afresh.
    void aPrintWaitingBehindASilenceGoesWithIt_data()
    {
        QTest::addColumn<qint64>("silenceEnded");  // -1: the service was never silent
        QTest::addColumn<qint64>("commanded");
        QTest::addColumn<bool>("givenUp");

        QTest::newRow("never silent") << qint64(-1) << qint64(1000) << false;
        QTest::newRow("commanded during the silence") << qint64(6000) << qint64(3000) << true;
        QTest::newRow("commanded as it ended") << qint64(6000) << qint64(6000) << true;
        QTest::newRow("commanded after it ended") << qint64(6000) << qint64(6001) << false;
        QTest::newRow("commanded long after") << qint64(6000) << qint64(60000) << false;
    }

    void aPrintWaitingBehindASilenceGoesWithIt()
    {
        QFETCH(qint64, silenceEnded);
        QFETCH(qint64, commanded);
        QFETCH(bool, givenUp);

        QCOMPARE(waitedBehindSilence(silenceEnded < 0 ? std::nullopt : std::optional(silenceEnded), commanded), givenUp);
    }
};

QTEST_GUILESS_MAIN(PrintServiceRulesTest)
#include "PrintServiceRulesTest.moc"
