#pragma once

// A strip-packing instance turned into what the estimating program works on: a
// marker whose pieces wait to be placed and a job naming it. The strip becomes a
// fabric 100 to 200 cm wide, each item type one single piece of one size whose
// left-hand copies are ordered as many times as the instance demands, its
// orientations the piece's rotation permission; nothing is spaced or folded. The
// marker draws a left-hand copy as the piece's mirror image across its grain line
// (the x axis): the outlines placed are the items' mirror images, of the same area.

#include "bench/nesting/Instance.h"

#include <QString>

namespace n_Banc {

struct t_OptionsTache
{
    // The job's PlacementType and TimeLimit (processor seconds).
    int type = 2;
    double temps = 60.0;
};

struct t_Conversion
{
    QString marker;
    QString tache;
    // Centimetres per instance unit.
    double echelle = 1.0;
    // In centimetres.
    double largeur = 0.0;
    long pieces = 0;
    // In square instance units.
    double airePieces = 0.0;
    // Some item allows more orientations than a piece can say.
    bool restreint = false;
};

// The factor that brings the instance's width into 100 to 200 cm.
double EchelleInstance(double largeur);

// Writes "<name>.kmk" and "<name>.xml" into the folder (which must exist) with the
// application's model; throws t_ErreurLecture when an item is wider than the strip
// in every orientation it allows, or when the marker cannot be saved.
t_Conversion ConvertirInstance(t_Instance const& instance, QString const& dossier, t_OptionsTache const& options);

} // namespace n_Banc
