/*
 * Turns pattern objects into the marker's lists for one size, and copies marker points back into
 * pattern points. The break counts of a size are fetched once and passed to the conversion of each
 * point, which moves it by its grading. The full conversion works on a copy of the group: contour,
 * internal points, links and texts come first, then the sewing lines are built on a temporary
 * group and merged in. Results stay in local owners until the end, so a failed conversion gives
 * the caller nothing to free.
 */
#include "Laybook/marker/pieces/Conversion.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/pieces/Conversion_p.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// The lists a conversion builds stay its own until every step has succeeded: on an
// early return or an exception they are freed, and the caller's pointers are left alone.
struct Liste_Vect_En_Cours
{
    explicit Liste_Vect_En_Cours(CDbVecteursObjectTable* liste = nullptr) : Liste(liste) {}
    // Two holders of one list would both free it, so copying is ruled out.
    Liste_Vect_En_Cours(Liste_Vect_En_Cours const&) = delete;
    Liste_Vect_En_Cours& operator=(Liste_Vect_En_Cours const&) = delete;
    ~Liste_Vect_En_Cours() { Detruire_Liste_De_Vecteurs(&Liste); }
    // Hands the list over and forgets it, so the destructor no longer frees it.
    CDbVecteursObjectTable* Rendre()
    {
        CDbVecteursObjectTable* liste = Liste;
        Liste = nullptr;
        return liste;
    }
    CDbVecteursObjectTable* Liste;
};

// Starts with an empty list, so a conversion without texts still yields a list. Whoever takes the
// list must set Liste to null, otherwise it is freed along with this holder.
struct Textes_En_Cours
{
    Textes_En_Cours() : Liste(new t_NIntListe_Indicee<void*>()) {}
    Textes_En_Cours(Textes_En_Cours const&) = delete;
    Textes_En_Cours& operator=(Textes_En_Cours const&) = delete;
    ~Textes_En_Cours() { CDbTextObject::Detruire_Liste_De_Textes(&Liste); }
    t_NIntListe_Indicee<void*>* Liste;
};

using ConversionPieces::Vecteur_En_Cours;

// The contour of an outline in ring order.
std::vector<t_Point_KIV*> Points_Contour(Gabarit_Objet const* outline)
{
    // Follows the chain until it comes back to the first point or ends at null, so closed and open
    // chains are both read once. The pointers still belong to the outline, and an outline without
    // points gives an empty vector.
    std::vector<t_Point_KIV*> points;
    t_Point_KIV* const first = outline->Premier_Vecteur;
    for (t_Point_KIV* point = first; point != nullptr;) {
        points.push_back(point);
        point = point->Vecteur_Suivant;
        if (point == first)
            break;
    }
    return points;
}

std::vector<t_Point_KIV*> Points_Libres(Groupe_Objet const* group)
{
    std::vector<t_Point_KIV*> points;
    // Free points form a plain chain ended by null, unlike the ring of an outline. Their order
    // here becomes the order of the marker list.
    for (t_Point_KIV* point = group->Premier_Vecteur; point != nullptr; point = point->Vecteur_Suivant)
        points.push_back(point);
    return points;
}

// The characteristics both directions copy; position, identifier, punch and grading
// are each direction's own business.
void Copier_Caracteristiques(t_Point_Caract const& from, t_Point_Caract& to)
{
    to.Type_Vecteur = from.Type_Vecteur;
    to.Caracteristique = from.Caracteristique;
    to.Flag = from.Flag;
    to.Etat_Match = from.Etat_Match;
    to.Direction_Notch_X = from.Direction_Notch_X;
    to.Direction_Notch_Y = from.Direction_Notch_Y;
    to.Valeur_Notch = from.Valeur_Notch;
    to.Bout_Symetrique = from.Bout_Symetrique;
    to.Internal_Start_Point = from.Internal_Start_Point;
    to.Monte_Descend = from.Monte_Descend;
    to.Inside_Notch = from.Inside_Notch;
}

} // namespace

namespace {

// The one body of Obtient_Nb_Tailles and t_Tailles_Du_Nid::Obtient, which differ only
// in where the break counts of the size come from; they are asked for a nest only.
template <class Comptes>
void obtenirTailles(t_Gradation const* nest, Comptes&& comptes, short* k1, short* k2, short* k4, short* k5,
                    short* sizeCount)
{
    KIV_ASSERT(k1 != nullptr && k2 != nullptr && k4 != nullptr && k5 != nullptr && sizeCount != nullptr);
    // No nest means a single size. With a size index of 1 these values make the point conversion
    // skip the grading altogether.
    if (nest == nullptr) {
        *k1 = *k2 = *k4 = *k5 = 0;
        *sizeCount = 1;
        return;
    }
    // Called only after the null test, because the counts are worked out from the nest.
    t_Nb_Break_Pour_Index const counts = comptes();
    *k1 = counts.Nb_Break_1;
    *k2 = counts.Nb_Break_2;
    *k4 = counts.Nb_Break_4;
    *k5 = counts.Nb_Break_5;
    *sizeCount = nest->Nid_Nb_Grandeurs();
}

} // namespace

void Obtient_Nb_Tailles(t_Gradation const* nest, short sizeIndex, short* k1, short* k2, short* k4, short* k5,
                        short* sizeCount)
{
    obtenirTailles(
        nest, [&] { return Avoir_Nb_Par_Break_Fonction_Index(nest, sizeIndex); }, k1, k2, k4, k5, sizeCount);
}

// Gives the same results as Obtient_Nb_Tailles, but from the nest and counts this object already
// holds.
void t_Tailles_Du_Nid::Obtient(short sizeIndex, short* k1, short* k2, short* k4, short* k5, short* sizeCount)
{
    obtenirTailles(Nest, [&] { return Counts.Selon_Index(sizeIndex); }, k1, k2, k4, k5, sizeCount);
}

// Writes the point's position at the given size into the marker point, along with its
// characteristics and a copy of its punch record. The counts must come from Obtient_Nb_Tailles or
// t_Tailles_Du_Nid for the same size index.
void Convert_Vecteur_KIV_A_Vecteur_Mk(t_Point_KIV* point, CDbMarkPointObject* out, short sizeCount, short sizeIndex,
                                      short k1, short k2, short k4, short k5)
{
    KIV_ASSERT(point != nullptr && out != nullptr);
    // The position first: a size the grading refuses leaves the marker point as it was.
    t_Point2D position = *point;
    // Only size 1 of 1 with every count at zero is taken as ungraded. Any other combination goes
    // through the grading, even if all its counts are zero.
    if (sizeCount != 1 || sizeIndex != 1 || k1 != 0 || k2 != 0 || k4 != 0 || k5 != 0) {
        t_Nb_Break_Pour_Index counts;
        counts.Index_Grandeur = sizeIndex;
        counts.Nb_Break_1 = k1;
        counts.Nb_Break_2 = k2;
        counts.Nb_Break_4 = k4;
        counts.Nb_Break_5 = k5;
        Transfert_Gradation_Dans_Absolue_Vitesse(point, counts, &position);
    }
    Copier_Caracteristiques(*point, *out);
    // The marker point gets a record of its own, so the two points can be freed independently.
    // Without a punch in the pattern, out->Punch stays as it was.
    if (point->Punch != nullptr)
        out->Punch = Retourne_Copie_Nouveau_User_Punch_Hole(point->Punch);
    out->x = position.x;
    out->y = position.y;
}

// The way back from marker to pattern. The marker position is already that of one size, so both
// gradings of the pattern point are removed and it stands at the same place in every size. The
// punch record is copied before anything in out changes, so a failed copy leaves out intact.
void KIV_Copie_Infos_Vecteur_Mk(CDbMarkPointObject const& point, t_Point_KIV* out)
{
    KIV_ASSERT(out != nullptr);
    // The pattern point owns its punch record: the old one goes before the reference
    // is cleared.
    t_Punch_Carac* const punch = point.Punch != nullptr ? Retourne_Copie_Nouveau_User_Punch_Hole(point.Punch) : nullptr;
    Copier_Caracteristiques(point, *out);
    out->x = point.x;
    out->y = point.y;
    delete out->Punch;
    out->Punch = punch;
    for (t_Point2D& evolution : out->Gradation.Evolutions)
        evolution = t_Point2D(0.0, 0.0);
    Detruire_Gradation_Irregul(&out->Gradation_Irreguliere);
}

// Replaces regular grading by one offset per size, worked out outwards from the base size. A point
// that is already irregular is left alone, and without a nest it receives data for a single size.
// The regular steps in Gradation are not cleared here.
void Transforme_En_Irregulier(t_Gradation const* nest, t_Point_KIV* point)
{
    KIV_ASSERT(point != nullptr);
    if (point->Gradation_Irreguliere != nullptr)
        return;
    if (nest == nullptr) {
        point->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(1);
        return;
    }
    short const count = nest->Nid_Nb_Grandeurs();
    short const base = nest->Index_Grandeur_Base;
    // Every offset is computed before the data is attached: a refused break leaves
    // the point regular.
    std::unique_ptr<Irregul_Gradation_Data> data(Nouvelle_Gradation_Irregul(count));
    // The third entry is the offset of the base size itself; the other entries are the steps for
    // breaks 1, 2, 4 and 5, each at its break number less one.
    t_Point2D const* const e = point->Gradation.Evolutions;
    if (base == 0) {
        // No base size: regular grading with every multiplier 0 puts each size at the
        // medium offset.
        for (t_Point2D& offset : data->Decalages)
            offset = e[2];
    } else {
        // A base size past the last size has no offset to start from.
        if (base > count)
            KIV_FAIL("Invalid index.");
        data->Index_Grandeur_Base = t_1_Based(base);
        QVector<t_Point2D>& offsets = data->Decalages;
        // The base is written first because both loops below start from it and each later size
        // builds on its neighbour.
        offsets[base - 1] = e[2];
        // A break of 3 or above 5 is a step of zero: the size keeps its neighbour's offset.
        auto pas = [&](short cassure) {
            // A break below 1 is damage: the index check raises before the point changes.
            t_1_Based const checked(cassure);
            return cassure == 1 || cassure == 2 || cassure == 4 || cassure == 5 ? e[cassure - 1] : t_Point2D(0.0, 0.0);
        };
        // Going up, breaks 1 and 2 subtract their step and the others add it. With base 2, a zero
        // medium offset and a step of (3, 0) for break 4, a size 3 of break 4 gets (3, 0).
        for (short size = static_cast<short>(base + 1); size <= count; ++size) {
            short const cassure = nest->Get_Cassure(t_0_Based(short(size - 1)));
            t_Point2D const step = pas(cassure);
            offsets[size - 1] = cassure <= 2 ? offsets[size - 2] - step : offsets[size - 2] + step;
        }
        // Going down the signs are reversed and the neighbour is the next larger size. In the same
        // nest, a size 1 of break 2 with a step of (2, 0) gets (2, 0).
        for (short size = static_cast<short>(base - 1); size >= 1; --size) {
            short const cassure = nest->Get_Cassure(t_0_Based(short(size - 1)));
            t_Point2D const step = pas(cassure);
            offsets[size - 1] = cassure <= 2 ? offsets[size] + step : offsets[size] - step;
        }
    }
    // Attached only now that every offset is there; from here on the point owns the data.
    point->Gradation_Irreguliere = data.release();
}

namespace {

// The one body of both Contour_Piece_Grandeur_Du_Gabarit, which differ only in where
// the counts of the size come from: tailles fills them as Obtient_Nb_Tailles does.
template <class Tailles>
CDbVecteursObjectTable* contourDuGabarit(Gabarit_Objet* outline, short sizeIndex, short* err, Tailles&& tailles)
{
    KIV_ASSERT(outline != nullptr && err != nullptr);
    *err = 0;
    short k1 = 0, k2 = 0, k4 = 0, k5 = 0, sizeCount = 0;
    tailles(&k1, &k2, &k4, &k5, &sizeCount);
    // Gathered first because the list is created with its final number of points.
    std::vector<t_Point_KIV*> const points = Points_Contour(outline);
    Liste_Vect_En_Cours list(Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(points.size())));
    for (std::size_t i = 0; i < points.size(); ++i)
        Convert_Vecteur_KIV_A_Vecteur_Mk(points[i], &(*list.Liste)[static_cast<short>(i)], sizeCount, sizeIndex, k1, k2,
                                         k4, k5);
    // The marker contour repeats its first point at the end: an outline of 4 points becomes a list
    // of 5. An outline without points stays an empty list, as there is nothing to repeat.
    if (!points.empty()) {
        CDbMarkPointObject closing;
        // Copied from the converted point, so the closing point has the graded position and not
        // that of the base size.
        Copie_Vecteur_Objet((*list.Liste)[0], &closing);
        list.Liste->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(closing, err);
        if (*err != 0) {
            // The closing point's own punch record goes with it.
            delete closing.Punch;
            // The holder frees the unfinished list, so the caller gets null with the reason in
            // *err.
            return nullptr;
        }
    }
    return list.Rendre();
}

} // namespace

// The caller owns the returned list. Null comes with *err set, when the closing point could not be
// added.
CDbVecteursObjectTable* Contour_Piece_Grandeur_Du_Gabarit(Gabarit_Objet* outline, t_Gradation const* nest,
                                                          short sizeIndex, short* err)
{
    return contourDuGabarit(outline, sizeIndex, err, [&](short* k1, short* k2, short* k4, short* k5, short* n) {
        Obtient_Nb_Tailles(nest, sizeIndex, k1, k2, k4, k5, n);
    });
}

CDbVecteursObjectTable* Contour_Piece_Grandeur_Du_Gabarit(Gabarit_Objet* outline, t_Tailles_Du_Nid& sizes,
                                                          short sizeIndex, short* err)
{
    return contourDuGabarit(outline, sizeIndex, err, [&](short* k1, short* k2, short* k4, short* k5, short* n) {
        sizes.Obtient(sizeIndex, k1, k2, k4, k5, n);
    });
}

// Converts the free points in chain order without a closing point, so the k-th point of the group
// is the k-th of the list. The merging of sewing lines below counts on that numbering. The caller
// owns the result.
CDbVecteursObjectTable* Vecteurs_Groupe_Piece_Grandeur_Du_Gabarit(Groupe_Objet* group, t_Gradation const* nest,
                                                                  short sizeIndex)
{
    KIV_ASSERT(group != nullptr);
    short k1 = 0, k2 = 0, k4 = 0, k5 = 0, sizeCount = 0;
    Obtient_Nb_Tailles(nest, sizeIndex, &k1, &k2, &k4, &k5, &sizeCount);
    std::vector<t_Point_KIV*> const points = Points_Libres(group);
    Liste_Vect_En_Cours list(Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(points.size())));
    for (std::size_t i = 0; i < points.size(); ++i)
        Convert_Vecteur_KIV_A_Vecteur_Mk(points[i], &(*list.Liste)[static_cast<short>(i)], sizeCount, sizeIndex, k1, k2,
                                         k4, k5);
    return list.Rendre();
}

// Builds a marker text for one size; the caller owns it. Only the anchor follows the grading,
// while the path, angle, box and letter size are taken over unchanged.
CDbTextObject* converKivText2MarkerText(t_Texte_KIV* text, short sizeIndex, short k1, short k2, short k4, short k5,
                                        short sizeCount)
{
    KIV_ASSERT(text != nullptr);
    std::unique_ptr<CDbTextObject> marker(new CDbTextObject());
    // Starts from the shared origin point, so that whatever the conversion does not write has a
    // defined value.
    CDbMarkPointObject anchor = CDbMarkerShareGlobales::instance()->getOriginePoint();
    Convert_Vecteur_KIV_A_Vecteur_Mk(text->center(), &anchor, sizeCount, sizeIndex, k1, k2, k4, k5);
    marker->Centre = anchor;
    // The path is still drawn around the ungraded centre, so that position is kept as its origin.
    // A centre at (10, 5) graded to (12, 5) gives Centre (12, 5) and Origine_Chemin (10, 5), and
    // the difference is the shift of the text.
    CDbMarkPointObject base = anchor;
    base.x = text->center()->x;
    base.y = text->center()->y;
    marker->Origine_Chemin = base;
    Rect_Reel const box = text->boundingRect();
    // A rectangle with reversed bounds gives a size of 0 rather than a negative one.
    marker->Hauteur_Bloc = std::max(0.0, box.Haut - box.Bas);
    marker->Largeur_Bloc = std::max(0.0, box.Droite - box.Gauche);
    marker->setPath(text->path());
    marker->Angle = text->angle();
    marker->Alignement = static_cast<std::int32_t>(text->alignment());
    marker->Taille_Lettre = text->letterSize();
    // Empty parts are kept so that blank lines hold their place: two words with a blank line
    // between them give three lines.
    marker->Set_Les_Lignes(text->content().split(QStringLiteral("\n"), Qt::KeepEmptyParts));
    return marker.release();
}

// Builds the four marker lists of a group for one size. The caller's pointers are written only
// when everything has succeeded, and the caller then owns all four lists. When *err is not 0 after
// the call they have not been touched.
void Get_Listes_Convrties_Piece_Grandeur(Groupe_Objet const& group, t_Gradation const* nest, short sizeIndex,
                                         bool withInfoText, short* err, CDbVecteursObjectTable** contour,
                                         CDbVecteursObjectTable** internal, CDbLiensObjectTable** links,
                                         t_NIntListe_Indicee<void*>** texts)
{
    KIV_ASSERT(contour != nullptr);
    KIV_ASSERT(internal != nullptr);
    KIV_ASSERT(links != nullptr);
    KIV_ASSERT(texts != nullptr);
    KIV_ASSERT(err != nullptr);
    // The contour is read from the first outline: a group without one is refused
    // before anything is built.
    KIV_ASSERT(group.Premier_Gabarit != nullptr);
    *err = 0;

    // The links are adjusted below, which must not reach the caller's group, so the work is done
    // on a copy.
    std::unique_ptr<Groupe_Objet> copy(new Groupe_Objet(&group, false, 1));
    Liste_Vect_En_Cours contourList(Contour_Piece_Grandeur_Du_Gabarit(copy->Premier_Gabarit, nest, sizeIndex, err));
    if (*err != 0)
        return;
    // Has to run before the internal points are listed, so that the points and the links are both
    // made from the adjusted group.
    Ajuste_Liens_Sur_Points_Internes(copy.get());
    Liste_Vect_En_Cours internalList(Vecteurs_Groupe_Piece_Grandeur_Du_Gabarit(copy.get(), nest, sizeIndex));
    std::unique_ptr<CDbLiensObjectTable> groupLinks(
        Liens_Originaux_Selon_Pieces(copy.get(), &group, nest, internalList.Liste, sizeIndex));

    short k1 = 0, k2 = 0, k4 = 0, k5 = 0, sizeCount = 0;
    Obtient_Nb_Tailles(nest, sizeIndex, &k1, &k2, &k4, &k5, &sizeCount);
    Textes_En_Cours textList;
    for (int p = 0; p < copy->Textes.size(); ++p) {
        t_Texte_KIV* text = copy->Textes.at(p);
        // The first text is the information text and is taken only on request; the others are
        // always converted.
        if (text == nullptr || (p == 0 && !withInfoText))
            continue;
        std::unique_ptr<CDbTextObject> converted(converKivText2MarkerText(text, sizeIndex, k1, k2, k4, k5, sizeCount));
        // Added first and released afterwards: if the addition throws, the text is still freed by
        // its pointer.
        textList.Liste->Ajouter_Fin(converted.get());
        converted.release();
    }

    // The sewing lines, on a group of their own: their points are free points there,
    // copies of the segments' ends, each of vector type 1.
    Groupe_Objet seams(false);
    for (t_Couture* seam = copy->Premier_Gabarit->Premiere_Couture; seam != nullptr; seam = seam->Couture_Suivante) {
        Lien_Objet* segment = COU_Get_Segment_Interne(seam);
        // A seam without an inner segment, or whose segment lacks an end, adds no line.
        if (segment == nullptr || segment->V1 == nullptr || segment->V2 == nullptr)
            continue;
        t_Point_KIV* ends[2] = {nullptr, nullptr};
        for (int end = 0; end < 2; ++end) {
            // The holder keeps the new point until the temporary group has taken it; ends then
            // only refers to a point the group owns.
            Vecteur_En_Cours point(new t_Point_KIV(end == 0 ? segment->V1 : segment->V2, 1));
            point->Type_Vecteur = 1;
            G_Ajouter_Un_Vecteur_Groupe(&seams, point.get());
            ends[end] = point.release();
        }
        // The new line joins the copied ends and not the segment's own, so it stays within the
        // temporary group.
        std::unique_ptr<Lien_Objet> line(new Lien_Objet(segment, ends[0], ends[1], 1));
        G_Ajouter_Un_Lien_Fin(&seams, line.get());
        line.release();
    }
    // Converted with the same nest and size as the rest, so the sewing lines follow the grading of
    // the piece.
    Liste_Vect_En_Cours seamPoints(Vecteurs_Groupe_Piece_Grandeur_Du_Gabarit(&seams, nest, sizeIndex));
    std::unique_ptr<CDbLiensObjectTable> seamLinks(
        Liens_Originaux_Selon_Pieces(&seams, &seams, nest, seamPoints.Liste, sizeIndex));

    // Seam point k becomes internal point p; an end moved once is never moved again,
    // though its new index may equal a later k.
    QVector<CDbLienObject>& seamLines = seamLinks->getLienObjectTable();
    std::vector<bool> moved1(static_cast<std::size_t>(seamLines.size()), false);
    std::vector<bool> moved2(moved1);
    // Taken before the merge; the loop numbers seam points from 1, as the indices in the links do.
    short const seamCount = seamPoints.Liste->Get_Nb_Points();
    for (short k = 1; k <= seamCount; ++k) {
        CDbMarkPointObject point;
        Copie_Vecteur_Objet((*seamPoints.Liste)[static_cast<short>(k - 1)], &point);
        internalList.Liste->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(point, err);
        if (*err != 0) {
            // The list did not take the point, so its punch record is freed here; the holders free
            // everything else on return.
            delete point.Punch;
            return;
        }
        // The point just added is the last one, so its number is the current count: with 3
        // internal points, seam points 1 and 2 become 4 and 5.
        short const p = internalList.Liste->Get_Nb_Points();
        for (int i = 0; i < seamLines.size(); ++i) {
            CDbLienObject& line = seamLines[i];
            // With 1 internal point, seam point 1 becomes 2. At k = 2 that end would match again
            // and move to 3, which the flag prevents. Ends on the contour are skipped, since their
            // index does not refer to this list.
            if (!line.V1_Sur_Contour && line.Index_V1 == k && !moved1[i]) {
                line.Index_V1 = p;
                moved1[i] = true;
            }
            if (!line.V2_Sur_Contour && line.Index_V2 == k && !moved2[i]) {
                line.Index_V2 = p;
                moved2[i] = true;
            }
        }
    }

    // The merged table takes the group's own links first and the sewing lines after them. Both
    // refer to the one internal list, which now holds the points of both.
    std::unique_ptr<CDbLiensObjectTable> allLinks(Nouvelle_Liste_De_Liens());
    for (CDbLienObject const& link : groupLinks->getLienObjectTable())
        Ajouter_Lien_Converti(allLinks.get(), link);
    // Taken by value, so the changes below are made on a copy of each line.
    for (CDbLienObject link : seamLines) {
        link.Sorte = 1;
        // The pattern links of the sewing lines die with this conversion.
        link.Trait_Info.Lien_KIV = nullptr;
        Ajouter_Lien_Converti(allLinks.get(), link);
    }

    *contour = contourList.Rendre();
    *internal = internalList.Rendre();
    *links = allLinks.release();
    *texts = textList.Liste;
    // Without this the holder would free the list just handed to the caller. The hand-over comes
    // last and consists of pointer moves that cannot fail, so the caller receives all four lists
    // or none.
    textList.Liste = nullptr;
}

} // namespace KivSystem
