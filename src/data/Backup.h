#pragma once

#include "AppPaths.h"

#include <QDate>
#include <QStringList>

#include <functional>

namespace qelvaro {

class DataStore;

// The close-time backup: both databases and the executable are copied into
// 电子处方数据备份/<d>日/ (one folder per day of the month, so the ring holds at most 31 days).
// Each copy is written under a temporary name while the data file is checked, and only then put
// in place of the older copy, so a failed or damaged copy never replaces a good backup. Folders and copies are readable
// by their owner only.
struct BackupResult {
    QString dayFolder;
    QStringList failures;  // one line per file that could not be backed up, for the doctor
    bool dataDamaged = false;  // a data file itself failed its check: the doctor has to act
    bool ok() const { return failures.isEmpty(); }
};

// How far the backup is, for a window that shows it: the pages of a database file copied, then
// the pages of its copy checked.
struct BackupProgress {
    enum class Step { Copying, Checking };
    Step step = Step::Copying;
    QString file;  // the file's name
    qint64 done = 0;
    qint64 total = 0;
};
// Called from the thread that runs backUp(), often; it must not touch the store.
using BackupProgressReport = std::function<void(const BackupProgress&)>;

QString backupDayFolder(const AppPaths& paths, const QDate& day);

// Copies the databases through the store's open connections (a consistent snapshot, whatever
// else is going on); call it before the store is closed, with nothing else using them meanwhile.
// It may run on another thread than the one that opened the store.
BackupResult backUp(const DataStore& store, const QDate& day, const BackupProgressReport& report = {});

// The check a data file passes at each close before its copy takes the place of an older one: it
// opens with its key, every page is whole and authentic and every tree sound, and every index
// holds exactly the entries of its table's rows. What PRAGMA integrity_check finds, with the
// parts run side by side.
bool databaseIsSound(const QString& path, const QByteArray& key, const BackupProgressReport& report = {});

}  // namespace qelvaro
