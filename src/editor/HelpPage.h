#pragma once

#include <QString>

#include <sys/stat.h>

namespace qelvaro {

// The help page the program carries, written out as a local file for the browser.
//
// The browser gets a path, so that path must lead to this run's page until the program ends. The
// page lies in a folder of this run, made under a fresh name, readable by this account only, inside
// a place where no other account can rename, remove or swap anything on the way: the temp folder
// (TMPDIR) when it is such a place, else the desktop's runtime folder, else the shared temp folder
// when it is root's and sticky. Every folder from the root down is checked on handles opened one
// after the other without following links, and the page is written through the handle of the
// folder this run made, never through a path looked up again. The folder stays until this object
// goes (the program's end), as the browser reads the page after the opener has returned; then only
// the folder this run made, still in its place, is removed, with only the files this run put in it.
class HelpPage {
public:
    // sharedTemp: the machine's temp folder every account writes into, the last place tried.
    explicit HelpPage(QString sharedTemp = QStringLiteral("/tmp"));
    ~HelpPage();
    HelpPage(const HelpPage&) = delete;
    HelpPage& operator=(const HelpPage&) = delete;

    struct Written {
        QString path;     // the page, or empty when it could not be written
        QString message;  // when empty path: what the doctor is told
    };
    Written write();

private:
    enum class Made { Folder, NoSteadyPlace, NotMade };
    bool folderStillInPlace() const;
    Made makeFolder();
    void forgetFolder();

    QString m_sharedTemp;
    int m_placeHandle = -1;   // the checked place the folder was made in
    int m_folderHandle = -1;  // the folder this run made
    struct stat m_folderInfo = {};
    QString m_placePath;
    QByteArray m_folderName;
};

inline const QString kHelpPageNoSafeFolderMessage =
    QStringLiteral("找不到其他用户无法改动的临时文件夹，帮助页面不能打开。");
inline const QString kHelpPageNotWrittenMessage = QStringLiteral("帮助页面写入失败，不能打开。");
inline const QString kHelpPageNotOpenedMessage =
    QStringLiteral("无法打开帮助页面，请确认电脑上已安装网页浏览器。");

}  // namespace qelvaro
