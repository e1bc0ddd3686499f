// The association of the project extension .mvk with this program, the
// freedesktop.org (XDG) way, per user and without privileges: a shared-MIME
// type for *.mvk, a desktop entry that opens it with this program, the
// program's icon, and the type's default application in mimeapps.list.
#pragma once

#include <QString>

namespace morvik {

// The project file type and the desktop entry's id.
inline constexpr const char* kProjectMimeType = "application/x-morvik-project";
inline constexpr const char* kDesktopId = "morvik.desktop";

// Where a per-user association is written: dataHome is $XDG_DATA_HOME (the
// MIME package, the desktop entry, the icons), configHome $XDG_CONFIG_HOME
// (mimeapps.list), program the absolute path of the program to start.
struct AssociationPlace {
    QString dataHome;
    QString configHome;
    QString program;
    // $XDG_DATA_HOME and $XDG_CONFIG_HOME when set to absolute paths,
    // otherwise ~/.local/share and ~/.config; the running program.
    static AssociationPlace ForThisUser();
};

// The desktop entry of a per-user association: the installed one with Exec=
// starting program (quoted as the desktop-entry rules ask) with the file.
QString DesktopEntryText(const QString& program);

// The MIME package that defines the project type.
QString MimeInfoText();

// text of a mimeapps.list with id made the first default application of
// mimeType in [Default Applications]; every other line is kept as it was
// (the group is added at the end when missing).
QString SetDefaultApplication(const QString& text, const QString& mimeType, const QString& id);

// text of a mimeapps.list without id among mimeType's default applications
// in [Default Applications]: the line keeps the other programs' names, or
// goes when id was its only one; a group left empty goes too (with the blank
// line before it). Every other line is kept as it was; text without id
// comes back unchanged.
QString RemoveDefaultApplication(const QString& text, const QString& mimeType, const QString& id);

// Whether this user has the association: none (no desktop entry of ours),
// as this program would write it now, or an older one (another program path
// or MIME package).
enum class AssociationState { Absent, Current, Stale };
AssociationState QueryAssociation(const AssociationPlace& place);

// Writes the MIME package, the desktop entry, the icons and the default
// application line, then refreshes the MIME and desktop caches with
// update-mime-database and update-desktop-database where they are installed.
// Re-registering replaces the same files. Returns false when a piece could
// not be written; the Options dialog ignores the result.
bool RegisterAssociation(const AssociationPlace& place);

// Takes back what RegisterAssociation wrote: the MIME package, the desktop
// entry, the icons and our name in mimeapps.list (the other programs' lines
// stay), then refreshes the caches. Returns false when a piece could not be
// removed.
bool RemoveAssociation(const AssociationPlace& place);

}  // namespace morvik
