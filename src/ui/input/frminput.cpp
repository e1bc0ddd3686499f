// The input screen's window: toolbar, tab strip, page switching, Tab order,
// and the helpers every page shares (boxes, binding, failure messages).
#include "ui/input/frminput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "model/numtext.h"
#include "ui/input/frminput_p.h"
#include "ui/input/inputmessages.h"
#include "ui/input/keyfilter.h"
#include "ui/screenfont.h"

namespace morvik {

namespace {

// Design size of the screen's inside, in pixels. The pages must hold the
// envelope panels (6490 twips wide, 6215 high) beside a 4600-twip diagram.
constexpr int kInnerWidth = 768;
// At 15 twips to a pixel the 6215-twip envelope panels need about 414 pixels, so 425 leaves a
// narrow margin. The constructor adds the toolbar and tab strip to this to get the window's
// minimum height.
constexpr int kMinPageHeight = 425;

// The position in this array is the page number used throughout (0..3): in pageControls,
// CurrentTab, ShowPage and the switch in TabClicked. Reordering the titles alone would put them on
// the wrong pages.
const char* const kPageTitles[4] = {"General Information", "Layer Properties",
                                    "Suction at Edge of Slab", "Suction at Em"};

// Keeps the diagram box of a page against its right edge when the page is sized.
class PageResizeWatcher : public QObject {
public:
    // The watcher is a child of its page, so Qt deletes it with the page. It must not outlive pic,
    // which BuildWindow makes a child of the same page.
    PageResizeWatcher(QWidget* page, QFrame* pic) : QObject(page), page_(page), pic_(pic) {}
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (obj == page_ && e->type() == QEvent::Resize) Place();
        // Returning false lets the page handle its own resize as well; the watcher only observes.
        return false;
    }
    // The box keeps a fixed width and a right margin of Tw(150), while its height follows the
    // page: Tw(200) is left above and Tw(100) below. At 15 twips to a pixel, a page 760 pixels
    // wide puts the left edge near 760 - 307 - 10 = 443. The height stops at 0 when the page is
    // shorter than Tw(300).
    void Place() {
        const int w = Tw(4600);
        pic_->setGeometry(page_->width() - w - Tw(150), Tw(200), w,
                          std::max(0, page_->height() - Tw(300)));
    }

private:
    QWidget* page_;
    QFrame* pic_;
};

}  // namespace

// ---------------------------------------------------------------- helpers

QString BoxText(double v) { return Q(GeneralForm(v)); }

// Two decimals and no leading zero: 3.6 gives "3.60" and 0.5 gives ".50".
QString SuctionText(double pF) { return Q(FormatNumber(pF, "#.00")); }

// Feet get one decimal and centimetres none: 9 becomes "9.0" in English units, while 274 stays
// "274" in metric. Any value other than English counts as metric, here and in UnitCaption.
QString DepthText(double depth, int16_t units) {
    return Q(FormatNumber(depth, units == English ? "0.0" : "0"));
}

QString UnitCaption(int16_t units, const char* metric, const char* english) {
    return QString::fromLatin1(units == English ? english : metric);
}

// Returning true swallows the event, so a right press never reaches the grid and cannot move its
// current cell. The double-click test is needed because the second press of a quick pair arrives
// as MouseButtonDblClick. Other buttons, and releases, pass through.
bool RightPressFilter::eventFilter(QObject*, QEvent* e) {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
    return static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
}

void KeepHighlightOnRightPress(QTableWidget* grid) {
    // The filter goes on the viewport because that is the widget of an item view that receives the
    // mouse events. The grid owns the filter.
    grid->viewport()->installEventFilter(new RightPressFilter(grid));
}

// Switching a stop off leaves ClickFocus, so the control drops out of the Tab chain but can still
// be clicked into. A null widget is ignored.
void SetTabStop(QWidget* w, bool on) {
    if (!w) return;
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---------------------------------------------------------------- window

FrmInput::FrmInput(Project& project, AppState& state, std::function<void()> markChanged,
                   QWidget* parent)
    : QWidget(parent), d(new Impl(this, project, state, std::move(markChanged))) {
    d->hooks = InputHooks::Defaults();
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(QStringLiteral("Input"));
    d->BuildWindow();
    d->BuildGeneralPage();
    d->BuildLayerPage();
    d->BuildSuctionPage();
    d->BuildEmPage();
    // SetTabIndex needs the controls of all four pages, so it follows every page builder. It also
    // fills pageControls, without which the ClearTabStops loop below would find nothing to clear.
    // After that loop only page 0 gets its stops back, being the page in front at the start.
    d->SetTabIndex();
    for (int k = 0; k < 4; ++k) ClearTabStops(k);
    SetTabStops(0);
    d->BuildEditCommands();

    // The height is added up from the size hints of the toolbar and tab strip because both vary
    // with the style and font; only the page part is a fixed number.
    const int minHeight = d->tlbInput->sizeHint().height() + Tw(25) +
                          d->tabInput->tabBar()->sizeHint().height() + kMinPageHeight + 8;
    setMinimumSize(kInnerWidth, minHeight);
    resize(kInnerWidth, minHeight);
}

FrmInput::~FrmInput() {
    // The application's focus signal reaches the screen while its widgets
    // close, after its inside is gone.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // The controls are children of the screen, so the QWidget base destructor deletes them after
    // this body has run, when d is already null.
    delete d;
    d = nullptr;
}

// Creates the frame that the rest relies on: the toolbar, the four empty pages, the diagram boxes
// and the redraw timers. The connections use q as their context object, so Qt drops them when the
// screen is destroyed.
void FrmInput::Impl::BuildWindow() {
    q->setAutoFillBackground(true);
    q->setFont(ScreenFont());

    tlbInput = new QToolBar(q);
    tlbInput->setObjectName(QStringLiteral("tlbInput"));
    tlbInput->setMovable(false);
    tlbInput->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbInput->setIconSize(QSize(16, 16));
    tlbOpen = tlbInput->addAction(q->style()->standardIcon(QStyle::SP_DialogOpenButton),
                                  QStringLiteral("Open"));
    tlbOpen->setObjectName(QStringLiteral("tlbInputOpen"));
    tlbOpen->setToolTip(QStringLiteral("Open a project information or soil layer file"));
    tlbSave = tlbInput->addAction(q->style()->standardIcon(QStyle::SP_DialogSaveButton),
                                  QStringLiteral("Save"));
    tlbSave->setObjectName(QStringLiteral("tlbInputSave"));
    tlbSave->setToolTip(QStringLiteral("Save the project information or the soil layers to a file"));
    // The file section is the position of the tab in front: 0 general
    // information, 1 soil layers.
    QObject::connect(tlbOpen, &QAction::triggered, q, [this] { OpenPartialFile(tabInput->currentIndex()); });
    QObject::connect(tlbSave, &QAction::triggered, q, [this] { SavePartialFile(tabInput->currentIndex()); });

    tabInput = new QTabWidget(q);
    tabInput->setObjectName(QStringLiteral("tabInput"));
    for (int k = 0; k < 4; ++k) {
        page[k] = new QWidget;
        page[k]->setObjectName(QStringLiteral("page%1").arg(k));
        tabInput->addTab(page[k], QString::fromLatin1(kPageTitles[k]));
    }
    // Connected only after the pages are added: adding the first tab emits currentChanged, and
    // TabClicked would then use tmrLayer, which is created further down.
    QObject::connect(tabInput, &QTabWidget::currentChanged, q, [this](int k) { TabClicked(k); });

    // The diagram boxes sit on the right of pages 1, 2 and 3; their drawing
    // belongs to the diagram code.
    for (int k = 0; k < 3; ++k) {
        // Box k sits on page k + 1: the soil column (0) on page 1, the edge diagram (1) on page 2
        // and the Em diagram (2) on page 3. Page 0 has none.
        picInput[k] = new QFrame(page[k + 1]);
        picInput[k]->setObjectName(QStringLiteral("picInput%1").arg(k));
        picInput[k]->setFrameShape(QFrame::StyledPanel);
        picInput[k]->setFrameShadow(QFrame::Sunken);
        picInput[k]->setAutoFillBackground(true);
        // Automatic background filling paints with the Window colour of the palette, so that is
        // the role to turn white.
        QPalette pal = picInput[k]->palette();
        pal.setColor(QPalette::Window, Qt::white);
        picInput[k]->setPalette(pal);
        auto* watcher = new PageResizeWatcher(page[k + 1], picInput[k]);
        page[k + 1]->installEventFilter(watcher);
    }

    // No interval is set here, so tmrLayer fires as soon as the event loop is free unless its
    // start call gives a delay.
    tmrLayer = new QTimer(q);
    tmrLayer->setObjectName(QStringLiteral("tmrLayer"));
    tmrLayer->setSingleShot(true);
    QObject::connect(tmrLayer, &QTimer::timeout, q, [this] { DrawDiagrams(); });
    tmrSuction = new QTimer(q);
    tmrSuction->setObjectName(QStringLiteral("tmrSuction"));
    tmrSuction->setSingleShot(true);
    // Starting a running timer begins its wait again, so several starts in quick succession lead
    // to a single redraw 2.5 seconds after the last one.
    tmrSuction->setInterval(2500);
    QObject::connect(tmrSuction, &QTimer::timeout, q, [this] { DrawSuctionDiagrams(); });
}

void FrmInput::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d->LayoutWindow();
}

// The toolbar and the tabs are placed by hand instead of by a Qt layout, so this has to run at
// every resize. Tw(100) is the total side margin, half of it on each side of the tabs.
void FrmInput::Impl::LayoutWindow() {
    const int tb = tlbInput->sizeHint().height();
    tlbInput->setGeometry(0, 0, q->width(), tb);
    const int top = tb + Tw(25);
    const int w = q->width() - Tw(100);
    // The tab strip runs down to the bottom edge, less a small margin, so
    // its lower border stays in view.
    tabInput->setGeometry((q->width() - w) / 2, top, w, std::max(0, q->height() - top - 3));
}

// When the screen sits in an MDI sub-window, that window is sized and moved instead, and extra is
// what its border and title bar add around the screen. With a client width of 1000 and 8 pixels of
// border, w is 776 and the left edge lands at 112.
void FrmInput::PlaceInClient(const QSize& clientSize) {
    QWidget* outer = this;
    QSize extra(0, 0);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        outer = sub;
        extra = sub->size() - size();
        // A sub-window that has not been laid out yet can be smaller than the screen inside it;
        // the negative difference is then taken as no border at all.
        if (extra.width() < 0 || extra.height() < 0) extra = QSize(0, 0);
    }
    const int h = std::max(clientSize.height() + Tw(200), minimumHeight() + extra.height());
    const int w = kInnerWidth + extra.width();
    outer->resize(w, h);
    outer->move((clientSize.width() - w) / 2, 0);
}

// ---------------------------------------------------------------- helpers of the pages

// While Undo or Redo puts inputs back the screen is filled as a hidden one is.
bool FrmInput::Impl::Active() const { return q->isVisible() && !restoring; }

// A restore by Undo or Redo must not count as a new change, hence the early return. BindNumber
// calls this before it stores the new value, so NoteChange runs while the project still holds the
// old one. The shell's callback may be empty.
void FrmInput::Impl::MarkChanged() {
    if (restoring) return;
    NoteChange();
    if (markChanged) markChanged();
}

// Every box made here gets the key filter for its rule and the caret handling below. The parent
// widget owns the box.
QLineEdit* FrmInput::Impl::NewBox(QWidget* parent, const char* name, KeyRule rule) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    InstallKeyFilter(box, rule);
    // A box the program fills shows the start of its text (the digits that
    // matter of a long number), not the tail where setText leaves the caret.
    // The box the user types in is its window's focus widget even while the
    // window is inactive (hasFocus() is then false), so its caret stays.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        if (box->window()->focusWidget() != box) box->setCursorPosition(0);
    });
    return box;
}

QLineEdit* FrmInput::Impl::NewTextBox(QWidget* parent, const char* name) {
    return NewBox(parent, name, KeyRule::None);
}

// The name may be null for a label that no other code looks up by objectName.
QLabel* FrmInput::Impl::NewLabel(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Ties a box to one project field. tab is 1-based, as FocusInputControl expects. store writes the
// value and returns false to refuse it; then, which may be empty, runs only after a successful
// store.
void FrmInput::Impl::BindNumber(QLineEdit* box, int tab, bool layerField,
                                std::function<bool(double)> store, std::function<void()> then) {
    QObject::connect(box, &QLineEdit::textChanged, q,
                     [this, box, tab, layerField, store = std::move(store),
                      then = std::move(then)](const QString& text) {
                         if (!Active()) return;
                         // Filling the layer boxes of a visible screen also emits textChanged.
                         // SuppressChange keeps such program-made changes from being written back
                         // and marked as edits; boxes outside the layer page do not look at it.
                         if (layerField && st.SuppressChange) return;
                         // The change is marked before the text is read, so an entry that is then
                         // refused still counts as a change.
                         MarkChanged();
                         const double v = ReadNumber(text.toStdString());
                         // The finite test comes first and short-circuits, so store never receives
                         // an infinity or a NaN.
                         if (!std::isfinite(v) || !store(v)) {
                             StoreFailed(box, tab);
                             return;
                         }
                         if (then) then();
                     });
}

// The focus moves before the message opens, so the field is in view with its text selected behind
// the box, and the next typing replaces the refused entry. The dry unit weight box has a message
// of its own.
void FrmInput::Impl::StoreFailed(QWidget* box, int tab) {
    q->FocusInputControl(box, tab, 0);
    if (box == txtDUW) {
        Message(QMessageBox::NoIcon, QString(), QStringLiteral("Input value exceeds allowable limit"));
        return;
    }
    Message(QMessageBox::Warning, QStringLiteral("Input Error!"),
            QStringLiteral("An error occured with input data.\rPlease verify and correct data."));
}

QMessageBox::StandardButton FrmInput::Impl::Message(QMessageBox::Icon icon, const QString& title,
                                                    const QString& text,
                                                    QMessageBox::StandardButtons buttons) {
    // The hook answers in place of a real box when one is set; its return value is passed on as
    // the button pressed.
    if (hooks.message) return hooks.message(q, icon, title, text, buttons);
    return ShowInputMessage(q, icon, title, text, buttons);
}

// A showScreen hook takes over completely. Otherwise the surrounding MDI sub-window is shown,
// raised and activated before the screen itself, since a child cannot appear while its parent is
// hidden.
void FrmInput::Impl::ShowScreen() {
    if (hooks.showScreen) {
        hooks.showScreen();
        return;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(q->parentWidget())) {
        sub->show();
        sub->raise();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    }
    q->show();
}

// ---------------------------------------------------------------- ties to the shell

void FrmInput::SetChartLibrary(const LookupLibrary* lib) { d->lib = lib; }

// The new set replaces the old one as a whole: a hook from an earlier call is dropped, not merged.
// Only the three hooks that must return an answer are filled from the defaults; the others may
// stay empty, so their callers have to test them first, as ShowScreen does.
void FrmInput::SetHooks(InputHooks hooks) {
    InputHooks defaults = InputHooks::Defaults();
    if (!hooks.message) hooks.message = defaults.message;
    if (!hooks.openFile) hooks.openFile = defaults.openFile;
    if (!hooks.saveFile) hooks.saveFile = defaults.saveFile;
    d->hooks = std::move(hooks);
}

QString FrmInput::DialogFolder() const { return d->dialogFolder; }

void FrmInput::SetDialogFolder(const QString& folder) { d->dialogFolder = folder; }

// ---------------------------------------------------------------- filling

void FrmInput::FillInputScreen(int section) {
    d->tlbOpen->setEnabled(true);
    d->tlbSave->setEnabled(true);
    // SectionWhole fills all four sections and any other known value just its own. An unknown
    // section fills nothing.
    const bool all = section == SectionWhole;
    if (all || section == SectionGeneral) d->FillGeneral();
    if (all || section == SectionLayers) d->FillLayers();
    if (all || section == SectionSuction) d->FillSuction();
    if (all || section == SectionEm) d->FillEm();
    // The refill may have chosen other options: only the chosen ones stay
    // in the Tab order. Sections 0..3 are pages 0..3.
    for (int page = 0; page < 4; ++page)
        if (all || section == page) d->RefreshTabStops(page);
}

// Copies the text boxes as they stand, whether or not the screen is visible, unlike the change
// handlers, which wait for Active(). The strings are stored as UTF-8.
void FrmInput::ReadGeneralInfo(int section) {
    if (section != SectionGeneral && section != SectionWhole) return;
    d->p.ProjName = d->txtProjName->text().toStdString();
    d->p.ProjDate = d->txtProjDate->text().toStdString();
    d->p.ProjNum = d->txtProjNum->text().toStdString();
    d->p.ProjEng = d->txtProjEng->text().toStdString();
    d->p.ProjGeoRep = d->txtProjGeoRep->text().toStdString();
    d->p.ProjGeoNum = d->txtProjGeoNum->text().toStdString();
    d->p.ProjGeoDate = d->txtProjGeoDate->text().toStdString();
}

// Labels that name a unit, on every page.
void FrmInput::Impl::SetUnitLabels() {
    // Only captions change here; the numbers in the boxes are not converted. Both envelope sides
    // get the same texts from the loop.
    const int16_t u = p.Units;
    lblThickness->setText(UnitCaption(u, "Thickness, cm :", "Thickness, ft :"));
    lblDUW->setText(UnitCaption(u, "Dry Unit Weight, kN/m^3 :", "Dry Unit Weight, lb/ft^3 :"));
    lblWUW->setText(
        UnitCaption(u, "Wet Total Unit Weight, kN/m^3 :", "Wet Total Unit Weight, lb/ft^3 :"));
    for (EnvelopeControls& e : env) {
        e.lblTreeDepth->setText(
            UnitCaption(u, "Depth of root penetration, cm :", "Depth of root penetration, ft :"));
        e.lblTreeDist->setText(UnitCaption(u, "Distance of roots from edge of slab, cm :",
                                           "Distance of roots from edge of slab, ft :"));
        e.lblFBDepth->setText(UnitCaption(u, "Depth of wetting zone due to flower bed, cm :",
                                          "Depth of wetting zone due to flower bed, ft :"));
        e.lblFBDist->setText(UnitCaption(u, "Distance of flower bed from edge of slab, cm :",
                                         "Distance of flower bed from edge of slab, ft :"));
        e.lblDTCS->setText(
            UnitCaption(u, "Depth To Constant Suction (cm) :", "Depth To Constant Suction (ft) :"));
    }
    lblEmDTCS->setText(
        UnitCaption(u, "Depth To Constant Suction (cm) :", "Depth To Constant Suction (ft) :"));
    lblDepthToConstantSuction->setText(
        UnitCaption(u, "Depth to Constant Suction, cm :", "Depth to Constant Suction, ft :"));
    lblVBDepth->setText(UnitCaption(u, "Depth, cm :", "Depth, ft :"));
    lblHBLength->setText(UnitCaption(u, "Length, cm :", "Length, ft :"));
    fraEm->setTitle(UnitCaption(u, "Edge moisture variation distance, cm :",
                                "Edge moisture variation distance, ft :"));
}

// ---------------------------------------------------------------- pages and Tab order

void FrmInput::Impl::TabClicked(int k) {
    // Stopped even when the screen is hidden, so a pending soil column redraw does not fire after
    // the page has changed.
    tmrLayer->stop();
    // On a hidden screen, or during a restore, the rest is skipped; ShowPage then does the
    // bookkeeping itself.
    if (!Active()) return;
    tlbOpen->setEnabled(k <= 1);
    tlbSave->setEnabled(k <= 1);
    // CurrentTab still names the page being left, so its stops must be cleared before the
    // assignment below. In the other order the old page would keep its stops and the new one would
    // lose those just set.
    q->ClearTabStops(st.CurrentTab);
    q->SetTabStops(k);
    st.CurrentTab = static_cast<int16_t>(k);
    UpdateEditCommands();
    // A page with a diagram is drawn at once on coming to the front, without waiting for a timer.
    // Page 0 has nothing to draw.
    switch (k) {
    case 1: DrawSoilColumn(true); break;
    case 2: DrawSuctionDiagrams(); break;
    case 3:
        DrawEmSuctionDiagram();
        SetEmProfileLabel(true);
        break;
    default: break;
    }
}

void FrmInput::ShowPage(int page) {
    // FocusInputControl passes tab - 1, so a tab of 0 arrives here as -1 and leaves the page in
    // front alone.
    if (page < 0 || page > 3) return;
    if (d->tabInput->currentIndex() != page) {
        // A visible screen runs the tab strip's own handler.
        d->tabInput->setCurrentIndex(page);
    }
    // On an active screen setCurrentIndex has already run TabClicked, so CurrentTab equals page
    // and this is skipped. On a hidden one TabClicked returned early: going from page 0 to 2,
    // CurrentTab is still 0 here, so the stops of page 0 are cleared before it becomes 2.
    if (d->st.CurrentTab != page || !isVisible()) {
        ClearTabStops(d->st.CurrentTab);
        d->st.CurrentTab = static_cast<int16_t>(page);
    }
    SetTabStops(page);
    d->tlbOpen->setEnabled(page <= 1);
    d->tlbSave->setEnabled(page <= 1);
    d->UpdateEditCommands();
}

// The page comes forward first, so that the control is on the visible page when it takes the
// focus. A nonzero flag leaves the page as it is, and a null control still switches the page. Only
// line edits have their text selected.
void FrmInput::FocusInputControl(QWidget* control, int tab, int flag) {
    if (flag == 0) ShowPage(tab - 1);
    if (!control) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(control)) box->selectAll();
}

void FrmInput::Impl::SetTabIndex() {
    // The order numbers of the original screen; gaps are kept so the
    // numbers can be compared with it.
    std::vector<std::pair<int, QWidget*>> order = {
        {1, tabInput->tabBar()},
        {2, txtProjName}, {3, txtProjDate}, {4, cmbDate}, {5, txtProjNum}, {6, txtProjEng},
        {7, txtProjGeoRep}, {8, txtProjGeoNum}, {9, txtProjGeoDate}, {10, optUnits[0]},
        {11, optUnits[1]},
        {20, txtLayerDesc}, {21, txtDepth}, {22, txtLL}, {23, txtPL}, {24, txtPer200},
        {25, txtPer2mic}, {26, txtDUW}, {27, optGamma100[0]}, {28, txtGamma100},
        {29, chkGamma100PTI}, {30, optGamma100[1]}, {31, chkCoarseSoil}, {32, txtPer10},
        {33, txtGs}, {34, txtWUW}, {35, txtKoDrying}, {36, txtKoWetting}, {37, txtFf},
        {40, env[0].cboSuction}, {41, env[0].txtDDSuction}, {42, env[0].txtDWSuction},
        {43, env[0].txtTreeSuction}, {44, env[0].txtTreeDepth}, {45, env[0].txtTreeDist},
        {46, env[0].txtFBSuction}, {47, env[0].txtFBDepth}, {48, env[0].txtFBDist},
        {49, env[0].flgMSuction}, {50, env[0].txtMSuction},
        {51, env[1].cboSuction}, {52, env[1].txtDDSuction}, {53, env[1].txtDWSuction},
        {54, env[1].txtTreeSuction}, {55, env[1].txtTreeDepth}, {56, env[1].txtTreeDist},
        {57, env[1].txtFBSuction}, {58, env[1].txtFBDepth}, {59, env[1].txtFBDist},
        {60, env[1].flgMSuction}, {61, env[1].txtMSuction},
        {62, txtEqSuction}, {63, txtDepthEqSuction}, {64, txtBVerDepth}, {65, chkIVerBarrier},
        {66, chkFVerBarrier}, {67, txtBHorLength},
        {70, optEm[0]}, {71, txtUserEmCenter}, {72, txtUserEmEdge}, {73, optEm[1]},
        {74, cboPTIBand}, {76, optEm[2]}, {77, txtThornthwaite}, {78, cmdCalcEm},
        {79, cboEmFSuction},
    };
    // The chain below follows the numbers, not the order in which the list is written, so an entry
    // may be added anywhere in it.
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each call places the second widget directly after the first, so the chain is only right when
    // the pairs are linked from front to back.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
    tabIndex = order;
    for (const auto& [n, w] : order) {
        // The number also decides the page: 2 to 19 is page 0, 20 to 39 page 1, 40 to 69 page 2,
        // and 70 upward page 3. So 37 (txtFf) goes to page 1 and 40 to page 2. A new control needs
        // a number in its page's range, or it would be cleared along with the wrong page. The tab
        // strip, number 1, belongs to no page and so keeps its focus policy.
        const int pg = n < 2 ? -1 : n < 20 ? 0 : n < 40 ? 1 : n < 70 ? 2 : 3;
        if (pg >= 0) pageControls[pg].push_back(w);
    }
}

// Clearing first removes stops left by options that are no longer chosen. A page that is not in
// front stays cleared until it is shown.
void FrmInput::Impl::RefreshTabStops(int page) {
    q->ClearTabStops(page);
    if (page == st.CurrentTab) q->SetTabStops(page);
}

void FrmInput::ClearTabStops(int page) {
    if (page < 0 || page > 3) return;
    for (QWidget* w : d->pageControls[page]) SetTabStop(w, false);
}

// For most controls this only switches stops on, so callers clear the page first. Pages 1 and 3
// have their own functions because their stops depend on the options chosen there.
void FrmInput::SetTabStops(int page) {
    switch (page) {
    case 0:
        // The casts give the list a single element type; a braced list mixing line edits and a
        // combo box would not compile in a range-for.
        for (QWidget* w : {static_cast<QWidget*>(d->txtProjName), static_cast<QWidget*>(d->txtProjDate),
                           static_cast<QWidget*>(d->cmbDate), static_cast<QWidget*>(d->txtProjNum),
                           static_cast<QWidget*>(d->txtProjEng), static_cast<QWidget*>(d->txtProjGeoRep),
                           static_cast<QWidget*>(d->txtProjGeoNum),
                           static_cast<QWidget*>(d->txtProjGeoDate)})
            SetTabStop(w, true);
        // Only the checked unit button is a Tab stop, so Tab visits the pair once and lands on the
        // current choice.
        SetTabStop(d->optUnits[0], d->optUnits[0]->isChecked());
        SetTabStop(d->optUnits[1], d->optUnits[1]->isChecked());
        break;
    case 1: d->SetLayerTabStops(); break;
    case 2:
        for (int side = 0; side < 2; ++side) {
            SetTabStop(d->env[side].cboSuction, true);
            // Which boxes of a side take part depends on the suction type selected in its list, so
            // the index is read afresh each time.
            d->SetEnvelopeTabStops(side, d->env[side].cboSuction->currentIndex());
        }
        for (QWidget* w : {static_cast<QWidget*>(d->txtEqSuction),
                           static_cast<QWidget*>(d->txtDepthEqSuction),
                           static_cast<QWidget*>(d->txtBVerDepth),
                           static_cast<QWidget*>(d->chkIVerBarrier),
                           static_cast<QWidget*>(d->chkFVerBarrier),
                           static_cast<QWidget*>(d->txtBHorLength)})
            SetTabStop(w, true);
        break;
    case 3: d->SetEmTabStops(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- layer accessors

int FrmInput::CurrentLayer() const { return d->curLayer; }

}  // namespace morvik
