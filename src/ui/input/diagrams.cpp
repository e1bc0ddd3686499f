// The three input diagrams on the screen: each redraw computes the
// diagram's description (analysis/inputdiagrams.h) and the box paints it
// whenever it is exposed, so it keeps its picture when covered and
// uncovered and scales with the screen.
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>

#include "analysis/inputdiagrams.h"
#include "profiles/envelopes.h"
#include "ui/input/diagrampainter.h"
#include "ui/input/diagrams.h"
#include "ui/input/frminput_p.h"
#include "ui/input/inputmessages.h"

namespace morvik {

InputDiagrams::InputDiagrams(QObject* parent, QFrame* const boxes[3]) : QObject(parent) {
    setObjectName(QStringLiteral("InputDiagrams"));
    for (int k = 0; k < 3; ++k) {
        box[k] = boxes[k];
        box[k]->installEventFilter(this);
    }
}

bool InputDiagrams::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() != QEvent::Paint) return false;
    for (int k = 0; k < 3; ++k) {
        if (obj != box[k]) continue;
        QPainter painter(box[k]);
        painter.translate(box[k]->contentsRect().topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), box[k]->contentsRect().size()));
        PaintDiagram(painter, picture[k]);
    }
    return false;  // the frame draws its border after the picture
}

void InputDiagrams::Show(int k, DiagramDescription d) {
    picture[k] = std::move(d);
    box[k]->update();
}

InputDiagrams& FrmInput::Impl::Diagrams() {
    if (!diagrams) diagrams = new InputDiagrams(q, picInput);
    return *diagrams;
}

double& FrmInput::Impl::DiagramEmUsed() { return Diagrams().work.EmUsed; }

// The soil column of the Layer Properties page; hatch marks the current layer.
void FrmInput::Impl::DrawSoilColumn(bool hatch) { Diagrams().Show(0, DescribeSoilColumn(p, curLayer, hatch)); }

// Empties the soil column box (an input failure is being shown).
void FrmInput::Impl::ClearSoilColumn() { Diagrams().Show(0, {}); }

// Tick of the soil-column timer: only the Layer Properties tab draws.
void FrmInput::Impl::DrawDiagrams() {
    tmrLayer->stop();
    if (tabInput->currentIndex() == 1) DrawSoilColumn(true);
}

static const LookupLibrary& ChartsOf(const LookupLibrary* lib) {
    static const LookupLibrary kNoLibrary;
    return lib ? *lib : kNoLibrary;
}

// The edge diagram from the current list selections; the Em text under it
// shows the Em the redraw found, or nothing.
void FrmInput::Impl::DrawSuctionDiagrams() {
    tmrSuction->stop();
    EdgeDiagramInputs in;
    in.selISuc = static_cast<int16_t>(std::clamp(env[0].cboSuction->currentIndex(), 0, 5));
    in.selFSuc = static_cast<int16_t>(std::clamp(env[1].cboSuction->currentIndex(), 0, 5));
    DetermineSuctionValues(p, in.selISuc, in.selFSuc, in.ISuction, in.FSuction);
    in.cIPoint = env[0].sel;
    in.cFPoint = env[1].sel;
    InputDiagrams& diagrams = Diagrams();
    DiagramDescription d = DescribeSuctionDiagram(p, in, ChartsOf(lib), diagrams.work);
    Label6->setText(d.EmText ? Q(*d.EmText) : QString());
    const std::vector<morvik::Message> messages = std::move(d.messages);
    diagrams.Show(1, std::move(d));
    for (const morvik::Message& m : messages) Message(BoxIcon(m.icon), Q(m.title), Q(m.text));
}

void FrmInput::Impl::DrawEmSuctionDiagram() {
    const int16_t selEmSuc = static_cast<int16_t>(std::clamp(cboEmFSuction->currentIndex(), 0, 2));
    // The Em diagram draws every profile without a barrier; the suction the
    // callers hand it is not drawn.
    double FSuction = p.FDDSuction;
    DetermineEmSuctionValues(p.FSuctionType, FSuction);
    InputDiagrams& diagrams = Diagrams();
    DiagramDescription d = DescribeEmSuctionDiagram(p, selEmSuc, ChartsOf(lib), diagrams.work);
    const std::vector<morvik::Message> messages = std::move(d.messages);
    diagrams.Show(2, std::move(d));
    for (const morvik::Message& m : messages) Message(BoxIcon(m.icon), Q(m.title), Q(m.text));
}

}  // namespace morvik

