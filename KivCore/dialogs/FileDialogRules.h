#pragma once

// How the application's file dialogs read Qt filter texts such as
// "DXF File (*.dxf)" and the names the user chooses. Pure functions of their
// arguments; the dialogs themselves are members of KivApplication.

#include <QStringList>

namespace KivSystem {

namespace FileDialogRules {

// The first filter that names the file's suffix ("*." + suffix anywhere in its
// text, compared without regard to case); -1 for an empty name, a name without a
// suffix, or when no filter names it.
int selectedFilter(QStringList const& filters, QString const& fileName);

// The patterns of a filter joined with ";": the text between its final
// parentheses (or the whole text), split at every blank; a first "*" reads "*.*".
QString patternList(QString const& filter);

// The filter's pattern list after its first "." ("dxf" for "DXF File (*.dxf)").
QString filterExtension(QString const& filter);

// The chosen name with the filter's extension appended unless its suffix, in
// lower case, already is that extension. Only a filter of exactly one pattern
// "*.ext" with a plain extension adds anything; for wildcards ("All Files (*.*)"),
// several patterns or no pattern the name is returned unchanged.
QString withFilterExtension(QString const& fileName, QString const& filter);

// The text between the last "/" and the last "." of a path, trimmed: what a save
// dialog requires to be non-empty.
QString baseName(QString const& path);

} // namespace FileDialogRules

} // namespace KivSystem
