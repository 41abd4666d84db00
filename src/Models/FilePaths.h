#pragma once

#include <QString>

// Path helpers shared by the repository and worktree records. They follow how the
// stored paths were produced: tilde expanded, made absolute against the current
// folder, dot segments removed, trailing slash dropped.
namespace FilePaths {

// "~" and "~/x" become the home folder; "~user/x" that user's home; anything else is unchanged.
QString expandingTilde(const QString &path);

// The path as shown to the user: "~" for the home folder itself, "~/x" for a path inside it,
// anything else unchanged (a sibling such as /home/alice beside /home/al is not inside).
QString abbreviatingTilde(const QString &path, const QString &home);

// Absolute against the current folder, "." and ".." removed, no trailing slash.
// Purely lexical: the file system is not read.
QString standardized(const QString &path);

// Standardized, with every symbolic link of the part that exists resolved. A part
// that does not exist is kept lexically, so two missing folders stay distinct.
QString resolvingSymlinks(const QString &path);

// The last component, a trailing slash ignored; "/" for the root, empty for "".
QString lastPathComponent(const QString &path);

// The folder holding the path (lexical); "/" for the root and its direct children.
QString deletingLastPathComponent(const QString &path);

// Joins with exactly one "/" between the parts.
QString appending(const QString &base, const QString &component);

// Whether a component of the path is ".git" in any letter case: the git folder of the
// repository or of a nested one, which no file operation of the program may touch.
bool hasGitFolderComponent(const QString &path);

} // namespace FilePaths
