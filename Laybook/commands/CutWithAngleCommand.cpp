#include "Laybook/commands/CutWithAngleCommand.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Point2D.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/commands/CutDownCommand.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/geo/Intersection.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Splitter_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/links/Liens_Continus.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Scission.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QVector>

#include <cmath>
#include <memory>
#include <utility>

namespace KivSystem {

namespace {

constexpr double k_Degres_Vers_Radians = 0.017453292519943295;
// Below this, in degrees, the line counts as horizontal and nothing is turned.
constexpr double k_Angle_Nul = 0.00006;
// The kind of the level a part of a cut piece is rebuilt on.
constexpr int k_Sorte_Coupe_Angle = 4;

struct Detruire_Vecteurs
{
    void operator()(CDbVecteursObjectTable* list) const { Detruire_Liste_De_Vecteurs(&list); }
};
struct Detruire_Textes
{
    void operator()(t_Liste_VoidPtr* list) const { CDbTextObject::Detruire_Liste_De_Textes(&list); }
};
using Vecteurs_Possedes = std::unique_ptr<CDbVecteursObjectTable, Detruire_Vecteurs>;
using Liens_Possedes = std::unique_ptr<CDbLiensObjectTable>;
using Textes_Possedes = std::unique_ptr<t_Liste_VoidPtr, Detruire_Textes>;

// The line's angle in degrees for a direction code; the turn of an unknown code wraps
// as the 16-bit value it has always been.
double Angle_De_Base(short direction)
{
    switch (direction) {
    case 0:
    case 4:
        return 0.0;
    case 1:
    case 5:
        return 45.0;
    case 2:
    case 6:
        return 90.0;
    case 3:
    case 7:
        return 135.0;
    default:
        return static_cast<short>(direction * 45);
    }
}

void Tourner_Textes(t_Liste_VoidPtr* list, double* m)
{
    if (list == nullptr)
        return;
    CDbTexObjectVoidPtrIter it(*list);
    CDbTextObject::Rotation_Fine_Liste_Textes(&it, m);
}

// The group gives up its text list for the one given; its own texts go with the old list.
void Remplacer_Textes_Groupe(CDbGrPolysObject* group, t_Liste_VoidPtr* list)
{
    CDbTextObject::Detruire_Liste_De_Textes(&group->Textes);
    group->Set_Liste_Textes(list);
}

// One side of a split of a text list on y, the copies of the other side freed. The
// splitter hands the upper list first.
template <class Splitter>
bool Garder_Cote(t_Liste_VoidPtr const& list, double y, bool upper, Splitter split, Textes_Possedes* kept)
{
    t_Liste_VoidPtr* dessus = nullptr;
    t_Liste_VoidPtr* dessous = nullptr;
    CDbTexObjectVoidPtrIter it(list);
    bool const fait = split(&it, &dessus, &dessous, y);
    Textes_Possedes haut(dessus);
    Textes_Possedes bas(dessous);
    *kept = upper ? std::move(haut) : std::move(bas);
    return fait;
}

// The crossing of the line with the piece's newest outline, from the points of the
// edges that meet it: the middle of the last two crossings. False when fewer than
// three points were met.
bool Centre_De_Coupe(CDbVecteursObjectTable const& contour, t_Point2D const& l1, t_Point2D const& l2, t_Point2D* centre)
{
    QVector<short> pris;
    short const n = contour.Get_Nb_Points();
    // The last point closes the outline: the walk does not wrap past it.
    for (short k = 0; k + 1 < n; ++k) {
        t_Point2D croisement;
        if (Intersection_Segment(contour[k], contour[static_cast<short>(k + 1)], l1, l2, &croisement)
            == Intersection_Aucune)
            continue;
        for (short i : {k, static_cast<short>(k + 1)}) {
            if (!pris.contains(i))
                pris.append(i);
        }
    }
    if (pris.size() < 3)
        return false;
    QVector<t_Point2D> croisements;
    for (int i = 0; i < pris.size(); i += 2) {
        short const a = i + 1 < pris.size() ? pris[i] : pris[i - 1];
        short const b = i + 1 < pris.size() ? pris[i + 1] : pris[i];
        t_Point2D croisement = contour[a];
        Intersection_Segment(contour[a], contour[b], l1, l2, &croisement);
        croisements.append(croisement);
    }
    t_Point2D const& i1 = croisements.at(croisements.size() - 1);
    t_Point2D const& i2 = croisements.at(croisements.size() - 2);
    *centre = t_Point2D((i1.x + i2.x) / 2.0, (i1.y + i2.y) / 2.0);
    return true;
}

// One part on its polygon: the outline on a new newest level of its own kind over
// emptied levels, the part's internal points, links and texts, its part mark, and its
// cut information started again from the outline, everything turned back when the cut
// line was turned. The polygon takes the lists given.
void Refaire_Piece(CDbPolygone* polygon, CDbVecteursObjectTable* points, CDbLiensObjectTable* links,
                   CDbVecteursObjectTable* outline, t_Liste_VoidPtr* texts, double g, short mark,
                   t_Point2D const& centre)
{
    for (short level = 0; level <= polygon->Index_Transfo; ++level)
        polygon->Remplace_Contour(level, Nouvelle_Liste_De_N_Vecteurs(0));
    short const nouveau = static_cast<short>(polygon->Index_Transfo + 1);
    polygon->Remplace_Contour(nouveau, outline);
    polygon->Index_Transfo = nouveau;
    polygon->Sorte_liste_vect_poly[nouveau] = k_Sorte_Coupe_Angle;

    Detruire_Liste_De_Vecteurs(&polygon->Liste_Vect_Internes);
    delete polygon->Liens;
    CDbTextObject::Detruire_Liste_De_Textes(&polygon->Textes);
    polygon->Liste_Vect_Internes = points;
    polygon->Liens = links;
    polygon->Textes = texts;
    polygon->Partie_Coupee = mark;

    // Links left in their old order still draw; the part stays usable without the
    // optimisation, so its failure stops nothing.
    short code = 0;
    Optimiser_Liste_De_Liens(outline, points, links, &code);

    if (!Egal_Zero(g, k_Angle_Nul)) {
        double m[6];
        Eval_Mat_Rot_Fine(m, centre, -g * k_Degres_Vers_Radians);
        outline->Rotation_Fine_Liste_Vect(m);
        if (points != nullptr)
            points->Rotation_Fine_Liste_Vect(m);
        Tourner_Textes(texts, m);
    }
    // Also without a turn: the part's rectangle is its own, not the whole piece's.
    polygon->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    polygon->Cut_Info.Purger_Listes_PointsMK();
    polygon->Cut_Info.Initialise(outline, true);
}

} // namespace

bool Split_L_Textes_y(CDbTextObjectIter* textIterator, t_NIntListe_Indicee<void*>** upper,
                      t_NIntListe_Indicee<void*>** lower, double y)
{
    KIV_ASSERT(textIterator != nullptr && upper != nullptr && lower != nullptr);
    *upper = nullptr;
    *lower = nullptr;
    Textes_Possedes dessus(new t_Liste_VoidPtr());
    Textes_Possedes dessous(new t_Liste_VoidPtr());
    for (CDbTextObject* texte : Textes_Du_Parcours(textIterator)) {
        double const ty = texte->Centre.y;
        bool const surLaLigne = Sont_Egaux(ty, y);
        if (surLaLigne || ty < y)
            Mk_Ajouter_Texte_A_Liste_De_Texte(dessous.get(), static_cast<CDbTextObject*>(texte->clone(false)), false);
        if (surLaLigne || ty > y)
            Mk_Ajouter_Texte_A_Liste_De_Texte(dessus.get(), static_cast<CDbTextObject*>(texte->clone(false)), false);
    }
    *upper = dessus.release();
    *lower = dessous.release();
    return true;
}

CCutWithAngleCommand::CCutWithAngleCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer)
    : Doc(document)
{
    Tissu = fabric;
    Layer = layer;
    setText(tr("Cut with Angle"));
}

CCutWithAngleCommand::~CCutWithAngleCommand()
{
    qDeleteAll(Groupes_Morts);
    Groupes_Morts.clear();
    // The copy holding the first part or the whole piece is never in a layer.
    qDeleteAll(Apres);
    Apres.clear();
}

bool CCutWithAngleCommand::CutWithAngle(CDbGrPolysObject* group, Point2D const& point, double allowance,
                                        double cutPosition, double extraAngle, short direction)
{
    KIV_ASSERT(group != nullptr && group->Premier_Poly != nullptr && Tissu != nullptr);
    // Each part is rebuilt on a level above the top one: a piece already at the last
    // level has none left.
    if (group->Premier_Poly->Index_Transfo >= CDbPolygone::Max_Transfo_Poly_Marker_Auto())
        return false;
    // A cut-down block is never cut: the parts would empty the union's level that the
    // couple is cut again on, and each would carry the whole companion.
    if (group->Premier_Poly->Poly_Cut_Down != nullptr)
        return false;

    std::unique_ptr<CDbGrPolysObject> c1(qobject_cast<CDbGrPolysObject*>(group->clone(false)));
    KIV_ASSERT(c1 != nullptr);
    std::unique_ptr<CDbGrPolysObject> c2(qobject_cast<CDbGrPolysObject*>(c1->clone(false)));
    KIV_ASSERT(c2 != nullptr);
    c2->Aire = 0.0;
    CDbPolygone* const p1 = c1->Premier_Poly;
    CDbPolygone* const p2 = c2->Premier_Poly;
    for (short level = 0; level < 4; ++level)
        p2->Detruis_Contour(level);
    for (short level = 0; level <= p1->Index_Transfo; ++level) {
        p2->Liste_Vect_Contour[level] = Nouvelle_Liste_De_N_Vecteurs(0);
        p2->Sorte_liste_vect_poly[level] = p1->Sorte_liste_vect_poly[level];
    }
    p2->Index_Transfo = p1->Index_Transfo;
    Rect_Reel const r = p1->Rect_Englobant;

    double const a = Angle_De_Base(direction) + extraAngle;
    t_Point2D l1;
    t_Point2D l2;
    // Only an exact quarter turn has no slope.
    if (a != 90.0) {
        double const h = std::tan(a * 3.141592653589793 / 180.0);
        l1 = t_Point2D(r.Gauche, point.y() + h * (r.Gauche - point.x()));
        l2 = t_Point2D(r.Droite, point.y() + h * (r.Droite - point.x()));
    } else {
        l1 = t_Point2D(cutPosition, r.Bas);
        l2 = t_Point2D(cutPosition, r.Haut);
    }

    double c = cutPosition;
    double const g = -a;
    bool const tourne = !Egal_Zero(g, k_Angle_Nul);
    t_Point2D centre;
    // The cut group's own texts are turned in place for the split and turned back on
    // every way out.
    double retour[6];
    bool textesGroupeTournes = false;
    auto const echec = [&]() {
        if (textesGroupeTournes)
            Tourner_Textes(group->Textes, retour);
        return false;
    };
    if (tourne) {
        CDbVecteursObjectTable* const contour = p1->Get_Liste_Dernier_Contour();
        if (contour == nullptr || !Centre_De_Coupe(*contour, l1, l2, &centre))
            return false;
        c = centre.y;
        double m[6];
        Eval_Mat_Rot_Fine(m, centre, g * k_Degres_Vers_Radians);
        Eval_Mat_Rot_Fine(retour, centre, -g * k_Degres_Vers_Radians);
        contour->Rotation_Fine_Liste_Vect(m);
        if (p1->Liste_Vect_Internes != nullptr)
            p1->Liste_Vect_Internes->Rotation_Fine_Liste_Vect(m);
        Tourner_Textes(p1->Textes, m);
        Tourner_Textes(group->Textes, m);
        textesGroupeTournes = true;
        p1->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    }

    short code = 0;
    CDbVecteursObjectTable* pretraitesPoints = nullptr;
    CDbLiensObjectTable* pretraitesLiens = nullptr;
    bool const pretraite = Pretraite_Liens(p1->Get_Liste_Dernier_Contour(), p1->Liste_Vect_Internes, p1->Liens, &code,
                                           &pretraitesPoints, &pretraitesLiens);
    Vecteurs_Possedes gardePoints(pretraitesPoints);
    Liens_Possedes gardeLiens(pretraitesLiens);
    if (!pretraite && code != 0)
        return echec();
    CDbVecteursObjectTable* const points = pretraite ? pretraitesPoints : p1->Liste_Vect_Internes;
    CDbLiensObjectTable* const liens = pretraite ? pretraitesLiens : p1->Liens;

    double const haut = c + allowance;
    double const bas = c - allowance;
    Textes_Possedes vide(new t_Liste_VoidPtr());
    t_Liste_VoidPtr const& textesPoly = p1->Textes != nullptr ? *p1->Textes : *vide;
    auto const parMembre = [](CDbTextObjectIter* it, t_Liste_VoidPtr** dessus, t_Liste_VoidPtr** dessous, double y) {
        return CDbTextObject::Split_L_Textes_y(it, dessus, dessous, y, false);
    };
    // The polygon's texts are shared out whatever their split answers.
    Textes_Possedes t1;
    Textes_Possedes t2;
    Garder_Cote(textesPoly, haut, false, parMembre, &t2);
    Garder_Cote(textesPoly, bas, true, parMembre, &t1);
    Textes_Possedes g1;
    Textes_Possedes g2;
    if (!Garder_Cote(*group->Textes, haut, false, Split_L_Textes_y, &g2)
        || !Garder_Cote(*group->Textes, bas, true, Split_L_Textes_y, &g1))
        return echec();
    Remplacer_Textes_Groupe(c2.get(), g2.release());
    Remplacer_Textes_Groupe(c1.get(), g1.release());

    CDbVecteursObjectTable* brut = nullptr;
    CDbLiensObjectTable* brutLiens = nullptr;
    bool fait = Split_Liens_Y(points, liens, &brut, &brutLiens, true, bas, &code);
    Vecteurs_Possedes points1(brut);
    Liens_Possedes liens1(brutLiens);
    if (!fait || code != 0)
        return echec();
    brut = nullptr;
    brutLiens = nullptr;
    fait = Split_Liens_Y(points, liens, &brut, &brutLiens, false, haut, &code);
    Vecteurs_Possedes points2(brut);
    Liens_Possedes liens2(brutLiens);
    if (!fait || code != 0)
        return echec();

    CDbVecteursObjectTable* dessus = nullptr;
    CDbVecteursObjectTable* dessous = nullptr;
    fait = Split_Polygone_y(p1, &dessus, &dessous, haut, false);
    Vecteurs_Possedes o2(dessous);
    Detruire_Liste_De_Vecteurs(&dessus);
    if (!fait || o2 == nullptr || !Liste_Vect_Valide_y(o2.get(), false, haut))
        return echec();
    dessus = nullptr;
    dessous = nullptr;
    fait = Split_Polygone_y(p1, &dessus, &dessous, bas, false);
    Vecteurs_Possedes o1(dessus);
    Detruire_Liste_De_Vecteurs(&dessous);
    if (!fait || o1 == nullptr || !Liste_Vect_Valide_y(o1.get(), true, bas))
        return echec();

    if (tourne) {
        Tourner_Textes(c2->Textes, retour);
        Tourner_Textes(c1->Textes, retour);
        Tourner_Textes(group->Textes, retour);
        textesGroupeTournes = false;
        p1->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    }

    Refaire_Piece(p1, points1.release(), liens1.release(), o1.release(), t1.release(), g, 1, centre);
    Refaire_Piece(p2, points2.release(), liens2.release(), o2.release(), t2.release(), g, 0, centre);

    // A fused group is measured on its contour and never reaches its polygons: each
    // part would keep the whole piece's area, the file keeps it, and a group that later
    // loses its fusion would count it where a reader measures the part.
    bool const folded = Tissu->Mode_Pli != 0;
    p1->Calculer_Aire_Du_Poly(folded);
    p2->Calculer_Aire_Du_Poly(folded);

    // The parts' areas only: the layer holds neither copy yet.
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*Tissu, Layer);
    double const aireLayer = record.Aire_Placee;
    Tissu->Recalculer_Aire_GrPolys_Place(Layer, c1.get());
    Tissu->Recalculer_Aire_GrPolys_Place(Layer, c2.get());
    record.Aire_Placee = aireLayer;

    // Out of the layer until the first redo: the command owns the second part.
    Nouveaux_Groupes.append(c2.get());
    Groupes_Morts.append(c2.release());
    Avant.append(group);
    Apres.append(c1.release());
    return true;
}

void CCutWithAngleCommand::redo()
{
    runGuarded([this] {
        if (!document() || Tissu == nullptr || Tissu->Layers == nullptr)
            return;
        for (CDbGrPolysObject* groupe : Nouveaux_Groupes) {
            short err = 0;
            DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(Tissu, Layer, groupe, &err);
            Compter_Aire_Groupe_Layer(Tissu, Layer, groupe, true);
        }
        Groupes_Morts.clear();
    });
    CMarkerUndoRedoCommand::redo();
}

void CCutWithAngleCommand::undo()
{
    runGuarded([this] {
        if (!document() || Tissu == nullptr || Tissu->Layers == nullptr)
            return;
        for (CDbGrPolysObject* groupe : Nouveaux_Groupes) {
            Compter_Aire_Groupe_Layer(Tissu, Layer, groupe, false);
            CDbGrPolysObject* retire = groupe;
            Tissu->Pop_Groupe_From_Layer(Layer, &retire);
        }
        // Out of the layer, the new parts are this step's alone: a selection that kept
        // them would let a removal own them too.
        Oublier_Objets_Des_Selections(QList<CDbMarkerObject*>(Nouveaux_Groupes.cbegin(), Nouveaux_Groupes.cend()));
        Groupes_Morts = Nouveaux_Groupes;
    });
    CMarkerUndoRedoCommand::undo();
}

} // namespace KivSystem
