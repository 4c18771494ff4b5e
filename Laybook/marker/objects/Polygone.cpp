/*
 * Creates, copies, swaps, chains and frees placed polygons, and picks which of their stacked
 * contour levels counts as the one to cut. Index_Transfo names the top level and
 * Sorte_liste_vect_poly the kind of each level; with the global cut-blocking setting they steer
 * the level choice that copying, cutting and selection share. Refaire_le_Blocking pushes a new
 * level, then refreshes the rectangle and area. Copier_Le_Polygone also copies the source's chain
 * link, so callers here that discard or chain a copy reset Poly_Suivant first. Deletion expects
 * the same order: unlink, then delete.
 */
#include "Laybook/marker/objects/Polygone.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"
#include "Laybook/render/MarkerRender.h"

#include <QCoreApplication>

#include <initializer_list>
#include <utility>

namespace KivSystem {

CDbPolygone::CDbPolygone()
{
    Init_Polygone_Vide();
}

CDbPolygone::CDbPolygone(short nPoints, short nVectors, short nLinks, short nTexts)
{
    // Must come before the lists are made: it overwrites the list pointers with null without
    // freeing them, so a later call would lose the four lists built below.
    Init_Polygone_Vide();
    Liste_Vect_Contour[0] = Nouvelle_Liste_De_N_Vecteurs(nPoints);
    Liste_Vect_Internes = Nouvelle_Liste_De_N_Vecteurs(nVectors);
    Liens = Nouvelle_Liste_De_N_Liens(nLinks);
    Textes = Nouvelle_Liste_De_N_Textes(nTexts);
}

CDbPolygone::~CDbPolygone()
{
    // A link still set here only produces a log entry. The next polygon is not deleted, since the
    // link is not owned, and the try block keeps a logging failure from escaping the destructor.
    if (Poly_Suivant != nullptr) {
        // A destructor cannot refuse: the chain keeps a dangling link, so say so.
        try {
            FileLogger(2) << "A placed polygon was destroyed while still linked in a chain";
        } catch (...) {
        }
    }
    // Each level is nulled as it goes, so the contour part frees nothing twice.
    for (CDbVecteursObjectTable*& niveau : Liste_Vect_Contour)
        Detruire_Liste_De_Vecteurs(&niveau);
    Detruire_Liste_De_Vecteurs(&Liste_Vect_Internes);
    delete Liens;
    Liens = nullptr;
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    Detruire_Le_Cut_Down_Hdl(&Pos_Cut_Down);
    // The companion is a full polygon, so this runs the same destructor on it, including the check
    // for a link left in place.
    delete Poly_Cut_Down;
    Poly_Cut_Down = nullptr;
}

void CDbPolygone::Init_Polygone_Vide()
{
    Type_Poly = 0;
    Marque_Coupe = 0;
    Index_Piece = 0;
    Index_Grandeur = 0;
    Bundle_Lettre = 0;
    No_Grandeur = 0;
    Index_Grandeur_Display = 0;
    No_Bundle = 0;
    Cote = false;
    // The one default among these scalars that is not zero or false: 0 already means the second
    // part of a cut piece, so a whole piece needs -1.
    Partie_Coupee = -1;
    Marque_Invalide = false;
    Marque_Intersection = false;
    Sur_Pli = false;
    Paire = false;
    Sym_X = false;
    Sym_Y = false;
    Nb_Rotations_45 = 0;
    Angle_Fin = 0.0;
    Etat_Conversion_Notch = 0;
    Aire = 0.0;
    for (int& sorte : Sorte_liste_vect_poly)
        sorte = 0;
    Liste_Vect_Internes = nullptr;
    Liens = nullptr;
    Textes = nullptr;
    Textes_Groupe = nullptr;
    Scale = CDbScaleObject();
    Poly_Cut_Down = nullptr;
    Pos_Cut_Down = nullptr;
    Poids_Affichage = 0.0;
    Poly_Suivant = nullptr;
    ID_Txt.clear();
    Internal_Start_Point_Index = 0;

    // Down to Liste_Vect_Contour these fields are inherited. They are reset here too, so that
    // Index_Transfo is 0 and agrees with the emptied levels.
    Block_Sorte = 0;
    Block_Relation = 0;
    Block_Numero = 0;
    No_Section = 0;
    Centre.x = 0.0;
    Centre.y = 0.0;
    Rect_Englobant.Gauche = 0.0;
    Rect_Englobant.Haut = 0.0;
    Rect_Englobant.Droite = 0.0;
    Rect_Englobant.Bas = 0.0;
    Index_Transfo = 0;
    for (CDbVecteursObjectTable*& niveau : Liste_Vect_Contour)
        niveau = nullptr;

    // A placed piece keeps its notches on its blocking contour.
    Blocking = CDbBlockingObject();
    Blocking.Garder_Crans = true;
}

// Takes the polygons off the front one at a time. The head moves on before the delete, so it never
// points at a freed polygon, and the link is cleared so that the destructor finds nothing to
// report. An empty chain is accepted.
void CDbPolygone::Detruire_Suite_De_Polygones(CDbPolygone** head)
{
    KIV_ASSERT(head != nullptr);
    while (*head != nullptr) {
        CDbPolygone* polygone = *head;
        *head = polygone->Poly_Suivant;
        polygone->Poly_Suivant = nullptr;
        delete polygone;
    }
}

Rect_Reel CDbPolygone::boundingRealRect() const
{
    return Rect_Englobant;
}

void CDbPolygone::draw(CDbMarkerDrawing* drawing, DrawContext const& context, short, short)
{
    CMarkerRender render(context);
    // The renderer tests the piece against the set of modified pieces.
    render.drawPolygonObject(drawing, this, Index_Piece);
}

CDbMarkerObject* CDbPolygone::clone(bool keepCutInfo)
{
    auto* copie = new CDbPolygone();
    short code = 0;
    try {
        copie->Copier_Le_Polygone(this, keepCutInfo, &code);
    } catch (...) {
        // The copy may already carry the source's link, and deleting it while linked would log a
        // false warning.
        copie->Poly_Suivant = nullptr;
        delete copie;
        throw;
    }
    return copie;
}

void CDbPolygone::exchangeInfos(CDbMarkerObject* other, short* err)
{
    *err = 0;
    // The cast gives null when the other object is not a polygon, and Echanger_Polys_Infos asserts
    // against that.
    Echanger_Polys_Infos(static_cast<CDbPolygone*>(CDbPolygone::staticMetaObject.cast(other)));
}

short CDbPolygone::addObject(Document*, CDbTissusObject*, short)
{
    return 0;
}

short CDbPolygone::removeObject(Document*, CDbTissusObject*, short)
{
    return 0;
}

short CDbPolygone::replacePiece(Document* document, CDbMarkerObject* other, CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(document != nullptr);
    return document->replacePolygonObject(this, static_cast<CDbPolygone*>(CDbPolygone::staticMetaObject.cast(other)),
                                          fabric, layer);
}

short CDbPolygone::getWorkSection() const
{
    return 1;
}

void CDbPolygone::setWorkSection(short) {}

void CDbPolygone::Rotation_Fine(double* matrix)
{
    // The base class turns the contour levels; the internal points and texts belong to this class
    // and may be absent, so each is tested before it is turned.
    CDbContourObject::Rotation_Fine(matrix);
    if (Liste_Vect_Internes != nullptr)
        Liste_Vect_Internes->Rotation_Fine_Liste_Vect(matrix);
    if (Textes != nullptr) {
        CDbTextPolyTableIter textes(*this);
        CDbTextObject::Rotation_Fine_Liste_Textes(&textes, matrix);
    }
}

bool CDbPolygone::Est_Polygone_Hybride(short* err)
{
    *err = 0;
    // One non-zero reference is enough to answer false: a polygon with Index_Piece 3 and the other
    // five at 0 is not hybrid. Cote and Partie_Coupee play no part.
    return Index_Piece == 0 && Index_Grandeur == 0 && Bundle_Lettre == 0 && No_Grandeur == 0
        && Index_Grandeur_Display == 0 && No_Bundle == 0;
}

bool CDbPolygone::A_Blocking_Poly(CDbPolygone const* polygon)
{
    return polygon != nullptr && polygon->Blocking.Un_Blocking_Existe();
}

namespace {

constexpr int k_Sorte_Blocking = 1;
constexpr int k_Sorte_Cut_Down = 2;

// True when the top level is a blocking contour and the global setting says blocking is not cut.
// The setting is read at each call, so the answer can change without any change to the polygon.
bool blockingNonCoupe(CDbPolygone const& p)
{
    // The index is checked before it is used on the four-entry kind array, whose last valid
    // position is 3.
    KIV_ASSERT(p.Index_Transfo >= 0 && p.Index_Transfo <= CDbPolygone::Max_Transfo_Poly_Marker_Auto());
    return p.Sorte_liste_vect_poly[p.Index_Transfo] == k_Sorte_Blocking
        && !CDbMarkerShareGlobales::instance()->getCutBlocking();
}

// A blocking level read from a file may stand at level 0 with nothing under it.
short niveauSousLeBlocking(CDbPolygone const& p)
{
    KIV_ASSERT(p.Index_Transfo > 0);
    return static_cast<short>(p.Index_Transfo - 1);
}

// Chooses the level for cutting. With Index_Transfo 2 and kinds 0, 2, 1 the top is a blocking
// contour: the result is 1 while blocking is not cut, and 2 once it is.
short niveauADecouper(CDbPolygone const& p)
{
    return blockingNonCoupe(p) ? niveauSousLeBlocking(p) : p.Index_Transfo;
}

void copierRect(Rect_Reel const& source, Rect_Reel* cible)
{
    cible->Gauche = source.Gauche;
    cible->Haut = source.Haut;
    cible->Droite = source.Droite;
    cible->Bas = source.Bas;
    cible->Vide = source.Vide;
}

} // namespace

// True exactly when the level to cut lies below the top one, in which case a rectangle taken from
// the top contour does not describe the contour to cut.
bool CDbPolygone::Rect_Englobant_Poly_A_Recalculer()
{
    return blockingNonCoupe(*this);
}

CDbVecteursObjectTable* CDbPolygone::Contour_Transfo()
{
    return Liste_Contour_Active_Du_Poly_A_Decouper();
}

CDbVecteursObjectTable* CDbPolygone::Liste_Contour_Active_Du_Poly_A_Decouper()
{
    CDbVecteursObjectTable* liste = Liste_Vect_Contour[niveauADecouper(*this)];
    KIV_ASSERT(liste != nullptr);
    return liste;
}

// Reaches the same level as the cutting variant in every case. The difference is that under a
// blocking or cut-down top the list is returned without the non-null assertion, so a caller may
// receive null there.
CDbVecteursObjectTable* CDbPolygone::Liste_Contour_Active_Du_Poly_Pour_Selection()
{
    KIV_ASSERT(Index_Transfo >= 0 && Index_Transfo <= Max_Transfo_Poly_Marker_Auto());
    int const sorte = Sorte_liste_vect_poly[Index_Transfo];
    if (sorte != k_Sorte_Blocking && sorte != k_Sorte_Cut_Down)
        return Liste_Contour_Active_Du_Poly_A_Decouper();
    if (blockingNonCoupe(*this))
        return Liste_Vect_Contour[niveauSousLeBlocking(*this)];
    return Liste_Vect_Contour[Index_Transfo];
}

// Measures the top level, even when that is a blocking contour that is not cut. The doubling is
// applied once however many conditions hold: an area of 120 becomes 240 for a polygon that is both
// Paire and Sur_Pli.
void CDbPolygone::Calculer_Aire_Du_Poly(bool folded)
{
    KIV_ASSERT(Index_Transfo >= 0 && Index_Transfo <= Max_Transfo_Poly_Marker_Auto());
    Aire = Aire_Liste_Vect(Liste_Vect_Contour[Index_Transfo]);
    // On a folded fabric such a polygon stands for two pieces.
    if (folded && (Paire || Sur_Pli || Poly_Cut_Down != nullptr))
        Aire *= 2.0;
}

// Builds the blocking contour from the current top level and pushes it: from Index_Transfo 0 the
// new list lands in level 1 with kind 1. An earlier blocking level is not removed first, so it
// would serve as the base of the new one. Without blocking, only the rectangle and area are
// refreshed.
void CDbPolygone::Refaire_le_Blocking(short* err)
{
    *err = 0;
    KIV_ASSERT(Index_Transfo >= 0 && Index_Transfo <= Max_Transfo_Poly_Marker_Auto());
    if (Blocking.Un_Blocking_Existe()) {
        // A fifth level has no slot.
        KIV_ASSERT(Index_Transfo < Max_Transfo_Poly_Marker_Auto());
        // Built in a local pointer so that a failure leaves the levels, Index_Transfo, rectangle
        // and area as they were.
        CDbVecteursObjectTable* blocking = nullptr;
        Faire_Le_Blocking_Sur_Liste_Vecteurs(Blocking, Liste_Vect_Contour[Index_Transfo], err, &blocking);
        if (*err != 0) {
            Detruire_Liste_De_Vecteurs(&blocking);
            return;
        }
        if (blocking != nullptr) {
            // Index, list and kind change together, because the level choice reads all three.
            ++Index_Transfo;
            Liste_Vect_Contour[Index_Transfo] = blocking;
            Sorte_liste_vect_poly[Index_Transfo] = k_Sorte_Blocking;
        }
    }
    Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    // This is the single area, without the doubling for folded fabric; a caller that needs it
    // calls Calculer_Aire_Du_Poly afterwards.
    Aire = Aire_Liste_Vect(Liste_Vect_Contour[Index_Transfo]);
}

// Unlike the member version, this starts from level 0 whatever the top level is, and leaves
// Index_Transfo, the kinds, the rectangle and the area to the caller. A null polygon or one
// without blocking is a successful no-op.
void Refaire_le_Blocking_2(CDbPolygone* polygon, short level, short* err)
{
    *err = 0;
    if (!CDbPolygone::A_Blocking_Poly(polygon))
        return;
    KIV_ASSERT(level >= 1 && level <= CDbPolygone::Max_Transfo_Poly_Marker_Auto());
    // The slot must be empty, since the new list is written straight over it and a list already
    // there would be lost.
    KIV_ASSERT(polygon->Liste_Vect_Contour[level] == nullptr);
    Faire_Le_Blocking_Sur_Liste_Vecteurs(polygon->Blocking, polygon->Liste_Vect_Contour[0], err,
                                         &polygon->Liste_Vect_Contour[level]);
}

void Nouveau_Polygone_Du_Contour(CDbContourObject* contour, CDbPolygone* model, short* err, CDbPolygone** out)
{
    KIV_ASSERT(contour != nullptr && model != nullptr && err != nullptr && out != nullptr);
    *err = 0;
    *out = nullptr;
    auto* polygone = new CDbPolygone(contour->Get_Nb_Points_Premier_Contour(), 0, 0, 0);
    // This is the mark Est_Poly_Fusion looks for.
    polygone->Scale.Mode = -10;
    *out = polygone;
    // The polygon has already been handed to the caller, so when this copy fails the caller still
    // receives it, without centre, rectangles or identity, and has to free it.
    Copie_Liste_Vect(contour->Liste_Vect_Contour[0], polygone->Liste_Vect_Contour[0], err);
    if (*err != 0)
        return;
    polygone->Centre = contour->Centre;
    copierRect(contour->Rect_Englobant, &polygone->Rect_Englobant);
    copierRect(contour->Rect_Inter, &polygone->Rect_Inter);
    // Takes the new contour and rectangle as input, so both must be filled in before it.
    CDbTextObject::Calcul_Centre_Texte(&polygone->Centre, polygone->Liste_Vect_Contour[0], polygone->Rect_Englobant);

    polygone->Cut_Info = model->Cut_Info;
    polygone->No_Section = model->No_Section;
    polygone->Partie_Coupee = model->Partie_Coupee;
    polygone->Index_Piece = model->Index_Piece;
    polygone->Cote = model->Cote;
    polygone->Index_Grandeur = model->Index_Grandeur;
    polygone->Bundle_Lettre = model->Bundle_Lettre;
    polygone->No_Bundle = model->No_Bundle;

    // The information copied from the model was prepared for the model's contour, so its point
    // lists are purged and it is set up again on the new one. Contour_Transfo gives level 0 here,
    // as the new polygon has Index_Transfo 0 and kind 0.
    polygone->Cut_Info.Purger_Listes_PointsMK();
    polygone->Cut_Info.Initialise(polygone->Contour_Transfo(), true);
}

// Plain fields come first, then the owned lists are duplicated so that both polygons can be freed
// independently. A failure can leave this polygon partly filled; it can still be destroyed, once
// its link is cleared.
void CDbPolygone::Copier_Le_Polygone(CDbPolygone* src, bool keepCutInfo, short* err)
{
    KIV_ASSERT(src != nullptr && err != nullptr);
    *err = 0;

    Block_Numero = src->Block_Numero;
    Block_Relation = src->Block_Relation;
    Block_Sorte = src->Block_Sorte;
    // Needed before the level loop and the final level choice, which both read it from this
    // polygon.
    Index_Transfo = src->Index_Transfo;
    copierRect(src->Rect_Englobant, &Rect_Englobant);
    copierRect(src->Rect_Inter, &Rect_Inter);
    Centre = src->Centre;
    No_Section = src->No_Section;

    Type_Poly = src->Type_Poly;
    Marque_Coupe = src->Marque_Coupe;
    Index_Piece = src->Index_Piece;
    Index_Grandeur = src->Index_Grandeur;
    Bundle_Lettre = src->Bundle_Lettre;
    No_Grandeur = src->No_Grandeur;
    Index_Grandeur_Display = src->Index_Grandeur_Display;
    No_Bundle = src->No_Bundle;
    Cote = src->Cote;
    Partie_Coupee = src->Partie_Coupee;
    Marque_Invalide = src->Marque_Invalide;
    Marque_Intersection = src->Marque_Intersection;
    Sur_Pli = src->Sur_Pli;
    Paire = src->Paire;
    Sym_X = src->Sym_X;
    Sym_Y = src->Sym_Y;
    Nb_Rotations_45 = src->Nb_Rotations_45;
    Angle_Fin = src->Angle_Fin;
    Etat_Conversion_Notch = src->Etat_Conversion_Notch;
    Aire = src->Aire;
    for (int niveau = 0; niveau < 4; ++niveau)
        Sorte_liste_vect_poly[niveau] = src->Sorte_liste_vect_poly[niveau];
    // Only the pointer is copied: the list belongs to the group and is shared by source and copy.
    Textes_Groupe = src->Textes_Groupe;
    Scale = src->Scale;
    // The copy starts linked where src is; whoever chains or frees it relinks it.
    Poly_Suivant = src->Poly_Suivant;
    Internal_Start_Point_Index = src->Internal_Start_Point_Index;
    ID_Txt = src->ID_Txt;

    // Only levels up to the top are duplicated: Index_Transfo 2 copies levels 0, 1 and 2. A null
    // level in the source stays null here.
    for (short niveau = 0; niveau <= Index_Transfo && niveau <= Max_Transfo_Poly_Marker_Auto(); ++niveau) {
        if (src->Liste_Vect_Contour[niveau] != nullptr)
            Dupliquer_Liste_Vect(src->Liste_Vect_Contour[niveau], &Liste_Vect_Contour[niveau]);
    }
    if (src->Liste_Vect_Internes != nullptr)
        Dupliquer_Liste_Vect(src->Liste_Vect_Internes, &Liste_Vect_Internes);
    // A true result ends the copy before texts, blocking, cut information and companion are
    // reached.
    if (Dupliquer_Liste_De_Liens(src->Liens, &Liens, err))
        return;
    if (src->Textes != nullptr) {
        CDbTextPolyTableIter textes(*src);
        CDbTextObject::Dupliquer_Liste_De_Textes(&textes, &Textes);
    }

    Blocking = src->Blocking;
    if (src->Pos_Cut_Down != nullptr)
        Dupliquer_Le_Cut_Down(src->Pos_Cut_Down, &Pos_Cut_Down);

    if (keepCutInfo) {
        Cut_Info = src->Cut_Info;
    } else {
        Cut_Info = CDbCutInfoObject();
        Cut_Info.Sens_Horaire = false;
        Cut_Info.Purger_Listes_PointsMK();
    }

    if (src->Poly_Cut_Down != nullptr) {
        // The companion is copied by the same route with the same choice on cut information. On an
        // error code the result is null, so nothing half-built is attached.
        Poly_Cut_Down = Copie_Polygone(src->Poly_Cut_Down, keepCutInfo, err);
        if (*err != 0)
            return;
    }

    // Comes last because the level choice needs the index, kinds and lists already copied. The
    // level is looked up directly, since Contour_Transfo would assert on a missing list, and a
    // contour that already contains origin points is not initialised again.
    if (!keepCutInfo) {
        // A polygon without contour lists yet has nothing to start a cut on.
        CDbVecteursObjectTable* actif = Liste_Vect_Contour[niveauADecouper(*this)];
        if (actif != nullptr && !Liste_Contient_Des_Points_Origines(actif))
            Cut_Info.Initialise(actif, true);
    }
}

// Wraps Copier_Le_Polygone so that a failure leaves no partial copy behind: an exception is passed
// on, and an error code gives null. A successful copy still carries the source's link, which the
// caller must replace.
CDbPolygone* Copie_Polygone(CDbPolygone* src, bool keepCutInfo, short* err)
{
    *err = 0;
    auto* copie = new CDbPolygone();
    try {
        copie->Copier_Le_Polygone(src, keepCutInfo, err);
    } catch (...) {
        copie->Poly_Suivant = nullptr;
        delete copie;
        throw;
    }
    if (*err != 0) {
        copie->Poly_Suivant = nullptr;
        delete copie;
        return nullptr;
    }
    return copie;
}

// Copies front to back, keeping the order: a chain A, B, C gives new polygons A, B, C linked among
// themselves and owned by the caller. A null head gives null.
CDbPolygone* CDbPolygone::Copie_Liste_Poly(CDbPolygone* head, bool keepCutInfo)
{
    CDbPolygone* tete = nullptr;
    CDbPolygone* dernier = nullptr;
    for (CDbPolygone* source = head; source != nullptr; source = source->Poly_Suivant) {
        short code = 0;
        CDbPolygone* copie = nullptr;
        try {
            copie = Copie_Polygone(source, keepCutInfo, &code);
        } catch (...) {
            Detruire_Suite_De_Polygones(&tete);
            throw;
        }
        if (copie == nullptr) {
            // The copies made so far would be lost with the chain that fails.
            Detruire_Suite_De_Polygones(&tete);
            KIV_THROW(FatalError(
                QCoreApplication::translate("QCoreApplication", "Unexpected error:cannot copy this polygon.")));
        }
        // Until this is cleared the copy points into the source chain, and freeing the new chain
        // would go on to delete the source's polygons.
        copie->Poly_Suivant = nullptr;
        if (dernier != nullptr)
            dernier->Poly_Suivant = copie;
        else
            tete = copie;
        dernier = copie;
    }
    return tete;
}

// Exchanges contents by swapping pointers, so no list is duplicated or freed. The chain links are
// swapped as well, so on its own this call also changes which polygon follows each of the two.
void CDbPolygone::Echanger_Infos(CDbPolygone* other)
{
    KIV_ASSERT(other != nullptr);
    Echanger_Contours_Infos(other);
    std::swap(Type_Poly, other->Type_Poly);
    std::swap(Marque_Coupe, other->Marque_Coupe);
    std::swap(Index_Piece, other->Index_Piece);
    std::swap(Index_Grandeur, other->Index_Grandeur);
    std::swap(Bundle_Lettre, other->Bundle_Lettre);
    std::swap(No_Grandeur, other->No_Grandeur);
    std::swap(Index_Grandeur_Display, other->Index_Grandeur_Display);
    std::swap(No_Bundle, other->No_Bundle);
    std::swap(Cote, other->Cote);
    std::swap(Partie_Coupee, other->Partie_Coupee);
    std::swap(Marque_Invalide, other->Marque_Invalide);
    std::swap(Marque_Intersection, other->Marque_Intersection);
    std::swap(Sur_Pli, other->Sur_Pli);
    std::swap(Paire, other->Paire);
    std::swap(Sym_X, other->Sym_X);
    std::swap(Sym_Y, other->Sym_Y);
    std::swap(Nb_Rotations_45, other->Nb_Rotations_45);
    std::swap(Angle_Fin, other->Angle_Fin);
    std::swap(Etat_Conversion_Notch, other->Etat_Conversion_Notch);
    std::swap(Aire, other->Aire);
    for (int niveau = 0; niveau < 4; ++niveau)
        std::swap(Sorte_liste_vect_poly[niveau], other->Sorte_liste_vect_poly[niveau]);
    std::swap(Liste_Vect_Internes, other->Liste_Vect_Internes);
    std::swap(Liens, other->Liens);
    std::swap(Textes, other->Textes);
    std::swap(Textes_Groupe, other->Textes_Groupe);
    std::swap(Scale, other->Scale);
    std::swap(Poly_Cut_Down, other->Poly_Cut_Down);
    std::swap(Pos_Cut_Down, other->Pos_Cut_Down);
    // Exchanged through a temporary copy and two assignments, unlike the other members, which are
    // swapped.
    CDbCutInfoObject const cutInfo(Cut_Info);
    Cut_Info = other->Cut_Info;
    other->Cut_Info = cutInfo;
    std::swap(Poly_Suivant, other->Poly_Suivant);
    std::swap(Blocking, other->Blocking);
    ID_Txt.swap(other->ID_Txt);
}

void CDbPolygone::Echanger_Polys_Infos(CDbPolygone* other)
{
    KIV_ASSERT(other != nullptr);
    Echanger_Infos(other);
    // The second swap undoes the one in Echanger_Infos. If this one was followed by B and the
    // other by Y, the links read Y and B after the first swap, then B and Y again.
    std::swap(Poly_Suivant, other->Poly_Suivant);
}

// Searches the last contour first, then the internal points, and stops at the first point whose
// match state is on for this polygon's side. When nothing matches, out is left untouched, so the
// caller must test the result before reading it.
bool CDbPolygone::AvoirVecteurDeMatch(t_Point2D& out)
{
    CDbVecteursObjectTable const* niveau = Get_Liste_Dernier_Contour();
    KIV_ASSERT(niveau != nullptr);
    // The match state alone decides here: the hand-set point flag is for guide lines.
    for (CDbVecteursObjectTable const* liste :
         {niveau, static_cast<CDbVecteursObjectTable const*>(Liste_Vect_Internes)}) {
        // Only the internal points can be missing here, as the contour was asserted above.
        if (liste == nullptr)
            continue;
        for (CDbMarkPointObject const& p : liste->getPointObjectTable()) {
            if (p.Etat_Match_Link_Vecteur_ON(Cote)) {
                out.x = p.x;
                out.y = p.y;
                return true;
            }
        }
    }
    return false;
}

} // namespace KivSystem
