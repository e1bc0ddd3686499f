// The one writer of every file MORVIK writes: projects and partial files,
// PDF reports, sweep pictures and the desktop's own files. Whatever the
// caller made, the bytes reach the disk here, by one set of rules:
//
// - the target is never one of the files the command reads (same path, or
//   the same file by device and inode: a hard link, a symbolic link);
// - an existing name (a file of any permissions, a symbolic link, even one
//   that leads nowhere) is replaced only when the caller says the user asked
//   for it (--force, a save dialog that confirmed the overwrite, Save);
//   otherwise the new name is made exclusively, so a file that appears while
//   the new one is written is never replaced;
// - with or without that, a folder, a device, a pipe or a socket, and a
//   read-only file are refused and stay as they were;
// - the name must end in the extension of the kind of file written, when
//   the caller names one;
// - complete or nothing: the bytes go to a new file in the target's folder,
//   every write, the sync and the close are checked, and only a complete
//   file takes the name, in one step; a failure leaves the earlier file as it
//   was and no other file behind. The new file keeps a replaced file's
//   permissions and, where the process may set them, its owner and group;
// - a kill at any moment leaves the old or the new file under the name; a
//   hidden copy ".NAME.newPID-N" that a kill left beside it is removed by the
//   next save of that name (only names of exactly that form, whose process
//   has ended).
#pragma once

#include <string>
#include <vector>

namespace morvik {

struct FileError;  // model/projectfile.h

// Error numbers of the writer besides those of model/projectfile.h.
constexpr int kErrBadFileName = 52;        // the name does not end in the kind's extension
constexpr int kErrFileAlreadyExists = 58;  // an existing name, and replacing was not asked for

struct SaveRules {
    // An existing file at the name may be replaced: the user asked for it.
    bool replace = true;
    // The files the command reads; the target is never one of them.
    std::vector<std::string> inputs;
    // The name must end in one of these (".pdf"), in any case; empty: any name.
    std::vector<std::string> extensions;
};

// Whether path may be written under rules, checked before the work that
// makes the bytes (an analysis, a sweep); SaveFile checks it all again.
// Returns an error (number 0 when none) as SaveFile does.
FileError CheckSaveTarget(const std::string& path, const SaveRules& rules);

// Writes bytes as the file path under rules. A symbolic link at path is
// followed (with rules.replace): the file it leads to is replaced, in that
// file's folder, and the link stays. Errors: 52 the extension; 58 the name
// exists and rules.replace is false; 75 a folder, a device, a read-only file,
// an input of the command, a folder that does not let this user make files
// (named as the folder), a failed write; 76 the folder does not exist; 61 a
// full disk or a write past the file-size limit (SIGXFSZ is ignored from the
// first save on). When the file is in place but its folder could not be
// synced, the result has number 0 and a warning that says so.
FileError SaveFile(const std::string& path, const std::string& bytes, const SaveRules& rules);

// Test hook: called at each step of a save; a non-zero return is taken as
// the errno value of that step's failure (Write, FolderSync). At Placing the
// new file is complete under its hidden name and about to take the target's
// name: a test may end the process there, or make the target meanwhile.
enum class SaveStep { Write, Placing, FolderSync };
using SaveHook = int (*)(SaveStep step);
void SetSaveHookForTests(SaveHook hook);

}  // namespace morvik
