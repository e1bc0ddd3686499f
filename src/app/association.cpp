#include "app/association.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QBuffer>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

#include "app/aboutboxes.h"
#include "app/svgicon.h"
#include "model/projectfile.h"

// Resources of a static library are registered by hand, outside any namespace.
static void InitDesktopResource() { Q_INIT_RESOURCE(desktop); }

namespace morvik {

namespace {

const QString kIconName = QStringLiteral("morvik");
const QString kTypeIconName = QStringLiteral("application-x-morvik-project");

QString EnvFolder(const char* name, const QString& fallbackBelowHome)
{
    // The base-directory rules take only absolute paths; anything else
    // counts as unset.
    const QString v = qEnvironmentVariable(name);
    if (QDir::isAbsolutePath(v)) return QDir::cleanPath(v);
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

QByteArray Resource(const QString& name)
{
    static bool done = false;
    if (!done) InitDesktopResource();
    done = true;
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the whole file or leaves the old one in place, by the one writer of
// files; the program's own desktop files are replaced as they are updated.
bool WriteWhole(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    return !SaveFile(QFile::encodeName(path).toStdString(),
                     std::string(bytes.constData(), static_cast<size_t>(bytes.size())), SaveRules{});
}

bool WritePng(const QString& path, int size)
{
    InitShellResources();
    const QPixmap pm = SvgIcon(QStringLiteral(":/icons/morvik.svg")).pixmap(size, size);
    if (pm.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !pm.save(&buffer, "PNG")) return false;
    return WriteWhole(path, bytes);
}

// Runs a cache tool when it is installed; its outcome does not matter.
void RefreshCache(const QString& tool, const QString& folder)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(exe, {folder});
    if (p.waitForStarted()) p.waitForFinished(30000);
}

// One argument of an Exec line: quoted when it holds a reserved character,
// with ", `, $ and \ escaped inside the quotes.
QString ExecArgument(const QString& arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = arg.isEmpty();
    for (QChar c : arg) quote = quote || reserved.contains(c);
    if (!quote) return arg;
    QString q = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    return q + QLatin1Char('"');
}

// A text as the value of a desktop-entry key: backslashes doubled (this
// comes on top of the Exec quoting), a literal % doubled for Exec.
QString DesktopValue(const QString& text)
{
    QString v = text;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    v.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    v.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return v;
}

// Splits text into lines that keep their line ends, so joining gives it back.
QStringList LinesWithEnds(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        qsizetype end = nl < 0 ? text.size() : nl + 1;
        lines << text.mid(start, end - start);
        start = end;
    }
    return lines;
}

QString Bare(const QString& line)
{
    QString s = line;
    while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r'))) s.chop(1);
    return s;
}

}  // namespace

AssociationPlace AssociationPlace::ForThisUser()
{
    AssociationPlace p;
    p.dataHome = EnvFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    p.configHome = EnvFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    p.program = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    return p;
}

QString DesktopEntryText(const QString& program)
{
    QString text = QString::fromUtf8(Resource(QStringLiteral(":/desktop/morvik.desktop")));
    QStringList lines = LinesWithEnds(text);
    for (QString& line : lines)
        if (line.startsWith(QLatin1String("Exec=")))
            line = QStringLiteral("Exec=") + DesktopValue(ExecArgument(program)) + QStringLiteral(" %f\n");
    return lines.join(QString());
}

QString MimeInfoText()
{
    return QString::fromUtf8(Resource(QStringLiteral(":/desktop/morvik.xml")));
}

QString SetDefaultApplication(const QString& text, const QString& mimeType, const QString& id)
{
    QStringList lines = LinesWithEnds(text);
    const QString eol = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // The group's first line and the line after its last entry.
    qsizetype group = -1, insertAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString bare = Bare(lines[i]).trimmed();
        if (bare.startsWith(QLatin1Char('['))) {
            if (group >= 0) break;
            if (bare == QLatin1String("[Default Applications]")) group = insertAt = i + 1;
            continue;
        }
        if (group < 0) continue;
        if (!bare.isEmpty()) insertAt = i + 1;
        const qsizetype eq = bare.indexOf(QLatin1Char('='));
        if (eq < 0 || bare.left(eq).trimmed() != mimeType) continue;
        // Ours first, the user's other choices kept after it.
        QStringList ids = bare.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& s : ids) s = s.trimmed();
        ids.removeAll(id);
        ids.prepend(id);
        lines[i] = mimeType + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';') +
                   lines[i].mid(Bare(lines[i]).size());
        return lines.join(QString());
    }
    const QString entry = mimeType + QLatin1Char('=') + id + QLatin1Char(';') + eol;
    if (group >= 0) {
        // The entry before it may lack its line end when it closes the file.
        if (insertAt > 0 && !lines[insertAt - 1].endsWith(QLatin1Char('\n'))) lines[insertAt - 1] += eol;
        lines.insert(insertAt, entry);
        return lines.join(QString());
    }
    QString out = text;
    if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n'))) out += eol;
    if (!out.isEmpty() && !out.endsWith(eol + eol)) out += eol;
    return out + QStringLiteral("[Default Applications]") + eol + entry;
}

QString RemoveDefaultApplication(const QString& text, const QString& mimeType, const QString& id)
{
    QStringList lines = LinesWithEnds(text);
    qsizetype group = -1;  // the group's header line
    bool changed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString bare = Bare(lines[i]).trimmed();
        if (bare.startsWith(QLatin1Char('['))) {
            if (group >= 0) break;
            if (bare == QLatin1String("[Default Applications]")) group = i;
            continue;
        }
        if (group < 0) continue;
        const qsizetype eq = bare.indexOf(QLatin1Char('='));
        if (eq < 0 || bare.left(eq).trimmed() != mimeType) continue;
        QStringList ids = bare.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& s : ids) s = s.trimmed();
        if (!ids.contains(id)) return text;
        ids.removeAll(id);
        changed = true;
        if (ids.isEmpty()) {
            lines.removeAt(i);
        } else {
            lines[i] = mimeType + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';') +
                       lines[i].mid(Bare(lines[i]).size());
        }
        break;
    }
    if (!changed) return text;
    // A group left without entries (the one our line was added with) goes
    // too, with the blank line that was put before it.
    qsizetype end = group + 1;
    bool empty = true;
    for (; end < lines.size(); ++end) {
        const QString bare = Bare(lines[end]).trimmed();
        if (bare.startsWith(QLatin1Char('['))) break;
        if (!bare.isEmpty()) empty = false;
    }
    if (empty && end == lines.size()) {
        lines.erase(lines.begin() + group, lines.end());
        if (!lines.isEmpty() && Bare(lines.last()).trimmed().isEmpty()) lines.removeLast();
    }
    return lines.join(QString());
}

namespace {

QString DesktopEntryPath(const AssociationPlace& place)
{
    return place.dataHome + QStringLiteral("/applications/") + QLatin1String(kDesktopId);
}

QString MimePackagePath(const AssociationPlace& place)
{
    return place.dataHome + QStringLiteral("/mime/packages/morvik.xml");
}

// The icons an association writes, each with its size in pixels (0: the
// scalable picture).
QList<QPair<QString, int>> IconFiles(const AssociationPlace& place)
{
    const QString hicolor = place.dataHome + QStringLiteral("/icons/hicolor/");
    return {{hicolor + QStringLiteral("scalable/apps/") + kIconName + QStringLiteral(".svg"), 0},
            {hicolor + QStringLiteral("scalable/mimetypes/") + kTypeIconName + QStringLiteral(".svg"), 0},
            {hicolor + QStringLiteral("48x48/apps/") + kIconName + QStringLiteral(".png"), 48},
            {hicolor + QStringLiteral("256x256/apps/") + kIconName + QStringLiteral(".png"), 256}};
}

QString MimeAppsPath(const AssociationPlace& place)
{
    return place.configHome + QStringLiteral("/mimeapps.list");
}

// The text of mimeapps.list: empty when there is none; nothing when it
// exists but cannot be read (it is then left alone rather than replaced).
std::optional<QString> ReadMimeApps(const AssociationPlace& place)
{
    QFile list(MimeAppsPath(place));
    if (!list.exists()) return QString();
    if (!list.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(list.readAll());
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void RefreshCaches(const AssociationPlace& place)
{
    RefreshCache(QStringLiteral("update-mime-database"), place.dataHome + QStringLiteral("/mime"));
    RefreshCache(QStringLiteral("update-desktop-database"), place.dataHome + QStringLiteral("/applications"));
}

// Removes one file the association wrote; a folder or anything else that is
// not a file (or a link) stays. A file already gone counts as removed.
bool RemoveOurFile(const QString& path)
{
    const QFileInfo f(path);
    if (!f.exists() && !f.isSymLink()) return true;
    if (!f.isFile() && !f.isSymLink()) return false;
    return QFile::remove(path);
}

}  // namespace

AssociationState QueryAssociation(const AssociationPlace& place)
{
    if (!QFileInfo(DesktopEntryPath(place)).isFile()) return AssociationState::Absent;
    const bool current = ReadAll(DesktopEntryPath(place)) == DesktopEntryText(place.program).toUtf8() &&
                         ReadAll(MimePackagePath(place)) == MimeInfoText().toUtf8();
    return current ? AssociationState::Current : AssociationState::Stale;
}

bool RegisterAssociation(const AssociationPlace& place)
{
    bool ok = true;
    ok = WriteWhole(MimePackagePath(place), MimeInfoText().toUtf8()) && ok;
    ok = WriteWhole(DesktopEntryPath(place), DesktopEntryText(place.program).toUtf8()) && ok;

    InitShellResources();
    QFile svg(QStringLiteral(":/icons/morvik.svg"));
    const QByteArray icon = svg.open(QIODevice::ReadOnly) ? svg.readAll() : QByteArray();
    ok = !icon.isEmpty() && ok;
    for (const auto& [path, size] : IconFiles(place))
        ok = (size == 0 ? WriteWhole(path, icon) : WritePng(path, size)) && ok;

    // mimeapps.list: only our line changes.
    const std::optional<QString> text = ReadMimeApps(place);
    ok = text.has_value() && ok;
    if (text)
        ok = WriteWhole(MimeAppsPath(place), SetDefaultApplication(*text, QLatin1String(kProjectMimeType),
                                                                    QLatin1String(kDesktopId)).toUtf8()) && ok;
    RefreshCaches(place);
    return ok;
}

bool RemoveAssociation(const AssociationPlace& place)
{
    bool ok = true;
    ok = RemoveOurFile(MimePackagePath(place)) && ok;
    ok = RemoveOurFile(DesktopEntryPath(place)) && ok;
    for (const auto& icon : IconFiles(place)) ok = RemoveOurFile(icon.first) && ok;

    // mimeapps.list: only our name leaves the type's line; the file is
    // written only when it held it.
    const std::optional<QString> text = ReadMimeApps(place);
    ok = text.has_value() && ok;
    if (text) {
        const QString after =
            RemoveDefaultApplication(*text, QLatin1String(kProjectMimeType), QLatin1String(kDesktopId));
        if (after != *text) ok = WriteWhole(MimeAppsPath(place), after.toUtf8()) && ok;
    }
    RefreshCaches(place);
    return ok;
}

}  // namespace morvik
