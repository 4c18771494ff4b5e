#pragma once

// Readers of older files pass over blocks the model no longer keeps (the skeleton
// of a group, the control skeleton of an outline, the frame sets of the old pattern
// layout, the old pattern-file header) byte for byte, so that the stream stays
// aligned with the records that follow. Nothing read here is kept.

#include <cstdint>

class QDataStream;

// Format set of the frame stream of an old pattern file.
enum Formats_Sets : std::int32_t {
    Formats_Sets_0 = 0,
    // Never produced by the version mapping; accepted as the oldest frame form.
    Formats_Sets_100 = 100,
    Formats_Sets_101 = 101,
    Formats_Sets_102 = 102,
    Formats_Sets_103 = 103,
    Formats_Sets_104 = 104
};

Formats_Sets Format_Sets_Selon_Num_Version_Patt(short version);

// An int16 present flag; 0 ends the block.
void Skip_Squelette(QDataStream& stream);
// The control block that follows an outline in records below version 200.
void Skip_Gabarit_Ancien_Controle(QDataStream& stream, short version);

class t_Skip_Ctl
{
public:
    static void CTL_Skip_Squelette(QDataStream& stream, short version);
    static void CTL_Skip_Base(QDataStream& stream, short version);
    static void CTL_Skip_Centre(QDataStream& stream, short version);
    static void CTL_Skip_Frame(QDataStream& stream, short version);
    static void CTL_Skip_Segment(QDataStream& stream, short version);
};

// The old pattern-file layout.
class CPlnt_Util_Base
{
public:
    // The header; returns the int16 w read near its end.
    static short skipHeader(QDataStream& stream, int version);
    static void skipDisplayInfo(QDataStream& stream, int version);
};

namespace KivSystem {

// FatalError "Skip element fail." for a kind outside 1 to 8, or for a tree nested
// deeper than 256 levels.
void Skip_Element(QDataStream& stream, short version);
void Skip_Arbre(QDataStream& stream, short version);

// Past a truncated or crafted stream the lists, which end only at a "%" text, would
// never end: every text, entry and counted item is read only from a stream whose
// status is still Ok, else t_Exception_IO_Semantique (code 0).
class t_Skip_Frames
{
public:
    // The entries of the lists of a frame set, by format set. FatalError "Skip
    // framework error." (segment), "Skip frame fail." (prescription, link) or "Skip
    // rack error." (frame) for a set they do not know.
    static void Sauter_Segment(QDataStream& stream, Formats_Sets format);
    static void Sauter_Prescription(QDataStream& stream, Formats_Sets format);
    static void Sauter_Centre(QDataStream& stream, Formats_Sets format);
    static void Sauter_Lien(QDataStream& stream, Formats_Sets format);
    static void Sauter_Frame(QDataStream& stream, Formats_Sets format);

    static void Sauter_Formule(QDataStream& stream, short version);
    static void Skip_Frame_Set(QDataStream& stream, short version);
    // The format set argument is not used.
    static void Sauter_Sets(Formats_Sets format, QDataStream& stream, short version);
    // An empty list of frame sets: one int16 0.
    static void Ecrire_Aucun_Set(QDataStream& stream);
};

} // namespace KivSystem
