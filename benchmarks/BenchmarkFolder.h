#pragma once

// The data the benchmarks build lives in this build's tree (benchmarks/CMakeLists.txt names the
// place), so two checkouts or two users never share it. A run holds each folder it uses with a
// lock beside it, so two runs at once take turns instead of writing into each other's files.

#include <QFile>
#include <QLockFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include <unistd.h>

namespace qelvaro::bench {

inline QString benchmarkFolder(const char* name)
{
    return QString::fromUtf8(QELVARO_BENCHMARK_DATA "/") + QString::fromUtf8(name);
}

// Holds the folder until the returned lock is destroyed, waiting while another run holds it; the
// lock of a run that died is taken over. Null when no lock can be made there. A run that holds
// two folders takes them in one fixed order, so that runs waiting for each other never wait in
// a circle.
[[nodiscard]] inline std::unique_ptr<QLockFile> holdFolder(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);  // a long run is not a dead one
    if (lock->tryLock(0))
        return lock;
    if (lock->error() != QLockFile::LockFailedError)
        return nullptr;
    std::printf("waiting for the lock of %s, held by another run or left by one that ended ...\n",
                qPrintable(folder));
    std::fflush(stdout);
    return lock->lock() ? std::move(lock) : nullptr;
}

// Copies the file whole or not at all: into a temporary beside the target, which is put on the
// disk and then renamed over it. A temporary that a copy cut short left behind is overwritten,
// never taken for the file. On the disk first, too, so that the first commit a benchmark times in
// the copy does not wait for the whole file to be written out.
inline bool copyWhole(const QString& from, const QString& to)
{
    namespace fs = std::filesystem;
    const auto path = [](const QString& name) { return fs::path(QFile::encodeName(name).toStdString()); };
    const QString part = to + QStringLiteral(".part");
    std::error_code error;
    fs::copy_file(path(from), path(part), fs::copy_options::overwrite_existing, error);
    if (!error) {
        QFile copy(part);
        if (!copy.open(QIODevice::ReadOnly) || ::fsync(copy.handle()) != 0)
            error.assign(errno, std::generic_category());
    }
    if (!error)
        fs::rename(path(part), path(to), error);
    if (!error)
        return true;
    std::fprintf(stderr, "could not copy %s to %s: %s\n", qPrintable(from), qPrintable(to), error.message().c_str());
    fs::remove(path(part), error);
    return false;
}

}  // namespace qelvaro::bench
