// The About box, the support box and the splash screen.
#pragma once

#include <QDialog>
#include <QWidget>

namespace morvik {

// Registers the shell's pictures (the icons resource of the static library).
void InitShellResources();

// "About MORVIK 1.5 ..." (frmAbout): product name, build, legal notice; OK hides it.
QDialog* MakeAboutBox(QWidget* parent);

// "Obtaining Support ..." (frmTechSup): where to get technical and engineering support.
QDialog* MakeTechSupBox(QWidget* parent);

// The splash screen (frmSplash): 533 x 295 pixels, no title bar, above all
// other windows, centred on the screen. Neither a key nor a click closes it.
class FrmSplash : public QWidget {
    Q_OBJECT
public:
    FrmSplash();
    void CenterForm();
};

}  // namespace morvik
