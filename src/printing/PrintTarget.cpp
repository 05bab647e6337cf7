#include "PrintTarget.h"

#include "MessageSink.h"
#include "Page.h"
#include "PrintQueue.h"
#include "PrintServiceRules.h"
#include "StandardError.h"
#include "TextRules.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTime>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <vector>

namespace qelvaro {

namespace {

// A job name made fit to be a file name: separators and characters that file systems refuse go.
QString fileNameFor(const QString& jobName)
{
    QString name;
    for (const QChar c : jobName)
        name += (c < u' ' || QStringView(u"/\\:*?\"<>|").contains(c)) ? u'_' : c;
    name = trimBlanks(name);
    return name.isEmpty() ? QStringLiteral("打印") : name;
}

QString suggestedPdfPath(const QString& jobName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileNameFor(jobName) + QStringLiteral(".pdf"));
}

// A4 with no hardware margins: a PDF's printable area is the whole sheet.
QPageLayout a4(const QMarginsF& margins = QMarginsF())
{
    return printableLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins);
}

// How the lines written at the end name a print: its name and when it was given.
QString printDescription(const QString& jobName)
{
    return QStringLiteral("打印“%1”（%2 交付）").arg(jobName, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

// The line written at the end for a print that failed when no window told any more.
QString failedUntoldLine(const QString& print, bool noPrinter)
{
    return QStringLiteral("程序结束时%1没有打印：%2，未能提示。")
        .arg(print, noPrinter ? QStringLiteral("没有可用的打印机") : QStringLiteral("打印没有成功"));
}

}  // namespace

using Clock = std::chrono::steady_clock;
using Reply = PrintQueue::Reply;
using Delivery = PrintQueue::Delivery;
using JobState = PrintQueue::JobState;

// The queue as the print thread uses it: it notes when the service last left a call unanswered,
// so that prints that waited behind such a call are given up with it instead of each waiting for
// the service's silence again.
class WatchedQueue : public PrintQueue {
public:
    explicit WatchedQueue(std::unique_ptr<PrintQueue> queue) : m_queue(std::move(queue)) {}

    // Whether a print commanded at that time waited behind a call the service did not answer.
    bool silentSince(Clock::time_point time) const { return waitedBehindSilence(m_lastSilence, steadyMilliseconds(time)); }

    Reply defaultPrinter(QString& name) override { return noted(m_queue->defaultPrinter(name)); }
    Reply paper(const QString& printer, QPageLayout::Orientation orientation, Paper& paper) override
    {
        return noted(m_queue->paper(printer, orientation, paper));
    }
    Reply createJob(const QString& printer, const QString& jobName, const Paper& paper, int& jobId) override
    {
        return noted(m_queue->createJob(printer, jobName, paper, jobId));
    }
    Delivery sendDocument(int jobId, const QString& printer, const QString& pdfPath,
                          const std::function<bool()>& wanted) override
    {
        const Delivery delivery = m_queue->sendDocument(jobId, printer, pdfPath, wanted);
        if (delivery == Delivery::Unanswered || (delivery == Delivery::CutShort && wanted()))
            m_lastSilence = steadyMilliseconds(Clock::now());
        return delivery;
    }
    Reply cancel(int jobId) override { return noted(m_queue->cancel(jobId)); }
    JobState jobState(int jobId, const QString& printer) override
    {
        const JobState state = m_queue->jobState(jobId, printer);
        if (state == JobState::Unanswered)
            m_lastSilence = steadyMilliseconds(Clock::now());
        return state;
    }
    void interrupt() override { m_queue->interrupt(); }
    int endingMilliseconds() const override { return m_queue->endingMilliseconds(); }

private:
    Reply noted(Reply reply)
    {
        if (reply == Reply::Silent)
            m_lastSilence = steadyMilliseconds(Clock::now());
        return reply;
    }
    static qint64 steadyMilliseconds(Clock::time_point time)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    }

    std::unique_ptr<PrintQueue> m_queue;
    std::optional<qint64> m_lastSilence;  // steady clock, ms; touched on the print thread only
};

class PrintWorker;

// What the window thread and the print thread share: the queue, the worker and its thread, and
// the prints handed over that have not reached the queue yet. The window hears of a print's end
// through it until it gives the print thread up at the program's end.
class PrintRun {
public:
    using Report = PrinterTarget::Report;
    using Reporter = std::function<void(int ticket, Report what)>;

    PrintRun(std::unique_ptr<PrintQueue> queue, Reporter report)
        : queue(std::move(queue)), m_report(std::move(report))
    {
    }

    // A print handed over, described for the line written should the program's end give it up.
    void onItsWay(int ticket, const QString& description)
    {
        const QMutexLocker lock(&m_mutex);
        m_onTheirWay[ticket] = {description, std::nullopt};
    }
    // The print's job is in the queue: what becomes of it is the queue's now.
    void reachedTheQueue(int ticket)
    {
        const QMutexLocker lock(&m_mutex);
        m_onTheirWay.erase(ticket);
    }
    // The window tells no more: a print on its way that does not come out from now on is written
    // at the end.
    void stopTelling()
    {
        const QMutexLocker lock(&m_mutex);
        m_telling = false;
    }
    // Hands a print's end on to the window. Once the window tells no more, a print that did not
    // come out is kept for the line written at the end: as failed, or, when the end itself broke
    // it off, as given up.
    void report(int ticket, Report what)
    {
        const QMutexLocker lock(&m_mutex);
        if (m_givenUp)
            return;
        if (what != Report::Completed && ending.load())
            return;
        if (what != Report::Completed && !m_telling) {
            if (const auto it = m_onTheirWay.find(ticket); it != m_onTheirWay.end())
                it->second.failed = what;
            return;
        }
        m_onTheirWay.erase(ticket);
        m_report(ticket, what);
    }
    // The file of the job being handed over, empty between jobs.
    void setJobFile(const QString& path)
    {
        const QMutexLocker lock(&m_mutex);
        m_jobFile = path;
    }
    // The window stops listening, for good: the prints still on their way are given up. The file
    // of the one under way goes too (it holds a prescription), since a worker that does not answer
    // never gets to remove it; whatever it may still do then sends no document. Gives the line
    // for each print that did not come out untold.
    QStringList giveUp(bool removeJobFile)
    {
        const QMutexLocker lock(&m_mutex);
        m_givenUp = true;
        if (removeJobFile && !m_jobFile.isEmpty())
            QFile::remove(m_jobFile);
        QStringList lines;
        for (const auto& [ticket, print] : m_onTheirWay)
            lines << untoldLine(print.description, print.failed);
        m_onTheirWay.clear();
        return lines;
    }

    WatchedQueue queue;
    std::atomic<bool> ending{false};
    QSemaphore reachedTheEnd;  // released by the worker once it gets to the end's turn
    QThread thread;
    PrintWorker* worker = nullptr;

private:
    // The line written at the end for a print that did not come out and that no window told.
    static QString untoldLine(const QString& print, std::optional<Report> failed)
    {
        if (!failed)
            return QStringLiteral("程序结束时%1还没有送到打印服务，已放弃，不会打印。").arg(print);
        return failedUntoldLine(print, *failed == Report::NoPrinter);
    }

    struct OnItsWay {
        QString description;
        std::optional<Report> failed;  // how it failed once the window told no more
    };
    QMutex m_mutex;
    std::map<int, OnItsWay> m_onTheirWay;  // by ticket
    QString m_jobFile;
    bool m_telling = true;
    bool m_givenUp = false;
    Reporter m_report;
};

// Lives on the print thread: finds the default printer and its paper, puts the printout on that
// paper, hands it to the queue and follows the job, each step waiting for the print service as
// long as it answers, which only this thread feels.
class PrintWorker : public QObject {
public:
    using Report = PrinterTarget::Report;

    PrintWorker(PrintRun& run, JobFollowTiming timing)
        : m_run(run),
          m_queue(run.queue),
          m_follower(new JobFollower(
              m_queue,
              [this](int ticket, JobState end) {
                  m_run.report(ticket, end == JobState::Completed ? Report::Completed : Report::Failed);
              },
              timing, this))
    {
    }

    void handOver(int ticket, const Printout& printout, Clock::time_point commandedAt)
    {
        const auto end = [&](Report what) { m_run.report(ticket, what); };
        const auto wanted = [this] { return !m_run.ending.load(); };
        const auto inTheQueue = [&] { m_run.reachedTheQueue(ticket); };
        // Nothing of these reached the service, so they cannot come out: the program is ending,
        // or the print waited behind a call the service left unanswered.
        if (!wanted() || m_queue.silentSince(commandedAt))
            return end(Report::Failed);
        // A call nothing breaks off (libcups' search for the printer) may return after the end
        // gave this print up, while the application is torn down: from then on nothing is drawn
        // or written.
        QString printer;
        if (m_queue.defaultPrinter(printer) != Reply::Given || !wanted())
            return end(Report::Failed);
        if (printer.isEmpty())
            return end(Report::NoPrinter);
        // The job goes to the queue as a PDF on the printer's paper, its origin on the corner of
        // the printable area; the queue prints it 1:1 and tells us what became of it.
        PrintQueue::Paper paper;
        if (m_queue.paper(printer, printout.orientation, paper) != Reply::Given || !wanted())
            return end(Report::Failed);
        QTemporaryFile job(QDir::temp().filePath(QStringLiteral("qelvaro-print-XXXXXX.pdf")));
        if (!job.open())
            return end(Report::Failed);
        job.close();
        m_run.setJobFile(job.fileName());
        const auto forgetJobFile = qScopeGuard([this] { m_run.setJobFile(QString()); });
        const QPageLayout layout = printableLayout(paper.size, printout.orientation, paper.minimumMarginsMillimetres);
        if (!writePrintoutPdf(printout, job.fileName(), layout) || !wanted())
            return end(Report::Failed);
        // Should the answer not come, a job the service made all the same has no document and
        // never prints.
        int id = 0;
        if (m_queue.createJob(printer, printout.jobName, paper, id) != Reply::Given)
            return end(Report::Failed);
        const Delivery delivery =
            wanted() ? m_queue.sendDocument(id, printer, job.fileName(), wanted) : Delivery::CutShort;
        if (delivery == Delivery::Accepted) {
            inTheQueue();
            return m_follower->follow(id, printer, ticket);
        }
        // Whether the job holds what was written to it only the job can tell: nothing is told
        // until the service says.
        if (delivery == Delivery::Unanswered) {
            inTheQueue();
            return m_follower->confirm(id, printer, ticket);
        }
        if (!wanted()) {
            // The program is ending: the job, without its whole document, is cancelled while the
            // queue still gives a cancel its moment.
            m_queue.cancel(id);
            return end(Report::Failed);
        }
        inTheQueue();
        m_follower->withdraw(id, printer, ticket);  // told once it is sure not to print
    }

    void stop() { m_follower->stop(); }

private:
    PrintRun& m_run;
    WatchedQueue& m_queue;
    JobFollower* m_follower;
};

namespace {

// What a print thread given up at the end uses stays for the rest of the process: the thread may
// still wake from its call and go on with it, and a QThread destroyed while it runs ends the
// process. Held from a pointer that is never destroyed, so that nothing counts it as lost.
// Window thread only.
void keepForTheProcess(std::unique_ptr<PrintRun> run)
{
    static auto* const kept = new std::vector<std::unique_ptr<PrintRun>>;
    kept->push_back(std::move(run));
}

}  // namespace

// The print thread, its worker and the queue they use.
class PrintThread {
public:
    PrintThread(std::unique_ptr<PrintQueue> queue, JobFollowTiming timing, PrintRun::Reporter report)
        : m_run(std::make_unique<PrintRun>(std::move(queue), std::move(report))),
          m_endMilliseconds(timing.endMilliseconds),
          m_lastMomentMilliseconds(timing.lastMomentMilliseconds)
    {
        m_run->worker = new PrintWorker(*m_run, timing);
        m_run->worker->moveToThread(&m_run->thread);
        m_run->thread.setObjectName(QStringLiteral("print"));
        m_run->thread.start();
        // A write to a connection the service (or the program's end) closed must fail as a write,
        // not end the program: libcups writes without asking the system to spare the signal.
        QMetaObject::invokeMethod(m_run->worker, [] {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        }, Qt::QueuedConnection);
    }
    ~PrintThread()
    {
        // Prints already asked for go on to the queue for the end time, all together; then the
        // queue is interrupted: the call under way ends at once, a call after it (a cancel) waits
        // no longer than the queue's ending time and is broken off in its turn. A worker that has
        // not answered by then is inside a call nothing breaks: the program ends without it.
        PrintRun* run = m_run.get();
        QMetaObject::invokeMethod(run->worker, [run] { run->reachedTheEnd.release(); }, Qt::QueuedConnection);
        bool answered = run->reachedTheEnd.tryAcquire(1, m_endMilliseconds);
        if (!answered) {
            run->ending.store(true);
            run->queue.interrupt();
            answered = run->reachedTheEnd.tryAcquire(1, run->queue.endingMilliseconds());
        }
        if (!answered) {
            run->queue.interrupt();
            answered = run->reachedTheEnd.tryAcquire(1, m_lastMomentMilliseconds);
        }
        for (const QString& line : run->giveUp(!answered))
            writeErrorLine(line);
        if (!answered) {
            // Should the call ever end, the worker stops with it, telling nothing.
            QMetaObject::invokeMethod(run->worker, [run] {
                delete run->worker;
                run->thread.quit();
            }, Qt::QueuedConnection);
            keepForTheProcess(std::move(m_run));
            return;
        }
        QMetaObject::invokeMethod(run->worker, [worker = run->worker] { delete worker; }, Qt::BlockingQueuedConnection);
        run->thread.quit();
        run->thread.wait();
    }
    PrintThread(const PrintThread&) = delete;
    PrintThread& operator=(const PrintThread&) = delete;

    void handOver(int ticket, const Printout& printout, const QString& description)
    {
        m_run->onItsWay(ticket, description);
        QMetaObject::invokeMethod(
            m_run->worker,
            [worker = m_run->worker, ticket, printout, commandedAt = Clock::now()] {
                worker->handOver(ticket, printout, commandedAt);
            },
            Qt::QueuedConnection);
    }
    void stop()
    {
        m_run->stopTelling();
        QMetaObject::invokeMethod(m_run->worker, [worker = m_run->worker] { worker->stop(); }, Qt::QueuedConnection);
    }

private:
    std::unique_ptr<PrintRun> m_run;
    int m_endMilliseconds;
    int m_lastMomentMilliseconds;
};

PdfTarget::PdfTarget(QString path, QMarginsF marginsMillimetres)
    : m_path(std::move(path)), m_margins(marginsMillimetres)
{
}

bool PdfTarget::run(const QString& jobName, const PageDrawing& draw)
{
    return writePdf(m_path, a4(m_margins), jobName, [&](PageSink& sink, bool& drew) {
        Page page(sink);
        draw(page);
        const bool ok = page.endDoc();
        drew = page.hasVisibleOutput();
        return ok;
    });
}

PrinterTarget::PrinterTarget(MessageSink& messages, FileDialog& fileDialog)
    : PrinterTarget(messages, fileDialog, std::make_unique<SystemPrintQueue>())
{
}

PrinterTarget::PrinterTarget(MessageSink& messages, FileDialog& fileDialog, std::unique_ptr<PrintQueue> queue,
                             JobFollowTiming timing)
    : m_messages(messages),
      m_fileDialog(fileDialog),
      m_windowSide(std::make_unique<QObject>()),
      m_thread(std::make_unique<PrintThread>(std::move(queue), timing,
                                             [this, receiver = m_windowSide.get()](int ticket, Report what) {
                                                 QMetaObject::invokeMethod(
                                                     receiver, [this, ticket, what] { report(ticket, what); },
                                                     Qt::QueuedConnection);
                                             }))
{
}

PrinterTarget::~PrinterTarget()
{
    // The print thread ends first, while the reports it may still send have somewhere to go.
    m_thread.reset();
}

void PrinterTarget::stopFollowing()
{
    // A failure already on its way to the window, or waiting behind an open question, is no longer
    // asked about; it is written where the end's lines go, as a failure after the window is.
    for (auto& [ticket, job] : m_jobs)
        m_letGo[ticket] = std::move(job.description);
    m_jobs.clear();
    for (const auto& [what, job] : m_untold)
        writeErrorLine(failedUntoldLine(job.description, what == Report::NoPrinter));
    m_untold.clear();
    m_thread->stop();
}

PrinterTarget::Outcome PrinterTarget::printOnDefaultPrinter(const Printout& printout)
{
    const int ticket = ++m_lastTicket;
    Job& job = m_jobs[ticket] = {printout, printDescription(printout.jobName)};
    m_thread->handOver(ticket, printout, job.description);
    return Outcome::Sent;
}

bool PrinterTarget::run(const QString& jobName, const PageDrawing& draw)
{
    // Drawn once, now: the job, and the offer should it fail, show the values of this moment.
    const Printout printout = drawPrintout(jobName, draw);
    if (!printout.visible) {
        m_messages.warn(kNothingToPrintMessage);
        return false;
    }
    switch (printOnDefaultPrinter(printout)) {
    case Outcome::Sent:
        return true;
    case Outcome::NoPrinter:
        return offerPdf(kNoPrinterQuestion, printout);
    case Outcome::Failed:
        break;
    }
    return offerPdf(kPrintFailedQuestion, printout);
}

void PrinterTarget::report(int ticket, Report what)
{
    if (const auto gone = m_letGo.find(ticket); gone != m_letGo.end()) {
        if (what != Report::Completed)
            writeErrorLine(failedUntoldLine(gone->second, what == Report::NoPrinter));
        m_letGo.erase(gone);
        return;
    }
    const auto it = m_jobs.find(ticket);
    if (it == m_jobs.end())
        return;
    Job job = std::move(it->second);
    m_jobs.erase(it);
    if (what != Report::Completed)
        tellLater(what, std::move(job));
}

void PrinterTarget::tellLater(Report what, Job job)
{
    m_untold.emplace_back(what, std::move(job));
    // The question is a modal box whose event loop brings further reports: they wait their turn
    // instead of opening a second box over the first.
    if (m_telling)
        return;
    m_telling = true;
    while (!m_untold.empty()) {
        const auto [nextWhat, next] = std::move(m_untold.front());
        m_untold.pop_front();
        offerPdf(nextWhat == Report::NoPrinter ? kNoPrinterQuestion : kPrintFailedQuestion, next.printout);
    }
    m_telling = false;
}

bool PrinterTarget::offerPdf(const QString& question, const Printout& printout)
{
    if (!m_messages.ask(question))
        return false;
    const QString path = m_fileDialog.saveFileName(QStringLiteral("保存为PDF文件"), suggestedPdfPath(printout.jobName),
                                                   QStringLiteral("PDF文件 (*.pdf)"));
    if (path.isEmpty())
        return false;
    // A PDF has no hardware margins: the printout sits at the page corner.
    if (writePrintoutPdf(printout, path, a4()))
        return true;
    m_messages.warn(kPdfFailedMessage);
    return false;
}

}  // namespace qelvaro
