/*
 * Implements the test helpers: a temporary program folder, a recorder that stores each message
 * with its icon and buttons instead of showing a box and answers questions from a queue, plain
 * file reading and writing, a guard that stops files growing past a size, and a guard that sends
 * standard error to a temporary file. Both guards change process-wide state in their constructors
 * and undo it in their destructors, so their lifetimes bound the effect.
 */
#include "TestSupport.h"

#include <QFile>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace qelvaro::test {

TempProgramFolder::TempProgramFolder() : m_dir(QDir::tempPath() + QStringLiteral("/qelvaro-test-XXXXXX")) {}

// The icons are those MessageBoxSink shows (its test holds the two side by side).
void MessageRecorder::tell(const QString& text, const QString& title)
{
    messages.append({title, text, false, MessageIcon::None, QStringLiteral("确定")});
    if (onMessage)
        onMessage();
}

void MessageRecorder::warn(const QString& text, const QString& title)
{
    messages.append({title, text, false, MessageIcon::Warning, QStringLiteral("确定")});
    if (onMessage)
        onMessage();
}

bool MessageRecorder::ask(const QString& text, const QString& title)
{
    messages.append({title, text, true, MessageIcon::Warning, QStringLiteral("是/否")});
    if (onMessage)
        onMessage();
    // Queued answers are used in order; once none are left, every question is answered yes.
    return answers.isEmpty() ? true : answers.takeFirst();
}

bool MessageRecorder::confirm(const QString& text, const QString& title)
{
    messages.append({title, text, true, MessageIcon::Warning, QStringLiteral("确定/取消")});
    if (onMessage)
        onMessage();
    return answers.isEmpty() ? true : answers.takeFirst();
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const Message& m : messages)
        result << m.text;
    return result;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

DiskFullBeyond::DiskFullBeyond(qint64 bytes)
{
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process; while it is
    // ignored, the write just fails.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

DiskFullBeyond::~DiskFullBeyond()
{
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_previousHandler);
}

StandardErrorCapture::StandardErrorCapture()
{
    // Flushed first so text written earlier goes to the real stderr, not into the capture.
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    if (m_file.open())
        ::dup2(m_file.handle(), STDERR_FILENO);
}

StandardErrorCapture::~StandardErrorCapture()
{
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
}

QString StandardErrorCapture::text() const
{
    // Flushes so any buffered text is in the file before it is read.
    std::fflush(stderr);
    return QString::fromUtf8(readFile(m_file.fileName()));
}

}  // namespace qelvaro::test
