#pragma once

// Marker styles, fabrics and pieces generated from the styles of pattern files: each
// generated style is linked to its pattern file and dated, and every piece read from
// a pattern file is turned to run counter-clockwise first.

#include <QDateTime>

#include <exception>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbNewStyleObject;
class CDbNewStyleObjectTable;
class CDbNewTissusObjectTableTable;
class CDbStyleObjectTable;
class CDbTissusObjectTable;

// The link date a generated style carries: seconds since 1903-12-31 00:00 UTC of the
// instant (any time zone), all bits set before 1904 or past 4294967294. The link
// update dates from 1970 instead, so a fresh link counts as changed at its first check.
quint32 DateToSeconds(QDateTime const& date);

// What stopped the reading of a pattern file, shown with an empty title: the
// exception's text, or "Unexpected Error" for one that is not a standard exception (null).
void showPatternStylesError(std::exception const* error);

// One style per description, appended to the table; AssertionError for a null table.
void Generation_Styles(short layerCount, CDbStyleObjectTable* styles, CDbNewStyleObjectTable* descriptions,
                       CDbNewTissusObjectTableTable* fabrics);

// Gives every breakdown list the index of its fabric in the drawing, in the style and
// in its description; error is the lookup's code, or 0.
void Ajuster_Index_Tissu_Dans_L_Grand_Layer(CDbStyleObjectTable* styles, CDbNewStyleObjectTable* descriptions,
                                            CDbNewTissusObjectTableTable* fabrics, CDbTissusObjectTable& table,
                                            short* error);

// Reads the pieces of the description's pattern file into the drawing's fabrics for
// its style styleNumber (1-based), then links and dates that style. A reading error
// is shown, not raised: the pieces read before it stay and the style is linked all
// the same. A file whose data cannot be had leaves the style unlinked and empty.
void Creation_Pieces_Style_Marker_A_Partir_Style_KIV(CDbMarkerDrawing* drawing, CDbNewStyleObject const& description,
                                                     short styleNumber);

} // namespace KivSystem
