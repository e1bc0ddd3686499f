// Edit > Undo and Redo, driven with the keys and the mouse as a user drives
// them: typed values, layer and point commands, the unit switch; the exact
// earlier values come back, the title's "*" clears at the saved state, and
// the history is cleared by New and Open and kept across Save. Also the
// layer and point commands of the Edit menu and the right button on points
// and layers.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QCheckBox>
#include <QtTest>

#include "examples_fixture.h"
#include "model/projectfile.h"
#include "shelltest.h"
#include "ui/input/frminput.h"
#include "ui/input/inputhistory.h"

using namespace morvik;

namespace {

template <typename T = QWidget>
T* Get(MdiMorvik& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// Clicks into a box and types over its text.
void Type(MdiMorvik& w, const char* name, const QString& keys)
{
    auto* box = Get<QLineEdit>(w, name);
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, keys);
}

void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(target, key, mods);
}

// The point of a grid cell in its viewport.
QPoint CellCentre(QTableWidget* t, int row, int col)
{
    return t->visualItemRect(t->item(row, col)).center();
}

// The main window shown and active, so that its shortcuts answer the keys.
std::unique_ptr<MdiMorvik> Shown(ShellScript& script)
{
    auto w = MakeMain(script);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get())) qWarning("window not active");
    return w;
}

bool Starred(const MdiMorvik& w) { return w.windowTitle().endsWith(QLatin1Char('*')); }

void CloseMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { CloseMenus(); }

    // A run of typing in one box is one step: Ctrl+Z in the box undoes it
    // (the box's own undo gives way), Ctrl+Y and Ctrl+Shift+Z redo it; back
    // at the state of New the title loses its "*".
    void typedValueUndoesAndRedoes()
    {
        ShellScript script;
        auto w = Shown(script);
        w->NewProject();
        w->input()->ShowPage(1);
        QVERIFY(!w->mnuUndo->isEnabled());
        Type(*w, "txtLL", QStringLiteral("45"));
        QCOMPARE(w->project().Layers[0].LL, int16_t(45));
        QVERIFY(Starred(*w));
        QTRY_COMPARE(w->mnuUndo->text(), QStringLiteral("&Undo Edit Liquid Limit"));
        QVERIFY(w->mnuUndo->isEnabled());

        auto* box = Get<QLineEdit>(*w, "txtLL");
        Key(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->project().Layers[0].LL, int16_t(0));
        QCOMPARE(box->text(), QStringLiteral("0"));
        QVERIFY(box->hasFocus() || w->focusWidget() == box);
        QVERIFY(!Starred(*w));
        QCOMPARE(w->state().Changed, int16_t(0));
        QCOMPARE(w->mnuRedo->text(), QStringLiteral("&Redo Edit Liquid Limit"));

        Key(box, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w->project().Layers[0].LL, int16_t(45));
        QCOMPARE(box->text(), QStringLiteral("45"));
        QVERIFY(Starred(*w));
        Key(box, Qt::Key_Z, Qt::ControlModifier);
        Key(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->project().Layers[0].LL, int16_t(45));

        // Two boxes, two steps; each undo shows its own box.
        Type(*w, "txtPL", QStringLiteral("20"));
        Key(Get(*w, "txtPL"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->project().Layers[0].PL, int16_t(0));
        QCOMPARE(w->project().Layers[0].LL, int16_t(45));
        QCOMPARE(w->focusWidget(), Get(*w, "txtPL"));

        // New clears the history.
        script.answers = {QMessageBox::No};
        w->NewProject();
        QVERIFY(!w->mnuUndo->isEnabled());
        QVERIFY(!w->mnuRedo->isEnabled());
    }

    // The toolbar's Undo and Redo, clicked with the mouse, take the same
    // steps as the Edit menu; their tips name the step, and each is greyed
    // when there is nothing to take.
    void toolbarUndoAndRedo()
    {
        ShellScript script;
        auto w = Shown(script);
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("tlbMORVIK"));
        QWidget* undo = bar->widgetForAction(w->tlbUndo);
        QWidget* redo = bar->widgetForAction(w->tlbRedo);
        QVERIFY(undo && redo);
        w->NewProject();
        QVERIFY(!w->tlbUndo->isEnabled() && !w->tlbRedo->isEnabled());
        w->input()->ShowPage(1);
        Type(*w, "txtLL", QStringLiteral("52"));
        QTRY_COMPARE(w->tlbUndo->toolTip(), QStringLiteral("Undo Edit Liquid Limit"));
        QVERIFY(w->tlbUndo->isEnabled());

        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(w->project().Layers[0].LL, int16_t(0));
        QCOMPARE(Get<QLineEdit>(*w, "txtLL")->text(), QStringLiteral("0"));
        QVERIFY(!Starred(*w));
        QVERIFY(!w->tlbUndo->isEnabled());
        QCOMPARE(w->tlbRedo->toolTip(), QStringLiteral("Redo Edit Liquid Limit"));

        QTest::mouseClick(redo, Qt::LeftButton);
        QCOMPARE(w->project().Layers[0].LL, int16_t(52));
        QVERIFY(Starred(*w));
        QVERIFY(!w->tlbRedo->isEnabled());
        QCOMPARE(w->tlbRedo->toolTip(), QStringLiteral("Redo"));
    }

    // Delete Layer from the Edit menu's shortcut, undone: every value of the
    // layers is back, the deleted layer is shown, and the opened file's state
    // has no "*". The history survives Save; undoing past the saved state
    // brings the "*" back.
    void layerDeleteUndoes()
    {
        QTemporaryDir dir;
        const QString path = CopyExample("dallas-residence.mvk", dir.filePath(QStringLiteral("site.mvk")));
        ShellScript script;
        auto w = Shown(script);
        w->OpenRecentProject(path);
        QVERIFY(w->project().LayerCount >= 2);
        const ProjectInputs before = TakeInputs(w->project());
        w->input()->ShowPage(1);

        auto* grid = Get<QTableWidget>(*w, "flgSoil");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 2));
        QCOMPARE(w->input()->CurrentLayer(), 1);
        QVERIFY(grid->hasFocus());
        // Delete in the grid edits nothing.
        Key(grid, Qt::Key_Delete);
        QVERIFY(TakeInputs(w->project()) == before);

        Key(grid, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->project().LayerCount, int16_t(before.LayerCount - 1));
        QVERIFY(Starred(*w));
        QCOMPARE(w->mnuUndo->text(), QStringLiteral("&Undo Delete Layer 2"));

        Key(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(TakeInputs(w->project()) == before);
        QCOMPARE(w->input()->CurrentLayer(), 1);
        QCOMPARE(Get<QLineEdit>(*w, "txtLayerDesc")->text(), QString::fromStdString(before.Layers[1].LayerDesc));
        QVERIFY(!Starred(*w));

        // Redo, Save (the history stays), then undo past the saved state.
        Key(w.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w->project().LayerCount, int16_t(before.LayerCount - 1));
        w->mnuSave->trigger();
        QVERIFY(!Starred(*w));
        QVERIFY(w->mnuUndo->isEnabled());
        Key(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(TakeInputs(w->project()) == before);
        QVERIFY(Starred(*w));
        Key(w.get(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!Starred(*w));

        // Open clears the history.
        w->OpenRecentProject(path);
        QVERIFY(!w->mnuUndo->isEnabled());
    }

    // A stray arrow key on the unit option converts the project; Ctrl+Z
    // gives back the exact earlier values (3.5 ft, not 3.4).
    void unitSwitchUndoesExactly()
    {
        ShellScript script;
        auto w = Shown(script);
        w->NewProject();
        Project& p = w->project();
        w->input()->ShowPage(1);
        Type(*w, "txtDepth", QStringLiteral("3.5"));
        Type(*w, "txtDUW", QStringLiteral("98"));
        QCOMPARE(p.Layers[0].Thickness, 3.5);
        const ProjectInputs typed = TakeInputs(p);

        w->input()->ShowPage(0);
        auto* english = Get<QRadioButton>(*w, "optUnits1");
        QVERIFY(english->isChecked());
        english->setFocus();
        Key(english, Qt::Key_Up);
        QCOMPARE(p.Units, int16_t(Metric));
        QCOMPARE(w->mnuUndo->text(), QStringLiteral("&Undo Switch to Metric Units"));
        QVERIFY(p.Layers[0].Thickness != 3.5);

        Key(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.Units, int16_t(English));
        QCOMPARE(p.Layers[0].Thickness, 3.5);
        QCOMPARE(p.Layers[0].DUW, 98.0);
        QVERIFY(TakeInputs(p) == typed);
        QVERIFY(english->isChecked());
        QCOMPARE(w->input()->findChild<QLineEdit*>(QStringLiteral("txtDepth"))->text(), QStringLiteral("3.5"));
    }

    // The right button on a measured point selects it and opens the point
    // menu (on the editor too, never the box's own menu); Delete Selected
    // Point removes the point clicked, and Ctrl+Z puts it back.
    void pointRightClickDeleteAndUndo()
    {
        QTemporaryDir dir;
        const QString path = CopyExample("measured-barrier.mvk", dir.filePath(QStringLiteral("pts.mvk")));
        ShellScript script;
        auto w = Shown(script);
        w->OpenRecentProject(path);
        Project& p = w->project();
        const int side = p.ISuctionType == MeasuredEnvelope ? 0 : 1;
        QVERIFY(side == 0 ? p.ISuctionType == MeasuredEnvelope : p.FSuctionType == MeasuredEnvelope);
        MeasuredPoints& m = side == 0 ? p.IMPoints : p.FMPoints;
        QVERIFY(m.Count >= 3);
        const ProjectInputs before = TakeInputs(p);
        w->input()->ShowPage(2);
        const char* x = side == 0 ? "I" : "F";
        auto* grid = Get<QTableWidget>(*w, QStringLiteral("flg%1MSuction").arg(QLatin1String(x)).toLatin1().constData());
        auto* editor = Get<QLineEdit>(*w, QStringLiteral("txt%1MSuction").arg(QLatin1String(x)).toLatin1().constData());
        auto* menu = Get<QMenu>(*w, QStringLiteral("mnu%1MSuction").arg(QLatin1String(x)).toLatin1().constData());
        auto* del = Get<QAction>(*w, QStringLiteral("mnu%1DelPoint").arg(QLatin1String(x)).toLatin1().constData());

        // Point 3 (grid row 2), right-clicked on its depth.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 2, 1));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(w->input()->SelectedPoint(side), 2);
        QVERIFY(del->isEnabled());
        const double third = m.Depth[3];
        del->trigger();
        CloseMenus();
        QCOMPARE(int(m.Count), int((side == 0 ? before.IMPoints : before.FMPoints).Count) - 1);
        QCOMPARE(m.Depth[2], third);

        // Right-click on the editor: the point menu, not the box's.
        QTRY_VERIFY(editor->isVisible());
        QTest::mouseClick(editor, Qt::RightButton, {}, editor->rect().center());
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(menu));
        CloseMenus();

        QCOMPARE(w->mnuUndo->text(), QStringLiteral("&Undo Delete %1 Point 3")
                                         .arg(side == 0 ? QStringLiteral("Initial") : QStringLiteral("Final")));
        Key(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(TakeInputs(p) == before);
        QVERIFY(!Starred(*w));
    }

    // The layer commands of the Edit menu, enabled as the pop-up's entries
    // are and only on the layer page; a right click on a layer row selects it
    // before the menu opens.
    void layerMenuPaths()
    {
        ShellScript script;
        auto w = Shown(script);
        w->NewProject();
        FrmInput* in = w->input();
        QList<QAction*> cmds = in->EditCommands();
        QAction* add = cmds[0];
        QAction* del = cmds[2];
        QVERIFY(!add->isEnabled());  // General Information in front
        in->ShowPage(1);
        QVERIFY(add->isEnabled());
        QVERIFY(!del->isEnabled());  // one layer
        Type(*w, "txtDepth", QStringLiteral("2"));
        Key(Get(*w, "txtDepth"), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->project().LayerCount, int16_t(2));
        QCOMPARE(in->CurrentLayer(), 1);
        // The thickness box is ready to be typed over.
        auto* depth = Get<QLineEdit>(*w, "txtDepth");
        QCOMPARE(depth->selectedText(), QStringLiteral("0"));
        QTest::keyClicks(depth, QStringLiteral("4"));
        QCOMPARE(w->project().Layers[1].Thickness, 4.0);
        QVERIFY(del->isEnabled());

        auto* grid = Get<QTableWidget>(*w, "flgSoil");
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 0, 1));
        QCOMPARE(in->CurrentLayer(), 0);
        auto* menu = Get<QMenu>(*w, "mnuSoil");
        QTRY_VERIFY(menu->isVisible());
        CloseMenus();
        Key(grid, Qt::Key_Down);
        QCOMPARE(in->CurrentLayer(), 1);
        QVERIFY(grid->hasFocus());
    }

    // A gamma typed under User Input, kept while the charts option is
    // chosen, survives Add, Insert and Delete Layer.
    void layerCommandsKeepATypedGamma()
    {
        ShellScript script;
        auto w = Shown(script);
        w->NewProject();
        Project& p = w->project();
        w->input()->ShowPage(1);
        Type(*w, "txtDepth", QStringLiteral("3"));
        QTest::mouseClick(Get(*w, "optGamma1000"), Qt::LeftButton);
        QCOMPARE(p.Layers[0].Gamma100Option, int16_t(0));
        Type(*w, "txtGamma100", QStringLiteral("0.05"));
        QTest::mouseClick(Get(*w, "chkGamma100PTI"), Qt::LeftButton);
        QCOMPARE(p.Layers[0].Gamma100PTI, int16_t(1));
        QTest::mouseClick(Get(*w, "optGamma1001"), Qt::LeftButton);
        QCOMPARE(p.Layers[0].Gamma100Option, int16_t(1));

        FrmInput* in = w->input();
        in->InsertLayer();  // before layer 1, which moves to slot 2
        QCOMPARE(p.Layers[1].Gamma100, 0.05);
        Type(*w, "txtDepth", QStringLiteral("2"));
        in->ShowLayer(1);
        in->AddLayer();
        Type(*w, "txtDepth", QStringLiteral("1"));
        in->DeleteLayer();  // layer 2 (the one with the gamma) becomes current
        QCOMPARE(in->CurrentLayer(), 1);
        QCOMPARE(p.Layers[1].Gamma100, 0.05);
        QCOMPARE(p.Layers[1].Gamma100PTI, int16_t(1));
        QCOMPARE(p.Layers[1].Gamma100Option, int16_t(1));
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
