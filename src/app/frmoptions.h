// The Options dialog frmOptions: the default folder of project files, the
// sections of the default report, the general information new projects start
// with, and three actions (clear the recent-file list, restore the program
// defaults, associate .mvk with this program). Created on first use, then
// hidden and shown again.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "app/association.h"
#include "app/settings.h"

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeView;

namespace morvik {

class MdiMorvik;

// Tabs of the dialog, as its current-tab state counts them.
enum OptionTab : int { TabProgramOptions = 1, TabGeneralInfo = 2 };

class FrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit FrmOptions(MdiMorvik& main);

    // Opening, before the dialog is centred and shown: LoadOptionValues, the
    // Program Options tab in front, SetOptionTabIndex.
    void PrepareToShow();

    // Fills the dialog from the settings; Clear and Restore unticked,
    // Associate ticked while this user has the association.
    void LoadOptionValues();
    void SetOptionTabIndex();
    void ClearOptionTabStops(int tab);
    void SetOptionTabStops(int tab);

    int CurrentTab() const { return currentTab_; }
    bool TabChanged(int tab) const { return changed_[tab - 1]; }
    // The folder the folder list shows (the stored path while it names no
    // folder that exists).
    QString FolderPath() const { return folderPath_; }
    // Points the folder list at path.
    void SetFolderPath(const QString& path);

    // Registers and removes the association; RegisterAssociation and
    // RemoveAssociation for this user unless replaced (tests count the calls).
    std::function<void()> registerAssociation;
    std::function<void()> removeAssociation;

    // Controls, by their system names.
    QTabWidget* tabOptions = nullptr;
    QLabel* lblDefFilePath = nullptr;
    QTreeView* dlbDefFilePath = nullptr;
    QCheckBox *cbClear = nullptr, *cbRestore = nullptr, *cbAssociate = nullptr;
    std::array<QCheckBox*, kSectionCount> chkDR = {};
    QLineEdit* txtFirm = nullptr;  // the firm printed in every report page header
    QLineEdit *txtProjName = nullptr, *txtProjNum = nullptr, *txtProjEng = nullptr,
              *txtProjGeoRep = nullptr, *txtProjGeoNum = nullptr, *txtProjGeoDate = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr, *cmdApply = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildProgramOptions();
    QWidget* BuildGeneralInfo();
    std::array<QLineEdit*, 6> GenInfoBoxes() const;
    // Controls of one tab that take part in Tab moves when it is in front.
    QList<QWidget*> TabControls(int tab) const;

    void TabClick(int index);
    void FolderChange(const QString& path);
    void ProgramOptionChange();
    void GeneralInfoChange();
    void Apply();
    void Ok();

    // SaveOptions(0, ...) and SaveOptions(1, ...): the folder and report
    // boxes, or the six boxes, into the settings.
    void TakeProgramOptions();
    void TakeGeneralInfo();
    void WriteOptions(int store);
    // The main window's project dialog (and the input screen's partial-file
    // dialog when both) start in FilePath.
    void PointDialogs(bool both);
    void Untick(QCheckBox* box);
    // Associate ticked: registered unless this user has it as this program
    // would write it now; unticked: removed if this user has it. The box
    // then shows what this user has.
    void CarryOutAssociation();
    void ShowAssociation();

    MdiMorvik& main_;
    QFileSystemModel* folders_ = nullptr;
    QString folderPath_;
    bool scrollPending_ = false;  // the shown folder is to be scrolled into view
    int currentTab_ = TabProgramOptions;
    std::array<bool, 2> changed_ = {false, false};
    // Set while the program itself fills the controls: only the user's
    // changes count as edits.
    bool filling_ = false;
    AssociationState association_ = AssociationState::Absent;  // as last looked at
};

}  // namespace morvik
