// The program's SVG icons drawn by the program itself: every picture, size,
// pixel ratio and look (the greyed disabled one included) exactly as Qt's
// own SVG icon engine draws it, on the toolbar too, and without that engine
// being loaded.
#include <QAction>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QToolBar>
#include <QtTest>

#include "app/aboutboxes.h"
#include "app/svgicon.h"
#include "shelltest.h"

using namespace morvik;

namespace {

const char* const kIcons[] = {"new",   "open",     "save",   "undo",  "redo",
                              "print", "input", "analysis", "output", "morvik"};

QString Resource(const char* name) { return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)); }

// Qt's own SVG icon is the yardstick; its plugin comes with Qt Svg.
bool HaveQtEngine() { return !QIcon(QStringLiteral(":/icons/new.svg")).isNull(); }

bool IconEnginePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("iconengines/libqsvgicon");
}

QImage Picture(const QPixmap& pm) { return pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

const QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};

}  // namespace

class TestSvgIcon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        InitShellResources();
    }

    // Runs first, before the yardstick below loads Qt's engine: the main
    // window paints its toolbar, disabled buttons included, without it.
    void mainWindowNeedsNoIconPlugin()
    {
        if (IconEnginePluginLoaded()) QSKIP("Qt's SVG icon engine was loaded before this test");
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(!w->grab().isNull());
        QVERIFY(!IconEnginePluginLoaded());
    }

    void drawsAsQtsOwnEngine_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("ratio");
        for (const char* name : kIcons)
            for (int size : {16, 24, 32, 48, 64, 128, 256})
                for (qreal ratio : {1.0, 2.0})
                    QTest::addRow("%s %d@%gx", name, size, ratio) << Resource(name) << size << ratio;
    }
    void drawsAsQtsOwnEngine()
    {
        QFETCH(QString, resource);
        QFETCH(int, size);
        QFETCH(qreal, ratio);
        if (!HaveQtEngine()) QSKIP("Qt's SVG icon engine is not installed");
        const QIcon ours = SvgIcon(resource);
        const QIcon qt(resource);
        QVERIFY(!ours.isNull());
        const QSize asked(size, size);
        for (QIcon::Mode mode : kModes) {
            const QPixmap a = ours.pixmap(asked, ratio, mode);
            const QPixmap b = qt.pixmap(asked, ratio, mode);
            QVERIFY(!a.isNull());
            QCOMPARE(a.size(), b.size());
            QCOMPARE(a.devicePixelRatio(), b.devicePixelRatio());
            QCOMPARE(Picture(a), Picture(b));
            QCOMPARE(ours.actualSize(asked, mode), qt.actualSize(asked, mode));
            // Asked again: the same picture, from what was rendered.
            QCOMPARE(Picture(ours.pixmap(asked, ratio, mode)), Picture(a));
        }
        // Painted straight onto a device of that pixel ratio.
        auto painted = [&](const QIcon& icon, QIcon::Mode mode) {
            QImage image(asked * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter p(&image);
            icon.paint(&p, QRect(QPoint(0, 0), asked), Qt::AlignCenter, mode);
            p.end();
            return image;
        };
        QCOMPARE(painted(ours, QIcon::Normal), painted(qt, QIcon::Normal));
        QCOMPARE(painted(ours, QIcon::Disabled), painted(qt, QIcon::Disabled));
    }

    // A picture that is not there is an empty icon, as with Qt's engine.
    void missingPictureIsEmpty()
    {
        const QIcon ours = SvgIcon(QStringLiteral(":/icons/none.svg"));
        QVERIFY(ours.isNull());
        QVERIFY(ours.pixmap(24, 24).isNull());
        QVERIFY(ours.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).isNull());
        QVERIFY(QIcon(QStringLiteral(":/icons/none.svg")).isNull());
    }

    // The toolbar as shown at the start (New and Open enabled, the others
    // greyed), then with a project open, is pixel for pixel the toolbar that
    // Qt's own SVG icons make.
    void toolbarLooksAsWithQtsEngine()
    {
        if (!HaveQtEngine()) QSKIP("Qt's SVG icon engine is not installed");
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("tlbMORVIK"));
        QVERIFY(bar);
        const struct { QAction* action; const char* name; } buttons[] = {
            {w->tlbNew, "new"},     {w->tlbOpen, "open"},         {w->tlbSave, "save"},    {w->tlbPrint, "print"},
            {w->tlbUndo, "undo"},   {w->tlbRedo, "redo"},
            {w->tlbInput, "input"}, {w->tlbAnalysis, "analysis"}, {w->tlbOutput, "output"}};
        QVERIFY(!w->tlbSave->isEnabled() && w->tlbNew->isEnabled());
        for (bool projectOpen : {false, true}) {
            if (projectOpen) {
                w->NewProject();
                QVERIFY(w->tlbInput->isEnabled());
            }
            for (const auto& b : buttons) b.action->setIcon(SvgIcon(Resource(b.name)));
            const QImage ours = bar->grab().toImage();
            for (const auto& b : buttons) b.action->setIcon(QIcon(Resource(b.name)));
            const QImage qt = bar->grab().toImage();
            QCOMPARE(ours, qt);
        }
    }
};

QTEST_MAIN(TestSvgIcon)
#include "test_svgicon.moc"
