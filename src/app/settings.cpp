#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "model/numtext.h"
#include "ui/qtext.h"

namespace morvik {

namespace {

const QString kProgramData = QStringLiteral("Program Data");
const QString kDefGenInfo = QStringLiteral("DefGenInfo");

// The store's value buffer holds 255 bytes: 254 characters of the 8-bit
// text and the terminating zero.
constexpr int kValueBuffer = 255;

std::string S(const QString& s) { return s.toStdString(); }

// The leading number of a stored text rounded to a 16-bit integer (halves
// to even), or nothing when the text does not start with a number.
std::optional<int16_t> ReadInt16(const QString& text)
{
    std::optional<double> v = ReadLeadingNumber(S(text));
    if (!v || std::isnan(*v)) return std::nullopt;
    double c = std::clamp(*v, double(std::numeric_limits<int16_t>::min()),
                          double(std::numeric_limits<int16_t>::max()));
    return static_cast<int16_t>(RoundToInteger(c));
}

// Reads name into target; a failed read leaves target as it was.
void ReadInto(SettingsKey& key, const QString& name, const QString& def, QString& target)
{
    if (std::optional<QString> v = ReadSettingValue(key, name, def)) target = *v;
}

void ReadInto(SettingsKey& key, const QString& name, const QString& def, std::string& target)
{
    if (std::optional<QString> v = ReadSettingValue(key, name, def)) target = S(*v);
}

const char* const kGenInfoNames[6] = {"ProjName",   "ProjNum",    "ProjEng",
                                      "ProjGeoRep", "ProjGeoNum", "ProjGeoDate"};

std::array<std::string*, 6> GenInfoFields(GeneralInfo& g)
{
    return {&g.ProjName, &g.ProjNum, &g.ProjEng, &g.ProjGeoRep, &g.ProjGeoNum, &g.ProjGeoDate};
}

std::array<const std::string*, 6> GenInfoFields(const GeneralInfo& g)
{
    return {&g.ProjName, &g.ProjNum, &g.ProjEng, &g.ProjGeoRep, &g.ProjGeoNum, &g.ProjGeoDate};
}

// Key names and section names of the store's file: %XX stands for a byte.
QString DecodeIniName(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.trimmed().toUtf8()));
}

// One value as the file holds it, unescaped but not split at its commas:
// quotes are dropped, a backslash escapes the next character (\n, \t, \r
// and \xHHHH stand for their characters), blanks outside quotes at either
// end are dropped.
QString UnescapeIniValue(const QString& raw)
{
    const QString text = raw.trimmed();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) continue;
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar e = text[++i];
        switch (e.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 'x': {
            qsizetype end = i + 1;
            while (end < text.size() && end < i + 5 &&
                   std::isxdigit(static_cast<unsigned char>(text[end].toLatin1())))
                ++end;
            out += QChar(char16_t(text.mid(i + 1, end - i - 1).toUInt(nullptr, 16)));
            i = end - 1;
            break;
        }
        default: out += e; break;
        }
    }
    return out;
}

// The values of the store's file that hold an unquoted comma, as written
// there, by "group/name". The file format reads such a value as a list and
// writes it back joined with ", ", which would change a text edited by
// hand ("J. Smith,P.E." would become "J. Smith, P.E.").
QHash<QString, QString> ValuesWithCommas(const QSettings& store)
{
    QHash<QString, QString> values;
#if !defined(Q_OS_WIN) && !defined(Q_OS_DARWIN)
    QFile file(store.fileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return values;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = DecodeIniName(line.mid(1, line.size() - 2));
            if (group == QLatin1String("General")) group.clear();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString name = DecodeIniName(line.left(eq));
        const QString key = group.isEmpty() ? name : group + QLatin1Char('/') + name;
        values.insert(key, UnescapeIniValue(line.mid(eq + 1)));
    }
#else
    (void)store;
#endif
    return values;
}

}  // namespace

void CompactRecentFiles(std::array<QString, kRecentFiles>& recent)
{
    std::stable_partition(recent.begin(), recent.end(), [](const QString& p) { return !p.isEmpty(); });
}

SettingsPlace SettingsPlace::ForThisProgram()
{
    SettingsPlace p;
    QFileInfo exe(QCoreApplication::applicationFilePath());
    p.program = exe.completeBaseName();
    if (p.program.isEmpty()) p.program = QStringLiteral("morvik");
    p.programFolder = QDir::toNativeSeparators(exe.absolutePath());
    return p;
}

void ShowSettingsError(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

SettingsKey::~SettingsKey()
{
    if (store) {
        store->endGroup();
        store->sync();
    }
}

std::unique_ptr<SettingsKey> OpenSettingsKey(const SettingsPlace& place, const QString& subkey,
                                             const SettingsErrorHook& onError)
{
    auto key = std::make_unique<SettingsKey>();
    key->store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Taldor"), place.program);
    QSettings::Status st = key->store->status();
    if (st == QSettings::FormatError) {
        // A damaged file is read as far as it can be read. Before anything
        // is written back (which would drop what could not be read), the
        // file is kept aside, once a run, and the user is told where.
        static QHash<QString, bool> keptAside;
        const QString file = key->store->fileName();
        if (!keptAside.contains(file)) {
            const QString aside = file + QStringLiteral(".damaged");
            QFile::remove(aside);
            const bool kept = QFile::copy(file, aside);
            keptAside.insert(file, kept);
            if (onError)
                onError(QStringLiteral("Error Creating Registry Key - ") + Q(SignedForm(int(st))),
                        QStringLiteral("The settings store is damaged:\n") + QDir::toNativeSeparators(file) +
                            (kept ? QStringLiteral("\nWhat could be read is used. The damaged file is kept as:\n") +
                                        QDir::toNativeSeparators(aside)
                                  : QStringLiteral("\nIt could not be kept aside, so it is neither read nor "
                                                   "written.")));
        }
        if (!keptAside.value(file)) {
            key->store.reset();
            return nullptr;
        }
    } else if (st != QSettings::NoError) {
        // An unreadable or damaged store is reported and left as it is:
        // writing to it would replace whatever it still holds.
        QString what = st == QSettings::AccessError
                           ? QStringLiteral("The settings store could not be read:\n")
                           : QStringLiteral("The settings store is damaged:\n");
        if (onError)
            onError(QStringLiteral("Error Creating Registry Key - ") + Q(SignedForm(int(st))),
                    what + QDir::toNativeSeparators(key->store->fileName()));
        key->store.reset();
        return nullptr;
    }
    // A value that the file format reads as a list is a text with commas:
    // it is taken as written, and stored back in a form that reads back the
    // same.
    const QHash<QString, QString> written = ValuesWithCommas(*key->store);
    const bool writable = key->store->isWritable();
    for (const QString& name : key->store->allKeys()) {
        if (key->store->value(name).typeId() != QMetaType::QStringList) continue;
        const auto it = written.find(name);
        if (it == written.end()) continue;
        key->asWritten.insert(name, *it);
        if (writable) key->store->setValue(name, *it);
    }
    key->group = subkey;
    key->store->beginGroup(subkey);
    return key;
}

std::optional<QString> ReadSettingValue(SettingsKey& key, const QString& name,
                                        const QString& defaultText, bool limited)
{
    QSettings& s = *key.store;
    if (s.contains(name)) {
        const QVariant v = s.value(name);
        QString text = v.toString();
        // A path whose bytes are not all UTF-8 is stored as the bytes.
        if (v.typeId() == QMetaType::QByteArray) text = PathText(v.toByteArray());
        if (v.typeId() == QMetaType::QStringList) {
            // A text with commas: as written in the file when it could be
            // read there, else its parts joined again at the commas.
            const QString full = key.group.isEmpty() ? name : key.group + QLatin1Char('/') + name;
            text = key.asWritten.value(full, v.toStringList().join(QLatin1Char(',')));
        }
        if (!limited || text.toLocal8Bit().size() < kValueBuffer) return text;
    }
    if (!s.isWritable()) return std::nullopt;
    s.setValue(name, defaultText);
    return defaultText;
}

void WriteSettingValue(SettingsKey& key, const QString& name, const QString& text)
{
    if (!key.store || !key.store->isWritable()) return;
    // A path holding bytes that are not UTF-8 is stored as its bytes (the
    // store's @ByteArray form), so it reads back byte for byte; every other
    // text is stored as text, as always.
    if (PathHasRawBytes(text)) key.store->setValue(name, PathBytes(text));
    else key.store->setValue(name, text);
}

void CloseSettingsKey(std::unique_ptr<SettingsKey>& key) { key.reset(); }

int16_t LoadSettings(Settings& s, const SettingsPlace& place, const SettingsErrorHook& onError)
{
    int16_t showSplash = 0;
    if (std::unique_ptr<SettingsKey> key = OpenSettingsKey(place, kProgramData, onError)) {
        for (int k = 0; k < kRecentFiles; ++k)
            if (std::optional<QString> v =
                    ReadSettingValue(*key, QStringLiteral("RecentFile%1").arg(k + 1), QString(), false))
                s.RecentFiles[k] = *v;
        // A path listed twice (a list edited by hand) is one entry, at its
        // most recent place.
        for (int k = 0; k < kRecentFiles; ++k)
            for (int j = 0; j < k; ++j)
                if (!s.RecentFiles[k].isEmpty() && s.RecentFiles[k] == s.RecentFiles[j]) s.RecentFiles[k].clear();
        CompactRecentFiles(s.RecentFiles);

        if (std::optional<QString> path = ReadSettingValue(*key, QStringLiteral("FilePath"),
                                                           place.programFolder, false)) {
            s.FilePath = *path;
            // An empty stored folder is replaced in the store; this run keeps it empty.
            if (path->isEmpty())
                WriteSettingValue(*key, QStringLiteral("FilePath"), place.programFolder);
        }

        for (int i = 0; i < kSectionCount; ++i) {
            std::optional<QString> v = ReadSettingValue(*key, QString::fromLatin1(kReportValueNames[i]),
                                                         QString::number(kDefaultReport[i]));
            if (!v) continue;
            // A value that is not a 0/1 flag keeps the default section choice.
            std::optional<int16_t> n = ReadInt16(*v);
            s.DefaultReport[i] = (n && (*n == 0 || *n == 1)) ? *n : kDefaultReport[i];
        }

        if (std::optional<QString> v = ReadSettingValue(*key, QStringLiteral("ShowSplash"),
                                                        QStringLiteral("1")))
            s.ShowSplash = ReadInt16(*v).value_or(0);
        showSplash = s.ShowSplash;

        // The firm and the sign-off are written only once given: a store
        // without them stays as it is.
        const std::pair<const char*, QString*> added[] = {
            {"Firm", &s.Firm}, {"PreparedBy", &s.PreparedBy}, {"CheckedBy", &s.CheckedBy}, {"Revision", &s.Revision}};
        for (const auto& [name, value] : added)
            if (key->store->contains(QString::fromLatin1(name))) ReadInto(*key, QString::fromLatin1(name), QString(), *value);

        ReadInto(*key, QStringLiteral("StartX"), QString(), s.StartX);
        ReadInto(*key, QStringLiteral("StartY"), QString(), s.StartY);
        CloseSettingsKey(key);
    }

    if (std::unique_ptr<SettingsKey> key = OpenSettingsKey(place, kDefGenInfo, onError)) {
        std::array<std::string*, 6> fields = GenInfoFields(s.DefaultGenInfo);
        for (int i = 0; i < 6; ++i)
            ReadInto(*key, QString::fromLatin1(kGenInfoNames[i]), QString(), *fields[i]);
        CloseSettingsKey(key);
    }
    return showSplash;
}

void SaveOptions(const Settings& s, int store, const SettingsPlace& place,
                 const SettingsErrorHook& onError)
{
    if (store == 0) {
        std::unique_ptr<SettingsKey> key = OpenSettingsKey(place, kProgramData, onError);
        if (!key) return;
        WriteSettingValue(*key, QStringLiteral("FilePath"), s.FilePath);
        for (int i = 0; i < kSectionCount; ++i)
            WriteSettingValue(*key, QString::fromLatin1(kReportValueNames[i]),
                              Q(SignedForm(s.DefaultReport[i])));
        if (!s.Firm.isEmpty() || key->store->contains(QStringLiteral("Firm")))
            WriteSettingValue(*key, QStringLiteral("Firm"), s.Firm);
        CloseSettingsKey(key);
    } else if (store == 1) {
        std::unique_ptr<SettingsKey> key = OpenSettingsKey(place, kDefGenInfo, onError);
        if (!key) return;
        std::array<const std::string*, 6> fields = GenInfoFields(s.DefaultGenInfo);
        for (int i = 0; i < 6; ++i)
            WriteSettingValue(*key, QString::fromLatin1(kGenInfoNames[i]), Q(*fields[i]));
        CloseSettingsKey(key);
    }
}

void SaveSignOff(const Settings& s, const SettingsPlace& place, const SettingsErrorHook& onError)
{
    std::unique_ptr<SettingsKey> key = OpenSettingsKey(place, kProgramData, onError);
    if (!key) return;
    WriteSettingValue(*key, QStringLiteral("PreparedBy"), s.PreparedBy);
    WriteSettingValue(*key, QStringLiteral("CheckedBy"), s.CheckedBy);
    WriteSettingValue(*key, QStringLiteral("Revision"), s.Revision);
    CloseSettingsKey(key);
}

void RestoreDefaultOptions(Settings& s, const SettingsPlace& place)
{
    s.Firm.clear();
    s.FilePath = place.programFolder;
    for (int i = 0; i < kSectionCount; ++i) s.DefaultReport[i] = kDefaultReport[i];
    s.DefaultGenInfo = GeneralInfo{};
}

void SaveWindowSettings(const Settings& s, const SettingsPlace& place,
                        const SettingsErrorHook& onError)
{
    std::unique_ptr<SettingsKey> key = OpenSettingsKey(place, kProgramData, onError);
    if (!key) return;
    for (int k = 0; k < kRecentFiles; ++k)
        WriteSettingValue(*key, QStringLiteral("RecentFile%1").arg(k + 1), s.RecentFiles[k]);
    WriteSettingValue(*key, QStringLiteral("StartX"), s.StartX);
    WriteSettingValue(*key, QStringLiteral("StartY"), s.StartY);
    CloseSettingsKey(key);
}

QString TwipsText(double twips)
{
    // A single-precision value keeps 7 significant digits.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", double(static_cast<float>(twips)));
    return Q(SignedForm(std::strtod(buf, nullptr)));
}

}  // namespace morvik
