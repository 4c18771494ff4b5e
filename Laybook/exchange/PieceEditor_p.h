#pragma once

// Shared by ImportPrimitives, Piece and the piece editor's sources: how a refusal is
// logged, the editor's private data, and the checks that keep data from a foreign file
// out of the group until we know it fits.

#include "Laybook/exchange/ImportPrimitives.h"
#include "Laybook/exchange/PieceEditor.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <vector>

class Groupe_Objet;
class t_Point_KIV;

namespace KivSystem {

class Piece;

// Logs the refusal as one line (level 3), both texts translated and joined by a space.
// A process without an application object has no log to write to; nothing is written.
void logImportRefusal(char const* text, char const* detail = nullptr);

// Points, links and texts are counted in 16 bits in the marker file.
constexpr int k_Import_Max_Count = 32767;

// Finite and within single precision: an angle.
bool Import_Reel_Valide(double value);
// Within the marker file's bound (Laybook/base/CoordinateBound.h), by a hundredth of
// a millimetre: every position the editor is given or makes is asked here, as a
// marker holding one beyond the bound could no longer be saved.
bool Import_Coordonnee_Valide(double value);
// The position, and the orientation of a notch the editor takes over: a direction
// held in floats, which turns and unfoldings of the piece must not carry past the
// float range, so it is bounded as a position is.
bool Import_Point_Valide(KivPoint const& point);
int Import_Nb_Vecteurs_Groupe(Groupe_Objet const* group);
int Import_Nb_Liens_Groupe(Groupe_Objet const* group);

struct Import_Segment_Interne
{
    boost::shared_ptr<KivPoint> p1;
    boost::shared_ptr<KivPoint> p2;
    // Null for a straight line.
    boost::shared_ptr<KivCurve> curve;
};

class PieceEditor::Private
{
public:
    explicit Private(boost::shared_ptr<Piece> piece) : Piece_Editee(std::move(piece)) {}

    Groupe_Objet* group() const;
    // The pattern point made for the object, or null.
    t_Point_KIV* patternPoint(boost::shared_ptr<KivPoint> const& point) const;
    // The pattern point of the object, made and entered in the table when missing; it
    // is in no list of the group yet.
    t_Point_KIV* convertPoint(boost::shared_ptr<KivPoint> const& point);
    // Takes the entry out of the table and destroys its point, which no list holds:
    // the undoing of a conversion whose call was refused.
    void forget(boost::shared_ptr<KivPoint> const& point);
    // The entry now names another pattern point; the one made for the object, which
    // no list holds, is destroyed.
    void redirect(boost::shared_ptr<KivPoint> const& point, t_Point_KIV* existing);

    boost::shared_ptr<Piece> Piece_Editee;
    std::vector<boost::shared_ptr<KivContour>> Contours;
    std::vector<boost::shared_ptr<KivPoint>> Points_Internes;
    std::vector<Import_Segment_Interne> Segments_Internes;
    // Keyed by object identity; the handle keeps the object, hence its address, alive.
    std::map<boost::shared_ptr<KivPoint>, t_Point_KIV*> Points_Convertis;
};

} // namespace KivSystem
