#include "PrintServiceRules.h"

#include <QSizeF>

#include <cups/ipp.h>

namespace qelvaro {

PrintQueue::Paper paperFor(const ServicePaper& paper, const QByteArray& media, QPageLayout::Orientation orientation)
{
    PrintQueue::Paper result;
    result.size = QPageSize(QSizeF(paper.width / 100.0, paper.length / 100.0), QPageSize::Millimeter, QString(),
                            QPageSize::FuzzyMatch);
    result.media = QString::fromUtf8(media);
    result.minimumMarginsMillimetres = marginsFor(
        QMarginsF(paper.left / 100.0, paper.top / 100.0, paper.right / 100.0, paper.bottom / 100.0), orientation);
    return result;
}

QMarginsF marginsFor(const QMarginsF& m, QPageLayout::Orientation orientation)
{
    // Landscape: the page's left margin is the paper's bottom one, its top the paper's left, and so on.
    return orientation == QPageLayout::Landscape ? QMarginsF(m.bottom(), m.left(), m.top(), m.right()) : m;
}

bool hadAnswer(int connectionError, int ippStatus)
{
    if (connectionError != 0)
        return false;
    switch (ippStatus) {
    case IPP_STATUS_ERROR_INTERNAL:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_TIMEOUT:
        return false;
    default:
        return true;
    }
}

PrintQueue::Reply refusedOrSilent(bool answered)
{
    return answered ? PrintQueue::Reply::Refused : PrintQueue::Reply::Silent;
}

bool connectionRefused(bool interrupted, qint64 elapsedMilliseconds, int answerMilliseconds)
{
    return !interrupted && elapsedMilliseconds < answerMilliseconds / 2;
}

bool waitedBehindSilence(std::optional<qint64> lastSilenceEnded, qint64 commandedAt)
{
    return lastSilenceEnded && *lastSilenceEnded >= commandedAt;
}

PrintQueue::JobState jobStateFor(const JobAnswer& answer)
{
    using JobState = PrintQueue::JobState;
    switch (answer.state) {
    case IPP_JSTATE_COMPLETED:
        return JobState::Completed;
    case IPP_JSTATE_STOPPED:
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
        return JobState::Failed;
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_HELD:
        // Made, but not yet given its document (a service that does not count documents still
        // marks such a job as incoming).
        if (answer.documents == 0 || (answer.documents < 0 && answer.incoming))
            return JobState::Incoming;
        return JobState::Waiting;
    default:
        // Printing, or a state the service did not say: ask again later.
        return JobState::Waiting;
    }
}

PrintQueue::JobState forgottenJobState(bool answered, int printerStatus)
{
    // A service that keeps no history of done jobs forgets a printed one at once, so only the
    // printer's going tells that it did not print.
    if (!answered)
        return PrintQueue::JobState::Unanswered;
    if (printerStatus <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return PrintQueue::JobState::Completed;
    return printerStatus == IPP_STATUS_ERROR_NOT_FOUND ? PrintQueue::JobState::Failed : PrintQueue::JobState::Waiting;
}

}  // namespace qelvaro
