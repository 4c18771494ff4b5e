#pragma once

// The pattern-file header, read by the linked-file reader and by the pattern refresh
// with one parser: the refresh mode reads the text field from version 4801, tests the
// tag only up to 4800, reads the skip block of the oldest versions as one byte array
// and reads files of versions 1 to 398 instead of refusing them. Files of versions
// 4801 to 4999 are therefore read differently by the two. Both also judge the points
// of each piece they read with one check.

#include <QtGlobal>

class QDataStream;
class t_Gradation;

namespace KivSystem {

class CDbPieceObject;

enum class PatternHeaderMode { LinkedFile, PatternRefresh, StyleFile };

struct PatternFileHeader
{
    enum Outcome {
        // The stream stands at the grading nest.
        Read,
        // The outer version is above the program's.
        TooNew,
        // A linked file of versions 1 to 398: nothing more is read.
        Unconvertible,
        // A wrong tag, or a skip block of negative length.
        Invalid
    };
    Outcome outcome = Invalid;
    short outerVersion = 0;
    // The version that governs the rest of the file.
    short version = 0;
};

// Reads the header up to the grading nest. FormatError "Cannot open, the document
// has an invalid format." for a version of 0 or below at either level, a stream cut
// short or anything else the skippers refuse; AssertionError for a stream without a
// device.
PatternFileHeader readPatternFileHeader(QDataStream& stream, PatternHeaderMode mode, int programVersion);

// Skips the plan (frame sets, then group records) of a file of that version, leaving
// the stream at the group count. FormatError when the stream is cut short.
void KIV_Skip_Plan(QDataStream& stream, short version);

// Every point of the piece, at its base and at each size of the nest it was read in,
// lies within the coordinate bound. A flipped byte in a grading can leave a size that
// is not a number, or one far beyond any marker: the piece would then take its place
// in the marker and no save could write it again, so the readers refuse it as damage.
bool gradedPointsAdmitted(CDbPieceObject* piece, t_Gradation const& nest);

} // namespace KivSystem
