/*
 * Measures, places and stores the horizontal line drawn inside a piece, from two arrowhead flags,
 * a length ratio and a centre vector held in the piece information. Length and ends are not
 * stored: they are worked out at each call from the outline's inset rectangle, so they follow an
 * edited outline. Functions that need the piece information first check that the group is a piece.
 * Recalculation moves the centre only when there is an outline and the centre is away from the
 * origin, which stands for a line not yet placed. Writing, reading and skipping share one record
 * order: flags, ratio, centre.
 */
#include "Laybook/pattern/outlines/Droit_Fil.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>
#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The outline's rectangle is drawn in by this much a side before the line is fitted.
constexpr double k_Marge_Droit_Fil = 1.3;
// A line is never shorter than this.
constexpr double k_Longueur_Min_Droit_Fil = 2.5;
// The height the arrowheads take above the line.
constexpr double k_Hauteur_Fleches = 0.5;
// The flags, then the ratio: what precedes the centre's point record.
constexpr int k_Octets_Caracs = 8;

// A null group fails the assertion and a plain group the explicit check, so callers use the result
// without testing the group again.
CDbPieceInfo* infoPiece(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    if (!groupe->Est_Piece)
        KIV_FAIL("The group is not a piece.");
    return groupe->Piece_Info;
}

double hauteurFleches(CDbPieceInfo const* info)
{
    // The condition groups as (start or end) ? height : 0, so one arrowhead takes as much height
    // as two.
    return info->Fleche_Debut_Droit_Fil || info->Fleche_Fin_Droit_Fil ? k_Hauteur_Fleches : 0.0;
}

Rect_Reel rectangleDroitFil(Groupe_Objet const* groupe)
{
    Gabarit_Objet* gabarit = groupe->Gabarit_Piece();
    Rect_Reel r = gabarit ? Get_Gabarit_Rect_Englobant(gabarit) : Rect_Reel();
    if (!r.Est_Vide()) {
        r.Gauche += k_Marge_Droit_Fil;
        r.Haut -= k_Marge_Droit_Fil;
        r.Droite -= k_Marge_Droit_Fil;
        r.Bas += k_Marge_Droit_Fil;
    }
    return r;
}

// The ratio applies to the inset width, then the minimum wins. With an outline 22.6 wide the inset
// width is 20: a ratio of 0.5 gives 10, while 0.1 gives 2 and is raised to 2.5.
double longueur(Groupe_Objet const* groupe, CDbPieceInfo const* info)
{
    Rect_Reel const r = rectangleDroitFil(groupe);
    return std::max(k_Longueur_Min_Droit_Fil, info->Rapport_Longueur_Droit_Fil * std::max(0.0, r.Droite - r.Gauche));
}

// Without grading the stored centre is returned and nid and taille are ignored, so callers may
// pass null and 0. With grading a null nid is an error.
t_Point2D centre(CDbPieceInfo const* info, bool gradation, t_Gradation const* nid, short taille)
{
    t_Point_KIV const* c = info->Vecteur_Centre_Droit_Fil;
    if (!gradation)
        return *c;
    if (nid == nullptr)
        KIV_FAIL("Unexpected error.");
    t_Point2D sortie;
    Transfert_Gradation_Dans_Absolue(c, taille, nid, &sortie);
    return sortie;
}

} // namespace

// Every piece carries a grain line and no plain group does.
bool G_Avec_Droit_Fil(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Est_Piece;
}

t_Point_KIV* Get_Centre_Droit_Fil(Groupe_Objet const* groupe)
{
    return infoPiece(groupe)->Vecteur_Centre_Droit_Fil;
}

// The origin doubles as the "not placed" mark, so a centre really put there also counts as
// uninitialised.
bool G_Est_Initialise_Droit_Fil(Groupe_Objet* groupe)
{
    t_Point2D c = *infoPiece(groupe)->Vecteur_Centre_Droit_Fil;
    return !Vecteur_A_L_Origine(&c);
}

void Set_Selection_Droit_Fil(Groupe_Objet* groupe, bool selection)
{
    Set_Selection_Vecteur(infoPiece(groupe)->Vecteur_Centre_Droit_Fil, selection);
}

void Set_Caracs_Droit_Fil(Groupe_Objet* groupe, bool fleche_debut, bool fleche_fin, double rapport)
{
    CDbPieceInfo* info = infoPiece(groupe);
    info->Fleche_Debut_Droit_Fil = fleche_debut;
    info->Fleche_Fin_Droit_Fil = fleche_fin;
    info->Rapport_Longueur_Droit_Fil = rapport;
}

void Get_Caracs_Droit_Fil(Groupe_Objet const* groupe, bool* fleche_debut, bool* fleche_fin, double* rapport)
{
    CDbPieceInfo const* info = infoPiece(groupe);
    KIV_ASSERT(fleche_debut && fleche_fin && rapport);
    *fleche_debut = info->Fleche_Debut_Droit_Fil;
    *fleche_fin = info->Fleche_Fin_Droit_Fil;
    *rapport = info->Rapport_Longueur_Droit_Fil;
}

Rect_Reel G_Avoir_Rect_Min_Max_Droit_Fil(Groupe_Objet* groupe)
{
    // Called for its check alone; the rectangle itself doesn't need the piece information.
    infoPiece(groupe);
    return rectangleDroitFil(groupe);
}

double G_Avoir_Longueur_Droit_Fil(Groupe_Objet* groupe)
{
    return longueur(groupe, infoPiece(groupe));
}

// Stores a ratio rather than the length. Over an extent of 20, a wanted length of 5 gives 0.25 and
// one of 30 is capped at 1.0. The minimum length isn't applied here but when the length is read
// back.
void G_Forcer_Longueur_Droit_Fil(Groupe_Objet* groupe, double longueur_voulue, bool selon_largeur)
{
    KIV_ASSERT(groupe != nullptr);
    if (!groupe->Est_Piece)
        KIV_FAIL("Unexpected error.");
    Rect_Reel const r = rectangleDroitFil(groupe);
    double const etendue = std::max(selon_largeur ? r.Droite - r.Gauche : r.Haut - r.Bas, 0.0);
    double rapport;
    if (etendue > 0.0)
        rapport = longueur_voulue / etendue;
    else
        // Any positive length over no extent is the whole extent; nothing else has a ratio.
        rapport = longueur_voulue > 0.0 ? 1.0 : 0.0;
    groupe->Piece_Info->Rapport_Longueur_Droit_Fil = std::min(rapport, 1.0);
}

void G_Avoir_Extremites_Droit_Fil(Groupe_Objet* groupe, bool gradation, t_Gradation const* nid, short taille,
                                  double* x_debut, double* x_fin, double* y)
{
    CDbPieceInfo const* info = infoPiece(groupe);
    KIV_ASSERT(x_debut && x_fin && y);
    t_Point2D const c = centre(info, gradation, nid, taille);
    // Half the length goes to each side of the centre: a centre at x = 10 with a length of 4 runs
    // from 8 to 12.
    double const l = longueur(groupe, info);
    *x_debut = l * -0.5 + c.x;
    *x_fin = c.x + l / 2.0;
    *y = c.y;
}

Rect_Reel G_Avoir_Rect_Englobant_Droit_Fil(Groupe_Objet* groupe, bool gradation, t_Gradation const* nid, short taille)
{
    KIV_ASSERT(groupe != nullptr && groupe->Est_Piece);
    double debut = 0.0;
    double fin = 0.0;
    double y = 0.0;
    G_Avoir_Extremites_Droit_Fil(groupe, gradation, nid, taille, &debut, &fin, &y);
    // The line is the bottom edge and the arrowheads only add height above it; without arrowheads
    // the rectangle has no height.
    return Rect_Reel(debut, y + hauteurFleches(groupe->Piece_Info), fin, y);
}

void G_Ajuster_Position_Droit_Fil(Groupe_Objet* groupe)
{
    CDbPieceInfo* info = infoPiece(groupe);
    Rect_Reel const r = rectangleDroitFil(groupe);
    double const h = hauteurFleches(info);
    double debut = 0.0;
    double fin = 0.0;
    double y = 0.0;
    // The ungraded line is the one adjusted, since the correction is written to the stored centre.
    G_Avoir_Extremites_Droit_Fil(groupe, false, nullptr, 0, &debut, &fin, &y);
    double const moitie = (fin - debut) / 2.0;
    t_Point_KIV* c = info->Vecteur_Centre_Droit_Fil;
    // The top is tested first and includes the arrowheads, so when the rectangle is too low for
    // them the top edge wins over the bottom.
    if (c->y + h > r.Haut)
        c->y = r.Haut - h;
    else if (c->y < r.Bas)
        c->y = r.Bas;
    // A line longer than the rectangle, possible through the minimum length, is aligned on the
    // left edge and sticks out on the right.
    if (r.Gauche > debut)
        c->x = r.Gauche + moitie;
    else if (r.Droite < fin)
        c->x = r.Droite - moitie;
}

void G_Calculer_Droit_Fil(Groupe_Objet* groupe)
{
    infoPiece(groupe);
    if (groupe->Gabarit_Piece() != nullptr && G_Est_Initialise_Droit_Fil(groupe))
        G_Ajuster_Position_Droit_Fil(groupe);
}

void writeGrainLine(QDataStream& stream, int version, Groupe_Objet const* groupe)
{
    bool debut = false;
    bool fin = false;
    double rapport = 0.0;
    Get_Caracs_Droit_Fil(groupe, &debut, &fin, &rapport);
    // The ratio is narrowed to float, so a value read back can differ slightly from the one
    // written.
    stream << qint16(debut ? 1 : 0) << qint16(fin ? 1 : 0) << float(rapport);
    groupe->Piece_Info->Vecteur_Centre_Droit_Fil->write(stream, version);
}

void readGrainLine(QDataStream& stream, int version, Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    qint16 debut = 0;
    qint16 fin = 0;
    float rapport = 0.0f;
    stream >> debut >> fin >> rapport;
    // A record cut short stores nothing; a ratio that is no number is refused.
    if (stream.status() != QDataStream::Ok)
        return;
    if (!std::isfinite(rapport))
        throw t_Exception_IO_Semantique(0);
    // The group is checked after the flags and ratio are read, so a plain group fails with the
    // stream already advanced.
    CDbPieceInfo* const info = infoPiece(groupe);
    // The point record reads its fields one after the other: read in place, a cut
    // inside it would move the centre (to the origin when it is missing whole). It
    // is read into a new vector that keeps the centre's identifier when the record
    // holds none, and takes the centre's place only once the whole record is read.
    std::unique_ptr<t_Point_KIV> lu(Nouveau_Vecteur_Temporaire());
    CDbID const id = info->Vecteur_Centre_Droit_Fil->Get_Num_ID();
    if (id != CDbID::ID_Inconnu)
        lu->Set_Num_ID(id);
    lu->read(stream, version);
    if (stream.status() != QDataStream::Ok)
        return;
    // Nothing in the piece changes before this point. Pointers obtained earlier from
    // Get_Centre_Droit_Fil must not be used afterwards, as the centre is replaced by another
    // object.
    Set_Caracs_Droit_Fil(groupe, debut != 0, fin != 0, double(rapport));
    Detruire_Vecteur_Objet(&info->Vecteur_Centre_Droit_Fil);
    info->Vecteur_Centre_Droit_Fil = lu.release();
}

void skipGrainLine(QDataStream& stream, int version)
{
    // The two 16-bit flags take 4 bytes, which leaves 4 for the ratio: the count holds only for a
    // stream set to single precision.
    stream.skipRawData(k_Octets_Caracs);
    t_Point_KIV::skip(stream, version);
}
