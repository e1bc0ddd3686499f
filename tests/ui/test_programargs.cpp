// The desktop program's command line, run as a user runs it: --help and
// --version answer without a window, and without any display the program
// says what to use instead and ends with a non-zero code (no abort).
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

namespace {

// The defaults describe a run that never finished: code -1 matches neither of the exit codes the
// tests expect.
struct Run {
    int code = -1;
    bool crashed = false;
    QString out;
    QString err;
};

Run RunMorvik(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MORVIK_BIN_DIR "/morvik"), args);
    Run r;
    // False means a timeout or a program that did not start. The process is killed and waited for,
    // so that none outlives the test, and the default Run makes the caller's check of the code
    // fail.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.code = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// The environment of a machine without any display.
QProcessEnvironment NoDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, because a value such as "offscreen" in the tester's environment
    // would let the program start without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    // Keeps the program away from the user's own settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir::tempPath() + QStringLiteral("/morvik-programargs-config"));
    return env;
}

}  // namespace

class TestProgramArgs : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QStringLiteral("Usage: morvik [PROJECT.mvk]");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QStringLiteral("PROJECT.mvk  a MORVIK project file");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QStringLiteral("MORVIK 1.5 (Build 100712)");
        QTest::newRow("--version after a file") << QStringList{QStringLiteral("x.mvk"), QStringLiteral("--version")}
                                                << QStringLiteral("MORVIK 1.5");
    }
    void answersWithoutAWindow()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        const Run r = RunMorvik(args, NoDisplay());
        QVERIFY(!r.crashed);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(says), qPrintable(r.out));
        // The error stream must be empty, so even a stray Qt warning fails the row.
        QCOMPARE(r.err, QString());
    }

    void withoutADisplayPointsToTheCommandLine_data()
    {
        QTest::addColumn<QString>("display");  // empty: no display variable at all
        QTest::newRow("no display set") << QString();
        QTest::newRow("an X display that is not there") << QStringLiteral(":9917");
    }
    void withoutADisplayPointsToTheCommandLine()
    {
        QFETCH(QString, display);
        QProcessEnvironment env = NoDisplay();
        if (!display.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), display);
            // Naming the platform makes Qt try the X display instead of choosing another plugin.
            // This row thus covers a failed connection, and the first one an unset variable.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        // A project that exists is passed, so a wrong file name cannot be what ends the program.
        const Run r = RunMorvik({QStringLiteral(MORVIK_SOURCE_DIR "/examples/dallas-residence.mvk")}, env);
        QVERIFY(!r.crashed);
        // Together with the crash check this tells an orderly exit from Qt's abort when no
        // platform plugin loads.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("morvik: no display")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("morvik-cli analyze")), qPrintable(r.err));
    }
};

// Runs on a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestProgramArgs)
#include "test_programargs.moc"
