#pragma once

#include "PrintQueue.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>

#include <optional>

namespace qelvaro {

// What the print service's answers mean for a print, on plain values: the paper and its
// printable area, whether a call was refused or met silence, and where a job stands.

// A paper as the service describes it, in hundredths of a millimetre.
struct ServicePaper {
    int width = 0;
    int length = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The paper a job is laid out on: its size, and its minimum margins turned for the orientation.
PrintQueue::Paper paperFor(const ServicePaper& paper, const QByteArray& media, QPageLayout::Orientation orientation);

// The printer's minimum margins on the paper as seen from a page in that orientation. The queue
// turns a landscape page a quarter turn onto the paper, its top edge along the paper's left edge.
QMarginsF marginsFor(const QMarginsF& paperMargins, QPageLayout::Orientation orientation);

// Whether a request had an answer from the service, even a refusal, from the connection's error
// (0: none) and the last IPP status. One that timed out, lost its connection or met a service
// that could not serve it had none.
bool hadAnswer(int connectionError, int ippStatus);

// A failed call: refused when the service answered, else silent.
PrintQueue::Reply refusedOrSilent(bool answered);

// A connection that could not be made is a refusal (no service listens, so there is no printer)
// when it failed within half the answer time and the program is not ending; otherwise the service
// stayed silent.
bool connectionRefused(bool interrupted, qint64 elapsedMilliseconds, int answerMilliseconds);

// Whether a print waited behind a call the service left unanswered, from the moments (steady
// clock, milliseconds) that call's silence ended and the print was commanded: the print is then
// given up with it, without a wait of its own. A print commanded after the silence was over asks
// the service afresh.
bool waitedBehindSilence(std::optional<qint64> lastSilenceEnded, qint64 commandedAt);

// What the service told of a job; a value it did not tell keeps its default.
struct JobAnswer {
    int state = 0;        // job-state; 0: not told
    int documents = -1;   // number-of-documents; -1: not told
    bool incoming = false;  // job-state-reasons holds job-incoming
};

// Where a job the service lists stands.
PrintQueue::JobState jobStateFor(const JobAnswer& answer);

// Where a job the service no longer lists stands, from the answer about its printer: printed while
// the printer is still there, failed once the printer is gone, unanswered when the service is silent.
PrintQueue::JobState forgottenJobState(bool answered, int printerStatus);

}  // namespace qelvaro
