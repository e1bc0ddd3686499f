#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTime>
#include <QToolBar>

#include <algorithm>
#include <cmath>

#include "app/aboutboxes.h"
#include "app/svgicon.h"
#include "model/numtext.h"
#include "report/frmprint.h"
#include "ui/input/frminput.h"
#include "ui/output/frmoutput.h"
#include "ui/screenfont.h"

namespace morvik {

namespace {

constexpr int kMainWidthTw = 11970;  // 798 px
constexpr int kMainHeightTw = 8565;  // 571 px

// The screens are fixed in the frame: a title bar without buttons.
const Qt::WindowFlags kFixedScreen = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QScreen* MainScreen(const QWidget* w)
{
    QScreen* s = w ? w->screen() : nullptr;
    return s ? s : QGuiApplication::primaryScreen();
}

}  // namespace

QPoint CenterOnMainPosition(const QRect& mainFrame, int toolbarHeight, const QSize& dialog,
                            const QSize& screen)
{
    const double t = kTwipsPerPixel;
    const double mainW = mainFrame.width() * t, mainH = mainFrame.height() * t;
    const double dlgW = dialog.width() * t, dlgH = dialog.height() * t;
    const double scrW = screen.width() * t, scrH = screen.height() * t;
    double left = double(RoundToInteger((mainW - dlgW) / 2 + mainFrame.left() * t));
    if (left + dlgW > scrW) left = scrW - dlgW;
    double top = double(RoundToInteger(toolbarHeight * t + (mainH - dlgH) / 2 + mainFrame.top() * t + 100));
    if (top + dlgH > scrH) top = scrH - dlgH;
    return {Px(left), Px(top)};
}

void MdiMorvik::SetEnabled(std::initializer_list<QAction*> actions, bool on)
{
    for (QAction* a : actions) {
        // A menu's own enabled state wins over its action's when the window
        // is re-enabled, so both are set.
        if (QMenu* m = a->menu()) m->setEnabled(on);
        a->setEnabled(on);
    }
}

// ---- load ----

MdiMorvik::MdiMorvik(Settings settings, SettingsPlace place, ShellHooks hooks,
                     std::shared_ptr<const LookupLibrary> lookup, QWidget* parent)
    : QMainWindow(parent),
      project_(NewProjectRecord()),
      settings_(std::move(settings)),
      place_(std::move(place)),
      hooks_(std::move(hooks)),
      lookup_(std::move(lookup))
{
    InitShellResources();
    setObjectName(QStringLiteral("mdiMORVIK"));
    InstallFontSubstitutes();
    setFont(ScreenFont());
    if (!lookup_) lookup_ = std::make_shared<LookupLibrary>();

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiClient"));
    mdi_->setBackground(QApplication::palette().brush(QPalette::Dark));
    // The input screen is laid out taller than the client area: the frame
    // scrolls whatever part of a screen reaches past its edges.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Nor does the client area take its minimum from the screens (it would
    // hold the frame above its 798 x 571 pixels).
    mdi_->setMinimumSize(1, 1);
    setCentralWidget(mdi_);
    BuildMenus();
    BuildToolbar();

    // 1. The recent-file entries.
    // A list edited by hand may have free slots between used ones; the used
    // ones close up, so that every entry shown names a file.
    CompactRecentFiles(settings_.RecentFiles);
    RefreshRecentEntries();

    // 2-4. Size and position.
    PlaceWindow();

    // 5. Only New and Open until a project is open.
    SetEnabled({mnuNew, mnuOpen, tlbNew, tlbOpen}, true);
    SetEnabled({mnuScreenAction, mnuInput, mnuOutput, mnuAnalysis, mnuPrint, mnuSave, mnuSaveAs, tlbSave,
                tlbPrint, tlbInput, tlbAnalysis, tlbOutput},
               false);

    // 6. Title.
    SetTitle(state_.TitleBase);

    // 7. The toolbar's Print: the default report on the print dialog's printer.
    printSections = [this](int, const QString& time) {
        LoadPrintDialog().PrintSections(SelectedSections(ReportRange::Default, settings_.DefaultReport, {}), time,
                                        true);
    };
}

MdiMorvik::~MdiMorvik()
{
    // The screens hold references to the project and the state: they go first.
    delete inputSub_;
    delete outputSub_;
}

QAction* MdiMorvik::NewAction(const QString& name, const QString& text)
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    return a;
}

void MdiMorvik::BuildMenus()
{
    QMenuBar* bar = menuBar();
    mnuFile_ = bar->addMenu(QStringLiteral("&File"));
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    mnuNew = NewAction(QStringLiteral("mnuNew"), QStringLiteral("&New"));
    mnuOpen = NewAction(QStringLiteral("mnuOpen"), QStringLiteral("&Open ..."));
    mnuSave = NewAction(QStringLiteral("mnuSave"), QStringLiteral("&Save"));
    mnuSaveAs = NewAction(QStringLiteral("mnuSaveAs"), QStringLiteral("Save &As ..."));
    mnuOptions = NewAction(QStringLiteral("mnuOptions"), QStringLiteral("Op&tions ..."));
    mnuPrint = NewAction(QStringLiteral("mnuPrint"), QStringLiteral("&Print ..."));
    mnuExit = NewAction(QStringLiteral("mnuExit"), QStringLiteral("E&xit"));
    mnuNew->setShortcut(QKeySequence::New);
    mnuOpen->setShortcut(QKeySequence::Open);
    mnuSave->setShortcut(QKeySequence::Save);
    mnuFile_->addAction(mnuNew);
    mnuFile_->addAction(mnuOpen);
    mnuFile_->addSeparator();
    mnuFile_->addAction(mnuSave);
    mnuFile_->addAction(mnuSaveAs);
    mnuFile_->addSeparator();
    mnuFile_->addAction(mnuOptions);
    mnuFile_->addSeparator();
    mnuFile_->addAction(mnuPrint);
    mnuFile_->addSeparator();
    for (int k = 0; k < kRecentFiles; ++k) {
        mnuRU[k] = NewAction(QStringLiteral("mnuRU%1").arg(k + 1), QString());
        mnuRU[k]->setVisible(false);
        mnuFile_->addAction(mnuRU[k]);
        connect(mnuRU[k], &QAction::triggered, this, [this, k] { OpenRecentEntry(k + 1); });
    }
    mnuFile_->addSeparator();
    mnuFile_->addAction(mnuExit);

    // Edit: Undo and Redo of the input screen's changes; the layer and point
    // commands join when the input screen is made.
    mnuEdit_ = bar->addMenu(QStringLiteral("&Edit"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    mnuUndo = NewAction(QStringLiteral("mnuUndo"), QStringLiteral("&Undo"));
    mnuRedo = NewAction(QStringLiteral("mnuRedo"), QStringLiteral("&Redo"));
    mnuUndo->setShortcut(QKeySequence::Undo);
    mnuRedo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    mnuUndo->setEnabled(false);
    mnuRedo->setEnabled(false);
    mnuEdit_->addAction(mnuUndo);
    mnuEdit_->addAction(mnuRedo);
    connect(mnuUndo, &QAction::triggered, this, [this] {
        if (!frmInput_ || !mnuInput->isEnabled()) return;
        ShowInputScreen();
        frmInput_->Undo();
    });
    connect(mnuRedo, &QAction::triggered, this, [this] {
        if (!frmInput_ || !mnuInput->isEnabled()) return;
        ShowInputScreen();
        frmInput_->Redo();
    });
    connect(mnuEdit_, &QMenu::aboutToShow, this, [this] {
        if (frmInput_) frmInput_->UpdateEditCommands();
        UpdateUndoActions();
    });

    mnuScreen_ = bar->addMenu(QStringLiteral("&Data Screen"));
    mnuScreen_->setObjectName(QStringLiteral("mnuScreen"));
    mnuScreenAction = mnuScreen_->menuAction();
    mnuInput = NewAction(QStringLiteral("mnuInput"), QStringLiteral("&Input Screen"));
    mnuOutput = NewAction(QStringLiteral("mnuOutput"), QStringLiteral("&Output Screen"));
    mnuScreen_->addAction(mnuInput);
    mnuScreen_->addAction(mnuOutput);

    // Analysis is a command in the menu bar itself.
    mnuAnalysis = NewAction(QStringLiteral("mnuAnalysis"), QStringLiteral("&Analysis"));
    bar->addAction(mnuAnalysis);

    mnuHelp_ = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
    mnuTechSup = NewAction(QStringLiteral("mnuTechSup"), QStringLiteral("Obtaining Technical &Support ..."));
    mnuAbout = NewAction(QStringLiteral("mnuAbout"), QStringLiteral("&About MORVIK 1.5 ..."));
    mnuHelp_->addAction(mnuTechSup);
    mnuHelp_->addAction(mnuAbout);

    connect(mnuNew, &QAction::triggered, this, &MdiMorvik::NewProject);
    connect(mnuOpen, &QAction::triggered, this, &MdiMorvik::OpenProject);
    connect(mnuSave, &QAction::triggered, this, &MdiMorvik::SaveProject);
    connect(mnuSaveAs, &QAction::triggered, this, &MdiMorvik::SaveProjectAs);
    connect(mnuOptions, &QAction::triggered, this, &MdiMorvik::ShowOptions);
    connect(mnuPrint, &QAction::triggered, this, [this] {
        FrmPrint& dialog = LoadPrintDialog();
        dialog.Open();
        CenterOnMain(&dialog);
        dialog.exec();
    });
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuInput, &QAction::triggered, this, &MdiMorvik::ShowInputScreen);
    connect(mnuOutput, &QAction::triggered, this, &MdiMorvik::ShowOutputScreen);
    connect(mnuAnalysis, &QAction::triggered, this, &MdiMorvik::RunAnalysis);
    connect(mnuTechSup, &QAction::triggered, this, &MdiMorvik::ShowTechSupport);
    connect(mnuAbout, &QAction::triggered, this, &MdiMorvik::ShowAbout);
}

void MdiMorvik::BuildToolbar()
{
    tlbMORVIK_ = addToolBar(QStringLiteral("Toolbar"));
    tlbMORVIK_->setObjectName(QStringLiteral("tlbMORVIK"));
    tlbMORVIK_->setMovable(false);
    tlbMORVIK_->setFloatable(false);
    tlbMORVIK_->setIconSize(QSize(24, 24));
    tlbMORVIK_->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto button = [this](const QString& key, const QString& tip, const QString& icon) {
        QAction* a = tlbMORVIK_->addAction(SvgIcon(QStringLiteral(":/icons/%1.svg").arg(icon)), key);
        a->setObjectName(QStringLiteral("tlb") + key);
        a->setData(key);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, key] { ToolbarClick(key); });
        return a;
    };
    tlbNew = button(QStringLiteral("New"), QStringLiteral("New Project"), QStringLiteral("new"));
    tlbOpen = button(QStringLiteral("Open"), QStringLiteral("Open Project"), QStringLiteral("open"));
    tlbMORVIK_->addSeparator();
    tlbSave = button(QStringLiteral("Save"), QStringLiteral("Save Project"), QStringLiteral("save"));
    tlbMORVIK_->addSeparator();
    // Undo and Redo stand for the Edit menu's entries: the same step, named
    // in the tip, enabled as they are.
    tlbUndo = button(QStringLiteral("Undo"), QStringLiteral("Undo"), QStringLiteral("undo"));
    tlbRedo = button(QStringLiteral("Redo"), QStringLiteral("Redo"), QStringLiteral("redo"));
    tlbUndo->setEnabled(false);
    tlbRedo->setEnabled(false);
    tlbMORVIK_->addSeparator();
    tlbPrint = button(QStringLiteral("Print"), QStringLiteral("Print Default Report"), QStringLiteral("print"));
    tlbMORVIK_->addSeparator();
    tlbInput = button(QStringLiteral("Input"), QStringLiteral("Show Input Screen"), QStringLiteral("input"));
    tlbAnalysis = button(QStringLiteral("Analysis"), QStringLiteral("Perform Analysis"), QStringLiteral("analysis"));
    tlbOutput = button(QStringLiteral("Output"), QStringLiteral("Show Output Screen"), QStringLiteral("output"));
}

FrmInput* MdiMorvik::input() { return &LoadInputScreen(); }
FrmOutput* MdiMorvik::output() { return &LoadOutputScreen(); }
QDialog* MdiMorvik::printDialog() { return &LoadPrintDialog(); }

QMdiSubWindow* MdiMorvik::inputWindow()
{
    LoadInputScreen();
    return inputSub_;
}

QMdiSubWindow* MdiMorvik::outputWindow()
{
    LoadOutputScreen();
    return outputSub_;
}

FrmInput& MdiMorvik::LoadInputScreen()
{
    if (frmInput_) return *frmInput_;
    frmInput_ = new FrmInput(*project_, state_, [this] { MarkChanged(); });
    inputSub_ = mdi_->addSubWindow(frmInput_, kFixedScreen);
    inputSub_->setObjectName(QStringLiteral("subInput"));
    inputSub_->setWindowTitle(QStringLiteral("Input"));
    inputSub_->hide();
    frmInput_->SetChartLibrary(lookup_.get());
    // The input screen's boxes go through the shell's hooks (looked up at call
    // time, so a replaced hook reaches both screens); a box without a title
    // shows the program's name and version.
    InputHooks inputHooks;
    inputHooks.message = [this](QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                const QString& text, QMessageBox::StandardButtons buttons) {
        const QString shown = title.isEmpty() ? state_.TitleBase : title;
        return hooks_.message(parent, icon, shown, text, buttons);
    };
    inputHooks.showScreen = [this] { ShowInputScreen(); };
    inputHooks.folderChosen = [this](const QString& folder) { dialogFolder_ = folder; };
    inputHooks.historyChanged = [this] { UpdateUndoActions(); };
    inputHooks.restored = [this](bool atSaved) {
        // The results no longer match the inputs; back at the saved inputs
        // the project counts as saved again.
        MarkChanged();
        if (atSaved) {
            state_.Changed = 0;
            QString title = windowTitle();
            if (title.endsWith(QLatin1Char('*'))) title.chop(1);
            SetTitle(title);
        }
        UpdateUndoActions();
    };
    frmInput_->SetHooks(std::move(inputHooks));
    mnuEdit_->addSeparator();
    for (QAction* a : frmInput_->EditCommands()) {
        if (a)
            mnuEdit_->addAction(a);
        else
            mnuEdit_->addSeparator();
    }
    if (screensPlaced_) PlaceScreens();
    return *frmInput_;
}

FrmOutput& MdiMorvik::LoadOutputScreen()
{
    if (frmOutput_) return *frmOutput_;
    // The input screen first: the frame keeps the screens in this order.
    LoadInputScreen();
    frmOutput_ = new FrmOutput(*project_);
    outputSub_ = mdi_->addSubWindow(frmOutput_, kFixedScreen);
    outputSub_->setObjectName(QStringLiteral("subOutput"));
    outputSub_->setWindowTitle(QStringLiteral("Output"));
    outputSub_->hide();
    if (screensPlaced_) PlaceScreens();
    return *frmOutput_;
}

FrmPrint& MdiMorvik::LoadPrintDialog()
{
    if (frmPrint_) return *frmPrint_;
    PrintHooks printHooks;
    printHooks.defaultReport = [this] { return settings_.DefaultReport; };
    printHooks.currentFile = [this] { return state_.CurrentFile; };
    printHooks.defaultFolder = [this] { return dialogFolder_.isEmpty() ? settings_.FilePath : dialogFolder_; };
    printHooks.changeDefaultReport = [this] { mnuOptions->trigger(); };
    printHooks.saveFile = [this](QWidget* parent, const FileDialogRequest& r) { return hooks_.saveFile(parent, r); };
    printHooks.message = [this](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
        hooks_.message(parent, icon, title, text, QMessageBox::Ok);
    };
    printHooks.firm = [this] { return settings_.Firm; };
    printHooks.signOff = [this] {
        return std::array<QString, 3>{settings_.PreparedBy, settings_.CheckedBy, settings_.Revision};
    };
    printHooks.saveSignOff = [this](const std::array<QString, 3>& signOff) {
        settings_.PreparedBy = signOff[0], settings_.CheckedBy = signOff[1], settings_.Revision = signOff[2];
        SaveSignOff(settings_, place_, [this](const QString& title, const QString& text) {
            hooks_.message(this, QMessageBox::Critical, title, text, QMessageBox::Ok);
        });
    };
    frmPrint_ = new FrmPrint(*project_, std::move(printHooks), this);
    frmPrint_->hide();
    return *frmPrint_;
}

void MdiMorvik::PlaceWindow()
{
    QScreen* scr = QGuiApplication::primaryScreen();
    const QRect sg = scr ? scr->geometry() : QRect(0, 0, 1024, 768);
    const double sw = sg.width() * double(kTwipsPerPixel), sh = sg.height() * double(kTwipsPerPixel);
    resize(Px(kMainWidthTw), Px(kMainHeightTw));

    // A stored edge within 0..screen size is kept; otherwise the window is
    // centred on that axis and the centred edge becomes the stored one.
    auto axis = [](QString& stored, double screenTw, double sizeTw) {
        if (!stored.isEmpty()) {
            double v = ReadNumber(stored.toStdString());
            if (v >= 0 && v <= screenTw) return v;
        }
        double centred = (screenTw - sizeTw) / 2;
        stored = TwipsText(centred);
        return centred;
    };
    double x = axis(settings_.StartX, sw, kMainWidthTw);
    double y = axis(settings_.StartY, sh, kMainHeightTw);

    // A position that leaves less than 100 pixels of the window on any
    // screen each way (a screen since removed, an edge at the far right)
    // counts as missing: the axis that lies off every screen is centred, or
    // both when neither alone does.
    constexpr int kMinOnScreen = 100;
    const int w = Px(kMainWidthTw), h = Px(kMainHeightTw);
    const QRect r(sg.x() + Px(x), sg.y() + Px(y), w, h);
    bool onScreen = false, xOn = false, yOn = false;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const int across = std::min(r.right(), g.right()) - std::max(r.left(), g.left()) + 1;
        const int down = std::min(r.bottom(), g.bottom()) - std::max(r.top(), g.top()) + 1;
        onScreen = onScreen || (across >= kMinOnScreen && down >= kMinOnScreen);
        xOn = xOn || across >= kMinOnScreen;
        yOn = yOn || down >= kMinOnScreen;
    }
    if (!onScreen) {
        const bool both = xOn && yOn;
        if (!xOn || both) {
            x = (sw - kMainWidthTw) / 2;
            settings_.StartX = TwipsText(x);
        }
        if (!yOn || both) {
            y = (sh - kMainHeightTw) / 2;
            settings_.StartY = TwipsText(y);
        }
    }
    move(sg.x() + Px(x), sg.y() + Px(y));
}

void MdiMorvik::PlaceScreens()
{
    // The client area is the frame's inside with no scroll bars: the bars
    // come and go with the screens placed in it.
    const QSize client = mdi_->contentsRect().size();
    if (client.isEmpty()) return;
    mdi_->horizontalScrollBar()->setValue(0);
    mdi_->verticalScrollBar()->setValue(0);
    screensPlaced_ = true;
    // A screen not made yet is placed as it is made.
    if (!frmInput_) return;
    frmInput_->PlaceInClient(client);
    // The input window reaches below the client area, so the vertical
    // scroll bar shows: centre it in what the bar leaves, or a horizontal
    // bar would follow for a few pixels.
    if (inputSub_->height() > client.height()) {
        const int bar = mdi_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mdi_->verticalScrollBar());
        inputSub_->move(std::max(0, (client.width() - bar - inputSub_->width()) / 2), inputSub_->y());
    }
    // The output screen: the client height, the client width less 200 twips,
    // at the top, centred.
    if (!outputSub_) return;
    const int w = std::max(100, client.width() - Px(200));
    outputSub_->setGeometry((client.width() - w) / 2, 0, w, client.height());
}

void MdiMorvik::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!screensPlaced_) PlaceScreens();
}

void MdiMorvik::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible()) PlaceScreens();
}

void MdiMorvik::EnableAfterSplash()
{
    setEnabled(true);
    SetEnabled({tlbNew, tlbOpen, mnuNew, mnuOpen}, true);
}

// ---- shell ----

void MdiMorvik::UpdateUndoActions()
{
    const bool open = frmInput_ && mnuInput->isEnabled();
    const bool undo = open && frmInput_->CanUndo();
    const bool redo = open && frmInput_->CanRedo();
    auto caption = [](const QString& verb, const QString& step) {
        QString s = step;
        s.replace(QLatin1Char('&'), QStringLiteral("&&"));
        return step.isEmpty() ? verb : verb + QLatin1Char(' ') + s;
    };
    mnuUndo->setEnabled(undo);
    mnuRedo->setEnabled(redo);
    mnuUndo->setText(caption(QStringLiteral("&Undo"), undo ? frmInput_->UndoName() : QString()));
    mnuRedo->setText(caption(QStringLiteral("&Redo"), redo ? frmInput_->RedoName() : QString()));
    if (tlbUndo) {
        tlbUndo->setEnabled(undo);
        tlbRedo->setEnabled(redo);
        tlbUndo->setToolTip(caption(QStringLiteral("Undo"), undo ? frmInput_->UndoName() : QString()).replace(QStringLiteral("&&"), QStringLiteral("&")));
        tlbRedo->setToolTip(caption(QStringLiteral("Redo"), redo ? frmInput_->RedoName() : QString()).replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
}

void MdiMorvik::ClearHistory()
{
    if (frmInput_) frmInput_->ClearHistory(state_.Changed == 0);
    UpdateUndoActions();
}

void MdiMorvik::MarkSavedInHistory()
{
    if (frmInput_) frmInput_->MarkSaved();
    UpdateUndoActions();
}

void MdiMorvik::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

QMessageBox::StandardButton MdiMorvik::Message(QMessageBox::Icon icon, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons)
{
    return hooks_.message(this, icon, title, text, buttons);
}

void MdiMorvik::MarkChanged()
{
    state_.Changed = 1;
    if (!windowTitle().endsWith(QLatin1Char('*'))) SetTitle(windowTitle() + QLatin1Char('*'));
    mnuSaveAs->setEnabled(true);
    // The results no longer match the inputs until the next analysis.
    SetEnabled({mnuPrint, tlbPrint, mnuOutput, tlbOutput}, false);
}

void MdiMorvik::CenterOnMain(QWidget* dialog)
{
    if (!dialog) return;
    QScreen* scr = MainScreen(this);
    const QRect sg = scr->geometry();
    const QRect main = frameGeometry().translated(-sg.topLeft());
    const int toolbarHeight = tlbMORVIK_->isVisible() ? tlbMORVIK_->height() : 0;
    QPoint p = CenterOnMainPosition(main, toolbarHeight, dialog->frameGeometry().size(), sg.size());
    dialog->move(p + sg.topLeft());
}

void MdiMorvik::ToolbarClick(const QString& key)
{
    if (key == QLatin1String("New"))
        NewProject();
    else if (key == QLatin1String("Open"))
        OpenProject();
    else if (key == QLatin1String("Save")) {
        if (!state_.CurrentFileTitle.isEmpty())
            SaveProject();
        else
            SaveProjectAs();
    } else if (key == QLatin1String("Print"))
        PrintDefaultReport();
    else if (key == QLatin1String("Input"))
        ShowInputScreen();
    else if (key == QLatin1String("Analysis"))
        RunAnalysis();
    else if (key == QLatin1String("Output"))
        ShowOutputScreen();
    else if (key == QLatin1String("Undo"))
        mnuUndo->trigger();
    else if (key == QLatin1String("Redo"))
        mnuRedo->trigger();
}

void MdiMorvik::ShowInputScreen()
{
    // Each screen opens at the layout's position, scrolled to its top; one
    // already open stays as the user scrolled it.
    LoadInputScreen();
    const bool opening = !inputSub_->isVisible();
    if (outputSub_) outputSub_->hide();
    if (opening || !screensPlaced_) PlaceScreens();
    inputSub_->show();
    inputSub_->raise();
    mdi_->setActiveSubWindow(inputSub_);
}

void MdiMorvik::ShowOutputScreen()
{
    LoadOutputScreen();
    const bool opening = !outputSub_->isVisible();
    inputSub_->hide();
    if (opening || !screensPlaced_) PlaceScreens();
    outputSub_->show();
    outputSub_->raise();
    mdi_->setActiveSubWindow(outputSub_);
}

void MdiMorvik::HideScreens()
{
    if (inputSub_) inputSub_->hide();
    if (outputSub_) outputSub_->hide();
}

void MdiMorvik::ShowAbout()
{
    if (!frmAbout_) frmAbout_ = MakeAboutBox(this);
    frmAbout_->adjustSize();
    CenterOnMain(frmAbout_);
    frmAbout_->exec();
}

void MdiMorvik::ShowTechSupport()
{
    if (!frmTechSup_) frmTechSup_ = MakeTechSupBox(this);
    frmTechSup_->adjustSize();
    CenterOnMain(frmTechSup_);
    frmTechSup_->exec();
}

void MdiMorvik::PrintDefaultReport()
{
    if (!printSections) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString time = QTime::currentTime().toString(QStringLiteral("h:mm:ss AP"));
    const int pages =
        CountReportPages(SelectedSections(ReportRange::Default, settings_.DefaultReport, {}), project_->LastPoint);
    printSections(pages, time);
    QApplication::restoreOverrideCursor();
}

// ---- close ----

void MdiMorvik::closeEvent(QCloseEvent* event)
{
    if (state_.Changed != 0) {
        for (;;) {
            const int answer = SaveCurrentFile(state_.CurrentFile, QStringLiteral("Save before Exit?"));
            if (state_.Changed == 0) break;
            // A save that failed (its own message has been shown) keeps the
            // program open as Cancel does, so the work is not lost.
            if (answer == SaveCancel || answer == SaveFailed) {
                event->ignore();
                return;
            }
            if (answer == SaveAsCancelled) continue;
            break;  // No
        }
    }
    if (frmPrint_) frmPrint_->close();
    if (frmAbout_) frmAbout_->close();
    if (frmTechSup_) frmTechSup_->close();

    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect sg = primary ? primary->geometry() : QRect();
    settings_.StartX = TwipsText(double(x() - sg.x()) * kTwipsPerPixel);
    settings_.StartY = TwipsText(double(y() - sg.y()) * kTwipsPerPixel);
    SaveWindowSettings(settings_, place_, [this](const QString& title, const QString& text) {
        Message(QMessageBox::Critical, title, text);
    });
    event->accept();
}

}  // namespace morvik
