// "Calculate Em Now" (cmdCalcEm): the Em inputs checked, Em computed by the
// chosen method and shown beside "Em - Center Lift" and "Em - Edge Lift".
#include <QLabel>

#include "analysis/soilparams.h"
#include "analysis/validation.h"
#include "model/numtext.h"
#include "profiles/em.h"
#include "profiles/lookuplib.h"
#include "ui/input/frminput_p.h"
#include "ui/input/inputmessages.h"

namespace morvik {

namespace {

// One Em label: "#.0" (".7", "12.3"), the unit, then the method's tag.
QString EmLabel(double em, int16_t units, const char* tag) {
    return Q(FormatNumber(em, "#.0")) + (units == English ? QStringLiteral(" ft") : QStringLiteral(" cm")) +
           QString::fromLatin1(tag);
}

}  // namespace

void FrmInput::Impl::CalcEmNow() {
    if (!Active()) return;
    static const LookupLibrary kNoLibrary;
    const LookupLibrary& chart = lib ? *lib : kNoLibrary;

    // Soil parameters within the chart ranges are brought up to date for the
    // 3rd-edition weighting; otherwise the last ones computed stand.
    if (CheckSoilRanges(p) && CheckWithinLookUpChart(p)) {
        CalcSoilParams(p, chart);
        CalcZones(p);
    }
    if (std::optional<InputFailure> failure = ValidateEmInputs(p, chart)) {
        PresentFailure(*failure, true);
        return;
    }
    if (std::optional<morvik::Message> stop = CalcEm(p, chart)) {
        // No Em to show (no chart table installed, or no library): the same
        // message the analysis gives, never ".0 ft".
        lblEmCL->setText(kNotCalculated);
        lblEmEL->setText(kNotCalculated);
        Message(BoxIcon(stop->icon), Q(stop->title), Q(stop->text));
        return;
    }
    if (p.EmOption == EmPTI3rd) {
        lblEmCL->setText(EmLabel(p.EmCenter, p.Units, p.EmCenterUD > p.EmCenterTMI ? "  (UD)" : "  (TMI)"));
        lblEmEL->setText(EmLabel(p.EmEdge, p.Units, p.EmEdgeUD > p.EmEdgeTMI ? "  (UD)" : "  (TMI)"));
    } else {
        lblEmCL->setText(EmLabel(p.EmCenter, p.Units, " "));
        lblEmEL->setText(EmLabel(p.EmEdge, p.Units, ""));
    }
}

}  // namespace morvik
