// The Analysis command: general information, input checks, the computation
// and the output screen.
#include <QMdiSubWindow>

#include "analysis/designpair.h"
#include "analysis/runanalysis.h"
#include "app/mainwindow.h"
#include "model/messages.h"
#include "ui/input/frminput.h"
#include "ui/output/frmoutput.h"
#include "ui/qtext.h"

namespace morvik {

void MdiMorvik::ShowInputFailure(const InputFailure& failure)
{
    // The input screen brings the layer, page or measured point into view,
    // focuses the field and shows the "Input Error!" box.
    LoadInputScreen().ShowInputFailure(failure);
}

void MdiMorvik::RunAnalysis()
{
    Project& p = *project_;
    ReadGeneralInfo(SectionWhole);
    const AnalysisRun run = PerformAnalysis(p, *lookup_);
    // Failures the computation caught and went on from, in the order they arose.
    for (const morvik::Message& m : run.Messages.messages) Message(BoxIcon(m.icon), Q(m.title), Q(m.text));

    if (run.Status == RunStatus::InputFailed && run.Failure) {
        ShowInputFailure(*run.Failure);
        return;
    }
    if (!run.Completed()) {
        // The results are partial: nothing is shown but the reason.
        const morvik::Message& m = run.StopMessage;
        Message(BoxIcon(m.icon), Q(m.title), Q(m.text));
        ShowInputScreen();
        return;
    }

    // Both design cases: the counterpart runs on a copy, the results above stay.
    // Its failures belong to its own row, not to a box.
    ComputeDesignPair(p, *lookup_);

    if (inputSub_) inputSub_->hide();
    FrmOutput& output = LoadOutputScreen();
    output.SetVolumeChangeHeadings();
    output.DrawUnderMovement(p.IsSwell);
    output.FillOutputScreen(p.LastPoint);
    output.ShowFrame(0);
    ShowOutputScreen();
    SetEnabled({mnuOutput, mnuPrint, tlbPrint, tlbOutput}, true);
}

}  // namespace morvik
