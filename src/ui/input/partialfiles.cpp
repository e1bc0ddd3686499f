// The input toolbar's Open and Save: the project-information file (.mv0,
// section 0) and the soil-layer file (.mv1, section 1).
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "model/numtext.h"
#include "model/projectfile.h"
#include "model/units.h"
#include "ui/input/frminput_p.h"
#include "ui/input/inputmessages.h"

namespace morvik {

namespace {

// The error number as a title shows it: a blank for the sign ("  53").
QString ErrorTitle(const char* start, int number) {
    return QString::fromLatin1(start) + Q(SignedForm(number));
}

QString FolderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

}  // namespace

void FrmInput::Impl::OpenPartialFile(int section) {
    if (section != SectionGeneral && section != SectionLayers) return;
    const bool general = section == SectionGeneral;
    InputFileRequest r;
    r.title = general ? QStringLiteral("Open Project Information File ...")
                      : QStringLiteral("Open Soil Layer File ...");
    r.filter = general ? QStringLiteral("Project Info. (*.mv0)") : QStringLiteral("Soil Layers (*.mv1)");
    r.folder = dialogFolder;
    r.defaultSuffix = general ? QStringLiteral("mv0") : QStringLiteral("mv1");
    const QString path = hooks.openFile ? hooks.openFile(q, r) : QString();
    if (path.isEmpty()) return;  // cancelled

    // The reader reads into a copy: a failed read leaves the project, and
    // so the screen, as they were.
    BeginStep(general ? QStringLiteral("Open Project Information File") : QStringLiteral("Open Soil Layer File"));
    const int16_t unitsBefore = p.Units;
    MessageSink sink;
    const ReadResult read = ReadProjectFile(path.toStdString(), static_cast<FileSection>(section), p, sink);
    for (const morvik::Message& m : sink.messages)
        Message(BoxIcon(m.icon), Q(m.title), Q(m.text));
    if (read.error) {
        Message(QMessageBox::Critical, ErrorTitle("Error opening file - ", read.error.number),
                Q(read.error.description));
        CommitPending();
        return;
    }
    if (read.version10) MarkChanged();

    dialogFolder = FolderOf(path);
    if (hooks.folderChosen) hooks.folderChosen(dialogFolder);

    // A project-information file brings its unit system. The lengths and
    // unit weights already entered are converted into it, as a click on the
    // unit option converts them, so that they keep their meaning.
    const int16_t unitsRead = p.Units;
    const bool convert = general && unitsRead != unitsBefore;
    if (convert) {
        p.Units = unitsBefore;
        SwitchUnits(p, unitsRead);
    }
    q->FillInputScreen(section);
    if (convert) ShowUnitValues();
    if (!general) DrawSoilColumn(true);
    CommitPending();
}

void FrmInput::Impl::SavePartialFile(int section) {
    if (section != SectionGeneral && section != SectionLayers) return;
    const bool general = section == SectionGeneral;
    q->ReadGeneralInfo(section);

    InputFileRequest r;
    // The project's file name less its extension, or "*" when untitled.
    const QString& title = st.CurrentFileTitle;
    const QString base = title.isEmpty() ? QStringLiteral("*") : title.left(std::max<qsizetype>(0, title.size() - 4));
    r.fileName = base + (general ? QStringLiteral(".mv0") : QStringLiteral(".mv1"));
    r.title = general ? QStringLiteral("Save Project Information File ...")
                      : QStringLiteral("Save Material Properties File ...");
    r.filter = general ? QStringLiteral("Project Info. (*.mv0)") : QStringLiteral("Soil Layer (*.mv1)");
    r.folder = dialogFolder;
    r.defaultSuffix = general ? QStringLiteral("mv0") : QStringLiteral("mv1");
    QString path = hooks.saveFile ? hooks.saveFile(q, r) : QString();
    if (path.isEmpty()) return;  // cancelled
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + r.defaultSuffix;

    // The dialog confirmed replacing a file of that name; the writer refuses
    // a read-only file, as the dialog of the original refused it.
    const FileError err = WriteProjectFile(QFile::encodeName(path).toStdString(), static_cast<FileSection>(section), p);
    if (err) {
        Message(QMessageBox::Critical, ErrorTitle("Error saving file - ", err.number), Q(err.description));
        return;
    }
    if (!err.warning.empty()) Message(QMessageBox::Warning, r.title, Q(err.warning));
    dialogFolder = FolderOf(path);
    if (hooks.folderChosen) hooks.folderChosen(dialogFolder);
}

}  // namespace morvik
