/*
 * Relates a polygon to the groups of a chain and keeps its attached data in step: internal points,
 * links, texts, section, colour, cutting rank and intersection mark. Searches compare identity
 * (piece, size, bundle, and where needed side and split part) instead of addresses, mostly through
 * Parcourir, which visits the chain until its callback says stop. Internal items are rebuilt or
 * cut in Listes_Internes, which owns its three lists, and Remplacer_Internes then swaps them into
 * the polygon in one go. Some operations also treat Poly_Cut_Down, a companion polygon that the
 * walk itself does not visit.
 */
#include "Laybook/marker/objects/Polygone_Groupes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Splitter_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/links/Liens_Continus.h"
#include "Laybook/marker/objects/Copies_Grandeur.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_p.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/support/Librairie.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>

namespace KivSystem {

namespace {

// Reported together with the section value 0, for a polygon that has not been given a section.
constexpr short k_Err_Sans_Section = 3073;
// Set when the twin shares its group with other polygons; Jumeau_Deja_Place still returns true
// then.
constexpr short k_Jumeau_Dans_Groupe = 31;
// Set when the matching polygon has a Poly_Cut_Down companion; Jumeau_Deja_Place returns false
// then.
constexpr short k_Jumeau_Cut_Down = 59;

// The occurrence of a piece without its side and split part.
bool Meme_Occurrence(CDbPolygone const& a, CDbPolygone const& b)
{
    // Side and split part are left out on purpose: Autre_Partie and Jumeau build on this and add
    // their own condition on them.
    return a.Index_Piece == b.Index_Piece && a.Index_Grandeur == b.Index_Grandeur && a.Bundle_Lettre == b.Bundle_Lettre
        && a.No_Bundle == b.No_Bundle;
}

// The occurrence with its side and split part.
std::tuple<short, short, short, short, bool, short> Cle_Identite(CDbPolygone const& p)
{
    // Serves both as equality test and as key of t_References_Dans_Groupes, so the linear search
    // and the index agree on what the same polygon is. A field added here changes both.
    return std::make_tuple(p.Index_Piece, p.Index_Grandeur, p.Bundle_Lettre, p.No_Bundle, p.Cote, p.Partie_Coupee);
}

bool Meme_Identite(CDbPolygone const& a, CDbPolygone const& b)
{
    return Cle_Identite(a) == Cle_Identite(b);
}

// The fused group's rank goes to the reference that heads it.
void Copier_Rang_Cut_A_La_Reference(CDbPolygone const& fusion, CDbPolygone* reference, CDbGrPolysObject* group)
{
    // Nothing is copied when no reference was found, when the group is not fused, or when the
    // reference is not its head. The null test comes first because group is null along with
    // reference.
    if (reference != nullptr && group->Contours_Fusion != nullptr && group->Premier_Poly == reference)
        reference->Cut_Info.Rang_Cut = fusion.Cut_Info.Rang_Cut;
}

bool Autre_Partie(CDbPolygone const& a, CDbPolygone const& b)
{
    // Same piece, size, bundle and side, but the other piece of the split.
    return Meme_Occurrence(a, b) && a.Cote == b.Cote && a.Partie_Coupee != b.Partie_Coupee;
}

bool Jumeau(CDbPolygone const& a, CDbPolygone const& b)
{
    // The split part is not compared, so either part of the opposite side counts as a twin.
    return Meme_Occurrence(a, b) && a.Cote != b.Cote;
}

// Every polygon of every group of the chain, in order, until f says stop.
template <class F>
bool Parcourir(CDbGrPolysObject* chain, F&& f)
{
    // The callback returns true to stop, and the result tells whether it did. The next links are
    // read after the callback, which therefore must not delete the polygon or group it is given.
    for (CDbGrPolysObject* g = chain; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            if (f(g, q))
                return true;
        }
    }
    return false;
}

// The lists of a polygon's internal items, freed unless handed on.
struct Listes_Internes
{
    Listes_Internes() = default;
    // A copy would free the same three lists again.
    Listes_Internes(Listes_Internes const&) = delete;
    Listes_Internes& operator=(Listes_Internes const&) = delete;
    ~Listes_Internes() { Liberer(); }
    // After the exchange the other object holds what this one had and frees it in its own
    // destructor.
    void Echanger(Listes_Internes& other)
    {
        std::swap(Internes, other.Internes);
        std::swap(Liens, other.Liens);
        std::swap(Textes, other.Textes);
    }
    void Liberer()
    {
        Detruire_Liste_De_Vecteurs(&Internes);
        delete Liens;
        // The destructor calls Liberer again after explicit calls, so the pointer must not keep
        // the deleted address.
        Liens = nullptr;
        CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    }

    CDbVecteursObjectTable* Internes = nullptr;
    CDbLiensObjectTable* Liens = nullptr;
    t_NIntListe_Indicee<void*>* Textes = nullptr;
};

// The polygon's internal points, links and texts give way to the lists given.
void Remplacer_Internes(CDbPolygone* p, Listes_Internes& listes)
{
    // Takes over the polygon's former lists and frees them when the function ends. The lists given
    // must therefore not be the polygon's own, or it would be left pointing at freed memory.
    Listes_Internes anciennes;
    anciennes.Internes = p->Liste_Vect_Internes;
    anciennes.Liens = p->Liens;
    anciennes.Textes = p->Textes;
    p->Liste_Vect_Internes = listes.Internes;
    p->Liens = listes.Liens;
    p->Textes = listes.Textes;
    // Ownership has passed to the polygon, so the source is nulled to keep its destructor away
    // from the lists.
    listes.Internes = nullptr;
    listes.Liens = nullptr;
    listes.Textes = nullptr;
}

void Listes_Vides(Listes_Internes& listes)
{
    // Leaves three empty lists and no null pointer, so callers can dereference them without a
    // test.
    listes.Liberer();
    listes.Internes = Nouvelle_Liste_De_N_Vecteurs(0);
    listes.Liens = Nouvelle_Liste_De_N_Liens(0);
    listes.Textes = Nouvelle_Liste_De_N_Textes(0);
}

// Turns the outline and what lies inside it with one matrix, so they stay aligned. The contour is
// required; internal points and texts may be null, and the links are not touched.
void Tourner(CDbVecteursObjectTable* contour, Listes_Internes& l, t_Point2D const& c, double radians)
{
    double m[6];
    Eval_Mat_Rot_Fine(m, c, radians);
    contour->Rotation_Fine_Liste_Vect(m);
    if (l.Internes != nullptr)
        l.Internes->Rotation_Fine_Liste_Vect(m);
    if (l.Textes != nullptr) {
        CDbTexObjectVoidPtrIter it(*l.Textes);
        CDbTextObject::Rotation_Fine_Liste_Textes(&it, m);
    }
}

// The internal items cut at the fold line y, one side kept: mode 1 the side above,
// mode 2 the side below, any other mode nothing. A failed cut keeps nothing.
void Liens_Groupes_Textes_Plies(t_Acces_Liste_Vecteurs const& contour, CDbVecteursObjectTable* internal,
                                CDbLiensObjectTable* links, t_NIntListe_Indicee<void*>* texts, double y, short mode,
                                short* err, Listes_Internes* kept)
{
    *err = 0;
    // Emptied first, so the early returns below leave nothing kept.
    kept->Liberer();
    Listes_Internes pretraites;
    // False without a code means that no prepared lists are to be used and the caller's own go on.
    // Otherwise the local pointers switch to the prepared ones, which pretraites keeps alive until
    // the function ends.
    if (!Pretraite_Liens(contour, internal, links, err, &pretraites.Internes, &pretraites.Liens)) {
        if (*err != 0)
            return;
    } else {
        internal = pretraites.Internes;
        links = pretraites.Liens;
    }

    // Stands in for missing texts, because the iterators below need a list to refer to. It is
    // freed on return.
    std::unique_ptr<t_NIntListe_Indicee<void*>> vide;
    if (texts == nullptr) {
        vide.reset(Nouvelle_Liste_De_N_Textes(0));
        texts = vide.get();
    }
    Listes_Internes dessus;
    Listes_Internes dessous;
    // The texts are split twice, once per side. In each pass the half that is not wanted lands
    // here and is destroyed at once.
    t_NIntListe_Indicee<void*>* perdus = nullptr;
    {
        CDbTexObjectVoidPtrIter it(*texts);
        CDbTextObject::Split_L_Textes_y(&it, &perdus, &dessous.Textes, y, false);
        CDbTextObject::Detruire_Liste_De_Textes(&perdus);
    }
    {
        CDbTexObjectVoidPtrIter it(*texts);
        CDbTextObject::Split_L_Textes_y(&it, &dessus.Textes, &perdus, y, false);
        CDbTextObject::Detruire_Liste_De_Textes(&perdus);
    }
    short code = 0;
    // The code of a failed split stays in this local variable and err remains 0. Callers notice
    // the failure by the null lists in kept, so they have to test for those as well as for the
    // code.
    if (!Split_Liens_Y(internal, links, &dessus.Internes, &dessus.Liens, true, y, &code)
        || !Split_Liens_Y(internal, links, &dessous.Internes, &dessous.Liens, false, y, &code))
        return;
    // The side not chosen is freed with its local owner. A mode other than 1 or 2 frees both, and
    // the callers turn the null lists into empty ones.
    if (mode == 1)
        kept->Echanger(dessus);
    else if (mode == 2)
        kept->Echanger(dessous);
}

} // namespace

bool CDbPolygoneIter::Suivant(CDbPolygone** out)
{
    KIV_ASSERT(out != nullptr);
    if (Courant == nullptr)
        return false;
    *out = Courant;
    // The cursor moves on before the polygon is handed out, so the caller may delete or relink
    // that polygon and still continue.
    Courant = Courant->Poly_Suivant;
    return true;
}

// Rebuilds the polygon's internal items from its piece and size. The copies are mirrored and
// turned like the polygon, cut at the fold line, then shifted to where the polygon lies. The
// returns that carry a code come before the swap, so they leave the polygon's items as they were;
// a failed cut gives no code and leaves empty lists.
void Construire_Liens_Groupes_Textes_Poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                                          short foldMode, short* err)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && polygon != nullptr && err != nullptr);
    *err = 0;
    short grandeur = 0;
    CDbPieceObject* piece = Piece_Et_Grandeur_Du_Poly(*fabric, *polygon, &grandeur, err);
    if (*err != 0)
        return;
    // The polygon keeps its items until the copies are all there.
    Listes_Internes copies;
    CDbVecteursObjectTable* contour = nullptr;
    drawing->Get_Copies_Listes_Piece_Grandeur(piece, grandeur, err, &contour, &copies.Internes, &copies.Liens,
                                              &copies.Textes);
    // The guard is set up before err is tested, so a contour delivered together with a code is
    // freed too.
    std::unique_ptr<CDbVecteursObjectTable, void (*)(CDbVecteursObjectTable*)> contourCopie(
        contour, [](CDbVecteursObjectTable* l) { Detruire_Liste_De_Vecteurs(&l); });
    if (*err != 0)
        return;
    if (contour == nullptr) {
        *err = k_Err_Pas_De_Polygone;
        return;
    }

    Rect_Reel rect;
    CDbMarkPointObject c;
    Calcul_Rect_Englobant(&rect, &c, false, contour);
    // Taken before the contour is mirrored or turned, and used for both as well as for the fold
    // line, so this point stays fixed until the final shift.
    t_Point2D const centre(c.x, c.y);
    for (bool enX : {true, false}) {
        if (!(enX ? polygon->Sym_X : polygon->Sym_Y))
            continue;
        // Sym_X mirrors across the horizontal line at this y, and Sym_Y across the vertical line
        // at this x.
        double const v = enX ? centre.y : centre.x;
        for (CDbVecteursObjectTable* l : {contour, copies.Internes}) {
            if (l == nullptr)
                continue;
            if (enX)
                l->Sym_X_Liste_Vect(v);
            else
                l->Sym_Y_Liste_Vect(v);
        }
        // Runs once per mirror, after the contour was mirrored, because it is given the contour in
        // its new state. A polygon with both flags has its links inverted twice.
        if (copies.Liens != nullptr)
            copies.Liens->Inverser_Liste_Liens(contour);
        if (copies.Textes != nullptr) {
            CDbTexObjectVoidPtrIter it(*copies.Textes);
            if (enX)
                CDbTextObject::Sym_X_Liste_Textes(&it, v);
            else
                CDbTextObject::Sym_Y_Liste_Textes(&it, v);
        }
    }
    int const n = polygon->Nb_Rotations_45;
    // Nb_Rotations_45 = -3 makes three turns of -45 degrees about the centre.
    for (int i = 0; i < std::abs(n); ++i)
        Tourner(contour, copies, centre, n < 0 ? -k_45_Degres : k_45_Degres);
    if (polygon->Angle_Fin != 0.0)
        Tourner(contour, copies, centre, polygon->Angle_Fin * k_Degres_En_Radians);

    Listes_Internes gardees;
    short code = 0;
    Liens_Groupes_Textes_Plies(contour, copies.Internes, copies.Liens, copies.Textes, centre.y, foldMode, &code,
                               &gardees);
    // A cut that fails, or a fold mode other than 1 or 2, leaves the polygon with empty lists and
    // err at 0.
    if (code != 0 || gardees.Internes == nullptr || gardees.Liens == nullptr || gardees.Textes == nullptr)
        Listes_Vides(gardees);
    Remplacer_Internes(polygon, gardees);

    // Brings the fold line onto the polygon's edge. Take a height of 40, the polygon's centre at y
    // = 100 and the piece's at 50. Mode 2 shifts by 100 - 50 + 20 = 70, so the line lands at 120,
    // the top edge, with the items below it. Mode 1 shifts by 30, so it lands at 80, the bottom
    // edge, with the items above.
    double const demiHauteur = (polygon->Rect_Englobant.Haut - polygon->Rect_Englobant.Bas) * 0.5;
    t_Point2D const t(polygon->Centre.x - centre.x,
                      polygon->Centre.y - centre.y + (foldMode == 2 ? demiHauteur : -demiHauteur));
    // The lists cannot be null here, since Listes_Vides replaced an incomplete set before the
    // swap.
    polygon->Liste_Vect_Internes->Add_Vect_Liste_Vect(t);
    CDbTexObjectVoidPtrIter it(*polygon->Textes);
    CDbTextObject::Add_Vect_Liste_Textes(&it, t);
}

// Cuts the polygon's own internal items at the height of its centre and keeps the upper side. When
// fold or side is false, or when the cut fails, the polygon ends up with empty lists. The returned
// text list still belongs to the polygon, so the caller must not free it.
t_Liste_VoidPtr* Traiter_Plis_Internal_Poly(CDbPolygone* polygon, bool fold, bool side, short* err)
{
    KIV_ASSERT(polygon != nullptr && err != nullptr);
    *err = 0;
    Listes_Internes gardees;
    if (fold) {
        // The outline is needed just for the cut, so a call without fold accepts a polygon that
        // has none.
        KIV_ASSERT(polygon->Liste_Vect_Contour[0] != nullptr);
        short code = 0;
        Liens_Groupes_Textes_Plies(polygon->Liste_Vect_Contour[0], polygon->Liste_Vect_Internes, polygon->Liens,
                                   polygon->Textes, polygon->Centre.y, side ? 1 : 0, &code, &gardees);
        if (code != 0)
            gardees.Liberer();
    }
    if (gardees.Internes == nullptr || gardees.Liens == nullptr || gardees.Textes == nullptr)
        Listes_Vides(gardees);
    Remplacer_Internes(polygon, gardees);
    return polygon->Textes;
}

// Goes through the function that also stamps fusion contours, so polygons and contours store the
// triple alike.
void Set_Info_Block_GrPolys_Dans_Poly(CDbPolygone* polygon, short index, short relationType, short blockNumber)
{
    KIV_ASSERT(polygon != nullptr);
    Set_Info_Block_GrPolys_Dans_Contour(polygon, index, relationType, blockNumber);
}

void Get_Info_Block_GrPolys_Dans_Poly(CDbPolygone* polygon, short* index, short* relationType, short* blockNumber)
{
    KIV_ASSERT(polygon != nullptr);
    Get_Info_Block_GrPolys_Dans_Contour(polygon, index, relationType, blockNumber);
}

// Searches the display table for the entry with the same size number, CD value and style as the
// polygon's piece. The first match wins, and without one the old index stays and err is 0.
void Corriger_Index_Grandeur_Display_Dans_Poly_Place(CDbDisplayGrandeurObjectTable* table, CDbTissusObject* fabric,
                                                     CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(table != nullptr && fabric != nullptr && polygon != nullptr && err != nullptr);
    *err = 0;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0)
        return;
    KIV_ASSERT(piece != nullptr);
    CDbPieceGrandeurObject const* record = piece->Get_Piece_Grandeur(polygon->Index_Grandeur);
    for (int i = 0; i < table->size(); ++i) {
        CDbDisplayGrandeurObject const* entry = table->at(i);
        if (entry->No_Grandeur == record->No_Grandeur && entry->Valeur_CD == record->Valeur_CD
            && entry->No_Style == piece->Get_No_Style_Piece()) {
            // Display indexes count from 1: a match in slot 2 stores 3. The value 0 is left to
            // mean not known yet, as Get_Couleur_Poly reads it.
            polygon->Index_Grandeur_Display = static_cast<short>(i + 1);
            return;
        }
    }
}

// Decides in order: by weight when the drawing asks for it, then the first table entry for
// hybrids, then by bundle letter or display size. The fabric is needed just for the last step, so
// it may be null for the first two. On failure the colour is black and err holds the code.
RGBColor CDbPolygone::Get_Couleur_Poly(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, short currentLayer,
                                       short layer, short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    if (drawing->Couleur_Selon_Poids != 0) {
        // A weight of 0.5 gives 32767.5, cut down to 32767 as the red part. The limits matter
        // because converting a value outside the 16-bit range is undefined, and the negated test
        // also sends NaN to 0.
        double poids = Poids_Affichage * 65535.0;
        // Weights outside 0 to 1, or none at all, give the nearest shade.
        if (!(poids > 0.0))
            poids = 0.0;
        else if (poids > 65535.0)
            poids = 65535.0;
        auto const w = static_cast<unsigned short>(poids);
        return w != 0 ? RGBColor{w, 17990, 17990} : RGBColor{0, 0, 65535};
    }
    bool const hybride = Est_Polygone_Hybride(err);
    if (*err != 0)
        return Lib_RGBNoir;
    RGBColor const* const table = CDbMarkerShareGlobales::instance()->getColorTable();
    if (hybride)
        return table[0];
    KIV_ASSERT(fabric != nullptr);
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(Index_Piece, err);
    if (*err != 0)
        return Lib_RGBNoir;
    KIV_ASSERT(piece != nullptr);
    bool parLettre = false;
    // A piece with one real size would show a single colour throughout, so the bundle letter may
    // take over.
    if (piece->Nombre_De_Grandeurs_Authentiques_Piece() == 1) {
        short style = 0;
        bool const unSeul = Un_Seul_Style_Dans_Tissu(fabric, err, &style);
        if (*err != 0)
            return Lib_RGBNoir;
        // The letter applies if the fabric has a single style and that style is not a block style.
        // Style 0 is accepted without a lookup, since style - 1 would be no valid position.
        parLettre
            = unSeul && (style == 0 || !drawing->Avoir_Style(static_cast<short>(style - 1))->Est_Un_Style_Block());
    }
    // The number is 1-based and the eight colours repeat: 1 takes entry 0, 8 takes entry 7, and 9
    // takes entry 0 again.
    short numero = parLettre ? Bundle_Lettre : Index_Grandeur_Display;
    if (!parLettre && numero == 0) {
        numero = Trouver_Index_Grandeur_Display(const_cast<CDbMarkerDrawing*>(drawing), currentLayer, this, layer, err);
        if (*err != 0)
            return Lib_RGBNoir;
        // The index found is stored in the polygon, so asking for a colour can modify it, and
        // later calls skip the search.
        Index_Grandeur_Display = numero;
    }
    // A number of 0 or less takes the first entry, as the hybrid polygons do.
    return numero <= 0 ? table[0] : table[(numero - 1) % 8];
}

// Walks the chain for this one polygon; for a whole list, the overload with
// t_References_Dans_Groupes avoids repeating the walk. A polygon without a reference is no error,
// and nothing is copied then.
void CDbPolygone::Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(CDbGrPolysObject* chain, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbPolygone* reference = nullptr;
    CDbGrPolysObject* group = nullptr;
    Retourne_Poly_Reference_Dans_Groupe(this, chain, err, &reference, &group);
    if (*err == 0)
        Copier_Rang_Cut_A_La_Reference(*this, reference, group);
}

void CDbPolygone::Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(
    t_References_Dans_Groupes const& references, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbPolygone* reference = nullptr;
    CDbGrPolysObject* group = nullptr;
    // Finds what the linear search would find, so both overloads hand the rank to the same
    // reference.
    references.Trouver(*this, &reference, &group);
    Copier_Rang_Cut_A_La_Reference(*this, reference, group);
}

int Compte_Nb_De_Polys_Du_Tissus(CDbGrPolysObject* chain)
{
    int n = 0;
    for (CDbGrPolysObject* g = chain; g != nullptr; g = g->Suivant)
        n += g->Get_Nb_Polygones();
    return n;
}

// Compares addresses, so a copy with the same identity is not found, and neither is a polygon that
// is just a Poly_Cut_Down companion.
bool Poly_Est_Dans_Groupe(CDbPolygone* polygon, CDbGrPolysObject* chain)
{
    return Parcourir(chain, [polygon](CDbGrPolysObject*, CDbPolygone* q) { return q == polygon; });
}

// Returns the first polygon of the chain with the same identity, which may be another object than
// the one passed in. When there is none, both outputs are null and err stays 0.
void Retourne_Poly_Reference_Dans_Groupe(CDbPolygone* polygon, CDbGrPolysObject* chain, short* err,
                                         CDbPolygone** reference, CDbGrPolysObject** group)
{
    KIV_ASSERT(err != nullptr && reference != nullptr && group != nullptr);
    *reference = nullptr;
    *group = nullptr;
    *err = 0;
    if (polygon == nullptr) {
        *err = k_Err_Pas_De_Polygone;
        return;
    }
    Parcourir(chain, [&](CDbGrPolysObject* g, CDbPolygone* q) {
        if (!Meme_Identite(*q, *polygon))
            return false;
        *reference = q;
        *group = g;
        return true;
    });
}

t_References_Dans_Groupes::t_References_Dans_Groupes(CDbGrPolysObject* chain)
{
    Parcourir(chain, [&](CDbGrPolysObject* g, CDbPolygone* q) {
        // An identity already present is kept by emplace, so the first polygon in chain order
        // wins, as in Retourne_Poly_Reference_Dans_Groupe. The index stores plain pointers and
        // must be rebuilt once the chain or an identity changes.
        Premiers.emplace(Cle_Identite(*q), std::make_pair(q, g));
        return false;
    });
}

void t_References_Dans_Groupes::Trouver(CDbPolygone const& polygon, CDbPolygone** reference,
                                        CDbGrPolysObject** group) const
{
    KIV_ASSERT(reference != nullptr && group != nullptr);
    auto const trouve = Premiers.find(Cle_Identite(polygon));
    *reference = trouve != Premiers.end() ? trouve->second.first : nullptr;
    *group = trouve != Premiers.end() ? trouve->second.second : nullptr;
}

// Looks at the polygons of the chain themselves, not at their companions;
// Retourner_Autre_Partie_Coupee covers those too.
void Chercher_Autre_Poly_Coupe_Liste_Gr(CDbGrPolysObject* chain, CDbPolygone* polygon, CDbPolygone** other)
{
    KIV_ASSERT(polygon != nullptr && other != nullptr);
    *other = nullptr;
    Parcourir(chain, [&](CDbGrPolysObject*, CDbPolygone* q) {
        if (!Autre_Partie(*q, *polygon))
            return false;
        *other = q;
        return true;
    });
}

// Searches one layer of the fabric, companions included. The outputs are written on a match alone,
// so the caller has to set them to null beforehand to recognise a search without result.
void Retourner_Autre_Partie_Coupee(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, CDbPolygone** other,
                                   CDbGrPolysObject** group)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && other != nullptr && group != nullptr);
    Parcourir(fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)), [&](CDbGrPolysObject* g, CDbPolygone* q) {
        CDbPolygone* trouve = nullptr;
        // The polygon is tried before its companion. When the companion matches, it is the one
        // returned, with the group of the polygon that carries it.
        if (Autre_Partie(*q, *polygon))
            trouve = q;
        else if (q->Poly_Cut_Down != nullptr && Autre_Partie(*q->Poly_Cut_Down, *polygon))
            trouve = q->Poly_Cut_Down;
        if (trouve == nullptr)
            return false;
        *other = trouve;
        *group = g;
        return true;
    });
}

void Retourner_GrPolys_Fusing_Du_Poly_Fusion(CDbTissusObject* fabric, short layer, CDbPolygone* polygon, short* err,
                                             CDbGrPolysObject** group)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && err != nullptr && group != nullptr);
    *err = 0;
    *group = nullptr;
    for (CDbGrPolysObject* g = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)); g != nullptr; g = g->Suivant) {
        // A fused group is represented by its head, so the other polygons are not compared. The
        // section must agree as well as the identity.
        CDbPolygone const* premier = g->Premier_Poly;
        if (g->Contours_Fusion != nullptr && premier != nullptr && premier->No_Section == polygon->No_Section
            && Meme_Identite(*premier, *polygon)) {
            *group = g;
            return;
        }
    }
}

// Looks for the opposite side of the polygon, and both the result and found must be read. A lone
// twin returns true with found false; one in a larger group returns true with found true; one with
// a companion returns false with found true. Without a twin both are false, and group and twin are
// null.
bool Jumeau_Deja_Place(CDbPolygone* polygon, CDbGrPolysObject* chain, CDbPolygone** twin, CDbGrPolysObject** group,
                       bool* found, short* code, short* err)
{
    KIV_ASSERT(polygon != nullptr && twin != nullptr && group != nullptr && found != nullptr && code != nullptr
               && err != nullptr);
    *err = 0;
    *code = 0;
    *found = false;
    *group = chain;
    for (CDbGrPolysObject* g = chain; g != nullptr; g = g->Suivant) {
        *group = g;
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            *twin = q;
            if (q->Poly_Cut_Down != nullptr) {
                // A match on the companion counts too, but twin then holds the polygon that
                // carries it, not the companion.
                if (Jumeau(*q, *polygon) || Jumeau(*q->Poly_Cut_Down, *polygon)) {
                    *found = true;
                    *code = k_Jumeau_Cut_Down;
                    return false;
                }
            } else if (Jumeau(*q, *polygon)) {
                if (g->A_Plus_D_Un_Polygone()) {
                    *found = true;
                    *code = k_Jumeau_Dans_Groupe;
                }
                return true;
            }
        }
    }
    *group = nullptr;
    *twin = nullptr;
    return false;
}

// Shifts piece indexes after pieces were inserted or removed. With from = 4 and delta = -1, index
// 3 stays, 4 becomes 3 and 7 becomes 6. Companions hold an index of their own and are shifted with
// their polygon.
void Ajuster_Index_Piece_Poly(CDbGrPolysObject* chain, short from, short delta)
{
    Parcourir(chain, [from, delta](CDbGrPolysObject*, CDbPolygone* q) {
        for (CDbPolygone* p : {q, q->Poly_Cut_Down}) {
            if (p != nullptr && p->Index_Piece >= from)
                p->Index_Piece = static_cast<short>(p->Index_Piece + delta);
        }
        return false;
    });
}

void Detruire_Poly_Fusions_Dans_GrPolys_A_Decouper(CDbGrPolysObject* chain)
{
    for (CDbGrPolysObject* g = chain; g != nullptr; g = g->Suivant) {
        CDbPolygone* premier = g->Premier_Poly;
        // Just the head is examined. After the deletion the group stays in the chain with a null
        // head, which the walks here treat as an empty group.
        if (premier == nullptr || !premier->Est_Poly_Fusion())
            continue;
        // Nothing may reach the deleted polygon through its group before the chain goes.
        g->Premier_Poly = nullptr;
        delete premier;
    }
}

// Gives a polygon the orientation of its twin if that is already placed. It does nothing for
// pieces without the follow setting, for simple pieces and for paired polygons.
void Effectuer_Operations_Piece_Suivi_du_double(CDbTissusObject* fabric, CDbGrPolysObject* chain, CDbPolygone* polygon,
                                                short* err)
{
    KIV_ASSERT(fabric != nullptr && polygon != nullptr && err != nullptr);
    *err = 0;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, err);
    if (*err != 0)
        return;
    KIV_ASSERT(piece != nullptr);
    if (!piece->Get_KIV_Suivi_Du_Double_On() || piece->Get_KIV_Piece_Simple() || polygon->Paire)
        return;
    CDbPolygone* t = nullptr;
    CDbGrPolysObject* group = nullptr;
    bool found = false;
    short code = 0;
    bool const place = Jumeau_Deja_Place(polygon, chain, &t, &group, &found, &code, err);
    // A twin with a companion gives place false but found true, and its orientation is still
    // followed.
    if (*err != 0 || (!place && !found) || t == nullptr)
        return;
    // The X mirror depends on two flags of the twin: it is applied when both are true or both are
    // false.
    if (t->Sym_X == t->Cote)
        polygon->Sym_X_Poly(polygon->Centre.y);
    if (t->Sym_Y)
        polygon->Sym_Y_Poly(polygon->Centre.x);
    // Twin at 1 and polygon at 3 give (1 - 3 + 8) % 8 = 6 steps forward, which equals two back. A
    // difference below -8 leaves e negative, for example -10 gives -2, hence the absolute value
    // and the direction test. The polygon's turns are read after the mirrors, so changes those
    // made are included.
    int const e = (t->Nb_Rotations_45 - polygon->Nb_Rotations_45 + 8) % 8;
    for (int i = 0; i < std::abs(e); ++i)
        polygon->Rot_Poly_45(e > 0);
    if (t->Angle_Fin != 0.0) {
        polygon->Rot_Fine_Poly(t->Angle_Fin);
        polygon->Angle_Fin = t->Angle_Fin;
    }
}

CDbPolygone* Initialiser_Aire_Poly_Par_Piece_Grandeur(CDbPolygone* polygon, CDbPieceGrandeurObject* size, bool folded,
                                                      short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr || size == nullptr) {
        *err = k_Err_Pas_De_Polygone;
        return polygon;
    }
    // A folded polygon counts double: a size area of 120 gives 240.
    polygon->Aire = folded ? 2.0 * size->Aire : size->Aire;
    return polygon;
}

// Section 0 is returned along with a code, so callers that test err stop on it, as
// Retourne_Index_Premier_Tracer does. A null polygon gives -1.
short Get_Poly_Dans_Quelle_Section(CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr) {
        *err = k_Err_Pas_De_Polygone;
        return -1;
    }
    if (polygon->No_Section == 0)
        *err = k_Err_Sans_Section;
    return polygon->No_Section;
}

void Set_Poly_Dans_Section(CDbPolygone* polygon, short section, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr) {
        *err = k_Err_Pas_De_Polygone;
        return;
    }
    // The texts carry a section of their own and must change with the polygon, or the two would
    // disagree.
    auto poser = [section](CDbPolygone* p) {
        p->No_Section = section;
        if (p->Textes != nullptr) {
            CDbTexObjectVoidPtrIter iter(*p->Textes);
            CDbTextObject::Set_Section_Liste_Textes(&iter, section);
        }
    };
    poser(polygon);
    // The companion lies over the polygon and never stands in another section.
    if (polygon->Poly_Cut_Down != nullptr)
        poser(polygon->Poly_Cut_Down);
}

// Marks or clears the polygon and its companion together, so that clearing leaves no mark on the
// companion for Get_Marque_Intersect_Poly to find.
void Set_Marque_Intersect_Poly(CDbPolygone* polygon, bool mark)
{
    KIV_ASSERT(polygon != nullptr);
    polygon->Marque_Intersection = mark;
    if (polygon->Poly_Cut_Down != nullptr)
        polygon->Poly_Cut_Down->Marque_Intersection = mark;
}

bool Get_Marque_Intersect_Poly(CDbPolygone const* polygon)
{
    KIV_ASSERT(polygon != nullptr);
    // A mark on either one counts, so a companion that was marked alone also reports an
    // intersection.
    return polygon->Marque_Intersection
        || (polygon->Poly_Cut_Down != nullptr && polygon->Poly_Cut_Down->Marque_Intersection);
}

} // namespace KivSystem
