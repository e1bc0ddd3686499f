/*
 * Builds and runs the modal options dialog: it fills two tabs of controls from the main window's
 * settings, tracks what the user edits, and writes the result back. Values flow from the settings
 * through LoadOptionValues into the controls, and back through the Take methods and WriteOptions
 * when Ok or Apply is pressed. The flag filling_ separates the program's own changes from the
 * user's, so code that sets a control has to raise it first. Tabs are counted from 1 in
 * currentTab_, while changed_ and the tab widget count from 0. The main window makes the dialog
 * once and refills it at each opening.
 */
#include "app/frmoptions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

#include "app/association.h"
#include "app/mainwindow.h"
#include "ui/input/frminput.h"
#include "ui/input/keyfilter.h"
#include "ui/qtext.h"
#include "ui/screenfont.h"

namespace morvik {

namespace {

// The dialog is 9375 x 5675 twips with its single fixed border and caption;
// its client area is what remains inside them.
constexpr int kDialogWidthTw = 9375;
constexpr int kDialogHeightTw = 5675;
constexpr int kBorderTw = 60;    // each side
constexpr int kCaptionTw = 330;
// 9375 - 2 * 60 = 9255 twips wide, and below 5675 - 2 * 60 - 330 = 5225 twips high.
constexpr int kClientWidthTw = kDialogWidthTw - 2 * kBorderTw;
constexpr int kClientHeightTw = kDialogHeightTw - 2 * kBorderTw - kCaptionTw;
// The panels stop 550 twips short of the tab strip's bottom, leaving a strip
// for the buttons, which start 4800 twips from the left, 275 twips up.
constexpr int kPanelShortTw = 550;
constexpr int kButtonsLeftTw = 4800;
constexpr int kButtonsUpTw = 275;
constexpr int kButtonWidthTw = 1305;
constexpr int kButtonHeightTw = 375;
constexpr int kButtonGapTw = 90;

// A caption's position is its section number: box i shows caption i and stands for
// DefaultReport[i], so reordering this list alone would tie captions to the wrong sections.
const char* const kReportCaptions[kSectionCount] = {
    "Shrink / Swell",          "Suction Profile Graph",   "Summary of Geotechnical Properties",
    "Summary of Input Data",   "Suction Profile Summary", "Initial Suction Profiles",
    "Final Suction Profiles",  "PTI Design Parameters"};

// Enter moves on as Tab does (the tab strip, the text boxes, cbRestore).
class EnterAsTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (QWidget* top = w ? w->window() : nullptr) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            // The Tab goes to the widget with the focus, through its event filters, so it acts
            // like a typed one. This filter lets it pass because its key is not Enter, so the
            // nested call ends there.
            QCoreApplication::sendEvent(top->focusWidget() ? top->focusWidget() : top, &tab);
        }
        // Enter is swallowed even when no Tab could be sent, so it does not reach the dialog's own
        // key handling.
        return true;
    }
};

// Enter in the folder list opens the highlighted folder.
class EnterOpensFolder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        auto* tree = qobject_cast<QTreeView*>(o);
        if (tree && tree->currentIndex().isValid()) tree->expand(tree->currentIndex());
        // Enter is used up here even with no folder highlighted, so it does not travel on to the
        // dialog.
        return true;
    }
};

}  // namespace

FrmOptions::FrmOptions(MdiMorvik& main) : QDialog(&main), main_(main)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    // A fixed single border and no title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(Px(kClientWidthTw), Px(kClientHeightTw));

    // The place is worked out at each call, not when the dialog is made. The success result is
    // dropped; CarryOutAssociation looks at the actual state afterwards instead.
    registerAssociation = [] { RegisterAssociation(AssociationPlace::ForThisUser()); };
    removeAssociation = [] { RemoveAssociation(AssociationPlace::ForThisUser()); };

    // The tab strip fills the client area, 100 twips narrower and centred.
    tabOptions = new QTabWidget(this);
    tabOptions->setObjectName(QStringLiteral("tabOptions"));
    tabOptions->setGeometry(Px(50), 0, Px(kClientWidthTw - 100), Px(kClientHeightTw));
    tabOptions->addTab(BuildProgramOptions(), QStringLiteral("Program Options"));
    tabOptions->addTab(BuildGeneralInfo(), QStringLiteral("General Information"));
    tabOptions->tabBar()->installEventFilter(new EnterAsTab(this));
    // Connected after both tabs are added, so adding them does not reach TabClick.
    connect(tabOptions, &QTabWidget::currentChanged, this, &FrmOptions::TabClick);

    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    int x = Px(kButtonsLeftTw);
    const int y = Px(kClientHeightTw - kButtonsUpTw - kButtonHeightTw);
    for (QPushButton* b : {cmdOk, cmdCancel, cmdApply}) {
        // Enter belongs to the boxes (it moves on), never to a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(x, y, Px(kButtonWidthTw), Px(kButtonHeightTw));
        // The buttons are siblings of the tab widget, which covers the full client height, so they
        // must lie above it to be seen and clicked.
        b->raise();
        x += Px(kButtonWidthTw + kButtonGapTw);
    }
    cmdApply->setEnabled(false);
    connect(cmdOk, &QPushButton::clicked, this, &FrmOptions::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdApply, &QPushButton::clicked, this, &FrmOptions::Apply);

    // Needs both panels and the three buttons to exist, since it chains them all.
    SetOptionTabIndex();
}

// Makes the controls of the first tab without values; LoadOptionValues fills them later. The panel
// gets its parent when addTab takes it.
QWidget* FrmOptions::BuildProgramOptions()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("fraOptions0"));

    auto* pathCaption = new QLabel(QStringLiteral("Default Path :"), panel);
    lblDefFilePath = new QLabel(QStringLiteral("Default File Path"), panel);
    lblDefFilePath->setObjectName(QStringLiteral("lblDefFilePath"));
    lblDefFilePath->setFrameShape(QFrame::StyledPanel);
    lblDefFilePath->setFrameShadow(QFrame::Sunken);
    // With its width hint ignored, a long path cannot widen the left column.
    lblDefFilePath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The model reads no folders until it has a root path.
    folders_->setRootPath(QDir::rootPath());
    dlbDefFilePath = new QTreeView(panel);
    dlbDefFilePath->setObjectName(QStringLiteral("dlbDefFilePath"));
    dlbDefFilePath->setModel(folders_);
    // Column 0 is the folder name; the other columns hold file details that are not wanted here.
    for (int c = 1; c < folders_->columnCount(); ++c) dlbDefFilePath->hideColumn(c);
    dlbDefFilePath->setHeaderHidden(true);
    dlbDefFilePath->setSelectionMode(QAbstractItemView::SingleSelection);
    dlbDefFilePath->installEventFilter(new EnterOpensFolder(this));
    // The folders are listed in the background: until the user moves in the
    // list, each folder read brings the shown one into view again.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this] {
        // After the view has laid out the rows just added.
        QTimer::singleShot(0, this, [this] {
            const QModelIndex current = dlbDefFilePath->currentIndex();
            if (scrollPending_ && current.isValid())
                dlbDefFilePath->scrollTo(current, QAbstractItemView::PositionAtCenter);
        });
    });
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would listen to the old one. An invalid index, as when the selection is cleared, leaves the
    // label alone.
    connect(dlbDefFilePath->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) FolderChange(QDir::toNativeSeparators(folders_->filePath(current)));
            });

    auto* left = new QVBoxLayout;
    left->addWidget(pathCaption);
    left->addWidget(lblDefFilePath);
    left->addWidget(dlbDefFilePath, 1);

    cbClear = new QCheckBox(QStringLiteral("Clear Recently Used File List"), panel);
    cbRestore = new QCheckBox(QStringLiteral("Restore All to Program Defaults"), panel);
    cbAssociate = new QCheckBox(QStringLiteral("Associate \"mvk\" extension to open in MORVIK 1.5"), panel);
    cbClear->setObjectName(QStringLiteral("cbClear"));
    cbRestore->setObjectName(QStringLiteral("cbRestore"));
    cbAssociate->setObjectName(QStringLiteral("cbAssociate"));
    cbRestore->installEventFilter(new EnterAsTab(this));

    auto* fraReport = new QGroupBox(QStringLiteral("Default Report"), panel);
    fraReport->setObjectName(QStringLiteral("fraDefaultReport"));
    auto* reportBoxes = new QVBoxLayout(fraReport);
    reportBoxes->setSpacing(2);
    for (int i = 0; i < kSectionCount; ++i) {
        chkDR[i] = new QCheckBox(QString::fromLatin1(kReportCaptions[i]), fraReport);
        chkDR[i]->setObjectName(QStringLiteral("chkDR%1").arg(i));
        reportBoxes->addWidget(chkDR[i]);
    }
    // toggled also fires when the program sets a box, which is why ProgramOptionChange tests
    // filling_.
    for (QCheckBox* b : {cbClear, cbRestore, cbAssociate}) connect(b, &QCheckBox::toggled, this, &FrmOptions::ProgramOptionChange);
    for (QCheckBox* b : chkDR) connect(b, &QCheckBox::toggled, this, &FrmOptions::ProgramOptionChange);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(cbClear);
    right->addWidget(cbRestore);
    right->addWidget(cbAssociate);
    right->addSpacing(4);
    right->addWidget(fraReport);
    // The firm named in every report page header, beside the program's title.
    auto* firmCaption = new QLabel(QStringLiteral("Firm Name (report header) :"), panel);
    txtFirm = new QLineEdit(panel);
    txtFirm->setObjectName(QStringLiteral("txtFirm"));
    firmCaption->setBuddy(txtFirm);
    InstallKeyFilter(txtFirm, KeyRule::None, true);
    // Qt runs the filter installed last first, so Enter is turned into Tab before the key filter
    // sees it, and the key filter then handles that Tab.
    txtFirm->installEventFilter(new EnterAsTab(this));
    // textEdited fires for the user's typing but not for setText, so filling the box does not
    // count as an edit.
    connect(txtFirm, &QLineEdit::textEdited, this, &FrmOptions::ProgramOptionChange);
    right->addSpacing(4);
    right->addWidget(firmCaption);
    right->addWidget(txtFirm);
    right->addStretch(1);

    auto* row = new QHBoxLayout(panel);
    // The bottom margin keeps the controls clear of the strip where the buttons lie over the tab.
    row->setContentsMargins(8, 6, 8, Px(kPanelShortTw));
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    return panel;
}

QWidget* FrmOptions::BuildGeneralInfo()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("fraOptions1"));
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(12, 12, 12, Px(kPanelShortTw));
    // Each row holds the address of a member pointer, so the loop can create the box and store it
    // in its member. The row order is the order on screen.
    const struct {
        QLineEdit** box;
        const char* name;
        const char* label;
    } boxes[] = {{&txtProjName, "txtProjName", "Project Name : "},
                 {&txtProjNum, "txtProjNum", "Project Number : "},
                 {&txtProjEng, "txtProjEng", "Project Engineer : "},
                 {&txtProjGeoRep, "txtProjGeoRep", "Geotechnical Report By : "},
                 {&txtProjGeoNum, "txtProjGeoNum", "Report Number : "},
                 {&txtProjGeoDate, "txtProjGeoDate", "Report Date : "}};
    for (const auto& b : boxes) {
        *b.box = new QLineEdit(panel);
        (*b.box)->setObjectName(QString::fromLatin1(b.name));
        // Free text: no key filter, but Enter moves on and Tab selects all.
        InstallKeyFilter(*b.box, KeyRule::None, true);
        (*b.box)->installEventFilter(new EnterAsTab(this));
        connect(*b.box, &QLineEdit::textEdited, this, &FrmOptions::GeneralInfoChange);
        form->addRow(QString::fromLatin1(b.label), *b.box);
    }
    return panel;
}

std::array<QLineEdit*, 6> FrmOptions::GenInfoBoxes() const
{
    // This order is matched by index with the text arrays in LoadOptionValues and TakeGeneralInfo.
    // Change all three together, or a text ends up in another field.
    return {txtProjName, txtProjNum, txtProjEng, txtProjGeoRep, txtProjGeoNum, txtProjGeoDate};
}

// ---- filling ----

void FrmOptions::PrepareToShow()
{
    LoadOptionValues();
    // LoadOptionValues leaves the flag down, so it is raised again for the tab switch. TabClick
    // then returns at once, and currentTab_ is set by hand below.
    filling_ = true;
    tabOptions->setCurrentIndex(0);
    filling_ = false;
    currentTab_ = TabProgramOptions;
    SetOptionTabIndex();
}

void FrmOptions::LoadOptionValues()
{
    const Settings& s = main_.settings();
    filling_ = true;
    for (QCheckBox* b : {cbClear, cbRestore}) b->setChecked(false);
    // ShowAssociation and SetFolderPath put filling_ back as they found it, so it stays raised to
    // the end of this method.
    ShowAssociation();
    for (int i = 0; i < kSectionCount; ++i) chkDR[i]->setChecked(s.DefaultReport[i] == 1);
    txtFirm->setText(s.Firm);
    const GeneralInfo& g = s.DefaultGenInfo;
    const std::array<const std::string*, 6> texts = {&g.ProjName,   &g.ProjNum,    &g.ProjEng,
                                                     &g.ProjGeoRep, &g.ProjGeoNum, &g.ProjGeoDate};
    const std::array<QLineEdit*, 6> boxes = GenInfoBoxes();
    for (int i = 0; i < 6; ++i) boxes[i]->setText(Q(*texts[i]));
    SetFolderPath(s.FilePath);
    filling_ = false;
}

void FrmOptions::SetFolderPath(const QString& path)
{
    const bool wasFilling = filling_;
    filling_ = true;
    // Keeps the path as given, without the label's note. A missing folder such as /data/old is
    // shown with the note, yet Ok stores plain /data/old again unless the user picks another.
    folderPath_ = path;
    // A default folder that no longer exists is marked as such.
    lblDefFilePath->setText(path.isEmpty() || QDir(path).exists() ? path
                                                                  : path + QStringLiteral("  (folder not found)"));
    const QModelIndex index = QDir(path).exists() && !path.isEmpty() ? folders_->index(path) : QModelIndex();
    if (index.isValid()) {
        // A folder inside a collapsed branch cannot be shown, so every folder above it is opened,
        // from the nearest up to the root.
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) dlbDefFilePath->expand(p);
        // This calls FolderChange, which with filling_ raised rewrites just the label, in native
        // separators.
        dlbDefFilePath->setCurrentIndex(index);
        dlbDefFilePath->scrollTo(index, QAbstractItemView::PositionAtCenter);
        // The folders above it are read in the background; scroll again once
        // its own folder is listed.
        scrollPending_ = true;
    } else {
        // The current index becomes invalid, which the change handler ignores, so the label keeps
        // its note.
        dlbDefFilePath->selectionModel()->clear();
    }
    filling_ = wasFilling;
}

void FrmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A hidden list cannot scroll: bring the shown folder into view once the
    // list has been laid out, and again once its folders have been read.
    for (int ms : {0, 250, 1000})
        QTimer::singleShot(ms, this, [this] {
            const QModelIndex current = dlbDefFilePath->currentIndex();
            // Once the user picks a folder, FolderChange lowers scrollPending_, so the later
            // timers do not pull the list back.
            if (scrollPending_ && current.isValid())
                dlbDefFilePath->scrollTo(current, QAbstractItemView::PositionAtCenter);
        });
}

// ---- Tab order ----

QList<QWidget*> FrmOptions::TabControls(int tab) const
{
    // The list order is also the Tab order that SetOptionTabIndex builds. Any other tab number
    // gives the six general information boxes.
    if (tab == TabProgramOptions) {
        QList<QWidget*> w = {dlbDefFilePath, cbClear, cbRestore, cbAssociate};
        for (QCheckBox* b : chkDR) w << b;
        w << txtFirm;
        return w;
    }
    QList<QWidget*> w;
    for (QLineEdit* b : GenInfoBoxes()) w << b;
    return w;
}

void FrmOptions::SetOptionTabIndex()
{
    // The tab strip, the folder list, the three actions, the report boxes,
    // the six boxes, then Ok, Cancel and Apply.
    QList<QWidget*> order = {tabOptions->tabBar()};
    order << TabControls(TabProgramOptions) << TabControls(TabGeneralInfo);
    order << cmdOk << cmdCancel << cmdApply;
    // Each call places one widget directly after another, so the pairs must be linked from first
    // to last.
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    // Assumes the Program Options tab is in front. That holds for the callers: the constructor,
    // PrepareToShow, and the Restore branch of Apply, which the other tab does not reach.
    SetOptionTabStops(TabProgramOptions);
    ClearOptionTabStops(TabGeneralInfo);
}

void FrmOptions::ClearOptionTabStops(int tab)
{
    // The control still takes focus by mouse, but the Tab key passes over it.
    for (QWidget* w : TabControls(tab)) w->setFocusPolicy(Qt::ClickFocus);
}

void FrmOptions::SetOptionTabStops(int tab)
{
    for (QWidget* w : TabControls(tab)) w->setFocusPolicy(Qt::StrongFocus);
}

// ---- changes ----

void FrmOptions::TabClick(int index)
{
    if (!isVisible() || filling_) return;
    const int tab = index + 1;
    // currentTab_ still names the tab being left, so this has to come before it is updated.
    ClearOptionTabStops(currentTab_);
    SetOptionTabStops(tab);
    currentTab_ = tab;
    // Apply reflects the tab now in front: index 1 gives tab 2, whose edits are noted in
    // changed_[1].
    cmdApply->setEnabled(changed_[tab - 1]);
}

void FrmOptions::FolderChange(const QString& path)
{
    // The label follows every move, even the program's own; the stored path below changes only
    // when the user moves.
    lblDefFilePath->setText(path);
    if (filling_) return;
    folderPath_ = path;
    if (!isVisible()) return;
    // The user has taken over the list, so background reads and timers stop scrolling it.
    scrollPending_ = false;
    ProgramOptionChange();
}

void FrmOptions::ProgramOptionChange()
{
    // Ignores signals raised while the dialog is hidden or being filled, which would otherwise
    // enable Apply with nothing edited.
    if (!isVisible() || filling_) return;
    changed_[TabProgramOptions - 1] = true;
    cmdApply->setEnabled(true);
}

void FrmOptions::GeneralInfoChange()
{
    if (!isVisible() || filling_) return;
    changed_[TabGeneralInfo - 1] = true;
    cmdApply->setEnabled(true);
}

// ---- taking and writing ----

void FrmOptions::TakeProgramOptions()
{
    // These are the main window's live settings: the new values hold in memory as soon as they are
    // taken, before WriteOptions stores them.
    Settings& s = main_.settings();
    // Taken from folderPath_ and not from the label, whose text may carry the note about a missing
    // folder.
    s.FilePath = folderPath_;
    main_.setDialogFolder(s.FilePath);
    for (int i = 0; i < kSectionCount; ++i) s.DefaultReport[i] = chkDR[i]->isChecked() ? 1 : 0;
    s.Firm = txtFirm->text();
}

void FrmOptions::TakeGeneralInfo()
{
    GeneralInfo& g = main_.settings().DefaultGenInfo;
    const std::array<std::string*, 6> texts = {&g.ProjName,   &g.ProjNum,    &g.ProjEng,
                                               &g.ProjGeoRep, &g.ProjGeoNum, &g.ProjGeoDate};
    const std::array<QLineEdit*, 6> boxes = GenInfoBoxes();
    for (int i = 0; i < 6; ++i) *texts[i] = boxes[i]->text().toStdString();
}

void FrmOptions::WriteOptions(int store)
{
    // Problems are shown in a box over this dialog. No result goes back, so the callers carry on
    // after the message.
    SaveOptions(main_.settings(), store, main_.place(), [this](const QString& title, const QString& text) {
        main_.hooks().message(this, QMessageBox::Critical, title, text, QMessageBox::Ok);
    });
}

void FrmOptions::PointDialogs(bool both)
{
    // After a Restore, TakeProgramOptions has not run, so this is the step that moves the project
    // dialog to the restored folder.
    main_.setDialogFolder(main_.settings().FilePath);
    // input() makes the input screen when there is none yet, so passing both creates it, hidden,
    // as a side effect.
    if (both && main_.input()) main_.input()->SetDialogFolder(main_.settings().FilePath);
}

void FrmOptions::Untick(QCheckBox* box)
{
    // Without the flag, unticking would count as an edit and enable Apply again. It is lowered
    // outright at the end, so do not call this while the dialog is being filled.
    filling_ = true;
    box->setChecked(false);
    filling_ = false;
}

void FrmOptions::ShowAssociation()
{
    association_ = QueryAssociation(AssociationPlace::ForThisUser());
    const bool wasFilling = filling_;
    filling_ = true;
    // A stale association ticks the box too, so leaving it ticked and pressing Ok brings it up to
    // date.
    cbAssociate->setChecked(association_ != AssociationState::Absent);
    filling_ = wasFilling;
}

void FrmOptions::CarryOutAssociation()
{
    // Ticked with Absent or Stale registers, unticked with Current or Stale removes, and the other
    // pairs do nothing. association_ must still hold the state last looked up.
    if (cbAssociate->isChecked() && association_ != AssociationState::Current) registerAssociation();
    if (!cbAssociate->isChecked() && association_ != AssociationState::Absent) removeAssociation();
    // Looks again because the calls report nothing back: the box then shows what is really there,
    // even if a step failed.
    ShowAssociation();
}

void FrmOptions::Apply()
{
    // Only the front tab is applied; edits noted for the other tab stay pending unless Restore
    // resets both.
    changed_[currentTab_ - 1] = false;
    cmdApply->setEnabled(false);
    if (currentTab_ == TabGeneralInfo) {
        TakeGeneralInfo();
        WriteOptions(1);
        return;
    }
    if (cbClear->isChecked()) {
        main_.ClearRecentFile();
        // Clearing is a one-time action, so the box is unticked to keep the next Apply from
        // repeating it.
        Untick(cbClear);
    }
    if (cbRestore->isChecked()) {
        RestoreDefaultOptions(main_.settings(), main_.place());
        // The defaults cover both tabs, so both stores are written although one tab is in front.
        WriteOptions(0);
        WriteOptions(1);
        PointDialogs(false);
        // Refilling unticks Clear and Restore and shows the association as
        // this user has it, so an Associate ticked with Restore is not
        // carried out here.
        LoadOptionValues();
        SetOptionTabIndex();
        changed_ = {false, false};
        cmdApply->setEnabled(false);
    } else {
        TakeProgramOptions();
        WriteOptions(0);
        PointDialogs(true);
    }
    // After a Restore the box has just been set from association_, so only a stale association
    // leads to a call here, and it is written anew.
    CarryOutAssociation();
}

// Unlike Apply, this takes both tabs whatever changed_ says. With Restore ticked, the values in
// the boxes are passed over in favour of the defaults, but the Associate box is carried out as the
// user left it.
void FrmOptions::Ok()
{
    if (cbClear->isChecked()) main_.ClearRecentFile();
    if (cbRestore->isChecked()) {
        RestoreDefaultOptions(main_.settings(), main_.place());
    } else {
        TakeProgramOptions();
        TakeGeneralInfo();
    }
    WriteOptions(0);
    WriteOptions(1);
    PointDialogs(true);
    CarryOutAssociation();
    changed_ = {false, false};
    cmdApply->setEnabled(false);
    // Hides the dialog and ends exec; the object stays for the next opening.
    accept();
}

// ---- the main window's side ----

FrmOptions* MdiMorvik::PrepareOptions()
{
    if (!frmOptions_) frmOptions_ = new FrmOptions(*this);
    // Refilling from the settings at each opening is what drops values typed before a Cancel.
    frmOptions_->PrepareToShow();
    CenterOnMain(frmOptions_);
    return frmOptions_;
}

void MdiMorvik::ShowOptions()
{
    // Blocks until the dialog closes. The result is not needed: Ok has already written everything,
    // and Cancel keeps what Apply wrote.
    PrepareOptions()->exec();
}

}  // namespace morvik
