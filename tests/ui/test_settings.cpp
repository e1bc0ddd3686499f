// The settings store: defaults on a first run, text forms, the 255-byte
// buffer, the options and the window values.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "app/settings.h"
#include "ui/qtext.h"

using namespace morvik;

namespace {

// Tests differ in the program name they pass, which keeps their stores apart; the second value is
// the folder that the tests below expect back as the default FilePath.
SettingsPlace Place(const QString& program)
{
    return {program, QStringLiteral("/opt/morvik")};
}

// The store of a place, read and written directly.
std::unique_ptr<QSettings> Raw(const SettingsPlace& place)
{
    // This has to open the same format, scope, organisation and program as the settings code, or
    // the checks would look at another store. QSettings objects on one store within a process see
    // one another's changes, so a short-lived object from here is enough to set or check a value.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Taldor"), place.program);
}

// Leaves the store without keys, so that LoadSettings meets a first run. Settings outlive the
// process, and without this a test would read what its previous run had written.
void Wipe(const SettingsPlace& place)
{
    auto s = Raw(place);
    s->clear();
    s->sync();
}

// Titles reported through the error hook since the current test began; an empty list at the end of
// a test means that no load or save complained.
QStringList g_errors;
void RecordError(const QString& title, const QString&) { g_errors << title; }

}  // namespace

// The tests put values straight into the store with Raw, run the settings functions on it, then
// check both sides: what the Settings object holds and what the store holds afterwards. The two
// can differ on purpose, as with an empty FilePath.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other tests, so that QStandardPaths already answers with
    // test locations instead of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every test function and every data row, so errors recorded by one cannot fail
    // the next.
    void init() { g_errors.clear(); }

    // Loading from an empty store must fill the Settings object and also write the defaults out,
    // so both are checked.
    void firstRunWritesEveryDefault()
    {
        const SettingsPlace place = Place(QStringLiteral("firstrun"));
        Wipe(place);
        Settings s;
        const int16_t splash = LoadSettings(s, place, RecordError);
        QCOMPARE(splash, int16_t(1));
        QVERIFY(g_errors.isEmpty());
        QCOMPARE(s.FilePath, QStringLiteral("/opt/morvik"));
        for (const QString& r : s.RecentFiles) QVERIFY(r.isEmpty());
        QVERIFY(s.StartX.isEmpty());
        QVERIFY(s.StartY.isEmpty());
        // The array has eight slots but the store has seven report keys, drShSw to drFSP; the last
        // slot stays 0.
        QCOMPARE(s.DefaultReport, (std::array<int16_t, 8>{1, 1, 1, 1, 0, 0, 0, 0}));

        // Both keys exist with every value, under the same names.
        auto raw = Raw(place);
        QVERIFY(raw->fileName().contains(QStringLiteral("Taldor")));
        // Defaults go into the store as plain "1" and "0", without the leading blank that
        // SaveOptions puts before its numbers.
        const struct { const char* key; const char* value; } expected[] = {
            {"Program Data/RecentFile1", ""}, {"Program Data/RecentFile2", ""},
            {"Program Data/RecentFile3", ""}, {"Program Data/RecentFile4", ""},
            {"Program Data/RecentFile5", ""},
            {"Program Data/FilePath", "/opt/morvik"}, {"Program Data/drShSw", "1"},
            {"Program Data/drSPG", "1"},     {"Program Data/drGP", "1"},
            {"Program Data/drIS", "1"},      {"Program Data/drSP", "0"},
            {"Program Data/drISP", "0"},     {"Program Data/drFSP", "0"},
            {"Program Data/ShowSplash", "1"}, {"Program Data/StartX", ""},
            {"Program Data/StartY", ""},     {"DefGenInfo/ProjName", ""},
            {"DefGenInfo/ProjNum", ""},      {"DefGenInfo/ProjEng", ""},
            {"DefGenInfo/ProjGeoRep", ""},   {"DefGenInfo/ProjGeoNum", ""},
            {"DefGenInfo/ProjGeoDate", ""}};
        for (const auto& e : expected) {
            // Presence is checked apart from the value, because a missing key also reads as an
            // empty text and would pass for the entries whose default is empty.
            QVERIFY2(raw->contains(QString::fromLatin1(e.key)), e.key);
            QCOMPARE(raw->value(QString::fromLatin1(e.key)).toString(), QString::fromLatin1(e.value));
        }
    }

    // The number is taken from the start of the text, then rounded to an integer. Text after the
    // number, leading zeros and a leading blank make no difference, so "9517x", "09517" and "
    // 9517" all give 9517 and hide the splash.
    void showSplashReadsTheLeadingNumber_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("splash");
        QTest::newRow("9517") << "9517" << 9517 << false;
        QTest::newRow("9517x") << "9517x" << 9517 << false;
        QTest::newRow("09517") << "09517" << 9517 << false;
        QTest::newRow("blank 9517") << " 9517" << 9517 << false;
        QTest::newRow("9517.4") << "9517.4" << 9517 << false;
        // The half goes to the even neighbour: 9516.5 becomes 9516 and the splash is shown.
        // Rounding halves up would give 9517 and hide it.
        QTest::newRow("9516.5 halves to even") << "9516.5" << 9516 << true;
        QTest::newRow("9518") << "9518" << 9518 << true;
        QTest::newRow("1") << "1" << 1 << true;
        // Text without a number counts as 0, which still shows the splash. A missing key is a
        // different case and gives the default 1, as the first-run test checks.
        QTest::newRow("not a number") << "abc" << 0 << true;
        QTest::newRow("empty") << "" << 0 << true;
    }
    void showSplashReadsTheLeadingNumber()
    {
        QFETCH(QString, stored);
        QFETCH(int, value);
        QFETCH(bool, splash);
        const SettingsPlace place = Place(QStringLiteral("splash"));
        Wipe(place);
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // value out before LoadSettings runs.
        Raw(place)->setValue(QStringLiteral("Program Data/ShowSplash"), stored);
        Settings s;
        const int16_t v = LoadSettings(s, place, RecordError);
        QCOMPARE(int(v), value);
        // One value, kNoSplash, turns the splash off; any other number, 0 included, leaves it on.
        QCOMPARE(v != kNoSplash, splash);
        // The program never rewrites a stored value.
        QCOMPARE(Raw(place)->value(QStringLiteral("Program Data/ShowSplash")).toString(), stored);
    }

    // Report flags may be stored with a leading blank, as SaveOptions writes them, or without one,
    // as the first run does. Both forms must load alike.
    void reportValuesReadBothForms()
    {
        const SettingsPlace place = Place(QStringLiteral("report"));
        Wipe(place);
        {
            // The block ends this object's life, and so flushes its values, before the store is
            // loaded.
            auto raw = Raw(place);
            raw->setValue(QStringLiteral("Program Data/drSP"), QStringLiteral(" 1"));
            raw->setValue(QStringLiteral("Program Data/drShSw"), QStringLiteral(" 0"));
            raw->setValue(QStringLiteral("Program Data/drGP"), QStringLiteral("0"));
            raw->setValue(QStringLiteral("Program Data/drIS"), QStringLiteral("junk"));  // keeps its default
        }
        Settings s;
        LoadSettings(s, place, RecordError);
        // Slot 0 comes from drShSw " 0", slot 2 from drGP "0" and slot 4 from drSP " 1". Slot 3
        // keeps its default 1 because "junk" is no number, unlike ShowSplash, where such text
        // reads as 0. Slot 1 has no stored key and also gets its default 1.
        QCOMPARE(s.DefaultReport, (std::array<int16_t, 8>{0, 1, 0, 1, 1, 0, 0, 0}));
    }

    // The loaded Settings keep the empty path for this run, while the store receives the default
    // folder, so the next load finds "/opt/morvik".
    void emptyFilePathIsRepairedInTheStoreOnly()
    {
        const SettingsPlace place = Place(QStringLiteral("filepath"));
        Wipe(place);
        Raw(place)->setValue(QStringLiteral("Program Data/FilePath"), QString());
        Settings s;
        LoadSettings(s, place, RecordError);
        QVERIFY(s.FilePath.isEmpty());
        QCOMPARE(Raw(place)->value(QStringLiteral("Program Data/FilePath")).toString(),
                 QStringLiteral("/opt/morvik"));
    }

    void valuesBeyondTheBufferReadAsMissing()
    {
        const SettingsPlace place = Place(QStringLiteral("buffer"));
        Wipe(place);
        const QString fits(254, QLatin1Char('a'));
        // At 255 characters this is one too long for a text value such as ProjNum. The path below
        // has 10 + 300 + 4 = 314 characters and must still come through, since paths are exempt
        // from the limit.
        const QString tooLong(255, QLatin1Char('b'));
        const QString longPath = QStringLiteral("/home/eng/") + QString(300, QLatin1Char('p')) + QStringLiteral(".mvk");
        {
            auto raw = Raw(place);
            raw->setValue(QStringLiteral("Program Data/RecentFile1"), fits);
            raw->setValue(QStringLiteral("Program Data/RecentFile2"), longPath);
            raw->setValue(QStringLiteral("DefGenInfo/ProjNum"), tooLong);
            raw->setValue(QStringLiteral("DefGenInfo/ProjEng"), QStringLiteral("A. Engineer, P.E."));
        }
        Settings s;
        LoadSettings(s, place, RecordError);
        QCOMPARE(s.RecentFiles[0], fits);
        QVERIFY(s.DefaultGenInfo.ProjNum.empty());
        // An over-long text is handled like a missing key: the empty default is used and also
        // replaces the stored text.
        QCOMPARE(Raw(place)->value(QStringLiteral("DefGenInfo/ProjNum")).toString(), QString());
        // A path is never cut off or dropped, however long.
        QCOMPARE(s.RecentFiles[1], longPath);
        QCOMPARE(Raw(place)->value(QStringLiteral("Program Data/RecentFile2")).toString(), longPath);
        // A text with a comma comes back whole.
        QCOMPARE(QString::fromStdString(s.DefaultGenInfo.ProjEng), QStringLiteral("A. Engineer, P.E."));
    }

    // A settings file edited by hand: texts with commas and blanks read
    // back exactly as typed, free recent slots close up, and what is written
    // back reads the same again.
    void handEditedValuesReadBackExactly()
    {
        const SettingsPlace place = Place(QStringLiteral("handedited"));
        // Only the file name is wanted here; the QSettings object is gone again before the file is
        // removed and written by hand.
        const QString file = Raw(place)->fileName();
        QFile::remove(file);
        QDir().mkpath(QFileInfo(file).absolutePath());
        {
            // The block closes the file, so that the whole text is on disk before the first load.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
            // "%20" is how QSettings writes the blank in a group name. An unquoted comma makes its
            // INI reader return a list of strings instead of one string, so the loader has to put
            // the text together again, with the blanks around the comma in "Hall , east wing"
            // intact. The quoted ProjNum arrives as a single string.
            f.write("[Program%20Data]\n"
                    "RecentFile1=/home/eng/with,comma/site.mvk\n"
                    "RecentFile2=\n"
                    "RecentFile3=/home/eng/b.mvk\n"
                    "FilePath=/home/eng/a , b\n"
                    "ShowSplash=9517\n"
                    "[DefGenInfo]\n"
                    "ProjEng=J. Smith,P.E.\n"
                    "ProjName=Hall , east wing\n"
                    "ProjNum=\"Q-7, rev 2\"\n"
                    "ProjGeoRep=Soils Inc.\n");
        }
        // RecentFile2 is empty, so b.mvk moves up from the third slot to the second and the free
        // slots end up last.
        const std::array<QString, 5> recent = {QStringLiteral("/home/eng/with,comma/site.mvk"),
                                               QStringLiteral("/home/eng/b.mvk"), QString(), QString(), QString()};
        // The first round reads the hand-written text, the second reads what the first round
        // saved. Equal results in both show that writing back changes no value.
        for (int round = 0; round < 2; ++round) {
            Settings s;
            QCOMPARE(LoadSettings(s, place, RecordError), int16_t(kNoSplash));
            QCOMPARE(s.RecentFiles, recent);
            QCOMPARE(s.FilePath, QStringLiteral("/home/eng/a , b"));
            QCOMPARE(s.DefaultGenInfo.ProjEng, std::string("J. Smith,P.E."));
            QCOMPARE(s.DefaultGenInfo.ProjName, std::string("Hall , east wing"));
            QCOMPARE(s.DefaultGenInfo.ProjNum, std::string("Q-7, rev 2"));
            QCOMPARE(s.DefaultGenInfo.ProjGeoRep, std::string("Soils Inc."));
            // Closing the program and applying the options write them back.
            SaveWindowSettings(s, place, RecordError);
            SaveOptions(s, 0, place, RecordError);
            SaveOptions(s, 1, place, RecordError);
        }
        // This works with a plain toString because the value has been saved as one string by now.
        // Read from the hand-written line it would be a list of two parts, which toString turns
        // into an empty text.
        QCOMPARE(Raw(place)->value(QStringLiteral("DefGenInfo/ProjEng")).toString(), QStringLiteral("J. Smith,P.E."));
        QCOMPARE(Raw(place)->value(QStringLiteral("Program Data/RecentFile1")).toString(), recent[0]);
        QVERIFY(g_errors.isEmpty());
    }

    // Numbers are saved with a place for the sign, so 0 and 1 become " 0" and " 1". The loader
    // must accept that form again.
    void optionsAreWrittenInSignedFormAndReadBack()
    {
        const SettingsPlace place = Place(QStringLiteral("options"));
        Wipe(place);
        Settings s;
        LoadSettings(s, place, RecordError);
        s.FilePath = QStringLiteral("/home/eng/projects");
        // Seven values are given for eight slots; the last becomes 0, which is also what the
        // loader leaves there, so the whole arrays can be compared below.
        s.DefaultReport = {0, 1, 1, 0, 1, 1, 0};
        s.DefaultGenInfo.ProjName = "Warehouse";
        s.DefaultGenInfo.ProjGeoDate = "May 8, 2002";
        SaveOptions(s, 0, place, RecordError);
        SaveOptions(s, 1, place, RecordError);

        auto raw = Raw(place);
        QCOMPARE(raw->value(QStringLiteral("Program Data/drShSw")).toString(), QStringLiteral(" 0"));
        QCOMPARE(raw->value(QStringLiteral("Program Data/drSPG")).toString(), QStringLiteral(" 1"));
        QCOMPARE(raw->value(QStringLiteral("Program Data/FilePath")).toString(), s.FilePath);
        QCOMPARE(raw->value(QStringLiteral("DefGenInfo/ProjName")).toString(), QStringLiteral("Warehouse"));

        // Starts from a fresh object, so the values compared below can only have come through the
        // store.
        Settings back;
        LoadSettings(back, place, RecordError);
        QCOMPARE(back.DefaultReport, s.DefaultReport);
        QCOMPARE(back.FilePath, s.FilePath);
        QCOMPARE(back.DefaultGenInfo.ProjGeoDate, std::string("May 8, 2002"));
    }

    // Every field starts with a value other than its default, so each check tells a reset field
    // from one left alone. The recent list, the window position and the splash choice are not
    // options and must survive the reset.
    void restoreDefaultsLeavesRecentFilesAndPosition()
    {
        const SettingsPlace place = Place(QStringLiteral("restore"));
        Settings s;
        s.RecentFiles[0] = QStringLiteral("/p/a.mvk");
        s.StartX = QStringLiteral(" 2625");
        s.StartY = QStringLiteral(" 900");
        s.ShowSplash = kNoSplash;
        s.FilePath = QStringLiteral("/elsewhere");
        s.DefaultReport = {0, 0, 0, 0, 1, 1, 1};
        s.DefaultGenInfo.ProjName = "X";
        RestoreDefaultOptions(s, place);
        QCOMPARE(s.FilePath, QStringLiteral("/opt/morvik"));
        QCOMPARE(s.DefaultReport, (std::array<int16_t, 8>{1, 1, 1, 1, 0, 0, 0, 0}));
        QVERIFY(s.DefaultGenInfo.ProjName.empty());
        QCOMPARE(s.RecentFiles[0], QStringLiteral("/p/a.mvk"));
        QCOMPARE(s.StartX, QStringLiteral(" 2625"));
        QCOMPARE(s.StartY, QStringLiteral(" 900"));
        QCOMPARE(s.ShowSplash, int16_t(kNoSplash));
    }

    // A settings file with a line that cannot be read: what can be read is
    // used, the file is kept aside as ".damaged" before anything is written,
    // the message says so, and the recent list survives the exit's write.
    // A path listed twice is one entry.
    void damagedFileIsKeptAside()
    {
        const SettingsPlace place = Place(QStringLiteral("damaged"));
        Wipe(place);
        const QString file = Raw(place)->fileName();
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        // "[broken" lacks its closing bracket and is the line that cannot be read. The third
        // recent path repeats the first, to test the removal of duplicates in the same load.
        const QByteArray text = "[Program%20Data]\nRecentFile1=/jobs/a.mvk\nRecentFile2=/jobs/b.mvk\n"
                                "RecentFile3=/jobs/a.mvk\nRecentFile4=/jobs/c.mvk\n[broken\nShowSplash=1\n";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        // A copy left by an earlier run would let the checks on the kept file pass even if this
        // load had made none.
        QFile::remove(file + QStringLiteral(".damaged"));
        QStringList texts;
        // Unlike RecordError this also keeps the message text, which must name the ".damaged" copy
        // and whose count shows how often the user was told.
        const SettingsErrorHook hook = [&](const QString& title, const QString& t) {
            g_errors << title;
            texts << t;
        };
        Settings s;
        LoadSettings(s, place, hook);
        // The stored list a, b, a, c loads as a, b, c: the repeat is dropped, c moves up from the
        // fourth slot to the third, and the fourth is empty.
        QCOMPARE(s.RecentFiles[0], QStringLiteral("/jobs/a.mvk"));
        QCOMPARE(s.RecentFiles[1], QStringLiteral("/jobs/b.mvk"));
        QCOMPARE(s.RecentFiles[2], QStringLiteral("/jobs/c.mvk"));
        QVERIFY(s.RecentFiles[3].isEmpty());
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QStringLiteral(".damaged")), qPrintable(texts[0]));
        QFile aside(file + QStringLiteral(".damaged"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The copy must match the original byte for byte, broken line included, so that nothing
        // the reader skipped is lost.
        QCOMPARE(aside.readAll(), text);

        // Saving replaces the damaged file with a readable one, so the next load finds the same
        // list and reports nothing more.
        SaveWindowSettings(s, place, hook);
        Settings again;
        LoadSettings(again, place, hook);
        QCOMPARE(again.RecentFiles[0], QStringLiteral("/jobs/a.mvk"));
        QCOMPARE(again.RecentFiles[2], QStringLiteral("/jobs/c.mvk"));
        QCOMPARE(texts.size(), 1);  // told once
    }

    // File names are bytes: every byte that is not part of well-formed UTF-8
    // stands for itself, so the text gives the same bytes back; well-formed
    // UTF-8 reads as the same text QFile::decodeName gives.
    void pathTextKeepsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("raw");
        QTest::newRow("ascii") << QByteArray("/jobs/a.mvk") << false;
        QTest::newRow("utf-8") << QByteArray("/jobs/caf\xc3\xa9/\xf0\x9f\x8f\xa0.mvk") << false;
        // The literal is split because a hex escape takes in every hex digit that follows;
        // unsplit, the "b" would become part of it.
        QTest::newRow("latin-1 byte") << QByteArray("/jobs/a\xff" "b.mvk") << true;
        QTest::newRow("cut sequence") << QByteArray("/jobs/\xc3") << true;
        // C0 AF is a slash spelled in two bytes, which UTF-8 forbids. Accepting it would turn the
        // name into a different path with an extra separator.
        QTest::newRow("overlong slash") << QByteArray("/jobs/\xc0\xaf.mvk") << true;
        // ED A0 80 would decode to U+D800, a lone surrogate, and the next row to U+110000, past
        // the last code point. Neither is well-formed, so their bytes are kept as raw.
        QTest::newRow("surrogate form") << QByteArray("/jobs/\xed\xa0\x80.mvk") << true;
        QTest::newRow("beyond U+10FFFF") << QByteArray("/jobs/\xf4\x90\x80\x80") << true;
        // These three bytes would decode to the very code that stands for the single byte FF. Read
        // as text they could come back as one byte, so they too must be kept as raw.
        QTest::newRow("escape-like utf-8") << QByteArray("/jobs/\xed\xb3\xbf") << true;  // U+DCFF itself
    }

    void pathTextKeepsEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, raw);
        const QString text = PathText(bytes);
        QCOMPARE(PathBytes(text), bytes);
        QCOMPARE(PathHasRawBytes(text), raw);
        // The comparison holds for well-formed input only, since fromUtf8 puts replacement
        // characters where it meets bad bytes.
        if (!raw) QCOMPARE(text, QString::fromUtf8(bytes));
        // The text form may hold lone surrogates, which are not characters; the form meant for
        // display must not.
        QVERIFY(!PathShown(text).contains(QChar(char16_t(0xDCFF))));
    }

    // A recent path with bytes that are not UTF-8 is stored so that it reads
    // back byte for byte; plain paths, and one that merely looks like the
    // store's byte form, stay text in the file as they always were.
    void rawBytePathsRoundTrip()
    {
        const SettingsPlace place = Place(QStringLiteral("rawbytes"));
        Wipe(place);
        Settings s;
        LoadSettings(s, place, RecordError);
        // One path combines a byte that is not UTF-8 with a comma and quotes, which have a meaning
        // of their own in the settings file.
        const QString raw = PathText(QByteArray("/jobs/Gr\xfc" "n, \"alt\".mvk"));
        // "@ByteArray(x)" is a legal file name that looks like the notation QSettings uses for
        // stored bytes. It must come back as this text and not as the byte "x".
        s.RecentFiles = {raw, QStringLiteral("/jobs/caf\u00e9.mvk"), QStringLiteral("@ByteArray(x)"), QString(),
                         QString()};
        s.FilePath = PathText(QByteArray("/jobs/\xe9t\xe9"));
        SaveWindowSettings(s, place, RecordError);
        SaveOptions(s, 0, place, RecordError);
        auto store = Raw(place);
        // The type is checked as well as the text: a path in proper UTF-8, accents included, must
        // not be switched to the byte form.
        QCOMPARE(store->value(QStringLiteral("Program Data/RecentFile2")).typeId(), int(QMetaType::QString));
        QCOMPARE(store->value(QStringLiteral("Program Data/RecentFile3")).toString(), QStringLiteral("@ByteArray(x)"));
        Settings back;
        LoadSettings(back, place, RecordError);
        QCOMPARE(back.RecentFiles, s.RecentFiles);
        QCOMPARE(PathBytes(back.RecentFiles[0]), QByteArray("/jobs/Gr\xfc" "n, \"alt\".mvk"));
        QCOMPARE(PathBytes(back.FilePath), QByteArray("/jobs/\xe9t\xe9"));
        QVERIFY(g_errors.isEmpty());
    }

    // A position is kept as text with a leading blank where a minus sign would stand, so 2625
    // gives " 2625" and -150 gives "-150". The blank has to survive the store, since StartX and
    // StartY are compared as texts.
    void windowValuesRoundTrip()
    {
        QCOMPARE(TwipsText(2625), QStringLiteral(" 2625"));
        QCOMPARE(TwipsText(-150), QStringLiteral("-150"));
        QCOMPARE(TwipsText(0), QStringLiteral(" 0"));

        const SettingsPlace place = Place(QStringLiteral("window"));
        Wipe(place);
        Settings s;
        LoadSettings(s, place, RecordError);
        s.RecentFiles = {QStringLiteral("/p/a.mvk"), QStringLiteral("/p/b.mvk"), QString(), QString(), QString()};
        s.StartX = TwipsText(1500);
        s.StartY = TwipsText(750);
        SaveWindowSettings(s, place, RecordError);
        auto raw = Raw(place);
        QCOMPARE(raw->value(QStringLiteral("Program Data/StartX")).toString(), QStringLiteral(" 1500"));
        Settings back;
        LoadSettings(back, place, RecordError);
        QCOMPARE(back.RecentFiles, s.RecentFiles);
        QCOMPARE(back.StartY, QStringLiteral(" 750"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below
// it; without that the meta-object code would be missing when linking.
QTEST_MAIN(TestSettings)
#include "test_settings.moc"
