// The input screen: a fixed child window with a small toolbar and four tab
// pages (General Information, Layer Properties, Suction at Edge of Slab,
// Suction at Em). Every control is bound to one Project field: FillInputScreen
// copies the fields into the controls, and each control's change handler
// stores its field at once and calls markChanged. Handlers act only while the
// screen is visible, so a fill of the hidden screen changes nothing else.
//
// Every control carries its system name as objectName ("txtLL",
// "cboISuction", "flgSoil"); indexed controls add the index ("optUnits0",
// "optEm2", "fraISuction4", "picInput1").
#pragma once

#include <QWidget>
#include <functional>

#include "app/appstate.h"
#include "model/project.h"

namespace morvik {

class FrmInput : public QWidget {
    Q_OBJECT
public:
    // project and state must outlive the screen; markChanged is the shell's
    // MarkChanged (may be empty).
    FrmInput(Project& project, AppState& state, std::function<void()> markChanged,
             QWidget* parent = nullptr);
    ~FrmInput() override;

    // Copies the project into the controls of one section: 0 general
    // information, 1 soil layers, 2 suction at edge of slab, 3 Em, 10 all.
    // Also enables the toolbar buttons Open and Save and re-establishes the
    // enabling of the layer pop-up menu.
    void FillInputScreen(int section);

    // Copies the seven general-information boxes into the project
    // (section 0 or 10; other sections copy nothing).
    void ReadGeneralInfo(int section);

    // Tab order: take every control of a page (0..3) out of the Tab chain,
    // or put back the ones that apply to the page's current state.
    void ClearTabStops(int page);
    void SetTabStops(int page);

    // Brings a page (0..3) to the front and selects its tab, whether the
    // screen is shown or not: CurrentTab, the Tab stops and the toolbar
    // buttons follow.
    void ShowPage(int page);

    // Brings the page of tab (1..4) to the front when flag is 0, then gives
    // control the focus and selects all its text.
    void FocusInputControl(QWidget* control, int tab, int flag);

    // Sizes and places the screen in the main window's client area: height =
    // client height + 200 twips (never less than the screen needs), top 0,
    // centred horizontally. Moves the enclosing MDI sub-window when there is one.
    void PlaceInClient(const QSize& clientSize);

    // Soil layers: the layer shown in the layer boxes (0-based) and the
    // commands of the pop-up menu mnuSoil.
    int CurrentLayer() const;
    void ShowLayer(int layer);
    void AddLayer();
    void InsertLayer();
    void DeleteLayer();

    struct Impl;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Impl* d;
};

}  // namespace morvik
