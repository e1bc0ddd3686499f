#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "model/numtext.h"

namespace morvik {

namespace {

const QString kProgramData = QStringLiteral("Program Data");
const QString kDefGenInfo = QStringLiteral("DefGenInfo");

// The store's value buffer holds 255 bytes: 254 characters of the 8-bit
// text and the terminating zero.
constexpr int kValueBuffer = 255;

QString Q(const std::string& s) { return QString::fromStdString(s); }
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

}  // namespace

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
    if (st != QSettings::NoError) {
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
    key->group = subkey;
    key->store->beginGroup(subkey);
    return key;
}

std::optional<QString> ReadSettingValue(SettingsKey& key, const QString& name,
                                        const QString& defaultText)
{
    QSettings& s = *key.store;
    if (s.contains(name)) {
        QVariant v = s.value(name);
        // An unquoted text with commas comes back as a list; it is the text typed.
        QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", "))
                                                            : v.toString();
        if (text.toLocal8Bit().size() < kValueBuffer) return text;
    }
    if (!s.isWritable()) return std::nullopt;
    s.setValue(name, defaultText);
    return defaultText;
}

void WriteSettingValue(SettingsKey& key, const QString& name, const QString& text)
{
    if (key.store && key.store->isWritable()) key.store->setValue(name, text);
}

void CloseSettingsKey(std::unique_ptr<SettingsKey>& key) { key.reset(); }

int16_t LoadSettings(Settings& s, const SettingsPlace& place, const SettingsErrorHook& onError)
{
    int16_t showSplash = 0;
    if (std::unique_ptr<SettingsKey> key = OpenSettingsKey(place, kProgramData, onError)) {
        for (int k = 0; k < kRecentFiles; ++k)
            ReadInto(*key, QStringLiteral("RecentFile%1").arg(k + 1), QString(), s.RecentFiles[k]);

        if (std::optional<QString> path = ReadSettingValue(*key, QStringLiteral("FilePath"),
                                                           place.programFolder)) {
            s.FilePath = *path;
            // An empty stored folder is replaced in the store; this run keeps it empty.
            if (path->isEmpty())
                WriteSettingValue(*key, QStringLiteral("FilePath"), place.programFolder);
        }

        for (int i = 0; i < kReportSections; ++i) {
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
        for (int i = 0; i < kReportSections; ++i)
            WriteSettingValue(*key, QString::fromLatin1(kReportValueNames[i]),
                              Q(SignedForm(s.DefaultReport[i])));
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

void RestoreDefaultOptions(Settings& s, const SettingsPlace& place)
{
    s.FilePath = place.programFolder;
    for (int i = 0; i < kReportSections; ++i) s.DefaultReport[i] = kDefaultReport[i];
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
