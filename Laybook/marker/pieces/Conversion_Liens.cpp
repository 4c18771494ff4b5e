// The links of a pattern group as contour links of one size, and back: a curved link
// becomes nine straight pieces through eight new internal points; a contour link
// comes back as a straight link of type 0.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/Conversion_p.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <cmath>
#include <memory>

namespace KivSystem {

namespace {

// Offsets and lengths below this count as zero, so rounding noise neither makes a point graded nor
// gets used as a divisor.
constexpr double kZero = 0.00006;

using ConversionPieces::Vecteur_En_Cours;

// The offset of a size (0-based); zero past the offsets the point holds.
t_Point2D Decalage(t_Point_KIV const& point, int size)
{
    // A point without irregular grading also gives a zero offset, so callers can add the result
    // without testing the point first.
    Irregul_Gradation_Data const* data = point.Gradation_Irreguliere;
    if (data == nullptr || size >= data->Get_Nb_Grandeurs())
        return t_Point2D(0.0, 0.0);
    return data->Decalages[size];
}

bool Decalages_Nuls(t_Point_KIV const& point)
{
    Irregul_Gradation_Data const* data = point.Gradation_Irreguliere;
    if (data == nullptr)
        return true;
    for (t_Point2D const& offset : data->Decalages) {
        if (std::abs(offset.x) >= kZero || std::abs(offset.y) >= kZero)
            return false;
    }
    return true;
}

// The pattern point a contour link end names: a contour point of the first outline
// (the closed contour wraps) or a free point.
t_Point_KIV* Point_Extremite(Groupe_Objet const* group, bool onContour, short index, bool reading)
{
    // The contour index and the free index go in different arguments. Outline number 0 goes with
    // the free index, 1 with the contour index.
    if (onContour)
        return Trouve_Vecteur_Selon_Index(group, 1, index, 0, 0, 0, reading);
    return Trouve_Vecteur_Selon_Index(group, 0, 0, 0, index, 0, reading);
}

// A copy of a pattern point (same identifier and grading) given the irregular form.
Vecteur_En_Cours Copie_Irreguliere(t_Point_KIV const* source, t_Gradation const* nest)
{
    // The change to irregular form is made on the copy, so the pattern point keeps its own
    // grading. The holder frees the copy if the change throws.
    Vecteur_En_Cours copy(new t_Point_KIV(source, 1));
    Transforme_En_Irregulier(nest, copy.get());
    return copy;
}

// The nine pieces of a curved record, with their eight points appended to the
// internal list.
void Convertir_Lien_Courbe(Groupe_Objet const* group, t_Lien_Avec_Controle const& record,
                           CDbVecteursObjectTable* internal, t_Gradation const* nest, short sizeIndex,
                           CDbLiensObjectTable* links, bool chainEnd, bool forward)
{
    // Ajout_Lien_Controle_A_Liste_Liens sets Courbe and Controle together; a record marked as
    // curved without its control point cannot be converted.
    KIV_ASSERT(record.Controle != nullptr);
    short k1 = 0, k2 = 0, k4 = 0, k5 = 0, sizeCount = 0;
    Obtient_Nb_Tailles(nest, sizeIndex, &k1, &k2, &k4, &k5, &sizeCount);
    CDbLienObject const& ends = record.Lien;
    // The record holds only indexes for its ends, so the points are looked up again in the group.
    // It must be the same group, with its points unchanged, as when the record was built.
    Vecteur_En_Cours p0 = Copie_Irreguliere(Point_Extremite(group, ends.V1_Sur_Contour, ends.Index_V1, false), nest);
    Vecteur_En_Cours p9 = Copie_Irreguliere(Point_Extremite(group, ends.V2_Sur_Contour, ends.Index_V2, false), nest);
    Vecteur_En_Cours c = Copie_Irreguliere(record.Controle, nest);

    // Ungraded positions: 0 and 9 are the link's ends, 1 to 8 the curve points. Each curve point
    // is a weighted sum of the first end, the control point and the last end; the weight tables
    // start at 0, hence k - 1.
    t_Point2D base[10];
    base[0] = *p0;
    base[9] = *p9;
    for (int k = 1; k <= 8; ++k) {
        double const f1 = Courbe_Objet::Bez_Facteur_Vecteur_1[k - 1];
        double const f2 = Courbe_Objet::Bez_Facteur_Vecteur_2[k - 1];
        double const f3 = Courbe_Objet::Bez_Facteur_Vecteur_3[k - 1];
        base[k] = t_Point2D(f1 * p0->x + f2 * c->x + f3 * p9->x, f1 * p0->y + f2 * c->y + f3 * p9->y);
    }
    // Chooses how the curve points are graded. With an ungraded control point they share out the
    // offsets of the two ends by length; otherwise the curve is computed again from the graded
    // points.
    bool const fixed = Decalages_Nuls(*c);
    // along[i] becomes the length of the broken line from the first end to point i, measured on
    // ungraded positions, so the shares are the same for every size.
    double total = 0.0;
    double along[10] = {};
    for (int i = 1; i <= 9; ++i) {
        total += std::hypot(base[i].x - base[i - 1].x, base[i].y - base[i - 1].y);
        along[i] = total;
    }
    // With no size count there is still one offset to fill, so the loop below runs once and the
    // point gets valid grading data.
    short const offsets = sizeCount > 0 ? sizeCount : short(1);

    // Each piece starts as a copy of the record's link and so keeps its line style; only the ends,
    // the rank and the end flag are set again for each piece.
    CDbLienObject piece = record.Lien;
    bool previousOnContour = ends.V1_Sur_Contour;
    short previousIndex = ends.Index_V1;
    for (short k = 1; k <= 9; ++k) {
        if (k <= 8) {
            Irregul_Gradation_Data data(offsets);
            // Ten coinciding points have no length to share out: the pieces share it evenly.
            double const r = total < kZero ? k / 9.0 : along[k] / total;
            double const f1 = Courbe_Objet::Bez_Facteur_Vecteur_1[k - 1];
            double const f2 = Courbe_Objet::Bez_Facteur_Vecteur_2[k - 1];
            double const f3 = Courbe_Objet::Bez_Facteur_Vecteur_3[k - 1];
            for (int j = 0; j < offsets; ++j) {
                t_Point2D const o0 = Decalage(*p0, j);
                t_Point2D const o9 = Decalage(*p9, j);
                if (fixed) {
                    // Linear share between the two ends. With end offsets (0, 0) and (9, 0) and r
                    // = 1/3, the point moves by (3, 0).
                    data.Decalages[j] = t_Point2D((1.0 - r) * o0.x + r * o9.x, (1.0 - r) * o0.y + r * o9.y);
                } else {
                    t_Point2D const oc = Decalage(*c, j);
                    // The graded curve point less its ungraded position, since offsets are kept
                    // relative to the base point. If the weights were 0.25, 0.5 and 0.25 and only
                    // the control point moved, by 4 in x, the offset would be 2 in x.
                    double const x = f1 * (p0->x + o0.x) + f2 * (c->x + oc.x) + f3 * (p9->x + o9.x) - base[k].x;
                    double const y = f1 * (p0->y + o0.y) + f2 * (c->y + oc.y) + f3 * (p9->y + o9.y) - base[k].y;
                    data.Decalages[j] = t_Point2D(x, y);
                }
            }
            Vecteur_En_Cours pk(Nouveau_Vecteur_Objet());
            *pk = base[k];
            pk->Type_Vecteur = 1;
            pk->Caracteristique = 0;
            // data lasts for one round of the loop only, so the point is given a duplicate of it.
            pk->Gradation_Irreguliere = Duplique_Gradation_Irregul(data);
            CDbMarkPointObject point = CDbMarkerShareGlobales::instance()->getOriginePoint();
            Convert_Vecteur_KIV_A_Vecteur_Mk(pk.get(), &point, sizeCount, sizeIndex, k1, k2, k4, k5);
            short code = 0;
            // The point must be in the list before the piece's end is set below, because that end
            // takes the list's count as its index. Starting from 5 internal points, the curve adds
            // 6 to 13: piece 1 ends at 6 and piece 9 starts at 13.
            internal->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(point, &code);
            if (code != 0)
                KIV_FAIL("Unexpected error:cannot view from the vector interrupt list.");
        }
        // Each piece starts where the one before ended, which keeps the nine pieces joined without
        // looking a point up again.
        piece.V1_Sur_Contour = previousOnContour;
        piece.Index_V1 = previousIndex;
        if (k <= 8) {
            piece.V2_Sur_Contour = false;
            piece.Index_V2 = internal->Get_Nb_Points();
        } else {
            piece.V2_Sur_Contour = ends.V2_Sur_Contour;
            piece.Index_V2 = ends.Index_V2;
        }
        // Ranks 1 to 9 mark the pieces of a curve in order from V1 to V2; a straight link gets
        // rank 0.
        piece.Trait_Info.Rang_Segment = k;
        // Only the piece where the line ends, in the direction it is drawn, ends the chain.
        piece.Trait_Info.Est_Fin = chainEnd && ((k == 1 && !forward) || (k == 9 && forward));
        Ajouter_Lien_Converti(links, piece);
        previousOnContour = piece.V2_Sur_Contour;
        previousIndex = piece.Index_V2;
    }
}

} // namespace

t_Lien_Avec_Controle::~t_Lien_Avec_Controle()
{
    // Straight links have no control point to free. The record is not copyable, so no second
    // record can free the same point.
    if (Controle != nullptr)
        Detruire_Vecteur_Objet(&Controle);
}

void Ajouter_Lien_Converti(CDbLiensObjectTable* links, CDbLienObject const& link)
{
    short code = 0;
    Ajoute_Sur_Liste_De_Liens(links, link, &code);
    if (code != 0)
        KIV_FAIL("Unexpected error:cannot add a link to the list.");
}

void Vecteur_Lien_Mk_Selon_Lien_KIV(Groupe_Objet const* group, short end, Lien_Objet* link, bool* onContour,
                                    short* index)
{
    KIV_ASSERT(group != nullptr && link != nullptr && onContour != nullptr && index != nullptr);
    t_Point_KIV* point = L_Get_V1_Ou_V2(link, end);
    KIV_ASSERT(point != nullptr);
    short outline = 0;
    e_Lieu_Point place = e_Lieu_Aucun;
    short placeIndex = 0;
    short freeIndex = 0;
    // An end must be a free point or a contour point. A link ending on an internal point of an
    // outline fails here, so Ajuste_Liens_Sur_Points_Internes has to run on the group first.
    Gr_Avoir_Index_Vecteur(*group, *point, &outline, &place, &placeIndex, &freeIndex);
    if (place == e_Lieu_Groupe) {
        *onContour = false;
        *index = freeIndex;
    } else if (place == e_Lieu_Contour) {
        *onContour = true;
        *index = placeIndex;
    } else {
        KIV_FAIL("Unexpected error.");
    }
}

void Ajout_Lien_Controle_A_Liste_Liens(Groupe_Objet const* group, Lien_Objet* link, Lien_Objet* style,
                                       t_Liste_Possedante<t_Lien_Avec_Controle>* records)
{
    KIV_ASSERT(records != nullptr && link != nullptr);
    // Held by a local owner until the list has it, so a failed lookup of an end frees the record.
    std::unique_ptr<t_Lien_Avec_Controle> record(new t_Lien_Avec_Controle(style));
    Vecteur_Lien_Mk_Selon_Lien_KIV(group, 1, link, &record->Lien.V1_Sur_Contour, &record->Lien.Index_V1);
    Vecteur_Lien_Mk_Selon_Lien_KIV(group, 2, link, &record->Lien.V2_Sur_Contour, &record->Lien.Index_V2);
    if (link->Courbe != nullptr) {
        record->Courbe = true;
        // The control point is copied, so the record can free it without touching the link's
        // curve.
        Vecteur_En_Cours control(Nouveau_Vecteur_Objet());
        Copie_Vecteur(Get_Courbe_Vecteur_Ctl(link->Courbe), control.get());
        record->Controle = control.release();
    }
    // The record is released only after the insertion; if that throws, the local owner still frees
    // it.
    records->Inserer_Fin(record.get());
    record.release();
}

void Convert_Liens_KIV_En_Liens_Mk(Groupe_Objet const* group, t_Liste_Possedante<t_Lien_Avec_Controle>* records,
                                   CDbVecteursObjectTable* internal, t_Gradation const* nest, short sizeIndex,
                                   CDbLiensObjectTable** links)
{
    KIV_ASSERT(records != nullptr && internal != nullptr && links != nullptr);
    // *links is written only at the end, so a failed conversion leaves the caller's pointer as it
    // was. Points already added to the internal list stay there.
    std::unique_ptr<CDbLiensObjectTable> list(Nouvelle_Liste_De_Liens());
    for (t_Elem<t_Lien_Avec_Controle*>* e = records->Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        t_Lien_Avec_Controle const& record = *e->Valeur;
        Lien_Objet const* style = record.Lien.Trait_Info.Lien_KIV;
        t_Trait_Info const* trait = style != nullptr ? style->Trait : nullptr;
        // Without line style data the link ends no chain and counts as drawn forward. For a curve
        // that ends a chain, a Sens other than 0 puts the end flag on piece 1 instead of piece 9.
        bool const chainEnd = trait != nullptr && trait->Est_Fin;
        bool const forward = trait == nullptr || trait->Sens == 0;
        if (record.Courbe) {
            Convertir_Lien_Courbe(group, record, internal, nest, sizeIndex, list.get(), chainEnd, forward);
        } else {
            CDbLienObject link = record.Lien;
            link.Trait_Info.Rang_Segment = 0;
            link.Trait_Info.Est_Fin = chainEnd;
            Ajouter_Lien_Converti(list.get(), link);
        }
    }
    *links = list.release();
}

CDbLiensObjectTable* Liens_Originaux_Selon_Pieces(Groupe_Objet const* group, Groupe_Objet const* styles,
                                                  t_Gradation const* nest, CDbVecteursObjectTable* internal,
                                                  short sizeIndex)
{
    KIV_ASSERT(group != nullptr);
    // Without a separate style group, each link gives its own line style.
    if (styles == nullptr)
        styles = group;
    t_Liste_Possedante<t_Lien_Avec_Controle> records;
    // Both lists advance together, also past links that are skipped, so a link takes the style at
    // the same position. The walk stops at the end of the shorter list.
    for (Lien_Objet *link = group->Premier_Lien, *style = styles->Premier_Lien; link != nullptr && style != nullptr;
         link = link->Lien_Suivant, style = style->Lien_Suivant) {
        if (link->Type == 0 || link->Type == 20)
            Ajout_Lien_Controle_A_Liste_Liens(group, link, style, &records);
    }
    CDbLiensObjectTable* links = nullptr;
    Convert_Liens_KIV_En_Liens_Mk(group, &records, internal, nest, sizeIndex, &links);
    return links;
}

void Remplace_Point_Si_Interne(Groupe_Objet* group, Lien_Objet* link, t_Point_KIV* end)
{
    KIV_ASSERT(group != nullptr && link != nullptr && end != nullptr);
    short outline = 0;
    e_Lieu_Point place = e_Lieu_Aucun;
    short placeIndex = 0;
    short freeIndex = 0;
    Gr_Avoir_Index_Vecteur(*group, *end, &outline, &place, &placeIndex, &freeIndex);
    // Free and contour points can already be named by an index, so these ends stay as they are.
    if (place == e_Lieu_Groupe || place == e_Lieu_Contour)
        return;
    if (place != e_Lieu_Interne)
        KIV_FAIL("Unexpected error.");
    // The internal point becomes a free point of the group through a copy. The copy is released
    // once the group has it, and only then does the link's end move to it.
    Vecteur_En_Cours point(new t_Point_KIV(end, 1));
    G_Ajouter_Un_Vecteur_Groupe(group, point.get());
    t_Point_KIV* const added = point.release();
    L_Remplacer_Vecteur(link, end, added);
}

void Ajuste_Liens_Sur_Points_Internes(Groupe_Objet* group)
{
    KIV_ASSERT(group != nullptr);
    // This adds points to the group and changes its links, so it belongs on the working copy,
    // before the links are converted.
    for (Lien_Objet* link = group->Premier_Lien; link != nullptr; link = link->Lien_Suivant) {
        Remplace_Point_Si_Interne(group, link, link->V1);
        Remplace_Point_Si_Interne(group, link, link->V2);
    }
}

void Convertir_Un_Lien_Mk_En_Lien_KIV(Groupe_Objet* group, CDbLienObject const& link, Lien_Objet* out)
{
    KIV_ASSERT(group != nullptr && out != nullptr);
    // Ends are found by index, so the group must already hold its contour and free points when
    // links are converted back.
    t_Point_KIV* v1 = Point_Extremite(group, link.V1_Sur_Contour, link.Index_V1, true);
    t_Point_KIV* v2 = Point_Extremite(group, link.V2_Sur_Contour, link.Index_V2, true);
    L_Set_V1_V2(out, v1, v2);
    out->Type = 0;
}

void Convert_Liens_Mk_En_Liens_KIV(CDbLiensObjectTable* links, Groupe_Objet* group, short* err)
{
    KIV_ASSERT(group != nullptr && err != nullptr);
    *err = 0;
    // A missing list is reported through err and adds nothing to the group; a failed lookup throws
    // instead.
    if (links == nullptr) {
        *err = kErreurPasDeListeDeLiens;
        return;
    }
    for (CDbLienObject const& link : links->getLienObjectTable()) {
        // The link being filled goes with a failed lookup; those appended before stay.
        Lien_Objet* made = Nouveau_Lien();
        try {
            Convertir_Un_Lien_Mk_En_Lien_KIV(group, link, made);
            G_Ajouter_Un_Lien_Fin(group, made);
        } catch (...) {
            Detruire_Lien(&made);
            throw;
        }
    }
}

} // namespace KivSystem
