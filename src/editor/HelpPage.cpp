#include "HelpPage.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace qelvaro {

namespace {

constexpr char kPageName[] = "qelvaro-help.html";
constexpr char kPartName[] = "qelvaro-help.html.part";

// No other account can rename, remove or swap what lies in this folder: it is this account's or
// root's, and when others may write in it, the sticky bit keeps them off entries not their own.
// Group bits count as others: the program cannot tell who else is in the group.
bool isSteadyFolder(int handle)
{
    struct stat info = {};
    if (::fstat(handle, &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return false;
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0;
}

// Opens an absolute path without links one folder at a time from the root, checking each, so the
// path names the same folder for as long as the program runs. -1 when any folder fails.
int openSteadyPlace(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return -1;
    int handle = ::open("/", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return -1;
    for (const QByteArray& part : path.split('/')) {
        if (!isSteadyFolder(handle)) {
            ::close(handle);
            return -1;
        }
        if (part.isEmpty())
            continue;
        const int next = ::openat(handle, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(handle);
        if (next < 0)
            return -1;
        handle = next;
    }
    if (!isSteadyFolder(handle)) {
        ::close(handle);
        return -1;
    }
    return handle;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes the page under a name of its own inside the folder, then puts it in place in one step, so
// the browser never reads half a page. Only this account can make entries in the folder.
bool writePage(int folder, const QByteArray& page)
{
    ::unlinkat(folder, kPartName, 0);
    const int file = ::openat(folder, kPartName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    qsizetype done = 0;
    while (done < page.size()) {
        const ssize_t n = ::write(file, page.constData() + done, size_t(page.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool closed = ::close(file) == 0;
    if (done == page.size() && closed && ::renameat(folder, kPartName, folder, kPageName) == 0)
        return true;
    ::unlinkat(folder, kPartName, 0);
    return false;
}

QByteArray freshFolderName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name("qelvaro-help-");
    for (int i = 0; i < 8; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return name;
}

}  // namespace

HelpPage::HelpPage(QString sharedTemp) : m_sharedTemp(std::move(sharedTemp)) {}

HelpPage::~HelpPage()
{
    // A folder no longer in its place is left alone with all it holds: whatever now has its name is
    // not this run's. rmdir never removes a link nor a folder that holds anything.
    if (m_folderHandle >= 0 && folderStillInPlace()) {
        ::unlinkat(m_folderHandle, kPageName, 0);
        ::unlinkat(m_folderHandle, kPartName, 0);
        ::unlinkat(m_placeHandle, m_folderName.constData(), AT_REMOVEDIR);
    }
    forgetFolder();
}

HelpPage::Written HelpPage::write()
{
    QFile source(QStringLiteral(":/help/help.html"));
    if (!source.open(QIODevice::ReadOnly))
        return {{}, kHelpPageNotWrittenMessage};
    const QByteArray page = source.readAll();

    // A temp cleaner may have removed the folder meanwhile, and then anything may have its name.
    if (m_folderHandle >= 0 && !folderStillInPlace())
        forgetFolder();
    if (m_folderHandle < 0) {
        if (const Made made = makeFolder(); made != Made::Folder)
            return {{}, made == Made::NoSteadyPlace ? kHelpPageNoSafeFolderMessage : kHelpPageNotWrittenMessage};
    }
    if (!writePage(m_folderHandle, page))
        return {{}, kHelpPageNotWrittenMessage};
    QString path = m_placePath;
    if (!path.endsWith(u'/'))
        path += u'/';
    return {path + QFile::decodeName(m_folderName) + u'/' + QLatin1StringView(kPageName), {}};
}

bool HelpPage::folderStillInPlace() const
{
    struct stat held = {};
    struct stat named = {};
    if (::fstat(m_folderHandle, &held) != 0 || !sameFile(held, m_folderInfo) || held.st_uid != ::geteuid() ||
        (held.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return false;
    if (::fstatat(m_placeHandle, m_folderName.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(named.st_mode) || !sameFile(named, m_folderInfo))
        return false;
    // And the place's path still leads to the place the folder was made in.
    const int place = openSteadyPlace(QFile::encodeName(m_placePath));
    if (place < 0)
        return false;
    struct stat placeNow = {};
    struct stat placeHeld = {};
    const bool same = ::fstat(place, &placeNow) == 0 && ::fstat(m_placeHandle, &placeHeld) == 0 &&
                      sameFile(placeNow, placeHeld);
    ::close(place);
    return same;
}

// Makes a fresh folder in the first steady place: the temp folder, the desktop's runtime folder,
// the shared temp folder. A temp folder named but missing, relative or open to other accounts is
// passed over; the working folder is never used.
HelpPage::Made HelpPage::makeFolder()
{
    QList<QByteArray> places;
    const QByteArray temp = qgetenv("TMPDIR");
    places << (temp.isEmpty() ? QFile::encodeName(m_sharedTemp) : temp);
    // Read here rather than asked of Qt, which makes a folder in the temp folder when it is unset.
    places << qgetenv("XDG_RUNTIME_DIR") << QFile::encodeName(m_sharedTemp);

    bool steadyPlaceSeen = false;
    for (const QByteArray& given : places) {
        if (!given.startsWith('/'))
            continue;
        char* resolved = ::realpath(given.constData(), nullptr);
        if (!resolved)
            continue;
        const QByteArray placePath(resolved);
        std::free(resolved);
        const int place = openSteadyPlace(placePath);
        if (place < 0)
            continue;
        steadyPlaceSeen = true;

        QByteArray name;
        int made = -1;
        for (int tries = 0; tries < 100 && made != 0; ++tries) {
            name = freshFolderName();
            made = ::mkdirat(place, name.constData(), 0700);
            if (made != 0 && errno != EEXIST)
                break;
        }
        const int folder =
            made == 0 ? ::openat(place, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        struct stat info = {};
        if (folder >= 0 && ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
            (info.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
            m_placeHandle = place;
            m_folderHandle = folder;
            m_folderInfo = info;
            m_placePath = QFile::decodeName(placePath);
            m_folderName = name;
            return Made::Folder;
        }
        if (folder >= 0)
            ::close(folder);
        ::close(place);
    }
    return steadyPlaceSeen ? Made::NotMade : Made::NoSteadyPlace;
}

void HelpPage::forgetFolder()
{
    if (m_folderHandle >= 0)
        ::close(m_folderHandle);
    if (m_placeHandle >= 0)
        ::close(m_placeHandle);
    m_folderHandle = -1;
    m_placeHandle = -1;
    m_placePath.clear();
    m_folderName.clear();
}

}  // namespace qelvaro
