#include "Backup.h"

#include "DataStore.h"
#include "Database.h"
#include "OwnerOnly.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qelvaro {
namespace {

const QStringList kLeftoverPatterns{QStringLiteral(".*.part"), QStringLiteral(".*.part-journal")};

QString temporaryName(const QString& target)
{
    return QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
           + QStringLiteral(".part");
}

// A backup that was cut short (power, kill) leaves its temporary files; the next backup, of any
// day, clears them all.
void removeLeftovers(const QString& backupRoot)
{
    const QDir root(backupRoot);
    for (const QString& day : root.entryList({QStringLiteral("*日")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString& folder : {root.filePath(day), root.filePath(day) + QStringLiteral("/档案数据库")}) {
            const QDir dir(folder);
            for (const QString& name : dir.entryList(kLeftoverPatterns, QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(dir.filePath(name));
        }
    }
}

// Every page and every index entry is read: quick_check would pass a copy whose indexes disagree
// with its rows.
bool passesIntegrityCheck(const Database& db)
{
    Statement check = db.prepare("PRAGMA integrity_check");
    return check.next() && check.text(0) == QLatin1String("ok") && !check.next();
}

QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// What a plain index holds: a key of its table's columns and the row's number.
struct PlainIndex {
    QString table;
    QString name;
    QString keyColumns;  // "c1", "c2", rowid: quoted and joined for SQL
};

// The indexes of every table, when all of them are plain (no UNIQUE, no WHERE, no expression; no
// table without row numbers): each then holds exactly one entry per row, the row's key columns and
// its number. Nothing when one is not, or the schema cannot be read.
std::optional<std::vector<PlainIndex>> plainIndexes(const Database& db)
{
    std::vector<PlainIndex> result;
    Statement tables = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    while (tables.next()) {
        const QString table = tables.text(0);
        Statement indexes = db.prepare(("PRAGMA index_list(" + quoted(table) + ')').toStdString());
        while (indexes.next()) {
            if (indexes.integer("unique") != 0 || indexes.integer("partial") != 0)
                return std::nullopt;
            PlainIndex index{table, indexes.text("name"), QString()};
            Statement columns = db.prepare(("PRAGMA index_info(" + quoted(index.name) + ')').toStdString());
            while (columns.next()) {
                if (columns.integer("cid") < 0)
                    return std::nullopt;
                index.keyColumns += quoted(columns.text("name")) + QStringLiteral(", ");
            }
            if (!columns.ok() || index.keyColumns.isEmpty())
                return std::nullopt;
            index.keyColumns += QStringLiteral("rowid");
            result.push_back(index);
        }
        if (!indexes.ok())
            return std::nullopt;
    }
    if (!tables.ok())
        return std::nullopt;
    return result;
}

// An aggregate that sums a 64-bit hash of each row's values, with the count of rows: the same
// multiset of rows gives the same result whatever their order, so the rows of a table and the
// entries of its index, each read in its own order, can be compared.
struct RowsHash {
    quint64 sum = 0;
    quint64 count = 0;
};

quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

void rowsHashStep(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* rows = static_cast<RowsHash*>(sqlite3_aggregate_context(context, sizeof(RowsHash)));
    if (!rows)
        return;
    size_t h = 0;
    const auto add = [&h](const void* bytes, size_t size) { h = qHashBits(bytes, size, h); };
    for (int i = 0; i < argc; ++i) {
        const unsigned char type = static_cast<unsigned char>(sqlite3_value_type(argv[i]));
        add(&type, 1);
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_value_int64(argv[i]);
            add(&value, sizeof value);
        } else if (type == SQLITE_FLOAT) {
            const double value = sqlite3_value_double(argv[i]);
            add(&value, sizeof value);
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            const void* bytes = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(argv[i]))
                                                    : sqlite3_value_blob(argv[i]);
            const int size = sqlite3_value_bytes(argv[i]);
            add(&size, sizeof size);
            add(bytes, size_t(size));
        }
    }
    rows->sum += mix(h);
    rows->count += 1;
}

void rowsHashFinal(sqlite3_context* context)
{
    const auto* rows = static_cast<RowsHash*>(sqlite3_aggregate_context(context, 0));
    const QByteArray text = rows ? QByteArray::number(rows->sum, 16) + ':' + QByteArray::number(rows->count)
                                 : QByteArrayLiteral("0:0");
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// A connection of its own for each part of the check, each on its own thread.
std::unique_ptr<Database> openForCheck(const QString& path, const QByteArray& key)
{
    auto db = Database::open(path, key);
    if (db && sqlite3_create_function(db->handle(), "qelvaro_rows_hash", -1, SQLITE_UTF8, nullptr, nullptr,
                                      rowsHashStep, rowsHashFinal)
                  != SQLITE_OK)
        return nullptr;
    return db;
}

// How far the check is: the pages its scans have read, of the file's. The part quick_check does
// is one step of SQLite's that tells nothing until it ends, so the scans beside it speak for both.
class CheckProgress {
public:
    CheckProgress(const BackupProgressReport& report, QString file, qint64 pages)
        : m_report(report), m_file(std::move(file)), m_pages(std::max<qint64>(pages, 1))
    {
    }

    // Follows one connection's page reads while it runs a statement.
    class Follower {
    public:
        Follower(CheckProgress& progress, sqlite3* db) : m_progress(progress), m_db(db)
        {
            if (m_progress.m_report)
                sqlite3_progress_handler(m_db, 1000, &Follower::step, this);
        }
        ~Follower() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
        Follower(const Follower&) = delete;
        Follower& operator=(const Follower&) = delete;

    private:
        static int step(void* data)
        {
            auto* self = static_cast<Follower*>(data);
            int read = 0;
            int highest = 0;
            sqlite3_db_status(self->m_db, SQLITE_DBSTATUS_CACHE_MISS, &read, &highest, 0);
            self->m_progress.add(read - self->m_read);
            self->m_read = read;
            return 0;
        }
        CheckProgress& m_progress;
        sqlite3* m_db;
        int m_read = 0;
    };

private:
    void add(qint64 pages)
    {
        const qint64 done = std::min(m_read.fetch_add(pages) + pages, m_pages);
        // Told at each hundredth, by whichever thread gets there.
        const int percent = int(done * 100 / m_pages);
        int told = m_told.load();
        while (percent > told) {
            if (m_told.compare_exchange_weak(told, percent)) {
                m_report({BackupProgress::Step::Checking, m_file, done, m_pages});
                return;
            }
        }
    }

    const BackupProgressReport& m_report;
    const QString m_file;
    const qint64 m_pages;
    std::atomic<qint64> m_read{0};
    std::atomic<int> m_told{0};
};

// One text per index, the hash of its table's rows (or of its own entries, byIndex), in the
// order of indexes; empty on a failure.
QStringList rowHashes(const QString& path, const QByteArray& key, const std::vector<PlainIndex>& indexes,
                      const QString& table, const PlainIndex* byIndex, CheckProgress& progress)
{
    auto db = openForCheck(path, key);
    if (!db)
        return {};
    QStringList columns;
    for (const PlainIndex& index : indexes) {
        if (index.table == table && (!byIndex || &index == byIndex))
            columns << QStringLiteral("qelvaro_rows_hash(%1)").arg(index.keyColumns);
    }
    const QString from = byIndex ? QStringLiteral(" INDEXED BY ") + quoted(byIndex->name) : QStringLiteral(" NOT INDEXED");
    Statement hashes = db->prepare(("SELECT " + columns.join(u',') + " FROM " + quoted(table) + from).toStdString());
    const CheckProgress::Follower follower(progress, db->handle());
    if (!hashes.next())
        return {};
    QStringList result;
    for (int i = 0; i < columns.size(); ++i)
        result << hashes.text(i);
    return result;
}

bool passesQuickCheck(const QString& path, const QByteArray& key)
{
    auto db = Database::open(path, key);
    if (!db)
        return false;
    Statement check = db->prepare("PRAGMA quick_check");
    return check.next() && check.text(0) == QLatin1String("ok") && !check.next() && check.ok();
}

}  // namespace

bool databaseIsSound(const QString& path, const QByteArray& key, const BackupProgressReport& report)
{
    std::optional<std::vector<PlainIndex>> indexes;
    qint64 pages = 0;
    {
        auto db = Database::open(path, key);
        if (!db)
            return false;
        indexes = plainIndexes(*db);
        if (!indexes)
            return passesIntegrityCheck(*db);
        Statement count = db->prepare("PRAGMA page_count");
        pages = count.next() ? count.integer(0) : 0;
    }
    CheckProgress progress(report, QFileInfo(path).fileName(), pages);
    // The pages and trees (quick_check), and each index against its table's rows: SQLCipher
    // authenticates every page it reads, so together they find what integrity_check finds. Each
    // table is read once for all its indexes, each index once.
    auto quick = std::async(std::launch::async, passesQuickCheck, path, key);
    QStringList tables;
    for (const PlainIndex& index : *indexes)
        if (!tables.contains(index.table))
            tables << index.table;
    std::vector<std::future<QStringList>> byTable;
    std::vector<std::future<QStringList>> byIndex;
    for (const QString& table : tables)
        byTable.push_back(std::async(std::launch::async, rowHashes, path, key, std::cref(*indexes), table, nullptr, std::ref(progress)));
    for (const PlainIndex& index : *indexes)
        byIndex.push_back(std::async(std::launch::async, rowHashes, path, key, std::cref(*indexes), index.table, &index, std::ref(progress)));
    QStringList fromTables;
    for (auto& hashes : byTable)
        fromTables << hashes.get();
    QStringList fromIndexes;
    for (auto& hashes : byIndex)
        fromIndexes << hashes.get();
    // Both lists are in the order of the indexes: tables are taken in the order they first appear.
    const bool indexesAgree = fromTables.size() == qsizetype(indexes->size()) && fromTables == fromIndexes;
    return quick.get() && indexesAgree;
}

namespace {

// The newest backup copy of a file (its path within a day's folder) in any day's folder: every
// copy was checked before it was put in place, so it is the one to take back. Empty when there is
// none.
QString newestBackupCopy(const QString& backupRoot, const QString& pathInDay)
{
    const QDir root(backupRoot);
    QFileInfo newest;
    for (const QString& day : root.entryList({QStringLiteral("*日")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo copy(root.filePath(day) + u'/' + pathInDay);
        if (copy.isFile() && (!newest.exists() || copy.lastModified() > newest.lastModified()))
            newest = copy;
    }
    return newest.exists() ? newest.absoluteFilePath() : QString();
}

// What a copy that was not put in place leaves: the earlier backups as they were, or none at all.
QString keptBackups(const QString& backupRoot, const QString& pathInDay)
{
    return newestBackupCopy(backupRoot, pathInDay).isEmpty() ? QStringLiteral("它还没有备份副本")
                                                              : QStringLiteral("原有备份保持不变");
}

const QString kDataFolderInDay = QStringLiteral("档案数据库/");

// A copy taken page by page with the backup API holds what the data file holds: when the copy
// fails its check and the data file fails it too, the damage is in the data file, which the
// doctor has to learn about (the program went on saving into it) along with the copy to take back.
QString damagedDataFile(const Database& source, const QString& backupRoot)
{
    const QString name = QFileInfo(source.path()).fileName();
    QString text = QStringLiteral("%1：数据文件“%2”已损坏（未通过完整性校验），本次没有备份它。")
                       .arg(name, QDir::toNativeSeparators(source.path()));
    const QString copy = newestBackupCopy(backupRoot, kDataFolderInDay + name);
    if (copy.isEmpty())
        return text + QStringLiteral("它还没有备份副本：请保留这个数据文件，不要删除。");
    return text + QStringLiteral("原有备份保持不变，最近的一份备份副本在“%1”（%2 备份）；"
                                 "程序关闭后可用它替换损坏的数据文件，该次备份之后保存的内容不在其中。")
                      .arg(QDir::toNativeSeparators(copy),
                           QFileInfo(copy).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
}

// Flushes a file (or a folder's entries) to the disk, so a power cut after the rename leaves the
// complete copy, not a torn one in place of the older backup.
bool syncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The copy is one committed state of the database, never a file caught half-way through a write.
enum class Copied { Yes, NoTarget, Incomplete };

// SQLite's online backup from the open connection, page by page (each decrypted and encrypted
// again): for a file that is not all in its main file (a write-ahead log).
Copied copyThroughBackupApi(const Database& source, const QString& partial, const QByteArray& key,
                            const BackupProgressReport& report)
{
    auto target = Database::open(partial, key);
    if (!target)
        return Copied::NoTarget;
    sqlite3_backup* backup = sqlite3_backup_init(target->handle(), "main", source.handle(), "main");
    int stepped = SQLITE_ERROR;
    if (backup) {
        const QString name = QFileInfo(source.path()).fileName();
        while ((stepped = sqlite3_backup_step(backup, 2048)) == SQLITE_OK) {
            if (report) {
                const int total = sqlite3_backup_pagecount(backup);
                report({BackupProgress::Step::Copying, name, total - sqlite3_backup_remaining(backup), total});
            }
        }
    }
    const int finished = backup ? sqlite3_backup_finish(backup) : SQLITE_ERROR;
    return stepped == SQLITE_DONE && finished == SQLITE_OK ? Copied::Yes : Copied::Incomplete;
}

// The file's bytes as they are, read through the connection's own file handle (a second handle,
// once closed, would drop the connection's locks): within the read transaction the file holds
// exactly the last committed state, and the copy opens with the same key. Several times faster
// than decrypting and encrypting every page again.
Copied copyFileBytes(const Database& source, const QString& partial, const BackupProgressReport& report)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(source.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return Copied::Incomplete;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return Copied::Incomplete;
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly))
        return Copied::NoTarget;
    constexpr int kPage = 4096;
    constexpr int kChunk = 256 * kPage;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    const QString name = QFileInfo(source.path()).fileName();
    for (sqlite3_int64 offset = 0; offset < size; offset += kChunk) {
        const int length = int(std::min<sqlite3_int64>(kChunk, size - offset));
        if (file->pMethods->xRead(file, chunk.data(), length, offset) != SQLITE_OK
            || out.write(chunk.constData(), length) != length)
            return Copied::Incomplete;
        if (report)
            report({BackupProgress::Step::Copying, name, (offset + length) / kPage, size / kPage});
    }
    return out.flush() ? Copied::Yes : Copied::Incomplete;
}

// Within a read transaction of the source connection: the file stays at one committed state from
// the first byte to the last, as no other connection can commit meanwhile.
Copied copyDatabase(const Database& source, const QString& partial, const QByteArray& key,
                    const BackupProgressReport& report)
{
    if (!createOwnerOnlyFile(partial))
        return Copied::NoTarget;
    Statement mode = source.prepare("PRAGMA journal_mode");
    const bool allInMainFile = mode.next() && mode.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0;
    mode = Statement();
    return allInMainFile ? copyFileBytes(source, partial, report) : copyThroughBackupApi(source, partial, key, report);
}

Copied copyFile(const QString& source, const QString& partial)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Copied::Incomplete;
    if (!createOwnerOnlyFile(partial))
        return Copied::NoTarget;
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly))
        return Copied::NoTarget;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return Copied::Incomplete;
    }
    if (!out.flush())
        return Copied::Incomplete;
    out.close();
    // The program file keeps its owner's execute bit, so a restored copy runs.
    const auto ownBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                         | QFile::ExeUser;
    return QFile::setPermissions(partial, in.permissions() & ownBits) && restrictToOwner(partial) ? Copied::Yes
                                                                                                    : Copied::Incomplete;
}

// Why a copy is not there, and what is left of the earlier backups (within a day's folder).
QString notCopied(Copied copied, const QString& name, const QString& backupRoot, const QString& pathInDay)
{
    if (copied == Copied::NoTarget)
        return QStringLiteral("%1：无法写入备份文件夹").arg(name);
    return QStringLiteral("%1：备份副本未能写完，%2").arg(name, keptBackups(backupRoot, pathInDay));
}

// Puts the checked temporary copy in place of the older one in one step.
QString putInPlace(const QString& partial, const QString& target)
{
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        return QStringLiteral("%1：无法替换原有备份").arg(QFileInfo(target).fileName());
    }
    syncToDisk(QFileInfo(target).absolutePath());
    return QString();
}

QString backUpDatabase(const Database* source, const QString& target, const QByteArray& key,
                       const QString& backupRoot, bool* dataDamaged, const BackupProgressReport& report)
{
    const QString name = QFileInfo(target).fileName();
    if (!source || !source->isOpen())
        return QStringLiteral("%1：数据文件未打开").arg(name);
    const QString partial = temporaryName(target);
    const BackupProgressReport checking = [&report, &name](BackupProgress progress) {
        if (report) {
            progress.file = name;
            report(progress);
        }
    };
    // The data file is checked while it is copied, on connections of the check's own: within the
    // read transaction both see the same committed state, so the copy holds, byte for byte, what
    // passed the check.
    sqlite3* from = source->handle();
    const bool held = sqlite3_exec(from, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::future<bool> check = std::async(std::launch::async, databaseIsSound, source->path(), key, checking);
    const Copied copied = held ? copyDatabase(*source, partial, key, report) : Copied::Incomplete;
    const bool sound = check.get();
    sqlite3_exec(from, "ROLLBACK", nullptr, nullptr, nullptr);
    const auto dropCopy = [&partial] {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
    };
    // What the check finds is confirmed on the connection itself before the doctor is told.
    if (!sound && !passesIntegrityCheck(*source)) {
        dropCopy();
        *dataDamaged = true;
        return damagedDataFile(*source, backupRoot);
    }
    if (copied != Copied::Yes) {
        dropCopy();
        return notCopied(copied, name, backupRoot, kDataFolderInDay + name);
    }
    // On the disk, and opening with its key.
    if (!sound || !syncToDisk(partial) || !Database::open(partial, key)) {
        dropCopy();
        return QStringLiteral("%1：备份副本校验失败，%2").arg(name, keptBackups(backupRoot, kDataFolderInDay + name));
    }
    return putInPlace(partial, target);
}

QString backUpFile(const QString& source, const QString& target, const QString& backupRoot)
{
    const QString name = QFileInfo(target).fileName();
    if (!QFileInfo::exists(source))
        return QStringLiteral("%1：原文件不存在").arg(name);
    const QString partial = temporaryName(target);
    if (const Copied copied = copyFile(source, partial); copied != Copied::Yes) {
        QFile::remove(partial);
        return notCopied(copied, name, backupRoot, name);
    }
    if (QFileInfo(partial).size() != QFileInfo(source).size() || !syncToDisk(partial)) {
        QFile::remove(partial);
        return QStringLiteral("%1：备份副本校验失败，%2").arg(name, keptBackups(backupRoot, name));
    }
    return putInPlace(partial, target);
}

}  // namespace

QString backupDayFolder(const AppPaths& paths, const QDate& day)
{
    return paths.backupRoot() + u'/' + QString::number(day.day()) + QStringLiteral("日");
}

BackupResult backUp(const DataStore& store, const QDate& day, const BackupProgressReport& report)
{
    const AppPaths& paths = store.paths();
    BackupResult result;
    result.dayFolder = backupDayFolder(paths, day);
    const QString dataFolder = result.dayFolder + QStringLiteral("/档案数据库");
    for (const QString& folder : {paths.backupRoot(), result.dayFolder, dataFolder}) {
        if (makeOwnerOnlyDir(folder))
            continue;
        if (!QFileInfo(folder).isDir()) {
            result.failures << QStringLiteral("无法创建备份文件夹“%1”").arg(QDir::toNativeSeparators(folder));
            return result;
        }
        result.failures << QStringLiteral("备份文件夹“%1”其他用户也能访问，且无法改为仅本人可用")
                               .arg(QDir::toNativeSeparators(folder));
    }
    removeLeftovers(paths.backupRoot());

    const QString records = backUpDatabase(store.records(), dataFolder + QStringLiteral("/档案.dat"),
                                           DataStore::kRecordsKey, paths.backupRoot(), &result.dataDamaged, report);
    const QString settings = backUpDatabase(store.settings(), dataFolder + QStringLiteral("/设置.dat"),
                                            DataStore::kSettingsKey, paths.backupRoot(), &result.dataDamaged, report);
    const QString program = paths.executable.isEmpty()
                                ? QString()
                                : backUpFile(paths.executable,
                                             result.dayFolder + u'/' + QFileInfo(paths.executable).fileName(),
                                             paths.backupRoot());
    for (const QString& failure : {records, settings, program})
        if (!failure.isEmpty())
            result.failures << failure;
    return result;
}

}  // namespace qelvaro
