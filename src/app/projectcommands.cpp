// The File menu's project commands, the save prompt, the recent-file list and
// the project named on the command line.
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

#include <QMdiSubWindow>

#include <filesystem>
#include <fstream>

#include "app/mainwindow.h"
#include "model/messages.h"
#include "model/numtext.h"
#include "model/projectfile.h"
#include "ui/input/frminput.h"
#include "ui/qtext.h"

namespace morvik {

namespace {

const QString kProjectFilter = QStringLiteral("Projects (*.mvk)");

// The width of a recent-file entry in the File menu, in average characters.
constexpr int kRecentShownChars = 60;

// The file-name part of a path: the text after its last separator.
QString FileTitle(const QString& path)
{
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Where the project file dialogs start: the folder chosen, or the home
// folder when it no longer exists (the dialog would otherwise start in its
// parent with the missing name typed in).
QString StartFolder(const QString& folder)
{
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) return QDir::homePath();
    return folder;
}

// What a file holds, to tell later whether another program changed it; an
// empty result for a file that cannot be read.
QByteArray FileStamp(const QString& path)
{
    // Read by the path's bytes: a name that is not UTF-8 is still this file.
    std::ifstream f(PathBytesStd(path), std::ios::binary);
    if (!f) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buf[65536];
    while (f.read(buf, sizeof buf) || f.gcount() > 0) hash.addData(QByteArrayView(buf, f.gcount()));
    if (f.bad()) return {};
    return hash.result();
}

bool PathExists(const QString& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(PathBytesStd(path)), ec);
}

}  // namespace

void MdiMorvik::NoteFileOnDisk(const QString& path)
{
    diskStamp_ = FileStamp(path);
}

// A save over the project's own file: when another program has changed the
// file since it was opened or last saved here, the user decides (No keeps
// the project on screen, changed). A file deleted meanwhile is simply saved.
bool MdiMorvik::MayOverwrite(const QString& path)
{
    if (!PathExists(path) || diskStamp_.isEmpty()) return true;
    if (FileStamp(path) == diskStamp_) return true;
    const QString name = PathShown(QFileInfo(path).fileName());
    return Ask(state_.TitleBase, name + QStringLiteral(" has been changed by another program. Overwrite it?")) ==
           QMessageBox::Yes;
}

QMessageBox::StandardButton MdiMorvik::Ask(const QString& title, const QString& text)
{
    if (hooks_.question) return hooks_.question(this, title, text);
    return Message(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No);
}

// The file a first save of a project read through the older layout proposes:
// the same folder and name, with the project extension.
QString MdiMorvik::ProposedProjectName() const
{
    const QFileInfo f(state_.CurrentFile);
    return f.completeBaseName() + QStringLiteral(".mvk");
}

void MdiMorvik::ReadGeneralInfo(int section)
{
    if (section != SectionGeneral && section != SectionWhole) return;
    LoadInputScreen().ReadGeneralInfo(section);
}

bool MdiMorvik::WriteProject(const QString& path, const QString& titleStart)
{
    // The writer replaces the file only once the new one is complete, so a
    // failure leaves the earlier file as it was.
    FileError err = WriteProjectFile(PathBytesStd(path), SectionWhole, *project_);
    if (!err) {
        if (!err.warning.empty()) Message(QMessageBox::Warning, QStringLiteral("Save"), Q(err.warning));
        return true;
    }
    Message(QMessageBox::Critical, titleStart + Q(SignedForm(err.number)), Q(err.description));
    return false;
}

bool MdiMorvik::ReadProject(const QString& path, bool& version10)
{
    const QByteArray stamp = FileStamp(path);
    // The reader changes the project only when the whole file read cleanly.
    MessageSink sink;
    ReadResult r = ReadProjectFile(PathBytesStd(path), SectionWhole, *project_, sink);
    if (r.error) {
        Message(QMessageBox::Critical, QStringLiteral("Error opening file - ") + Q(SignedForm(r.error.number)),
                Q(r.error.description));
        return false;
    }
    for (const morvik::Message& m : sink.messages) Message(BoxIcon(m.icon), Q(m.title), Q(m.text));
    version10 = r.version10 != 0;
    diskStamp_ = stamp;
    return true;
}

int MdiMorvik::SaveCurrentFile(const QString& file, const QString& text)
{
    const QMessageBox::StandardButton answer =
        Message(QMessageBox::Question, QStringLiteral("Save?"), QStringLiteral("File has changed?  ") + text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No) return SaveNo;
    if (answer != QMessageBox::Yes) return SaveCancel;

    ReadGeneralInfo(SectionWhole);
    if (!file.isEmpty() && !saveNeedsName_) {
        if (!MayOverwrite(file)) return SaveCancel;
        if (!WriteProject(file, QStringLiteral("Error saving file - "))) return SaveFailed;
        NoteFileOnDisk(file);
        state_.Changed = 0;
        MarkSavedInHistory();
        return SaveYes;
    }

    // A file read through the older layout is not written over unasked: its
    // first save goes through the dialog, proposing the name with ".mvk".
    const QString path =
        saveNeedsName_ ? hooks_.saveFile(this, {QStringLiteral("Save Project As ..."), kProjectFilter,
                                                FolderOf(state_.CurrentFile), ProposedProjectName()})
                       : hooks_.saveFile(this, {QStringLiteral("Save Project As ..."), kProjectFilter,
                                                StartFolder(dialogFolder_), lastSaveName_});
    if (path.isEmpty()) return SaveAsCancelled;
    // The project takes the new name only once it is written there.
    if (!WriteProject(path, QStringLiteral("Error saving file - "))) return SaveFailed;
    state_.CurrentFile = path;
    state_.CurrentFileTitle = QFileInfo(path).fileName();
    lastSaveName_ = state_.CurrentFileTitle;
    dialogFolder_ = FolderOf(path);
    LoadInputScreen().SetDialogFolder(dialogFolder_);
    NoteFileOnDisk(path);
    saveNeedsName_ = false;
    state_.Changed = 0;
    MarkSavedInHistory();
    ModifyRecentFiles(state_.CurrentFile);
    return SaveYes;
}

// A save that failed inside the prompt stops the command as Cancel does:
// the user asked to keep the work, and it is not kept anywhere yet.
void MdiMorvik::NewProject()
{
    if (state_.Changed == 1) {
        const int a = SaveCurrentFile(state_.CurrentFile, QStringLiteral("Save before opening new project?"));
        if (a == SaveCancel || a == SaveAsCancelled || a == SaveFailed) return;
    }
    state_.Changed = 0;
    if (inputSub_) inputSub_->hide();
    state_.CurrentFile.clear();
    state_.CurrentFileTitle.clear();
    diskStamp_.clear();
    saveNeedsName_ = false;
    SetTitle(state_.TitleBase + QStringLiteral(" - Untitled"));

    SetEnabled({mnuScreenAction, mnuInput, mnuSaveAs, mnuOpen, tlbOpen, mnuAnalysis, tlbAnalysis, tlbNew,
                tlbSave, tlbInput},
               true);
    SetEnabled({mnuOutput, tlbOutput, mnuSave, mnuPrint, tlbPrint}, false);

    const QDate today = QDate::currentDate();
    ResetProject(*project_, FormatDate(today.year(), today.month(), today.day()), settings_.DefaultGenInfo);
    LoadInputScreen().FillInputScreen(SectionWhole);
    LoadInputScreen().ShowPage(0);
    for (int page = 0; page < 4; ++page) LoadInputScreen().ClearTabStops(page);
    LoadInputScreen().SetTabStops(0);
    state_.CurrentTab = 0;
    ShowInputScreen();
    ClearHistory();
}

// Open stops, as New does, when the prompt's Save As was cancelled: the
// user asked to keep the work, and it is kept nowhere yet.
void MdiMorvik::OpenProject()
{
    if (state_.Changed == 1) {
        const int a = SaveCurrentFile(state_.CurrentFile, QStringLiteral("Save before opening project?"));
        if (a == SaveCancel || a == SaveAsCancelled || a == SaveFailed) return;
        if (a == SaveYes) ShowSavedState();
    }
    const QString path =
        hooks_.openFile(this, {QStringLiteral("Open Project ..."), kProjectFilter, StartFolder(dialogFolder_), QString()});
    if (path.isEmpty()) return;

    bool version10 = false;
    if (!ReadProject(path, version10)) return;  // the open project stays as it was
    // The dialog starts where the last file was read from.
    dialogFolder_ = FolderOf(path);
    LoadInputScreen().SetDialogFolder(dialogFolder_);
    state_.CurrentFile = path;
    state_.CurrentFileTitle = QFileInfo(path).fileName();
    SetTitle(state_.TitleBase + QStringLiteral(" - ") + state_.CurrentFileTitle);
    state_.Changed = 0;
    state_.CurrentTab = 0;

    if (inputSub_) inputSub_->hide();
    OpenProjectReset(state_.CurrentFileTitle, state_.CurrentFile);
    saveNeedsName_ = version10;
    if (version10) MarkChanged();
    ShowInputScreen();
    ClearHistory();
}

void MdiMorvik::OpenRecentEntry(int slot)
{
    if (slot < 1 || slot > kRecentFiles) return;
    const QString path = settings_.RecentFiles[slot - 1];  // a copy: the list changes on opening
    if (path.isEmpty()) return;
    if (state_.Changed == 1) {
        const int a = SaveCurrentFile(state_.CurrentFile, QStringLiteral("Save before opening project?"));
        if (a == SaveCancel || a == SaveAsCancelled || a == SaveFailed) return;
        if (a == SaveYes) ShowSavedState();
    }
    OpenRecentProject(path);
}

// After the save prompt has saved: the title and the Save commands show the
// saved project, also when the command that asked goes no further (a
// cancelled Open dialog, a file that cannot be read).
void MdiMorvik::ShowSavedState()
{
    if (state_.CurrentFileTitle.isEmpty()) return;
    SetTitle(state_.TitleBase + QStringLiteral(" - ") + state_.CurrentFileTitle);
    SetEnabled({mnuSave, tlbSave}, true);
}

void MdiMorvik::OpenRecentProject(const QString& path)
{
    bool version10 = false;
    if (!ReadProject(path, version10)) return;
    state_.CurrentFile = path;
    const QString title = PathShown(FileTitle(path));  // a byte that is not UTF-8 shown as U+FFFD
    if (!title.isEmpty() && title != path) state_.CurrentFileTitle = title;
    SetTitle(state_.TitleBase + QStringLiteral(" - ") + state_.CurrentFileTitle);
    state_.Changed = 0;
    OpenProjectReset(state_.CurrentFileTitle, path);
    saveNeedsName_ = version10;
    if (version10) MarkChanged();
    ShowInputScreen();
    ClearHistory();
}

void MdiMorvik::OpenProjectReset(const QString& title, const QString& path)
{
    (void)title;
    ModifyRecentFiles(path);
    HideScreens();
    LoadInputScreen().FillInputScreen(SectionWhole);
    LoadInputScreen().ShowPage(0);
    for (int page = 0; page < 4; ++page) LoadInputScreen().ClearTabStops(page);
    LoadInputScreen().SetTabStops(0);
    state_.CurrentTab = 0;
    SetEnabled({mnuSave, mnuSaveAs, mnuScreenAction, mnuInput, mnuAnalysis, tlbNew, tlbOpen, tlbSave, tlbInput,
                tlbAnalysis},
               true);
    SetEnabled({mnuOutput, tlbOutput, mnuPrint, tlbPrint}, false);
}

void MdiMorvik::SaveProject()
{
    if (state_.CurrentFile.isEmpty() || saveNeedsName_) {
        SaveProjectAs();
        return;
    }
    ReadGeneralInfo(SectionWhole);
    if (!MayOverwrite(state_.CurrentFile)) return;
    if (!WriteProject(state_.CurrentFile, QStringLiteral("Error Saving File - "))) return;
    NoteFileOnDisk(state_.CurrentFile);
    SetTitle(state_.TitleBase + QStringLiteral(" - ") + state_.CurrentFileTitle);
    state_.Changed = 0;
    MarkSavedInHistory();
}

void MdiMorvik::SaveProjectAs()
{
    ReadGeneralInfo(SectionWhole);
    const QString path =
        saveNeedsName_ ? hooks_.saveFile(this, {QStringLiteral("Save Project As ..."), kProjectFilter,
                                                FolderOf(state_.CurrentFile), ProposedProjectName()})
                       : hooks_.saveFile(this, {QStringLiteral("Save Project As ..."), kProjectFilter,
                                                StartFolder(dialogFolder_), lastSaveName_});
    if (path.isEmpty()) return;
    // The project takes the new name only once it is written there.
    if (!WriteProject(path, QStringLiteral("Error Saving File - "))) return;
    state_.CurrentFile = path;
    state_.CurrentFileTitle = QFileInfo(path).fileName();
    lastSaveName_ = state_.CurrentFileTitle;
    dialogFolder_ = FolderOf(path);
    LoadInputScreen().SetDialogFolder(dialogFolder_);
    SetTitle(state_.TitleBase +
             (state_.CurrentFileTitle.isEmpty() ? QStringLiteral(" - Untitled")
                                                : QStringLiteral(" - ") + state_.CurrentFileTitle));
    SetEnabled({mnuSave, tlbSave}, true);
    ModifyRecentFiles(state_.CurrentFile);
    NoteFileOnDisk(path);
    saveNeedsName_ = false;
    state_.Changed = 0;
    MarkSavedInHistory();
}

void MdiMorvik::ModifyRecentFiles(const QString& path)
{
    std::array<QString, kRecentFiles>& r = settings_.RecentFiles;
    // Move to the front; paths compare exactly, letter case included.
    int from = kRecentFiles - 1;  // new paths push every slot down, dropping slot 5
    for (int k = 0; k < kRecentFiles - 1; ++k)
        if (r[k] == path) {
            from = k;
            break;
        }
    for (int k = from; k > 0; --k) r[k] = r[k - 1];
    r[0] = path;

    RefreshRecentEntries();
}

void MdiMorvik::RefreshRecentEntries()
{
    for (int k = 0; k < kRecentFiles; ++k) {
        // A long path is shortened in its middle, so the menu keeps its
        // width and both the start and the file name stay readable.
        const QFontMetrics fm(mnuFile_ ? mnuFile_->font() : font());
        QString shown = fm.elidedText(PathShown(settings_.RecentFiles[k]), Qt::ElideMiddle,
                                      fm.averageCharWidth() * kRecentShownChars);
        const bool used = !shown.isEmpty();
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));  // an ampersand in a path is text
        mnuRU[k]->setText(used ? QStringLiteral("&%1. ").arg(k + 1) + shown : QString());
        mnuRU[k]->setEnabled(used);
        mnuRU[k]->setVisible(used);
    }
}

void MdiMorvik::ClearRecentFile()
{
    for (QString& slot : settings_.RecentFiles) slot.clear();
    RefreshRecentEntries();
}

void MdiMorvik::OpenAssociatedProject(const QStringList& args)
{
    if (args.isEmpty()) return;
    QString path = args.first();
    // The file association passes the path in double quotes.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    if (path.trimmed().isEmpty()) {
        Message(QMessageBox::Warning, state_.TitleBase,
                QStringLiteral("The command line names no project file:\n") + args.first());
    } else if (path.startsWith(QLatin1Char('-')) && !QFileInfo::exists(path)) {
        // An option is not a project file; none is known here.
        Message(QMessageBox::Warning, state_.TitleBase,
                QStringLiteral("Unknown command-line option: ") + path +
                    QStringLiteral("\nThe command line takes one project file."));
    } else {
        OpenRecentProject(QFileInfo(path).absoluteFilePath());
    }
    // Only one project can be open; the rest of the command line is reported,
    // not dropped unseen.
    if (args.size() > 1)
        Message(QMessageBox::Warning, state_.TitleBase,
                QStringLiteral("Only one project file can be opened at a time. Not opened:\n") +
                    args.mid(1).join(QLatin1Char('\n')));
}

}  // namespace morvik
