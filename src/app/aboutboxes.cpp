/*
 * Builds the About dialog, the support dialog and the splash window entirely in code. Small
 * helpers make the labels they share, and the label's parent widget owns each one. Both dialog
 * functions return a window that has not been shown, so showing it is left to the caller. Pictures
 * come from a compiled-in resource that has to be registered before the first one is drawn, which
 * is why the About box and the splash register it themselves.
 */
#include "app/aboutboxes.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

// Stays at file scope because Q_INIT_RESOURCE declares an external function; inside a namespace
// that name would not match the generated one and linking would fail.
static void InitIconsResource() { Q_INIT_RESOURCE(icons); }

namespace morvik {

void InitShellResources()
{
    // Later calls do nothing, so each user of the icons can call this first without knowing who
    // ran before.
    static bool done = false;
    if (!done) InitIconsResource();
    done = true;
}

namespace {

// The support box spells out the same build number in its own text, so change both together.
const char* const kBuild = "Build 100712";

// Converted with fromLatin1, so keep the text within Latin-1. The splash shows it in a fixed 356 x
// 120 area, where a longer notice would be cut off.
const char* const kLegalNotice =
    "MORVIK estimates the vertical movement of expansive clay under the edge of a "
    "slab-on-ground by the methods of the Post-Tensioning Institute. It is an aid for "
    "qualified engineers: the results depend on the soil data entered and must be checked "
    "and accepted by the engineer responsible for the design. The program is provided "
    "without warranty of any kind.";

const char* const kLicence =
    "Copyright (c) 2026 The MORVIK developers. Free software under the MIT License "
    "(the file LICENSE that comes with the program).";

// A picture drawn from one of the program's own SVG resources.
QLabel* Picture(const QString& resource, int size, QWidget* parent)
{
    QPixmap pm(size, size);
    // A new pixmap holds undefined pixels; clearing it lets the window colour show wherever the
    // SVG paints nothing.
    pm.fill(Qt::transparent);
    QSvgRenderer svg(resource);
    QPainter painter(&pm);
    svg.render(&painter);
    // Painting ends before the label takes its copy of the pixmap.
    painter.end();
    auto* l = new QLabel(parent);
    l->setPixmap(pm);
    l->setFixedSize(size, size);
    return l;
}

QLabel* ProductName(QWidget* parent, int points)
{
    auto* l = new QLabel(QStringLiteral("MORVIK 1.5"), parent);
    l->setObjectName(QStringLiteral("lblProductName"));
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* Wrapped(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    // This replaces the label's default flags, so the link flag must be repeated or links in the
    // text would stop reacting to clicks.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    l->setOpenExternalLinks(true);
    return l;
}

}  // namespace

QDialog* MakeAboutBox(QWidget* parent)
{
    // CustomizeWindowHint drops the default title bar buttons, leaving just those listed.
    auto* dlg = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                                        Qt::WindowCloseButtonHint);
    InitShellResources();
    dlg->setObjectName(QStringLiteral("frmAbout"));
    dlg->setWindowTitle(QStringLiteral("About MORVIK 1.5 ..."));
    auto* top = new QHBoxLayout;
    top->addWidget(Picture(QStringLiteral(":/icons/morvik.svg"), 64, dlg), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName(dlg, 18));
    auto* build = new QLabel(QString::fromLatin1(kBuild), dlg);
    build->setObjectName(QStringLiteral("lblBuild"));
    texts->addWidget(build);
    texts->addSpacing(8);
    texts->addWidget(Wrapped(QString::fromLatin1(kLegalNotice), dlg, QStringLiteral("lblLegal")));
    texts->addSpacing(4);
    texts->addWidget(Wrapped(QString::fromLatin1(kLicence), dlg, QStringLiteral("lblLicence")));
    top->addLayout(texts, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dlg);
    // Accepting hides the dialog without deleting it; it lives until its parent or the caller
    // destroys it.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    auto* v = new QVBoxLayout(dlg);
    v->addLayout(top);
    v->addWidget(buttons);
    // Only the width is fixed, so the height can follow the wrapped text.
    dlg->setFixedWidth(420);
    return dlg;
}

QDialog* MakeTechSupBox(QWidget* parent)
{
    auto* dlg = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                                        Qt::WindowCloseButtonHint);
    dlg->setObjectName(QStringLiteral("frmTechSup"));
    dlg->setWindowTitle(QStringLiteral("Obtaining Support ..."));
    auto* v = new QVBoxLayout(dlg);
    auto* head1 = new QLabel(QStringLiteral("<b>Technical support</b>"), dlg);
    v->addWidget(head1);
    v->addWidget(Wrapped(QStringLiteral(
        "For questions about installing or running MORVIK 1.5, contact the supplier from whom "
        "you obtained your copy of the program. Please state the version and build (MORVIK 1.5, "
        "Build 100712) and include the project file concerned."), dlg));
    v->addSpacing(6);
    auto* head2 = new QLabel(QStringLiteral("<b>Engineering support</b>"), dlg);
    v->addWidget(head2);
    // The tags make the label treat this as rich text, and Wrapped lets a click open the link.
    v->addWidget(Wrapped(QStringLiteral(
        "For questions on the slab-on-ground design methods on which MORVIK is based, refer to "
        "the Post-Tensioning Institute's design manuals and technical notes:<br>"
        "Post-Tensioning Institute, Farmington Hills, Michigan, USA — "
        "<a href=\"https://www.post-tensioning.org\">www.post-tensioning.org</a>"), dlg));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    v->addWidget(buttons);
    dlg->setFixedWidth(420);
    return dlg;
}

FrmSplash::FrmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    InitShellResources();
    setObjectName(QStringLiteral("frmSplash"));
    // At 15 twips per pixel, 7995 / 15 = 533 and 4425 / 15 = 295.
    setFixedSize(533, 295);  // 7995 x 4425 twips
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(244, 241, 232));
    setPalette(pal);

    // Created before the other children, so it lies beneath them. Its size relies on setFixedSize
    // having run.
    auto* frame = new QFrame(this);
    frame->setGeometry(0, 0, width(), height());
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);

    Picture(QStringLiteral(":/icons/morvik.svg"), 96, this)->move(24, 24);
    Picture(QStringLiteral(":/icons/output.svg"), 48, this)->move(48, 150);

    QLabel* name = ProductName(this, 30);
    name->setGeometry(150, 30, 360, 56);
    auto* build = new QLabel(QString::fromLatin1(kBuild), this);
    build->setObjectName(QStringLiteral("lblBuild"));
    build->setGeometry(152, 88, 300, 20);
    auto* sub = new QLabel(QStringLiteral("Swell and shrink of expansive clay under slab-on-ground edges"), this);
    sub->setGeometry(152, 110, 360, 20);
    QLabel* legal = Wrapped(QString::fromLatin1(kLegalNotice), this, QStringLiteral("lblLegal"));
    // Ends at x = 508 and y = 270, inside the 533 x 295 window; there is no layout to adjust it.
    legal->setGeometry(152, 150, 356, 120);
    legal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void FrmSplash::CenterForm()
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect g = s->geometry();
    // Adding the screen's origin keeps this right when the primary screen does not start at 0,0.
    // On a 1920 x 1080 screen at the origin the window lands at 693, 392, as integer division
    // drops the half pixels.
    move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
}

}  // namespace morvik
