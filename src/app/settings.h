// The options and remembered values kept between runs in the per-user
// settings store, and the operations that read and write them.
//
// Store layout: QSettings(NativeFormat, UserScope, "Taldor", P) where P is the
// program's file name without folder and extension, with the groups
// "Program Data" and "DefGenInfo". On Windows this is the registry key
// HKEY_CURRENT_USER\Software\Taldor\P\Program Data (and ...\DefGenInfo); on
// Linux the file ~/.config/Taldor/P.conf with the sections [Program%20Data]
// and [DefGenInfo]. Every value is a string, except a path holding bytes that
// are not UTF-8, which is stored as those bytes (@ByteArray(...)).
#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "model/project.h"
#include "report/sections/reportframe.h"  // kSectionCount, the report's sections

class QSettings;

namespace morvik {

constexpr int kRecentFiles = 5;

// Report sections, in DefaultReport order.
inline constexpr const char* kReportValueNames[kSectionCount] = {
    "drShSw", "drSPG", "drGP", "drIS", "drSP", "drISP", "drFSP", "drDP"};
// A store written before the design parameters existed has no drDP: it reads
// as 0, so such a default report stays as it was.
inline constexpr int16_t kDefaultReport[kSectionCount] = {1, 1, 1, 1, 0, 0, 0, 0};

// The splash is skipped only for this ShowSplash value.
constexpr int kNoSplash = 9517;

struct Settings {
    std::array<QString, kRecentFiles> RecentFiles;  // [0] is slot 1, the most recent; "" = free
    QString StartX;    // main window left edge, twips, as stored text
    QString StartY;    // main window top edge, twips, as stored text
    QString FilePath;  // default folder of project files
    std::array<int16_t, kSectionCount> DefaultReport = {1, 1, 1, 1, 0, 0, 0, 0};
    int16_t ShowSplash = 1;  // kept only during start-up
    GeneralInfo DefaultGenInfo;
    QString Firm;  // printed beside the title in every report page header ("Firm", Program Data)
    // The print dialog's sign-off, remembered between runs ("PreparedBy",
    // "CheckedBy", "Revision", Program Data).
    QString PreparedBy;
    QString CheckedBy;
    QString Revision;
};

// Where the store lives. program is P; programFolder is the default FilePath.
struct SettingsPlace {
    QString program;
    QString programFolder;
    // P and the folder of the running executable.
    static SettingsPlace ForThisProgram();
};

// Reports a failure to open a key: title and text of an error box.
using SettingsErrorHook = std::function<void(const QString& title, const QString& text)>;

// The default hook: a modal error box without parent.
void ShowSettingsError(const QString& title, const QString& text);

// One open key (a group of the store). Closed by CloseSettingsKey or when it
// goes out of scope.
struct SettingsKey {
    std::unique_ptr<QSettings> store;
    QString group;
    // Values of the store's file that hold an unquoted comma, as written
    // there ("group/name" -> text); the file format would read them as lists.
    QHash<QString, QString> asWritten;
    ~SettingsKey();
};

// Opens (creates when missing) Software\Taldor\P\<subkey>. Returns nothing
// and reports "Error Creating Registry Key - " with the error number when
// the store cannot be read (it is then left untouched).
std::unique_ptr<SettingsKey> OpenSettingsKey(const SettingsPlace& place, const QString& subkey,
                                             const SettingsErrorHook& onError);

// Reads one value, exactly as it is stored (a text edited by hand keeps its
// commas and blanks). A value that is missing, or whose 8-bit text does not
// fit a 255-byte buffer (254 characters and the terminator) when limited,
// is replaced by defaultText, which is written under name; if that write
// fails too, nothing is returned. Paths (the recent files, FilePath) are
// read unlimited, so a long path is never dropped.
std::optional<QString> ReadSettingValue(SettingsKey& key, const QString& name,
                                        const QString& defaultText, bool limited = true);

// Closes the gaps of a recent-file list: the used slots move up in their
// order, the free ones go to the end.
void CompactRecentFiles(std::array<QString, kRecentFiles>& recent);

// Writes one string value; failures are ignored. A path holding bytes that
// are not UTF-8 (see PathText) is written as those bytes and read back so.
void WriteSettingValue(SettingsKey& key, const QString& name, const QString& text);

// Flushes and closes the key.
void CloseSettingsKey(std::unique_ptr<SettingsKey>& key);

// Fills s from the store (creating every missing value with its default) and
// returns the ShowSplash value (0 when the Program Data key did not open).
int16_t LoadSettings(Settings& s, const SettingsPlace& place, const SettingsErrorHook& onError);

// Writes the options of s: store 0 writes FilePath, the seven report
// values (signed form) and Firm to Program Data; store 1 writes the six default
// general-information texts to DefGenInfo.
void SaveOptions(const Settings& s, int store, const SettingsPlace& place,
                 const SettingsErrorHook& onError);

// Writes the print dialog's sign-off (PreparedBy, CheckedBy, Revision) to
// Program Data.
void SaveSignOff(const Settings& s, const SettingsPlace& place, const SettingsErrorHook& onError);

// Resets FilePath (to the program's folder), DefaultReport, DefaultGenInfo
// and Firm in memory; the recent files, the window position and ShowSplash stay.
void RestoreDefaultOptions(Settings& s, const SettingsPlace& place);

// Writes RecentFile1..5, StartX and StartY (as the main window closes).
void SaveWindowSettings(const Settings& s, const SettingsPlace& place,
                        const SettingsErrorHook& onError);

// Twips as stored: the signed form of the single-precision value (" 2625").
QString TwipsText(double twips);

}  // namespace morvik
