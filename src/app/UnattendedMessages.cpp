/*
 * Sends each message to standard error while unattended, and to the shown sink otherwise.
 */
#include "UnattendedMessages.h"

#include "StandardError.h"

namespace qelvaro {

bool UnattendedMessages::writtenInstead(const QString& text)
{
    if (m_unattended)
        writeErrorLine(text);
    return m_unattended;
}

void UnattendedMessages::tell(const QString& text, const QString& title)
{
    if (!writtenInstead(text))
        m_shown.tell(text, title);
}

bool UnattendedMessages::ask(const QString& text, const QString& title)
{
    // Once the text is written instead, the shown sink is never asked, and the answer is no, so
    // nothing waits on a box.
    return !writtenInstead(text) && m_shown.ask(text, title);
}

void UnattendedMessages::warn(const QString& text, const QString& title)
{
    if (!writtenInstead(text))
        m_shown.warn(text, title);
}

bool UnattendedMessages::confirm(const QString& text, const QString& title)
{
    return !writtenInstead(text) && m_shown.confirm(text, title);
}

}  // namespace qelvaro
