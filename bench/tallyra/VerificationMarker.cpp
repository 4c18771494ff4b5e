/*
 * Checks that a marker changed by a nesting run still holds together, by comparing it with values
 * noted before the run. ReleverMarker copies the groups, outlines and quantities of the current
 * fabric's first layer into plain values, so it must be called on the document before the change.
 * VerifierMarker takes a second such copy of the changed document, sorts its groups into kept,
 * brought from stand-by and new, then checks quantities, strip, overlaps, gaps, totals, match
 * points and outlines. It walks the live group list beside the copy by index, so both must stay in
 * the same order while it runs.
 */
#include "bench/tallyra/VerificationMarker.h"

#include "bench/nesting/AireCommune.h"

#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace n_Banc {

namespace {

namespace bg = boost::geometry;
using t_PointBg = bg::model::d2::point_xy<double>;
using t_PolygoneBg = bg::model::polygon<t_PointBg>;

// Counted from one: Layer() subtracts one to index the list, while the quantity lookup in
// ReleverMarker takes the number as it is.
constexpr short k_layer = 1;
constexpr short k_sectionMarker = 1;
constexpr short k_sectionStandBy = 2;
constexpr double k_pi = 3.14159265358979323846;
// Applied to the distance left over after whole repeats, not to the ratio, so the allowance is the
// same for short and long repeats.
constexpr double k_toleranceMatch = 0.001;
// The file version the program saves at: the cut record is compared as it writes it.
constexpr short k_versionFichier = 5000;

// True when the distance is a whole number of repeats (any, with no repeat).
bool RepetitionsEntieres(double distance, double repetition)
{
    // Written as a negated comparison so that zero, a negative repeat and NaN all count as no
    // repeat, and the division below never sees them.
    if (!(repetition > 0.0))
        return true;
    // With a repeat of 2.5, a distance of 10.0005 gives n = 4.0002, and 0.0002 * 2.5 = 0.0005
    // passes; a distance of 10.01 leaves 0.01 and fails. Rounding to the nearest whole number lets
    // a distance just under a multiple, or a negative one, pass as well.
    const double n = distance / repetition;
    return std::abs(n - std::round(n)) * repetition <= k_toleranceMatch;
}

// Copies only the coordinates; code that needs a point's Caracteristique has to go back to the
// table. A null table gives an empty outline, which callers use to mean that there is none.
std::vector<t_Point2D> Points(KivSystem::CDbVecteursObjectTable const* liste)
{
    std::vector<t_Point2D> points;
    if (liste == nullptr)
        return points;
    for (short i = 0; i < liste->Get_Nb_Points(); ++i)
        points.emplace_back((*liste)[i].x, (*liste)[i].y);
    return points;
}

// The ring without the closing repeat of its first point.
std::vector<t_Point2D> Ouvert(std::vector<t_Point2D> points)
{
    // A lone point is kept, since it would otherwise match itself and vanish. At most one closing
    // point is removed, so the indexes of the remaining points still match the source table, which
    // PointsApresConversion relies on.
    if (points.size() > 1 && std::abs(points.front().x - points.back().x) < k_toleranceContour
        && std::abs(points.front().y - points.back().y) < k_toleranceContour)
        points.pop_back();
    return points;
}

// Whether two outlines share more than rounding: the area is measured by slabs, which
// decide no topology, so outlines a few millionths apart along nearly collinear edges
// share nothing.
bool Chevauchent(std::vector<t_Point2D> const& a, std::vector<t_Point2D> const& b)
{
    return AireCommune(Ouvert(a), Ouvert(b)) >= k_aireChevauchementMarker;
}

bg::model::box<t_PointBg> Boite(std::vector<t_Point2D> const& contour)
{
    bg::model::multi_point<t_PointBg> points;
    for (t_Point2D const& p : contour)
        bg::append(points, t_PointBg(p.x, p.y));
    return bg::return_envelope<bg::model::box<t_PointBg>>(points);
}

// Null at any stage (no fabric, no layer list, an empty list) ends as a null layer, which both
// public functions test before they touch the fabric.
KivSystem::CDbLayerTissuObject* Layer(KivSystem::CDbTissusObject* tissu)
{
    return tissu != nullptr && tissu->Layers != nullptr && !tissu->Layers->isEmpty() ? tissu->Layers->at(k_layer - 1)
                                                                                       : nullptr;
}

// Walks the linked list from one: index 3 takes two steps. An index past the end gives null, and
// the fabric itself must not be null.
KivSystem::CDbPieceObject* Piece(KivSystem::CDbTissusObject* tissu, short index)
{
    KivSystem::CDbPieceObject* piece = tissu->Premiere_Piece;
    for (short i = 1; piece != nullptr && i < index; ++i)
        piece = piece->Get_Piece_Suivante();
    return piece;
}

// Compares point by point at equal positions, so the same ring started from another corner counts
// as different. The tolerance holds for each axis on its own, not for the straight distance.
bool MemesPoints(std::vector<t_Point2D> const& a, std::vector<t_Point2D> const& b, double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].x - b[i].x) > tolerance || std::abs(a[i].y - b[i].y) > tolerance)
            return false;
    }
    return true;
}

// Identifiers, levels and the serialized cut record must be equal exactly; only the outline gets a
// tolerance. deuxMains and enveloppe take no part in the comparison.
bool MemePolygone(t_PolygoneReleve const& a, t_PolygoneReleve const& b)
{
    return a.piece == b.piece && a.grandeur == b.grandeur && a.cote == b.cote && a.niveauHaut == b.niveauHaut
           && a.sortes == b.sortes && a.etatCrans == b.etatCrans && a.coupe == b.coupe
           && MemesPoints(a.contour, b.contour, k_toleranceContour);
}

// Fusion contours and polygons are paired by their place in the lists, so a reordered group counts
// as changed. The section is not looked at here; the caller compares it first.
bool MemeGroupe(t_GroupeReleve const& a, t_GroupeReleve const& b)
{
    if (a.polygones.size() != b.polygones.size() || a.fusions.size() != b.fusions.size())
        return false;
    for (std::size_t i = 0; i < a.fusions.size(); ++i) {
        if (!MemesPoints(a.fusions[i], b.fusions[i], k_toleranceContour))
            return false;
    }
    for (std::size_t i = 0; i < a.polygones.size(); ++i) {
        if (!MemePolygone(a.polygones[i], b.polygones[i]))
            return false;
    }
    return true;
}

// The same pieces and levels, wherever they lie.
bool MemesPieces(t_GroupeReleve const& a, t_GroupeReleve const& b)
{
    if (a.polygones.size() != b.polygones.size())
        return false;
    // Pairs polygons by position, so a group brought from stand-by is recognized only if its
    // polygons keep their order within the group.
    for (std::size_t i = 0; i < a.polygones.size(); ++i) {
        t_PolygoneReleve const& p = a.polygones[i];
        t_PolygoneReleve const& q = b.polygones[i];
        if (p.piece != q.piece || p.grandeur != q.grandeur || p.niveauHaut != q.niveauHaut || p.sortes != q.sortes)
            return false;
    }
    return true;
}

// Every point of ring a within the tolerance of a point of ring b, once the
// lowest-leftmost corners of their bounding boxes are laid on each other; b holds
// as many points, or more where it may (converted notches add points).
bool MemeFormeAUneTranslationPres(std::vector<t_Point2D> a, std::vector<t_Point2D> b, bool plusDansB = false)
{
    a = Ouvert(std::move(a));
    b = Ouvert(std::move(b));
    // An empty ring never matches. ContourAttendu returns one when the piece or size cannot be
    // found, so that case surfaces as an outline failure rather than passing.
    if (a.empty() || (plusDansB ? a.size() > b.size() : a.size() != b.size()))
        return false;
    // Takes the smallest x and the smallest y separately, so the corner need not be a point of the
    // ring. It is the only alignment between the two rings: both must reach the same extremes for
    // their points to line up.
    auto coin = [](std::vector<t_Point2D> const& ring) {
        t_Point2D c = ring.front();
        for (t_Point2D const& p : ring) {
            c.x = std::min(c.x, p.x);
            c.y = std::min(c.y, p.y);
        }
        return c;
    };
    t_Point2D const ca = coin(a);
    t_Point2D const cb = coin(b);
    // Compares offsets from the corners: a point (12, 7) in a ring with corner (10, 5) has the
    // offset (2, 2) and matches (102, 52) in a ring with corner (100, 50). The order of points is
    // ignored, and points of b that match nothing are not reported here.
    for (t_Point2D const& p : a) {
        double const x = p.x - ca.x;
        double const y = p.y - ca.y;
        bool const trouve = std::any_of(b.begin(), b.end(), [&](t_Point2D const& q) {
            return std::abs(q.x - cb.x - x) <= k_toleranceContour && std::abs(q.y - cb.y - y) <= k_toleranceContour;
        });
        if (!trouve)
            return false;
    }
    return true;
}

// ContourAttendu and PointsApresConversion share this test, one to drop notches and the other to
// multiply them. A code added here changes both the expected outline and the expected point count.
bool EstUnCran(KivSystem::CDbMarkPointObject const& point)
{
    return point.Caracteristique == 2 || point.Caracteristique == 3 || point.Caracteristique == 4
           || point.Caracteristique == 10;
}

KivSystem::CDbVecteursObjectTable const* ContourPiece(KivSystem::CDbTissusObject* tissu,
                                                      KivSystem::CDbPolygone const* polygone)
{
    KivSystem::CDbPieceObject* piece = Piece(tissu, polygone->Index_Piece);
    // Sizes are counted from one up to the piece's number of sizes; anything outside gives null
    // instead of reaching Get_Piece_Grandeur. What comes back is the piece's own table, not a
    // copy.
    if (piece == nullptr || polygone->Index_Grandeur < 1
        || polygone->Index_Grandeur > piece->Get_Nombre_De_Grandeurs_Piece())
        return nullptr;
    return piece->Get_Piece_Grandeur(polygone->Index_Grandeur)->Contour;
}

// The points of the piece's outline once each notch has become that many, the
// closing repeat left out.
std::size_t PointsApresConversion(KivSystem::CDbVecteursObjectTable const* liste, int pointsParCran)
{
    if (liste == nullptr)
        return 0;
    std::vector<t_Point2D> const ring = Points(liste);
    // The table is indexed with the opened ring's count, which holds because Ouvert only drops the
    // last point. For 4 corners, 2 notches and a closing repeat, n is 6; at 3 points per notch the
    // result is 4 + 2 * 3 = 10.
    std::size_t const n = Ouvert(ring).size();
    std::size_t points = 0;
    for (std::size_t i = 0; i < n; ++i)
        points += EstUnCran((*liste)[short(i)]) ? std::size_t(pointsParCran) : 1;
    return points;
}

// The piece's outline of the size, mirrored by the polygon's marks, then turned by
// its 45-degree code (mod 8) and its fine angle, both counter-clockwise; without its
// notch points when they were converted.
std::vector<t_Point2D> ContourAttendu(KivSystem::CDbTissusObject* tissu, KivSystem::CDbPolygone const* polygone,
                                      bool sansCrans)
{
    KivSystem::CDbVecteursObjectTable const* liste = ContourPiece(tissu, polygone);
    std::vector<t_Point2D> contour;
    for (short i = 0; liste != nullptr && i < liste->Get_Nb_Points(); ++i) {
        if (!sansCrans || !EstUnCran((*liste)[i]))
            contour.emplace_back((*liste)[i].x, (*liste)[i].y);
    }
    // The double remainder brings negative codes into 0..7: -1 gives -1, then 7, so 315 degrees.
    // Angle_Fin is in degrees and adds to it: code 2 with 1.5 makes 91.5 degrees.
    double const angle = ((polygone->Nb_Rotations_45 % 8 + 8) % 8) * k_pi / 4.0 + polygone->Angle_Fin * k_pi / 180.0;
    double const c = std::cos(angle);
    double const s = std::sin(angle);
    for (t_Point2D& p : contour) {
        // Sym_X flips y and Sym_Y flips x; both together amount to a half turn. The flips have to
        // come before the rotation, since mirroring afterwards would reverse the sense of the
        // turn.
        if (polygone->Sym_X)
            p.y = -p.y;
        if (polygone->Sym_Y)
            p.x = -p.x;
        // Builds a whole new point because each coordinate needs both old ones; assigning x first
        // would spoil the value used for y.
        p = t_Point2D(c * p.x - s * p.y, s * p.x + c * p.y);
    }
    return contour;
}

// Whether a comes closer to b than the gaps: a overlaps b grown by the rectangle
// [-gx, gx] x [-gy, gy], which is b with every edge swept over the rectangle.
bool TropProches(std::vector<t_Point2D> const& a, std::vector<t_Point2D> const& b, double gx, double gy)
{
    std::vector<t_Point2D> const ring = Ouvert(b);
    // The remainder joins the last point back to the first, which is needed because Ouvert removed
    // the closing repeat. Only bands around the edges are built, so an outline lying deep inside b
    // would not be seen; VerifierMarker therefore tests for plain overlap first.
    for (std::size_t i = 0; i < ring.size(); ++i) {
        t_Point2D const& p = ring[i];
        t_Point2D const& q = ring[(i + 1) % ring.size()];
        // The hull of the rectangle's corners placed at both ends of the edge is exactly the area
        // the rectangle sweeps. For the edge (0, 0) to (10, 0) with gx = 1 and gy = 2 it runs from
        // (-1, -2) to (11, 2).
        bg::model::multi_point<t_PointBg> coins;
        for (double dx : {-gx, gx}) {
            for (double dy : {-gy, gy}) {
                bg::append(coins, t_PointBg(p.x + dx, p.y + dy));
                bg::append(coins, t_PointBg(q.x + dx, q.y + dy));
            }
        }
        t_PolygoneBg balayage;
        bg::convex_hull(coins, balayage);
        std::vector<t_Point2D> contour;
        for (t_PointBg const& coin : balayage.outer())
            contour.emplace_back(coin.x(), coin.y());
        if (Chevauchent(a, contour))
            return true;
    }
    return false;
}

std::string Nom(t_PolygoneReleve const& p)
{
    std::ostringstream texte;
    texte << "piece " << p.piece << " size " << p.grandeur;
    return texte.str();
}

} // namespace

// With no document, fabric or layer the result stays empty instead of failing. Everything is
// copied by value, so the result remains usable after the document changes.
t_ReleveMarker ReleverMarker(KivSystem::CDbMarkerDrawing* dessin)
{
    t_ReleveMarker releve;
    KivSystem::CDbTissusObject* tissu = dessin != nullptr ? dessin->Avoir_Tissu_Courant() : nullptr;
    KivSystem::CDbLayerTissuObject* layer = Layer(tissu);
    if (layer == nullptr)
        return releve;
    releve.largeur = layer->Largeur;
    // Groups are stored in list order, stand-by ones included. VerifierMarker counts on this when
    // it uses the same index for the live list and the copy, so no group may be skipped here.
    for (KivSystem::CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant) {
        t_GroupeReleve groupe;
        groupe.section = g->getWorkSection();
        for (KivSystem::CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            t_PolygoneReleve polygone;
            polygone.piece = p->Index_Piece;
            polygone.grandeur = p->Index_Grandeur;
            polygone.cote = p->Cote;
            // Either flag makes the polygon count as two copies when VerifierMarker balances
            // placements against quantities.
            polygone.deuxMains = p->Paire || p->Sur_Pli;
            polygone.niveauHaut = p->Index_Transfo;
            // Levels run from 0 up to and including Index_Transfo, so a value of 2 stores three
            // entries; the second bound stops at four whatever the index says.
            for (short n = 0; n <= p->Index_Transfo && n < 4; ++n)
                polygone.sortes.push_back(p->Sorte_liste_vect_poly[n]);
            polygone.etatCrans = p->Etat_Conversion_Notch;
            QByteArray coupe;
            {
                // Serializing the cut record lets MemePolygone compare it whole, byte for byte.
                // The stream is set up before writing, and the inner block ends it before the
                // bytes are read.
                QDataStream flux(&coupe, QIODevice::WriteOnly);
                KivSystem::setupRecordStream(flux);
                p->Cut_Info.write(flux, k_versionFichier);
            }
            polygone.coupe = coupe.toStdString();
            polygone.contour = Points(p->Liste_Vect_Contour[0]);
            // Stays empty when the polygon has only its base level, which the blocking check reads
            // as nothing to keep apart beyond the outline.
            if (p->Index_Transfo > 0 && p->Index_Transfo < 4)
                polygone.enveloppe = Points(p->Liste_Vect_Contour[p->Index_Transfo]);
            groupe.polygones.push_back(std::move(polygone));
        }
        for (KivSystem::CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
            groupe.fusions.push_back(Points(c->Get_Liste_Dernier_Contour()));
        releve.groupes.push_back(std::move(groupe));
    }
    // Counts pieces from one in list order, the same numbering Piece() uses, so the keys agree
    // with the polygons' Index_Piece.
    short index = 1;
    for (KivSystem::CDbPieceObject* piece = tissu->Premiere_Piece; piece != nullptr;
         piece = piece->Get_Piece_Suivante(), ++index) {
        for (short g = 1; g <= piece->Get_Nombre_De_Grandeurs_Piece(); ++g) {
            for (bool droite : {false, true})
                releve.quantites[{index, g, droite}] = piece->Get_Qte_Piece_Grandeur_Layer(g, droite, k_layer);
        }
    }
    return releve;
}

// Runs the checks in turn and reports only the first failure, yet carries on after it so that the
// counts and lengths in the verdict are still filled in. Only a missing layer ends it early. The
// order of the checks therefore decides which problem the caller sees.
t_VerdictMarker VerifierMarker(t_ReleveMarker const& avant, KivSystem::CDbMarkerDrawing* apres,
                               t_OptionsVerification const& options)
{
    t_VerdictMarker verdict;
    // Later failures are dropped once one is recorded, so probleme names the earliest check that
    // failed.
    auto echec = [&verdict](std::string texte) {
        if (verdict.valide) {
            verdict.valide = false;
            verdict.probleme = std::move(texte);
        }
    };
    t_ReleveMarker const releve = ReleverMarker(apres);
    KivSystem::CDbTissusObject* tissu = apres != nullptr ? apres->Avoir_Tissu_Courant() : nullptr;
    KivSystem::CDbLayerTissuObject* layer = Layer(tissu);
    if (layer == nullptr) {
        echec("group: no fabric layer");
        return verdict;
    }

    // Groups of the marker that were there, stand-by groups that stayed, and the
    // stand-by groups that left their area.
    std::vector<bool> retrouve(releve.groupes.size(), false);
    // Holds pointers into avant, which must stay unchanged until the stand-by groups have been
    // matched below.
    std::vector<t_GroupeReleve const*> partis;
    for (t_GroupeReleve const& ancien : avant.groupes) {
        bool present = false;
        for (std::size_t i = 0; i < releve.groupes.size() && !present; ++i) {
            // Each present group can answer for one old group only. Two identical old groups thus
            // need two matches, and losing one of them is noticed.
            if (!retrouve[i] && releve.groupes[i].section == ancien.section && MemeGroupe(ancien, releve.groupes[i]))
                present = retrouve[i] = true;
        }
        if (present)
            continue;
        // A stand-by group may leave, but has to be found again on the marker further down. A
        // missing group of another section is a failure at once, named after its first polygon.
        if (ancien.section == k_sectionStandBy)
            partis.push_back(&ancien);
        else
            echec("kept: a group of the marker moved or changed (" + Nom(ancien.polygones.front()) + ")");
    }

    // New groups: one polygon each, but stand-by groups brought onto the marker.
    std::map<std::pair<short, short>, int> copiesPlacees;
    std::vector<KivSystem::CDbPolygone*> nouveaux;
    std::vector<bool> partiUtilise(partis.size(), false);
    {
        std::size_t i = 0;
        // The index advances in the loop header so that it stays level with g when an iteration
        // ends in continue.
        for (KivSystem::CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant, ++i) {
            t_GroupeReleve const& groupe = releve.groupes[i];
            if (retrouve[i])
                continue;
            if (groupe.section != k_sectionMarker) {
                echec("group: a new group outside the marker area");
                continue;
            }
            ++verdict.nouveauxGroupes;
            // Gathered before the stand-by test, so polygons brought from stand-by also go through
            // the outline, notch and level checks at the end.
            for (KivSystem::CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                nouveaux.push_back(p);
            bool depuisStandBy = false;
            for (std::size_t k = 0; k < partis.size() && !depuisStandBy; ++k) {
                // Only pieces, sizes and levels are compared, as the position has changed. Each
                // departed group is used once, so two new groups cannot both claim it.
                if (!partiUtilise[k] && MemesPieces(*partis[k], groupe))
                    depuisStandBy = partiUtilise[k] = true;
            }
            // Leaves these groups out of copiesPlacees: moving a stand-by group onto the marker
            // must not go with a drop in the quantities. It also spares them the one-polygon rule.
            if (depuisStandBy)
                continue;
            if (groupe.polygones.size() != 1)
                echec("group: a new group holds " + std::to_string(groupe.polygones.size()) + " polygons");
            for (t_PolygoneReleve const& p : groupe.polygones)
                copiesPlacees[{p.piece, p.grandeur}] += p.deuxMains ? 2 : 1;
        }
    }
    if (std::find(partiUtilise.begin(), partiUtilise.end(), false) != partiUtilise.end())
        echec("kept: a stand-by group left its area and did not reach the marker");

    // Copies left to place.
    std::map<std::pair<short, short>, int> baisse;
    for (auto const& [cle, qte] : releve.quantites) {
        auto const ancienne = avant.quantites.find(cle);
        short const avantQte = ancienne != avant.quantites.end() ? ancienne->second : short(0);
        // A quantity may fall or stay but not rise, and a key that was absent before counts as
        // zero.
        if (qte < 0 || qte > avantQte)
            echec("quantity: piece " + std::to_string(std::get<0>(cle)) + " went from " + std::to_string(avantQte)
                  + " to " + std::to_string(qte));
        // Adds both sides of a size together, because copiesPlacees does not tell them apart. If
        // one side goes from 3 to 2 and the other from 2 to 1, the drop is 2, which one polygon
        // with deuxMains accounts for.
        baisse[{std::get<0>(cle), std::get<1>(cle)}] += avantQte - qte;
    }
    // baisse also holds the sizes whose drop is zero, so a copy placed without lowering its
    // quantity is reported too.
    for (auto const& [cle, n] : baisse) {
        auto const placees = copiesPlacees.find(cle);
        if (n != (placees != copiesPlacees.end() ? placees->second : 0))
            echec("quantity: piece " + std::to_string(cle.first) + " lowered by " + std::to_string(n)
                  + ", placed " + std::to_string(placees != copiesPlacees.end() ? placees->second : 0));
    }

    // The marker area: strip, overlaps, length and area.
    std::vector<std::pair<t_PolygoneReleve, bg::model::box<t_PointBg>>> marker;
    std::vector<KivSystem::CDbPolygone*> polygonesMarker;
    double longueur = 0.0;
    double aire = 0.0;
    {
        std::size_t i = 0;
        for (KivSystem::CDbGrPolysObject* g = layer->Groupes_Places; g != nullptr; g = g->Suivant, ++i) {
            if (releve.groupes[i].section != k_sectionMarker)
                continue;
            // Rebuilds the length and area from the groups, to be compared below with the totals
            // the layer stores.
            longueur = std::max(longueur, g->Get_Rect_Englobant_Selon_Blocking().Droite);
            aire += g->Aire;
            for (t_PolygoneReleve const& p : releve.groupes[i].polygones) {
                // Kept apart from the strip test, whose break at the first bad point would
                // otherwise cut the measured extent short.
                for (t_Point2D const& point : p.contour)
                    verdict.etendue = std::max(verdict.etendue, point.x);
                for (t_Point2D const& point : p.contour) {
                    // bordX applies at the start of the strip and bordY along both sides; x has no
                    // upper limit here. With a width of 150 and bordY of 1, y must lie between 1
                    // and 149, give or take the tolerance.
                    if (point.x < options.bordX - k_toleranceMarker || point.y < options.bordY - k_toleranceMarker
                        || point.y > releve.largeur - options.bordY + k_toleranceMarker) {
                        echec("strip: " + Nom(p) + " has a point outside the strip or within its edge gap");
                        break;
                    }
                }
                marker.emplace_back(p, Boite(p.contour));
            }
            for (KivSystem::CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                polygonesMarker.push_back(p);
        }
    }
    for (std::size_t a = 0; a < marker.size(); ++a) {
        // Takes each pair once, including polygons of the same group.
        for (std::size_t b = a + 1; b < marker.size(); ++b) {
            // Boxes further apart than the gaps hold outlines further apart.
            auto const& boiteA = marker[a].second;
            auto boiteB = marker[b].second;
            // Growing one box by the full gaps is enough, as the gap lies between the two
            // outlines; growing both would double it.
            boiteB.min_corner() = t_PointBg(boiteB.min_corner().x() - options.ecartX,
                                            boiteB.min_corner().y() - options.ecartY);
            boiteB.max_corner() = t_PointBg(boiteB.max_corner().x() + options.ecartX,
                                            boiteB.max_corner().y() + options.ecartY);
            if (bg::disjoint(boiteA, boiteB))
                continue;
            // Overlap comes first because TropProches only looks around the edges. The gaps are
            // reduced by a tolerance so that outlines set exactly at the gap pass, and held at
            // zero or more so that the swept rectangle never turns inside out.
            if (Chevauchent(marker[a].first.contour, marker[b].first.contour))
                echec("overlap: " + Nom(marker[a].first) + " and " + Nom(marker[b].first));
            else if ((options.ecartX > 0.0 || options.ecartY > 0.0)
                     && TropProches(marker[a].first.contour, marker[b].first.contour,
                                    std::max(0.0, options.ecartX - k_toleranceEcart),
                                    std::max(0.0, options.ecartY - k_toleranceEcart)))
                echec("gap: " + Nom(marker[a].first) + " and " + Nom(marker[b].first) + " are closer than the gaps");
        }
    }
    // What the engine keeps apart, where it is more than the outlines: a group's
    // fusion contours, else its polygons' top levels. Each must stay in the strip and
    // clear of every other group's.
    {
        std::vector<std::vector<std::vector<t_Point2D>>> enveloppes;
        bool auDela = false;
        for (t_GroupeReleve const& groupe : releve.groupes) {
            if (groupe.section != k_sectionMarker)
                continue;
            std::vector<std::vector<t_Point2D>> contours;
            // Tests against the strip's own borders, without the edge gaps that the outlines have
            // to respect, and keeps the contour for the comparison between groups even when it
            // fails.
            auto ajouter = [&](std::vector<t_Point2D> const& contour) {
                for (t_Point2D const& point : contour) {
                    if (point.x < -k_toleranceMarker || point.y < -k_toleranceMarker
                        || point.y > releve.largeur + k_toleranceMarker) {
                        echec("strip: a fusion or blocking contour of " + Nom(groupe.polygones.front())
                              + " leaves the strip");
                        break;
                    }
                }
                contours.push_back(contour);
            };
            for (std::vector<t_Point2D> const& fusion : groupe.fusions)
                ajouter(fusion);
            for (t_PolygoneReleve const& p : groupe.polygones) {
                // Outlines added directly already went through the stricter strip test above. In a
                // group with fusion contours the polygons' own envelopes are set aside, since the
                // fusion contours stand for the group.
                if (!groupe.fusions.empty() || p.enveloppe.empty())
                    contours.push_back(p.contour);
                else
                    ajouter(p.enveloppe);
            }
            // Stays false when no group has anything beyond its outlines; the costly loops below
            // would then only repeat the overlap test already made.
            auDela = auDela || !groupe.fusions.empty()
                     || std::any_of(groupe.polygones.begin(), groupe.polygones.end(),
                                    [](t_PolygoneReleve const& p) { return !p.enveloppe.empty(); });
            enveloppes.push_back(std::move(contours));
        }
        for (std::size_t a = 0; auDela && a < enveloppes.size(); ++a) {
            for (std::size_t b = a + 1; b < enveloppes.size(); ++b) {
                // Compares contours of different groups only, so those within one group may
                // overlap. No gap is applied here.
                for (std::vector<t_Point2D> const& pa : enveloppes[a]) {
                    for (std::vector<t_Point2D> const& pb : enveloppes[b]) {
                        if (Chevauchent(pa, pb))
                            echec("overlap: the fusion or blocking contours of two groups overlap");
                    }
                }
            }
        }
    }

    verdict.longueur = layer->Longueur_Occupee;
    verdict.aire = layer->Aire_Placee;
    if (std::abs(layer->Longueur_Occupee - longueur) > k_toleranceMarker)
        echec("length: occupied " + std::to_string(layer->Longueur_Occupee) + ", groups reach "
              + std::to_string(longueur));
    // The allowance grows with the area but has a floor: an area of 2000 tolerates 2000 times
    // k_toleranceMarker, while 0.5 tolerates k_toleranceMarker itself.
    if (std::abs(layer->Aire_Placee - aire) > k_toleranceMarker * std::max(1.0, aire))
        echec("area: placed " + std::to_string(layer->Aire_Placee) + ", groups hold " + std::to_string(aire));
    if (options.standByVide && layer->Longueur_Stand_By != 0.0)
        echec("standby: length " + std::to_string(layer->Longueur_Stand_By));

    // Linked match points, found by the document from the links of the first
    // polygon's style.
    if (options.repetitionX > 0.0 || options.repetitionY > 0.0) {
        const short numeroTissu = apres->Tissus.Trouve_Index_Tissus_Par_Tissu_Hdl(tissu);
        for (std::size_t a = 0; a < polygonesMarker.size(); ++a) {
            KivSystem::CDbPieceObject* piece = Piece(tissu, polygonesMarker[a]->Index_Piece);
            // Declared inside the loop so that each polygon starts from null; a link table left
            // from the previous piece would otherwise be used when none is found.
            KivSystem::CDbLiensPiecesTableObject* liens = nullptr;
            if (piece != nullptr)
                apres->Get_Liste_Liens_Pieces_Style_Tissu(numeroTissu, piece->Get_No_Style_Piece(), &liens);
            if (liens == nullptr)
                continue;
            for (std::size_t b = a + 1; b < polygonesMarker.size(); ++b) {
                KivSystem::CDbMarkPointObject pointA;
                KivSystem::CDbMarkPointObject pointB;
                if (!tissu->Est_Link_Existe_Entre_Polygones(polygonesMarker[a], polygonesMarker[b], liens, &pointA,
                                                           &pointB, nullptr))
                    continue;
                // Counts linked pairs whether or not they match, so a caller can tell a marker
                // with no links from one whose links all hold.
                ++verdict.pointsLies;
                // An axis without a repeat passes on its own, so a fabric that repeats in one
                // direction only is checked in that direction alone.
                if (!RepetitionsEntieres(pointB.x - pointA.x, options.repetitionX)
                    || !RepetitionsEntieres(pointB.y - pointA.y, options.repetitionY)) {
                    std::ostringstream texte;
                    texte << "match: pieces " << polygonesMarker[a]->Index_Piece << " and "
                          << polygonesMarker[b]->Index_Piece << " have their match points " << pointB.x - pointA.x
                          << ", " << pointB.y - pointA.y << " apart";
                    echec(texte.str());
                }
            }
        }
    }

    // The new polygons: their pieces' outlines, their levels.
    for (KivSystem::CDbPolygone const* p : nouveaux) {
        // Filled only as far as Nom needs for the messages.
        t_PolygoneReleve r;
        r.piece = p->Index_Piece;
        r.grandeur = p->Index_Grandeur;
        bool const convertis = options.pointsParCran > 0;
        std::vector<t_Point2D> const contour = Points(p->Liste_Vect_Contour[0]);
        // Converted notches have replaced their original points, so these are dropped from the
        // expected ring and the actual one may hold more. Without conversion both rings must have
        // the same number of points.
        if (!MemeFormeAUneTranslationPres(ContourAttendu(tissu, p, convertis), contour, convertis))
            echec("outline: " + Nom(r) + " is not its piece's outline turned by code "
                  + std::to_string(p->Nb_Rotations_45));
        if (convertis) {
            // The outline test tolerates extra points after conversion, so the exact count is
            // checked separately here.
            std::size_t const attendus = PointsApresConversion(ContourPiece(tissu, p), options.pointsParCran);
            if (Ouvert(contour).size() != attendus)
                echec("notch: " + Nom(r) + " holds " + std::to_string(Ouvert(contour).size()) + " points, not "
                      + std::to_string(attendus));
            if (p->Etat_Conversion_Notch != 2)
                echec("notch: " + Nom(r) + " stores conversion state " + std::to_string(p->Etat_Conversion_Notch));
        }
        auto const attendu = options.niveaux.find(p->Index_Piece);
        // A piece with no entry in niveaux is expected to hold the single level 0.
        std::vector<int> const sortes = attendu != options.niveaux.end() ? attendu->second : std::vector<int>{0};
        std::vector<int> tenues;
        // Uses the same bounds as ReleverMarker. The comparison covers both the number of levels
        // and their order.
        for (short n = 0; n <= p->Index_Transfo && n < 4; ++n)
            tenues.push_back(p->Sorte_liste_vect_poly[n]);
        if (tenues != sortes)
            echec("levels: " + Nom(r) + " holds " + std::to_string(tenues.size()) + " levels");
    }
    return verdict;
}

} // namespace n_Banc
