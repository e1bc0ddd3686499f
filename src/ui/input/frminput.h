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

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <functional>

#include "model/project.h"
#include "ui/appstate.h"

class QAction;

namespace morvik {

struct InputFailure;
struct LookupLibrary;

// One request to the input screen's own file dialog (cdInput).
struct InputFileRequest {
    QString title;          // "Open Soil Layer File ..."
    QString filter;         // Qt filter text, "Soil Layers (*.mv1)"
    QString folder;         // starting folder; "" = the platform's default
    QString fileName;       // proposed name ("site.mv1", "*.mv1"); "" for Open
    QString defaultSuffix;  // "mv1": added to a name chosen without an extension
};

// The input screen's modal boxes and file dialogs, and its ties to the main
// window, reached through replaceable functions so that tests can answer
// them. Defaults() uses QMessageBox and QFileDialog.
struct InputHooks {
    // A modal message box; returns the button pressed. Lines of text may be
    // separated by "\r" or "\n"; an empty title shows the program's name.
    std::function<QMessageBox::StandardButton(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons)>
        message;
    // Open dialog: the chosen file must exist; "" when cancelled.
    std::function<QString(QWidget* parent, const InputFileRequest& r)> openFile;
    // Save dialog: asks before overwriting an existing file; "" when cancelled.
    std::function<QString(QWidget* parent, const InputFileRequest& r)> saveFile;
    // Brings the input screen into view (the main window's ShowInputScreen).
    // Default: shows the screen and the MDI sub-window around it, if any.
    std::function<void()> showScreen;
    // A partial file was opened or saved in folder: the main window's file
    // dialog starts there next time. Default: nothing.
    std::function<void(const QString& folder)> folderChosen;
    // The undo history changed (a step made, undone or redone, or the
    // history cleared). Default: nothing.
    std::function<void()> historyChanged;
    // Undo or Redo put the inputs of a step back; atSaved tells that they are
    // the inputs last saved. Default: nothing.
    std::function<void(bool atSaved)> restored;

    static InputHooks Defaults();
};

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
    // Makes a layer current; focusDescription moves the focus to its
    // description (a click in the grid leaves it in the grid).
    void ShowLayer(int layer, bool focusDescription = true);
    void AddLayer();
    void InsertLayer();
    void DeleteLayer();

    // The chart-lookup library used by "Calculate Em Now" (the screen does
    // not own it; it must outlive the screen). Without one, the Em button
    // reports that the PTI charts cannot be used.
    void SetChartLibrary(const LookupLibrary* lib);

    // Replaces the screen's message boxes and file dialogs (unset members
    // keep their defaults).
    void SetHooks(InputHooks hooks);

    // Starting folder of the screen's own file dialog (cdInput).
    QString DialogFolder() const;
    void SetDialogFolder(const QString& folder);

    // Presents the first failing input rule: shows the screen, makes the
    // failing layer current (rules 8 and 9 switch it to a user gamma of 0),
    // brings the page forward and focuses the field with its text selected,
    // or opens the measured-point editor on the failing cell; then shows the
    // message box "Input Error!" (no icon, OK) with the rule's lines.
    void ShowInputFailure(const InputFailure& failure);

    // Measured suction points of the "Suction at Edge of Slab" page, side 0
    // the initial grid (flgIMSuction), 1 the final one (flgFMSuction); the
    // commands of the pop-up menus mnuIMSuction / mnuFMSuction act on the
    // selected point of that side.
    int SelectedPoint(int side) const;
    void AddPoint(int side);
    void AddPointBefore(int side);
    void DeletePoint(int side);

    // Undo and Redo of the project's inputs: one step per command, option,
    // list choice or run of typing in one box (at most 200 kept). The screen
    // shows the page and control of the step undone or redone.
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoName() const;  // "Delete Layer 3"; "" when there is nothing
    QString RedoName() const;
    // Forgets every step (New, Open); saved tells that the inputs now shown
    // are the saved ones.
    void ClearHistory(bool saved);
    // The inputs now shown are the saved ones (after a save).
    void MarkSaved();
    // The layer and point commands for the main window's Edit menu, enabled
    // as the screen's pop-up menus are while their page is in front.
    QList<QAction*> EditCommands() const;
    void UpdateEditCommands();

    struct Impl;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Impl* d;
};

}  // namespace morvik
