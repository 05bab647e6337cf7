// The close-time backup on a busy clinic's data (RecordBenchDatabase.h, about 600 MB): the close
// with its backup, beside what the file costs to check in full, to check quickly and to copy
// plainly, each on the same file in the same run.
#include "Backup.h"
#include "DataStore.h"
#include "RecordBenchDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace qelvaro;
using namespace qelvaro::bench;

namespace {

// A copy of the shared records of their own: the close writes its backups beside it, and bringing
// its indexes in line with this branch's template never rewrites the file the others measure.
const QString kCloseBenchFolder = benchmarkFolder("close-bench");
const QDate kDay(2026, 12, 5);

bool prepareFolder() { return haveRecordBenchCopy(kCloseBenchFolder); }

QString recordsFile() { return AppPaths::inFolder(kCloseBenchFolder).recordsFile(); }

// The close as the program makes it once the windows are gone: the backup through the open
// connections, then the connections closed. /0: the first close of a day; /1: a later close of the
// same day.
void BM_CloseWithBackup(benchmark::State& state)
{
    const AppPaths paths = AppPaths::inFolder(kCloseBenchFolder);
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(0) == 0)
            QDir(paths.backupRoot()).removeRecursively();
        DataStore store(paths);
        if (!store.open()) {
            state.SkipWithError("the store does not open");
            return;
        }
        state.ResumeTiming();
        const BackupResult result = backUp(store, kDay);
        store.close();
        if (!result.ok()) {
            state.SkipWithError(qPrintable(result.failures.join(u'\n')));
            return;
        }
    }
}
BENCHMARK(BM_CloseWithBackup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The full check of the file with the connection's ordinary settings (key derivation included).
void checkFile(benchmark::State& state, const char* pragma)
{
    for (auto _ : state) {
        auto db = Database::open(recordsFile(), DataStore::kRecordsKey);
        Statement check = db ? db->prepare(pragma) : Statement();
        if (!check.next() || check.text(0) != QLatin1String("ok")) {
            state.SkipWithError("the check failed");
            return;
        }
    }
}

void BM_IntegrityCheck(benchmark::State& state) { checkFile(state, "PRAGMA integrity_check"); }
BENCHMARK(BM_IntegrityCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_QuickCheck(benchmark::State& state) { checkFile(state, "PRAGMA quick_check"); }
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The check the close runs on each data file beside its copy.
void BM_CloseCheck(benchmark::State& state)
{
    for (auto _ : state) {
        if (!databaseIsSound(recordsFile(), DataStore::kRecordsKey)) {
            state.SkipWithError("the check failed");
            return;
        }
    }
}
BENCHMARK(BM_CloseCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The file copied as bytes, without putting it on the disk.
void BM_PlainCopy(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path from(QFile::encodeName(recordsFile()).toStdString());
    const fs::path to(QFile::encodeName(kCloseBenchFolder + QStringLiteral("/plain-copy.dat")).toStdString());
    for (auto _ : state) {
        std::error_code error;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        if (error) {
            state.SkipWithError(error.message().c_str());
            return;
        }
    }
    std::error_code ignored;
    fs::remove(to, ignored);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const auto held = holdFolder(kCloseBenchFolder);
    if (!held || !prepareFolder()) {
        std::fprintf(stderr, "could not set up the benchmark database in %s\n", qPrintable(kCloseBenchFolder));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
