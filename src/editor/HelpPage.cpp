#include "HelpPage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace qelvaro {

namespace {

// Still the folder this run made: a folder itself (not a link), this account's, closed to others.
// A temp cleaner may have removed it meanwhile, and then anyone may have put something there.
bool isPrivateFolder(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

HelpPage::~HelpPage()
{
    if (!m_folder.isEmpty() && isPrivateFolder(m_folder))
        QDir(m_folder).removeRecursively();
}

QString HelpPage::write()
{
    QFile source(QStringLiteral(":/help/help.html"));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray page = source.readAll();

    if (m_folder.isEmpty() || !isPrivateFolder(m_folder)) {
        // A fresh name, made 0700 by this account; a folder gone astray is left alone.
        QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("qelvaro-help-XXXXXX")));
        if (!folder.isValid())
            return {};
        folder.setAutoRemove(false);
        m_folder = folder.path();
    }
    const QString path = QDir(m_folder).filePath(QStringLiteral("qelvaro-help.html"));
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(page) != page.size() || !target.commit())
        return {};
    return path;
}

}  // namespace qelvaro
