// Inside of the input screen, shared by the files that build and run its pages.
#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "analysis/validation.h"
#include "ui/input/frminput.h"
#include "ui/input/inputhistory.h"
#include "ui/qtext.h"

class QAction;
class QCheckBox;
class QColor;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;

namespace morvik {

enum class KeyRule;
class InputDiagrams;

// Runs handler for every event of one of the given types that reaches the
// watched objects (the event then goes on as usual).
class EventHook : public QObject {
public:
    EventHook(QObject* parent, std::vector<QEvent::Type> types,
              std::function<void(QObject*, QEvent*)> handler)
        : QObject(parent), types_(std::move(types)), handler_(std::move(handler)) {}
    void Watch(QObject* obj) { obj->installEventFilter(this); }
    bool eventFilter(QObject* obj, QEvent* e) override {
        for (QEvent::Type t : types_)
            if (e->type() == t) {
                handler_(obj, e);
                break;
            }
        return false;
    }

private:
    std::vector<QEvent::Type> types_;
    std::function<void(QObject*, QEvent*)> handler_;
};

// Swallows the right button's press and double click on a grid, so that a
// right click opens its pop-up menu without moving the highlight or the
// current cell: the menu's commands act on what the user sees highlighted.
class RightPressFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override;
};
void KeepHighlightOnRightPress(QTableWidget* grid);

// FocusInputControl's tab number of the suction pages.
constexpr int kSuctionTab = 3;

// What the Em labels show until Em is calculated.
inline const QString kNotCalculated = QStringLiteral("XXX XXX");

// A bold caption in the given colour, for a page's sections.
QLabel* Heading(QWidget* parent, const QString& text, const QColor& color);

// Screen lengths are given in twips; 15 twips to the pixel.
constexpr int Tw(int twips) { return (twips + 7) / 15; }

// Controls of one envelope column (index 0 initial, 1 final).
struct EnvelopeControls {
    QComboBox* cboSuction = nullptr;
    QStackedWidget* stack = nullptr;  // the six fraXSuction panels
    QFrame* fra[6] = {};
    QLineEdit* txtDDSuction = nullptr;
    QLineEdit* txtDWSuction = nullptr;
    QLineEdit* txtTreeSuction = nullptr;
    QLineEdit* txtTreeDepth = nullptr;
    QLineEdit* txtTreeDist = nullptr;
    QLineEdit* txtFBSuction = nullptr;
    QLineEdit* txtFBDepth = nullptr;
    QLineEdit* txtFBDist = nullptr;
    QLabel* lblTreeDepth = nullptr;
    QLabel* lblTreeDist = nullptr;
    QLabel* lblFBDepth = nullptr;
    QLabel* lblFBDist = nullptr;
    QLabel* lblEqSuction = nullptr;        // panel 4: constant suction value
    QLabel* lblDTCS = nullptr;             // panel 4: depth caption
    QLabel* lblDepthEqSuction = nullptr;   // panel 4: depth value
    QTableWidget* flgMSuction = nullptr;   // panel 5
    QLineEdit* txtMSuction = nullptr;      // panel 5: the grid's edit box
    // Measured-point editor, in grid terms: row 0 is the header, row r shows
    // point r - 1; column 0 the point number, 1 the depth, 2 the suction.
    int cRow = 1;                          // current cell of the grid (cIRow / cFRow)
    int cCol = 2;                          // (cICol / cFCol)
    int oldRow = 1;                        // cell the edit box was opened on (oldIRow / oldFRow)
    int oldCol = 2;
    int sel = 0;                           // selected point, 0-based
    QMenu* mnuMSuction = nullptr;          // pop-up menu of the grid
    QAction* mnuAddPoint = nullptr;
    QAction* mnuDelPoint = nullptr;
    QAction* mnuAddPointBefore = nullptr;
};

struct FrmInput::Impl {
    FrmInput* q;
    Project& p;
    AppState& st;
    std::function<void()> markChanged;

    int16_t curLayer = 0;
    // -1 while the measured-point grids may react to cell changes, 0 while
    // the program itself moves their editors.
    int MoveState = -1;
    const LookupLibrary* lib = nullptr;  // chart library of the Em button
    InputHooks hooks;
    QString dialogFolder;                // starting folder of cdInput

    // ---- window ----
    QToolBar* tlbInput = nullptr;
    QAction* tlbOpen = nullptr;
    QAction* tlbSave = nullptr;
    QTabWidget* tabInput = nullptr;
    QWidget* page[4] = {};
    QFrame* picInput[3] = {};
    QLabel* Label6 = nullptr;
    QTimer* tmrLayer = nullptr;    // soil-column redraw
    QTimer* tmrSuction = nullptr;  // edge-diagram redraw
    InputDiagrams* diagrams = nullptr;  // what the three boxes show (diagrams.cpp)

    // ---- page 0: general information ----
    QLineEdit* txtProjName = nullptr;
    QLineEdit* txtProjDate = nullptr;
    QPushButton* cmbDate = nullptr;
    QLineEdit* txtProjNum = nullptr;
    QLineEdit* txtProjEng = nullptr;
    QLineEdit* txtProjGeoRep = nullptr;
    QLineEdit* txtProjGeoNum = nullptr;
    QLineEdit* txtProjGeoDate = nullptr;
    QRadioButton* optUnits[2] = {};

    // ---- page 1: layer properties ----
    QTableWidget* flgSoil = nullptr;
    QMenu* mnuSoil = nullptr;
    bool soilGridPressed = false;  // a mouse button is down on the layer grid
    QAction* mnuAddLayer = nullptr;
    QAction* mnuInsertLayer = nullptr;
    QAction* mnuDelLayer = nullptr;
    QLabel* lblCurLayer = nullptr;
    QLineEdit* txtLayerDesc = nullptr;
    QLabel* lblThickness = nullptr;
    QLineEdit* txtDepth = nullptr;
    QLineEdit* txtLL = nullptr;
    QLineEdit* txtPL = nullptr;
    QLineEdit* txtPer200 = nullptr;
    QLineEdit* txtPer2mic = nullptr;
    QLabel* lblDUW = nullptr;
    QLineEdit* txtDUW = nullptr;
    QLineEdit* txtKoDrying = nullptr;
    QLineEdit* txtKoWetting = nullptr;
    QLineEdit* txtFf = nullptr;
    QRadioButton* optGamma100[2] = {};
    QLineEdit* txtGamma100 = nullptr;
    QCheckBox* chkGamma100PTI = nullptr;
    QCheckBox* chkCoarseSoil = nullptr;
    QLabel* lblPer10 = nullptr;
    QLineEdit* txtPer10 = nullptr;
    QLabel* lblGs = nullptr;
    QLineEdit* txtGs = nullptr;
    QLabel* lblWUW = nullptr;
    QLineEdit* txtWUW = nullptr;

    // ---- page 2: suction at edge of slab ----
    EnvelopeControls env[2];
    QFrame* fraConstSuction = nullptr;
    QLineEdit* txtEqSuction = nullptr;
    QLabel* lblDepthToConstantSuction = nullptr;
    QLineEdit* txtDepthEqSuction = nullptr;
    QFrame* fraFBarrier = nullptr;
    QLabel* lblVBDepth = nullptr;
    QLineEdit* txtBVerDepth = nullptr;
    QCheckBox* chkIVerBarrier = nullptr;
    QCheckBox* chkFVerBarrier = nullptr;
    QLabel* lblHBLength = nullptr;
    QLineEdit* txtBHorLength = nullptr;

    // ---- page 3: suction at Em ----
    QGroupBox* fraEm = nullptr;
    QRadioButton* optEm[3] = {};
    QLabel* lblUserEmCenter = nullptr;
    QLineEdit* txtUserEmCenter = nullptr;
    QLabel* lblUserEmEdge = nullptr;
    QLineEdit* txtUserEmEdge = nullptr;
    QLabel* lblPTIBand = nullptr;
    QComboBox* cboPTIBand = nullptr;
    QLabel* lblThornthwaite = nullptr;
    QLineEdit* txtThornthwaite = nullptr;
    QPushButton* cmdCalcEm = nullptr;
    QLabel* lblEmCL = nullptr;
    QLabel* lblEmEL = nullptr;
    QComboBox* cboEmFSuction = nullptr;
    QStackedWidget* stkEmFSuction = nullptr;
    QFrame* fraEmFSuction[3] = {};
    QLabel* lblEmSuctionInitial = nullptr;
    QLabel* lblEmSuctionFinal = nullptr;
    QLabel* lblEmFEqSuction = nullptr;
    QLabel* lblEmDTCS = nullptr;
    QLabel* lblEmFDepthEqSuction = nullptr;
    bool showingBand = false;  // the band list is being set to the project's band

    // ---- undo.cpp: one history of the project's inputs ----
    // Where a step was made: the page, the control with the focus, the
    // current layer and the measured-point editor's cell.
    struct HistoryView {
        int page = 0;
        QString control;
        int layer = 0;
        int side = -1;
        int row = 1;
        int col = 2;
    };
    struct HistoryStep {
        QString name;          // "Delete Layer 3"
        ProjectInputs inputs;  // the inputs before the step (undo list) or after it (redo list)
        HistoryView view;
        long long id = 0;      // of the inputs held
        QWidget* box = nullptr;  // the text box typed in, for a run of typing
    };
    std::vector<HistoryStep> undoSteps, redoSteps;
    ProjectInputs base;           // the inputs as the last step left them
    long long baseId = 0;
    long long savedId = 0;        // id of the inputs last saved; -1 none
    long long nextId = 1;
    bool pending = false;         // a change is under way, not yet a step
    bool restoring = false;       // Undo or Redo puts the inputs back
    QString pendingName;          // a command's own name for its step
    HistoryView pendingView;
    QPointer<QWidget> pendingSource;
    QWidget* typingBox = nullptr;  // a run of typing in this box goes on
    int pointSide = 0;             // side the Edit menu's point commands act on
    QAction* cmdAddLayer = nullptr;
    QAction* cmdInsertLayer = nullptr;
    QAction* cmdDelLayer = nullptr;
    QAction* cmdAddPoint = nullptr;
    QAction* cmdDelPoint = nullptr;
    QAction* cmdAddPointBefore = nullptr;
    ProjectInputs ScreenInputs() const;
    void NoteChange();
    void BeginStep(const QString& name);
    void CommitPending();
    HistoryView CurrentView() const;
    QString StepName(QWidget* w) const;
    void Restore(const HistoryStep& step);
    void ResetHistory(bool saved);
    void BuildEditCommands();
    void UpdateEditCommands();
    void HistoryChanged();
    int CommandPointSide() const;

    // Controls of each page that take part in Tab moves, in SetTabIndex order.
    std::vector<std::pair<int, QWidget*>> tabIndex;
    std::vector<QWidget*> pageControls[4];

    Impl(FrmInput* owner, Project& project, AppState& state, std::function<void()> mark)
        : q(owner), p(project), st(state), markChanged(std::move(mark)) {}

    // ---- frminput.cpp: window, common helpers ----
    void BuildWindow();
    void LayoutWindow();
    void SetTabIndex();
    void TabClicked(int page);
    // After a page's controls were refilled or rearranged: its Tab stops
    // are set again when it is the page in front, else it stays out of the
    // Tab order.
    void RefreshTabStops(int page);
    bool Active() const;  // the screen is visible, so handlers may act
    void MarkChanged();
    void StoreFailed(QWidget* box, int tab);
    QLineEdit* NewBox(QWidget* parent, const char* name, KeyRule rule);
    QLineEdit* NewTextBox(QWidget* parent, const char* name);
    QLabel* NewLabel(QWidget* parent, const QString& text, const char* name = nullptr);
    void SetUnitLabels();
    // Binds a box so that each text change (while visible, and while
    // SuppressChange is 0 when layerField) marks the project changed and
    // stores the box's number through store; store returns false when the
    // number does not fit its field. then runs after a successful store.
    void BindNumber(QLineEdit* box, int tab, bool layerField, std::function<bool(double)> store,
                    std::function<void()> then = {});
    // A modal box through the hooks.
    QMessageBox::StandardButton Message(QMessageBox::Icon icon, const QString& title,
                                        const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    void ShowScreen();

    // ---- partialfiles.cpp ----
    void OpenPartialFile(int section);
    void SavePartialFile(int section);

    // ---- pagegeneral.cpp ----
    void BuildGeneralPage();
    void FillGeneral();
    void UnitsClicked(int index);
    void ShowUnitValues();

    // ---- pagelayers.cpp ----
    void BuildLayerPage();
    void FillLayers();
    void FillLayerBoxes(const SoilLayer& l);
    void ShowGamma(const SoilLayer& l, bool emptyWhenCharts, bool touchTabStops);
    void ShowCoarse(const SoilLayer& l, bool touchTabStops);
    void Gamma100Clicked(int k);
    void CoarseSoilClicked();
    void SetLayerTabStops();

    // ---- soillayers.cpp ----
    void BuildSoilGrid(QWidget* parent);
    void WriteGridRow(int layer);
    void RebuildSoilGrid();
    void UpdateLayerMenu();
    void ShowNewLayer(bool emptyGamma);
    bool RefuseZeroThickness();
    void DrawSoilColumn(bool hatch);
    void ClearSoilColumn();
    void SoilGridReleased(QMouseEvent* e);
    void SoilColumnReleased(QMouseEvent* e);
    void PopupSoilMenu(const QPoint& globalPos);
    void DrawDiagrams();

    // ---- pagesuction.cpp ----
    void BuildSuctionPage();
    void BuildEnvelopeColumn(int side);
    void FillSuction();
    void FillMeasuredGrid(int side);
    void MoveTextBox(QTableWidget* grid, QLineEdit* box);
    void EnvelopeClicked(int side, int type);
    void SetEnvelopeTabStops(int side, int type);
    void ShowConstantLabels(int side);
    void RestartSuctionTimer();
    void DrawSuctionDiagrams();

    // ---- measuredpoints.cpp ----
    MeasuredPoints& Points(int side);
    void BuildPointEditor(int side);
    void PointCellChanged(int side, int row, int col);
    void PointTextChanged(int side, const QString& text);
    void StorePointText(int side, const QString& text);
    void ShowPointEditor(int side);
    void OpenPointEditor(int side, int row, int col);
    void UpdatePointMenu(int side);
    void PointGridReleased(int side, QMouseEvent* e);
    void ResetPointEditor(int side);

    // ---- pageem.cpp ----
    void BuildEmPage();
    void FillEm();
    void ArrangeEm(int option, bool fromFill);
    void EmOptionChosen(int k);
    void EmProfileClicked(int index);
    void SetEmProfileLabel(bool fromTab);
    void SetEmTabStops();
    void DrawEmSuctionDiagram();

    // ---- diagrams.cpp ----
    InputDiagrams& Diagrams();
    double& DiagramEmUsed();  // the Em the edge diagram's last redraw used

    // ---- emnow.cpp ----
    void CalcEmNow();

    // ---- inputfailure.cpp ----
    // emCheck: the failure comes from the Em button's check, whose moisture
    // index failure shows its message before the screen and the focus.
    void PresentFailure(const InputFailure& f, bool emCheck);
};

// Pure helpers of the screen (the core's text as Qt text is Q of ui/qtext.h).
QString BoxText(double v);             // the general form boxes show
QString SuctionText(double pF);        // "#.00": 3.8 -> "3.80"
QString DepthText(double depth, int16_t units);  // "0.0" English, "0" metric
QString UnitCaption(int16_t units, const char* metric, const char* english);
void SetTabStop(QWidget* w, bool on);

}  // namespace morvik
