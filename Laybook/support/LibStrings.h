#pragma once

#include <QString>

#include <vector>

// The library's tables of user-visible English texts. Entry 0 of each table is
// a single space so that callers count from 1; the indexes are fixed because
// callers hard-code them. The tables are filled while the library loads and are
// read-only afterwards: no static initialiser of another file may read them.
//
// A stored entry holds the text as translated when the library loaded, which
// is before any translator exists; show texts through LIB_Avoir_Texte, which
// translates again with the translators installed now.

extern std::vector<QString> const strImprimeStrings;  // printed markers and reports, 40 entries
extern std::vector<QString> const strUtilStrings;     // words and messages of the editing tools, 62 entries
extern std::vector<QString> const strTraceStrings;    // plot headers, 22 entries
extern std::vector<QString> const strCNouveauDepart;  // refused cut start points, 4 entries
extern std::vector<QString> const strCMessageCourt;   // short messages and warnings, 114 entries
extern std::vector<QString> const strMADialogue;      // automatic marking dialog, 7 entries
extern std::vector<QString> const strCFatal;          // fatal errors, 57 entries

// The entry at the index, translated in the context "QCoreApplication".
// KivSystem::AssertionError when the index lies outside the table.
QString LIB_Avoir_Texte(std::vector<QString> const& table, int index);

namespace KivSystem {

// Library-wide failure texts, raised in a FatalError by the commands that use them;
// stored as loaded, like the tables' entries.
// The marker information cannot be described or changed.
extern QString const errString;

} // namespace KivSystem
