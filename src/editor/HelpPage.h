#pragma once

#include <QString>

namespace qelvaro {

// The help page the program carries, written out as a local file for the browser. The file lies
// in a folder of this run that only this account can enter, made under a fresh name in the temp
// folder, so no other account can point the page at another file or lock help out by a name it
// took first. The folder stays until this object goes (the program's end), as the browser reads
// the page after the opener has returned.
class HelpPage {
public:
    HelpPage() = default;
    ~HelpPage();
    HelpPage(const HelpPage&) = delete;
    HelpPage& operator=(const HelpPage&) = delete;

    // The page's path, or the empty text when it could not be written.
    QString write();

private:
    QString m_folder;
};

inline const QString kHelpPageNotWrittenMessage =
    QStringLiteral("帮助页面无法写入临时文件夹，不能打开。");
inline const QString kHelpPageNotOpenedMessage =
    QStringLiteral("无法打开帮助页面，请确认电脑上已安装网页浏览器。");

}  // namespace qelvaro
