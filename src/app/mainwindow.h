// The main window mdiMORVIK: an MDI frame holding the input screen and the
// output screen, with the menus, the toolbar, the project commands and the
// recent-file list. It owns the one Project, the AppState and the Settings.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

#include "app/settings.h"
#include "app/shellhooks.h"
#include "model/project.h"
#include "profiles/lookuplib.h"
#include "ui/appstate.h"

class QAction;
class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace morvik {

class FrmInput;
class FrmOptions;
class FrmOutput;
class FrmPrint;
struct InputFailure;

// Answers of the save prompt.
enum SaveAnswer : int {
    SaveFailed = 0,
    SaveCancel = 2,
    SaveYes = 6,
    SaveNo = 7,
    SaveAsCancelled = 10,
};

// Places a dialog centred over the main window, kept inside the screen on the
// right and at the bottom (all in twips, 15 to a pixel). mainFrame is the
// main window's frame, screen the screen's size.
QPoint CenterOnMainPosition(const QRect& mainFrame, int toolbarHeight, const QSize& dialog,
                            const QSize& screen);

class MdiMorvik : public QMainWindow {
    Q_OBJECT
public:
    // Runs the main window's load: recent entries, size and position, command
    // enabling and title. The input screen, the print dialog and the output
    // screen are made hidden on their first use (the accessors below count as
    // a use), so the start paints the main window without building them.
    // lookup is the chart library checked at start-up.
    MdiMorvik(Settings settings, SettingsPlace place, ShellHooks hooks,
              std::shared_ptr<const LookupLibrary> lookup, QWidget* parent = nullptr);
    ~MdiMorvik() override;

    Project& project() { return *project_; }
    AppState& state() { return state_; }
    Settings& settings() { return settings_; }
    ShellHooks& hooks() { return hooks_; }
    const SettingsPlace& place() const { return place_; }
    FrmInput* input();
    FrmOutput* output();
    QDialog* printDialog();
    QMdiSubWindow* inputWindow();
    QMdiSubWindow* outputWindow();

    // ---- shell ----
    void MarkChanged();
    void CenterOnMain(QWidget* dialog);
    void ToolbarClick(const QString& key);
    void ShowInputScreen();
    void ShowOutputScreen();
    void ShowAbout();
    void ShowTechSupport();
    // File > Options ...: the Options dialog, modal. PrepareOptions fills,
    // and centres it without showing it.
    void ShowOptions();
    FrmOptions* PrepareOptions();
    // Enables the window and New and Open (the end of the splash).
    void EnableAfterSplash();

    // ---- project commands ----
    void NewProject();
    void OpenProject();
    void SaveProject();    // File > Save
    void SaveProjectAs();  // File > Save As ...
    int SaveCurrentFile(const QString& file, const QString& text);
    void OpenRecentEntry(int slot);  // slot 1..5
    void OpenRecentProject(const QString& path);
    void OpenProjectReset(const QString& title, const QString& path);
    void ModifyRecentFiles(const QString& path);
    void ClearRecentFile();
    void ReadGeneralInfo(int section);
    // Opens the project named by the first command-line argument (args
    // without the program name); a pair of surrounding double quotes is
    // dropped.
    void OpenAssociatedProject(const QStringList& args);

    // ---- analysis ----
    void RunAnalysis();
    void ShowInputFailure(const InputFailure& failure);
    // The toolbar's Print: the default report at once, without the dialog.
    void PrintDefaultReport();

    // Prints the default report's sections in their fixed order, given the
    // page total and the time text; set by the report printer.
    std::function<void(int pageTotal, const QString& timeText)> printSections;

    // Starting folder of the main window's project file dialogs ("" = platform default).
    QString dialogFolder() const { return dialogFolder_; }
    void setDialogFolder(const QString& folder) { dialogFolder_ = folder; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    // Edit > Undo and Redo follow the input screen's history.
    void UpdateUndoActions();
    // Each makes its screen on the first call (hidden, placed in the frame
    // when the frame has been placed) and returns it.
    FrmInput& LoadInputScreen();
    FrmOutput& LoadOutputScreen();
    FrmPrint& LoadPrintDialog();
    void PlaceWindow();
    void PlaceScreens();
    void SetTitle(const QString& title);
    void ShowSavedState();
    // Every recent entry shows its slot: a used slot's entry is visible and
    // enabled with its caption, a free slot's entry is hidden.
    void RefreshRecentEntries();
    void HideScreens();
    // A modal message box through the hooks.
    QMessageBox::StandardButton Message(QMessageBox::Icon icon, const QString& title,
                                        const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // Writes the whole project; on failure shows the box titled titleStart +
    // the signed error number and returns false.
    bool WriteProject(const QString& path, const QString& titleStart);
    // Reads the whole project; on failure shows the opening error and returns
    // false (the project is unchanged). version10 is set when the file had the
    // older layout.
    bool ReadProject(const QString& path, bool& version10);
    QAction* NewAction(const QString& name, const QString& text);
    // The project's own file on disk: NoteFileOnDisk remembers what it holds
    // after a read or a write; MayOverwrite asks before a save replaces a
    // file another program has changed since.
    void NoteFileOnDisk(const QString& path);
    bool MayOverwrite(const QString& path);
    // A Yes/No question whose default is No.
    QMessageBox::StandardButton Ask(const QString& title, const QString& text);
    QString ProposedProjectName() const;
    // Undo history of the input screen: cleared by New and Open, the saved
    // state noted by every save.
    void ClearHistory();
    void MarkSavedInHistory();
    static void SetEnabled(std::initializer_list<QAction*> actions, bool on);

    std::unique_ptr<Project> project_;
    AppState state_;
    Settings settings_;
    SettingsPlace place_;
    ShellHooks hooks_;
    std::shared_ptr<const LookupLibrary> lookup_;
    QString dialogFolder_;
    QString lastSaveName_;
    QByteArray diskStamp_;        // what the project's file held when last read or written here
    bool saveNeedsName_ = false;  // read through the older layout: the first save asks for a name
    bool screensPlaced_ = false;

    QMdiArea* mdi_ = nullptr;
    FrmInput* frmInput_ = nullptr;
    FrmOutput* frmOutput_ = nullptr;
    QMdiSubWindow* inputSub_ = nullptr;
    QMdiSubWindow* outputSub_ = nullptr;
    FrmPrint* frmPrint_ = nullptr;
    FrmOptions* frmOptions_ = nullptr;  // created on first use
    QPointer<QDialog> frmAbout_;
    QPointer<QDialog> frmTechSup_;

    QMenu* mnuFile_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuScreen_ = nullptr;
    QMenu* mnuHelp_ = nullptr;
    QToolBar* tlbMORVIK_ = nullptr;

public:
    // Menu entries and toolbar buttons, by their system names.
    QAction *mnuNew = nullptr, *mnuOpen = nullptr, *mnuSave = nullptr, *mnuSaveAs = nullptr,
            *mnuOptions = nullptr, *mnuPrint = nullptr, *mnuExit = nullptr, *mnuInput = nullptr,
            *mnuOutput = nullptr, *mnuAnalysis = nullptr, *mnuTechSup = nullptr, *mnuAbout = nullptr,
            *mnuUndo = nullptr, *mnuRedo = nullptr;
    std::array<QAction*, kRecentFiles> mnuRU = {};
    QAction* mnuScreenAction = nullptr;  // the Data Screen menu itself
    QAction *tlbNew = nullptr, *tlbOpen = nullptr, *tlbSave = nullptr, *tlbPrint = nullptr,
            *tlbInput = nullptr, *tlbAnalysis = nullptr, *tlbOutput = nullptr, *tlbUndo = nullptr,
            *tlbRedo = nullptr;
};

}  // namespace morvik
