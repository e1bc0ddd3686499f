// Undo and Redo of the input screen: one history of the project's inputs.
// Every change handler marks the project changed; the first mark of a change
// notes where it was made, and once the handlers have run (or before any
// command of the history) the inputs are compared with those of the last
// step: a difference becomes a step holding the inputs before it. A run of
// typing in one box is one step; a command names its own step.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <utility>

#include "ui/input/frminput_p.h"

namespace morvik {

namespace {

// The limit on undo steps. CommitPending drops the oldest step when a new one makes 201.
constexpr size_t kMaxSteps = 200;

bool IsUndoKey(const QKeyEvent* k) { return k->matches(QKeySequence::Undo); }

// Ctrl+Y is accepted beside the platform's own redo key, which may be Ctrl+Shift+Z. The keypad
// flag is masked out before the comparison, while another modifier, as in Ctrl+Shift+Y, makes it
// fail.
bool IsRedoKey(const QKeyEvent* k) {
    return k->matches(QKeySequence::Redo) ||
           (k->key() == Qt::Key_Y && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

// Ctrl+Z and the redo keys in a text box undo the project's step: the box's
// own undo gives way, so that there is one history.
class UndoKeyFilter : public QObject {
public:
    // The screen is also the filter's parent, so the filter lives as long as the screen it calls.
    UndoKeyFilter(FrmInput* screen) : QObject(screen), screen_(screen) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Qt offers a key as ShortcutOverride first, and accepting that makes it arrive as an
        // ordinary KeyPress. Both events are claimed, but the step runs on the KeyPress alone, or
        // one stroke would undo twice.
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const bool undo = IsUndoKey(k), redo = !undo && IsRedoKey(k);
        if (!undo && !redo) return false;
        // The key comes to the box (not to a menu shortcut) and is taken here.
        e->accept();
        if (e->type() == QEvent::KeyPress) {
            if (undo)
                screen_->Undo();
            else
                screen_->Redo();
        }
        // Returning true keeps the event from the QLineEdit, which would otherwise run its own
        // undo as well.
        return true;
    }

private:
    FrmInput* screen_;
};

// The part of a step's name that says what was changed, by control.
QString ControlName(const QString& name) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"txtProjName", "Project Name"}, {"txtProjDate", "Project Date"}, {"txtProjNum", "Project Number"},
        {"txtProjEng", "Project Engineer"}, {"txtProjGeoRep", "Geotechnical Report By"},
        {"txtProjGeoNum", "Report Number"}, {"txtProjGeoDate", "Report Date"}, {"optUnits", "Units"},
        {"txtLayerDesc", "Layer Description"}, {"txtDepth", "Thickness"}, {"txtLL", "Liquid Limit"},
        {"txtPL", "Plastic Limit"}, {"txtPer200", "% Passing #200"}, {"txtPer2mic", "% Finer than 2 Micron"},
        {"txtDUW", "Dry Unit Weight"}, {"txtKoDrying", "Ko Drying"}, {"txtKoWetting", "Ko Wetting"},
        {"txtFf", "Fabric Factor"}, {"optGamma100", "Gamma0 Option"}, {"txtGamma100", "Gamma0"},
        {"chkGamma100PTI", "Gamma0 Modification"}, {"chkCoarseSoil", "Coarse-Grained Correction"},
        {"txtPer10", "% Passing #10"}, {"txtGs", "Gs"}, {"txtWUW", "Wet Unit Weight"},
        {"txtEqSuction", "Constant Suction"}, {"txtDepthEqSuction", "Depth to Constant Suction"},
        {"txtBVerDepth", "Barrier Depth"}, {"chkIVerBarrier", "Initial Vertical Barrier"},
        {"chkFVerBarrier", "Final Vertical Barrier"}, {"txtBHorLength", "Barrier Length"},
        {"optEm", "Em Method"}, {"txtUserEmCenter", "Em Center"}, {"txtUserEmEdge", "Em Edge"},
        {"cboPTIBand", "PTI Band"}, {"txtThornthwaite", "Thornthwaite Index"},
        {"cboEmFSuction", "Profile at Em"},
    };
    // A name fits an entry exactly or with one character more, as an index digit: "optUnits1"
    // gives "Units". The length test keeps "txtDepthEqSuction" from being taken for "txtDepth".
    for (const auto& [prefix, text] : kNames)
        if (name == QLatin1String(prefix) ||
            (name.startsWith(QLatin1String(prefix)) && name.size() == qsizetype(strlen(prefix)) + 1))
            return QString::fromLatin1(text);
    // The envelope columns: txtIDDSuction, cboFSuction, ...
    static const std::pair<const char*, const char*> kEnvelope[] = {
        {"DDSuction", "Dry Suction"}, {"DWSuction", "Wet Suction"}, {"TreeSuction", "Tree Suction"},
        {"TreeDepth", "Root Depth"}, {"TreeDist", "Tree Distance"}, {"FBSuction", "Flower Bed Suction"},
        {"FBDepth", "Wetting Depth"}, {"FBDist", "Flower Bed Distance"}, {"Suction", "Envelope"},
    };
    if (name.size() > 4 && (name[3] == QLatin1Char('I') || name[3] == QLatin1Char('F'))) {
        const QString side = name[3] == QLatin1Char('I') ? QStringLiteral("Initial ") : QStringLiteral("Final ");
        for (const auto& [tail, text] : kEnvelope)
            if (name.mid(4) == QLatin1String(tail)) return side + QString::fromLatin1(text);
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- steps

// The inputs as the screen holds them: the project's, with the texts of the
// general-information boxes (which reach the project only on a save or an
// analysis).
ProjectInputs FrmInput::Impl::ScreenInputs() const {
    ProjectInputs in = TakeInputs(p);
    const QLineEdit* boxes[7] = {txtProjName, txtProjDate, txtProjNum, txtProjEng,
                                 txtProjGeoRep, txtProjGeoNum, txtProjGeoDate};
    for (int i = 0; i < 7; ++i) in.General[i] = boxes[i]->text().toStdString();
    return in;
}

// Where the user is now, for Restore to return to. Focus outside the input screen leaves the
// control name unset. The side, row and column are filled in just when the focus is in a
// measured-points box or grid.
FrmInput::Impl::HistoryView FrmInput::Impl::CurrentView() const {
    HistoryView v;
    v.page = st.CurrentTab;
    v.layer = curLayer;
    QWidget* f = q->window()->focusWidget();
    if (f && q->isAncestorOf(f)) v.control = f->objectName();
    for (int s = 0; s < 2; ++s)
        if (f && (f == env[s].txtMSuction || f == env[s].flgMSuction)) {
            v.side = s;
            v.row = env[s].oldRow;
            v.col = env[s].oldCol;
        }
    return v;
}

// Measured points are named by their place, as "Edit Final Point 3 Depth", read from oldRow and
// oldCol at the time of the call. For other controls a text box gives "Edit" and the rest
// "Change".
QString FrmInput::Impl::StepName(QWidget* w) const {
    if (!w) return QStringLiteral("Change");
    for (int s = 0; s < 2; ++s)
        if (w == env[s].txtMSuction || w == env[s].flgMSuction)
            return QStringLiteral("Edit %1 Point %2 %3")
                .arg(s == 0 ? QStringLiteral("Initial") : QStringLiteral("Final"))
                .arg(env[s].oldRow)
                .arg(env[s].oldCol == 1 ? QStringLiteral("Depth") : QStringLiteral("Suction"));
    const QString what = ControlName(w->objectName());
    if (what.isEmpty()) return QStringLiteral("Change");
    const bool typed = qobject_cast<QLineEdit*>(w) != nullptr;
    return (typed ? QStringLiteral("Edit ") : QStringLiteral("Change ")) + what;
}

void FrmInput::Impl::HistoryChanged() {
    UpdateEditCommands();
    if (hooks.historyChanged) hooks.historyChanged();
}

// The first mark of a change fixes its view and source; later marks return at once until the step
// is committed. Marks raised while Restore refills the screen are ignored, or an undo would record
// itself as a new change.
void FrmInput::Impl::NoteChange() {
    if (restoring || pending) return;
    pending = true;
    pendingView = CurrentView();
    QWidget* f = q->window()->focusWidget();
    // The source is kept just when it lies in this screen; without one the step is called
    // "Change".
    pendingSource = f && q->isAncestorOf(f) ? f : nullptr;
    // The step is taken once the handlers of this change have stored their values.
    QTimer::singleShot(0, q, [this] { CommitPending(); });
    HistoryChanged();
}

// Opens a named step for a command, to be called before the command alters anything, since
// CommitPending first closes the change still open and the view is taken here. No timer is
// started, so the command ends with its own CommitPending. Clearing typingBox makes later typing
// start a new step.
void FrmInput::Impl::BeginStep(const QString& name) {
    CommitPending();
    pending = true;
    pendingName = name;
    pendingView = CurrentView();
    pendingSource = nullptr;
    typingBox = nullptr;
}

// Turns the open change into a step by comparing the screen with base, the inputs at the last
// step. Further calls do nothing until another change is noted, so the timer, a focus change and a
// command may all call it.
void FrmInput::Impl::CommitPending() {
    if (!pending) return;
    pending = false;
    // The name is taken and cleared together, so it cannot pass to the next step.
    const QString commandName = std::exchange(pendingName, QString());
    ProjectInputs now = ScreenInputs();
    // A change that came to nothing leaves both stacks alone. The listeners are still told,
    // because CanUndo was true and CanRedo false while it was pending.
    if (now == base) {
        HistoryChanged();
        return;
    }
    // A command's step has no source box, so typing is not merged into it.
    QWidget* source = commandName.isEmpty() ? pendingSource.data() : nullptr;
    auto* box = qobject_cast<QLineEdit*>(source);
    // Typing "12" into a box makes one step: the "1" pushes the inputs before it, and the "2" just
    // moves base forward, so Undo goes back to before the "1". Redo steps need no clearing here,
    // as typingBox is set after they are cleared and Restore resets it.
    if (box && box == typingBox && !undoSteps.empty() && undoSteps.back().box == box) {
        // The same run of typing: one step.
        base = std::move(now);
        baseId = nextId++;
        HistoryChanged();
        return;
    }
    HistoryStep step;
    step.name = commandName.isEmpty() ? StepName(source) : commandName;
    // The step takes the inputs before the change together with their id; base is refilled below
    // from the screen.
    step.inputs = std::move(base);
    step.view = pendingView;
    step.id = baseId;
    step.box = box;
    undoSteps.push_back(std::move(step));
    if (undoSteps.size() > kMaxSteps) undoSteps.erase(undoSteps.begin());
    // A new change starts from here, so the steps undone earlier no longer follow from the present
    // inputs.
    redoSteps.clear();
    base = std::move(now);
    // Every state gets its own id, and undo or redo brings the old id back with the old inputs.
    // Comparing ids therefore tells whether the saved state is shown again.
    baseId = nextId++;
    typingBox = box;
    HistoryChanged();
}

// Puts a step's inputs into the project and the screen. The caller has already moved the present
// state to the other stack, because base is overwritten here.
void FrmInput::Impl::Restore(const HistoryStep& step) {
    tmrLayer->stop();
    tmrSuction->stop();
    restoring = true;
    // The inputs go in before the fill so that the boxes show them, and again after it, so that
    // values written back by the fill do not stay.
    PutInputs(p, step.inputs);
    q->FillInputScreen(SectionWhole);
    PutInputs(p, step.inputs);
    restoring = false;
    base = step.inputs;
    baseId = step.id;
    typingBox = nullptr;

    // The page and control of the step, with its layer and point.
    const HistoryView& v = step.view;
    // Changing the page moves the focus, and the box handlers must not take that for an edit.
    st.SuppressChange = 1;
    q->ShowPage(v.page);
    st.SuppressChange = 0;
    // The noted layer may be gone. Redoing the deletion of layer 4 of 4 has v.layer 3 with 3
    // layers left, so the test fails and the layer chosen by the fill stays.
    if (v.layer >= 0 && v.layer < p.LayerCount) q->ShowLayer(v.layer);
    if (v.side >= 0) {
        const MeasuredPoints& m = Points(v.side);
        // Point rows count from 1. The first point is opened in column 2, its suction, whatever
        // column was noted.
        if (v.row >= 1 && v.row <= m.Count) OpenPointEditor(v.side, v.row, v.row == 1 ? 2 : v.col);
    } else if (QWidget* w = v.control.isEmpty() ? nullptr : q->findChild<QWidget*>(v.control)) {
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            if (auto* box = qobject_cast<QLineEdit*>(w)) box->selectAll();
        }
    }
    PutInputs(p, step.inputs);  // nothing shown above rounds a value put back
    // Drawn last, after the final PutInputs, so that the diagram matches the restored values.
    switch (v.page) {
    case 1: DrawSoilColumn(true); break;
    case 2: DrawSuctionDiagrams(); break;
    case 3: DrawEmSuctionDiagram(); break;
    default: break;
    }
    HistoryChanged();
    if (hooks.restored) hooks.restored(baseId == savedId);
}

// Starts an empty history from what the screen shows, so the screen must be filled first. A timer
// still waiting from NoteChange finds pending false and does nothing.
void FrmInput::Impl::ResetHistory(bool saved) {
    undoSteps.clear();
    redoSteps.clear();
    pending = false;
    pendingName.clear();
    typingBox = nullptr;
    base = ScreenInputs();
    baseId = nextId++;
    savedId = saved ? baseId : -1;
    HistoryChanged();
}

void FrmInput::Undo() {
    // A change still open becomes a step first, so it is the one undone.
    d->CommitPending();
    if (d->undoSteps.empty()) return;
    // The step is moved out before the pop, as Restore needs it after it has left the stack.
    Impl::HistoryStep step = std::move(d->undoSteps.back());
    d->undoSteps.pop_back();
    // The present state goes to the redo stack under the same name and view. With states A and B,
    // undoing from B stores B here and restores A; Redo does the reverse. The null box keeps later
    // typing from merging into it.
    d->redoSteps.push_back({step.name, d->base, step.view, d->baseId, nullptr});
    d->Restore(step);
}

void FrmInput::Redo() {
    // If a real change was open, this commit empties the redo stack and nothing is redone.
    d->CommitPending();
    if (d->redoSteps.empty()) return;
    Impl::HistoryStep step = std::move(d->redoSteps.back());
    d->redoSteps.pop_back();
    // No limit is needed here, since the step returns to a place that Undo freed.
    d->undoSteps.push_back({step.name, d->base, step.view, d->baseId, nullptr});
    d->Restore(step);
}

// An open change counts as undoable before it is a step. Redo is off meanwhile, because committing
// a real change would clear its steps.
bool FrmInput::CanUndo() const { return d->pending || !d->undoSteps.empty(); }
bool FrmInput::CanRedo() const { return !d->pending && !d->redoSteps.empty(); }

// While a change is open, this works out the name its step would get.
QString FrmInput::UndoName() const {
    if (d->pending)
        return d->pendingName.isEmpty() ? d->StepName(d->pendingSource.data()) : d->pendingName;
    return d->undoSteps.empty() ? QString() : d->undoSteps.back().name;
}

QString FrmInput::RedoName() const { return CanRedo() ? d->redoSteps.back().name : QString(); }

void FrmInput::ClearHistory(bool saved) { d->ResetHistory(saved); }

void FrmInput::MarkSaved() {
    // Edits still open belong to the state just saved, so they must have their id before it is
    // marked.
    d->CommitPending();
    d->savedId = d->baseId;
    d->HistoryChanged();
}

// ---------------------------------------------------------------- Edit menu commands

void FrmInput::Impl::BuildEditCommands() {
    // Each action starts disabled and is added to the screen, which makes its shortcut work there.
    // UpdateEditCommands enables it when it applies.
    auto make = [this](const QString& text, const char* name, const QKeySequence& key) {
        auto* a = new QAction(text, q);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setEnabled(false);
        q->addAction(a);
        return a;
    };
    cmdAddLayer = make(QStringLiteral("Add &Layer at Bottom"), "cmdAddLayer", QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    cmdInsertLayer = make(QStringLiteral("&Inset Layer before Selected Layer"), "cmdInsertLayer",
                          QKeySequence(QStringLiteral("Ctrl+Shift+I")));
    cmdDelLayer = make(QStringLiteral("&Delete Layer"), "cmdDelLayer", QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    cmdAddPoint = make(QStringLiteral("Add &Point"), "cmdAddPoint", QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    cmdDelPoint = make(QStringLiteral("Delete &Selected Point"), "cmdDelPoint",
                       QKeySequence(QStringLiteral("Ctrl+Shift+X")));
    cmdAddPointBefore = make(QStringLiteral("Add Point &Before Selected Point"), "cmdAddPointBefore",
                             QKeySequence(QStringLiteral("Ctrl+Shift+B")));
    QObject::connect(cmdAddLayer, &QAction::triggered, q, [this] { q->AddLayer(); });
    QObject::connect(cmdInsertLayer, &QAction::triggered, q, [this] { q->InsertLayer(); });
    QObject::connect(cmdDelLayer, &QAction::triggered, q, [this] { q->DeleteLayer(); });
    QObject::connect(cmdAddPoint, &QAction::triggered, q, [this] {
        if (int s = CommandPointSide(); s >= 0) q->AddPoint(s);
    });
    QObject::connect(cmdDelPoint, &QAction::triggered, q, [this] {
        if (int s = CommandPointSide(); s >= 0) q->DeletePoint(s);
    });
    QObject::connect(cmdAddPointBefore, &QAction::triggered, q, [this] {
        if (int s = CommandPointSide(); s >= 0) q->AddPointBefore(s);
    });

    auto* keys = new UndoKeyFilter(q);
    // The filter goes on the text boxes that exist at this moment, so they must be built before
    // this call.
    for (QLineEdit* box : q->findChildren<QLineEdit*>()) box->installEventFilter(keys);

    QObject::connect(qApp, &QApplication::focusChanged, q, [this](QWidget* old, QWidget* now) {
        // Leaving a box ends its run of typing (a command's own focus moves
        // belong to its step).
        if (pendingName.isEmpty() && !restoring && old && q->isAncestorOf(old)) CommitPending();
        // Cleared after the commit, so that the last characters typed still join the run.
        if (old == typingBox) typingBox = nullptr;
        for (int s = 0; s < 2; ++s)
            if (now && (now == env[s].txtMSuction || now == env[s].flgMSuction)) pointSide = s;
        UpdateEditCommands();
    });
}

// The side of the measured points the Edit menu acts on: the one last used,
// or the only one shown.
int FrmInput::Impl::CommandPointSide() const {
    // Entry 5 of the suction list is the one for measured points.
    auto measured = [this](int s) { return env[s].cboSuction->currentIndex() == 5; };
    if (measured(pointSide)) return pointSide;
    if (measured(1 - pointSide)) return 1 - pointSide;
    return -1;
}

void FrmInput::Impl::UpdateEditCommands() {
    // UpdateLayerMenu also comes here while the soil grid is built, when the commands may not
    // exist yet.
    if (!cmdAddLayer) return;
    const bool shown = q->isVisible();
    const bool layers = shown && st.CurrentTab == 1;
    // Each command follows its pop-up menu twin, so limits such as the 10 layers are decided in
    // one place. The page and visibility tests keep the shortcuts from acting on a page not shown.
    cmdAddLayer->setEnabled(layers && mnuAddLayer->isEnabled());
    cmdInsertLayer->setEnabled(layers && mnuInsertLayer->isEnabled());
    cmdDelLayer->setEnabled(layers && mnuDelLayer->isEnabled());
    const int side = CommandPointSide();
    const bool points = shown && st.CurrentTab == 2 && side >= 0;
    const QString which = side == 1 ? QStringLiteral("Final") : QStringLiteral("Initial");
    cmdAddPoint->setText(QStringLiteral("Add %1 &Point").arg(which));
    cmdDelPoint->setText(QStringLiteral("Delete Selected %1 Poin&t").arg(which));
    cmdAddPointBefore->setText(QStringLiteral("Add %1 Point &Before Selected Point").arg(which));
    // With no measured side, side is -1: the index is held at 0 and the texts say "Initial", while
    // points is false and keeps the three commands disabled.
    const EnvelopeControls& e = env[std::max(side, 0)];
    cmdAddPoint->setEnabled(points && e.mnuAddPoint->isEnabled());
    cmdDelPoint->setEnabled(points && e.mnuDelPoint->isEnabled());
    cmdAddPointBefore->setEnabled(points && e.mnuAddPointBefore->isEnabled());
}

// The null entry parts the layer commands from the point commands, so a caller must test each
// pointer before using it.
QList<QAction*> FrmInput::EditCommands() const {
    return {d->cmdAddLayer, d->cmdInsertLayer, d->cmdDelLayer, nullptr, d->cmdAddPoint, d->cmdDelPoint,
            d->cmdAddPointBefore};
}

void FrmInput::UpdateEditCommands() { d->UpdateEditCommands(); }

}  // namespace morvik
