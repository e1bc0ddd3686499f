// Redraws of the three input diagrams (soil column, edge suction, suction at
// Em). The boxes are in place; what they draw comes with the diagrams.
#include <QFrame>
#include <QTabWidget>
#include <QTimer>

#include "ui/input/frminput_p.h"

namespace morvik {

// The soil column of the Layer Properties page; hatch marks the current layer.
void FrmInput::Impl::DrawSoilColumn(bool /*hatch*/) { picInput[0]->update(); }

// Empties the soil column box (an input failure is being shown).
void FrmInput::Impl::ClearSoilColumn() { picInput[0]->update(); }

// Tick of the soil-column timer: only the Layer Properties tab draws.
void FrmInput::Impl::DrawDiagrams() {
    tmrLayer->stop();
    if (tabInput->currentIndex() == 1) DrawSoilColumn(true);
}

void FrmInput::Impl::DrawSuctionDiagrams() {
    tmrSuction->stop();
    picInput[1]->update();
}

void FrmInput::Impl::DrawEmSuctionDiagram() { picInput[2]->update(); }

}  // namespace morvik
