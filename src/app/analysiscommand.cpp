// The Analysis command: general information, input checks, the computation
// and the output screen.
#include <QMdiSubWindow>

#include "analysis/analysis.h"
#include "analysis/soilparams.h"
#include "analysis/validation.h"
#include "app/mainwindow.h"
#include "model/messages.h"
#include "ui/input/frminput.h"
#include "ui/output/frmoutput.h"

namespace morvik {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void MdiMorvik::ShowInputFailure(const InputFailure& failure)
{
    // The input screen brings the offending layer, page or point into view
    // and focuses the field; the shell shows the screen and the message.
    ShowInputScreen();
    Message(QMessageBox::NoIcon, QStringLiteral("Input Error!"), Q(failure.Message()));
}

void MdiMorvik::RunAnalysis()
{
    Project& p = *project_;
    ReadGeneralInfo(SectionWhole);
    CalcZones(p);
    if (std::optional<InputFailure> failure = ValidateInputs(p, *lookup_)) {
        ShowInputFailure(*failure);
        return;
    }

    inputSub_->hide();
    MessageSink sink;
    const AnalysisOutcome outcome = ComputeAnalysis(p, *lookup_, sink);
    for (const morvik::Message& m : sink.messages) Message(BoxIcon(m.icon), Q(m.title), Q(m.text));

    if (outcome.Status == AnalysisStatus::InputStopped && outcome.Failure) {
        ShowInputFailure(*outcome.Failure);
        return;
    }
    if (!outcome.Completed()) {
        // The results are partial: nothing is shown but the reason.
        const morvik::Message& m = outcome.StopMessage;
        Message(BoxIcon(m.icon), Q(m.title), Q(m.text));
        ShowInputScreen();
        return;
    }

    frmOutput_->SetVolumeChangeHeadings();
    frmOutput_->DrawUnderMovement(p.IsSwell);
    // The tables cover the run's depth points, so the run's last point is in
    // place before they are built.
    p.LastPoint = outcome.LastPoint;
    frmOutput_->FillOutputScreen(outcome.LastPoint);
    frmOutput_->ShowFrame(0);
    ShowOutputScreen();
    SetEnabled({mnuOutput, mnuPrint, tlbPrint, tlbOutput}, true);
}

}  // namespace morvik
