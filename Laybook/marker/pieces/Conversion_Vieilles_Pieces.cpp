/*
 * Turns a piece whose sizes each hold their own contour, internal, link and text lists into one
 * set of pattern points, each carrying an offset per size. Convert_Vieille_Piece_Mk drives the
 * work: it repairs the curve runs, adds the points, builds the curves on scratch copies, then
 * moves them onto the outline's own points. The size lists are freed last, because the earlier
 * steps read them. Point and size indexes passed between the functions count from 1, the tables
 * from 0. The authentic sizes are taken to be the first n records of the piece's list.
 */
#include "Laybook/marker/pieces/Conversion_Vieilles_Pieces.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/Conversion_p.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

constexpr short kErreurIndexOuCourbe = 2999;
constexpr short kErreurPasDePoint = 3000;
// A curve run is ten consecutive entries: an end of type 1 or 2, eight entries of type 3, and
// another end.
constexpr short kNbPointsCourbe = 10;

bool Est_Extremite(short type)
{
    return type == 1 || type == 2;
}

struct Courbe_Special_Supprime
{
    void operator()(Courbe_Objet* courbe) const { Detruire_Courbe_Special(&courbe); }
};
// A scratch curve that dies with its ten points however the caller leaves.
using Courbe_Special_En_Cours = std::unique_ptr<Courbe_Objet, Courbe_Special_Supprime>;

using ConversionPieces::Vecteur_En_Cours;

// A missing list counts as empty, so an index of 1 or more is refused before the pointer is used.
short Nb_Points_Liste(CDbVecteursObjectTable const* liste)
{
    return liste != nullptr ? liste->Get_Nb_Points() : short(0);
}

} // namespace

Courbe_Objet* Nouvelle_Courbe_Special()
{
    Courbe_Special_En_Cours courbe(new Courbe_Objet());
    for (t_Point_KIV*& vecteur : courbe->Vecteurs)
        vecteur = Nouveau_Vecteur_Objet();
    return courbe.release();
}

void Detruire_Courbe_Special(Courbe_Objet** courbe)
{
    KIV_ASSERT(courbe != nullptr && *courbe != nullptr);
    // A chained curve belongs to an outline's list, which would be cut loose.
    if ((*courbe)->Courbe_Suivante != nullptr)
        KIV_FAIL("Unexpected error.");
    // The points go first, since a scratch curve owns them; skipping null slots lets a partly
    // filled curve be destroyed too.
    for (t_Point_KIV*& vecteur : (*courbe)->Vecteurs) {
        if (vecteur != nullptr)
            Detruire_Vecteur_Objet(&vecteur);
    }
    Detruire_Courbe(courbe);
}

// Builds one graded point: out takes the middle size's data, and each authentic size adds its
// distance from that point. A middle x of 10 and an x of 12.5 in another size give an offset of
// 2.5; the middle size's own offset is 0. The indexes are checked in every size before out is
// written. It is expected to be a new point, since its gradation pointer is simply set at the end.
void Conversion_Vecteur_Mk_A_KIV(t_Point_KIV* out, CDbPieceGrandeurObjectsTable& sizes, short contourIndex,
                                 short internalIndex, short middleSize, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (out == nullptr) {
        *err = kErreurPasDePoint;
        return;
    }
    bool const duContour = contourIndex > 0;
    short const r = duContour ? contourIndex : internalIndex;
    short const n = Nombre_De_Grandeurs_Authentiques_Liste(sizes);
    KIV_ASSERT(middleSize >= 1 && middleSize <= n);
    auto liste = [&](short size) -> CDbVecteursObjectTable const* {
        CDbPieceGrandeurObject const* const record = sizes[size - 1];
        KIV_ASSERT(record != nullptr);
        return duContour ? record->Contour : record->Internes;
    };
    if (r < 1) {
        *err = kErreurIndexOuCourbe;
        return;
    }
    // Lists read from old files may be short in any size, not only the middle one.
    for (short size = 1; size <= n; ++size) {
        if (r > Nb_Points_Liste(liste(size))) {
            *err = kErreurIndexOuCourbe;
            return;
        }
    }
    CDbMarkPointObject const& milieu = (*liste(middleSize))[short(r - 1)];
    std::unique_ptr<Irregul_Gradation_Data> gradation(Nouvelle_Gradation_Irregul(n));
    for (short size = 1; size <= n; ++size) {
        CDbMarkPointObject const& entree = (*liste(size))[short(r - 1)];
        gradation->Set_Gradation(t_0_Based(short(size - 1)), t_Point2D(entree.x - milieu.x, entree.y - milieu.y));
    }
    KIV_Copie_Infos_Vecteur_Mk(milieu, out);
    out->Gradation_Irreguliere = gradation.release();
}

// Finds the curve runs by the first size's types and flattens those that break off: their type 3
// entries become type 2 in every size. Coordinates and the number of entries do not change.
void Valider_Courbes_Piece(CDbPieceObject* piece)
{
    KIV_ASSERT(piece != nullptr);
    short const n = piece->Nombre_De_Grandeurs_Authentiques_Piece();
    if (n < 1)
        return;
    CDbVecteursObjectTable* const premiere = piece->Get_Piece_Grandeur(1)->Contour;
    short const nb = Nb_Points_Liste(premiere);
    // A repair writes at the first size's indexes in every size.
    for (short size = 2; size <= n; ++size)
        KIV_ASSERT(Nb_Points_Liste(piece->Get_Piece_Grandeur(size)->Contour) == nb);
    auto type = [&](short i) { return (*premiere)[short(i - 1)].Type_Vecteur; };

    short i = 1;
    while (i <= nb) {
        // The last entry is compared with itself; no type is both an end and 3, so it cannot start
        // a run.
        short const suivant = i < nb ? short(i + 1) : i;
        if (!Est_Extremite(type(i)) || type(suivant) != 3) {
            ++i;
            continue;
        }
        short echec = 0;
        for (short q = 1; q <= kNbPointsCourbe && echec == 0; ++q) {
            short const index = short(i + q - 1);
            if (index > nb) {
                // The list ended inside the run, so the repair stops at the last entry that
                // exists: with 7 entries and a run from 5, q = 4 is outside and echec is 3.
                echec = short(q - 1);
                break;
            }
            bool const bout = q == 1 || q == kNbPointsCourbe;
            if (bout ? !Est_Extremite(type(index)) : type(index) != 3)
                echec = q;
        }
        if (echec == 0) {
            // The tenth point can also open the next curve: after a run from 1 the scan goes on at
            // 10, not 11.
            i = short(i + 9);
            continue;
        }
        for (short q = 1; q <= echec; ++q) {
            short const index = short(i + q - 1);
            if (type(index) != 3)
                continue;
            for (short size = 1; size <= n; ++size)
                (*piece->Get_Piece_Grandeur(size)->Contour)[short(index - 1)].Type_Vecteur = 2;
        }
        // Resumes one entry before the failing one, which may open a run itself. With a run from 5
        // whose fourth entry is an end, 6 and 7 become type 2 and the scan goes on at 7. When
        // echec is 2 the index stays put, but the entry after it is no longer type 3, so the next
        // pass moves on.
        i = short(i + echec - 2);
    }
}

// Grades the control point like the other points. It is computed once from the base points, then
// once per size from a scratch curve whose points are shifted by that size's offsets; the
// difference is stored. If the base gives 4 in x and a size gives 4.6, the offset is 0.6.
void C_Recalcule_Controle_Et_Gradation(Courbe_Objet* curve)
{
    KIV_ASSERT(curve != nullptr && curve->Vecteur_Ctl != nullptr);
    for (t_Point_KIV const* vecteur : curve->Vecteurs)
        KIV_ASSERT(vecteur != nullptr);
    Irregul_Gradation_Data const* const premiere = curve->Vecteurs[0]->Gradation_Irreguliere;
    KIV_ASSERT(premiere != nullptr);
    short const nb = premiere->Get_Nb_Grandeurs();
    // Every offset read below must exist before the control point changes.
    for (t_Point_KIV const* vecteur : curve->Vecteurs)
        KIV_ASSERT(vecteur->Gradation_Irreguliere != nullptr
                   && vecteur->Gradation_Irreguliere->Get_Nb_Grandeurs() >= nb);

    C_Recalcule_Controle(curve);
    t_Point2D const base(curve->Vecteur_Ctl->x, curve->Vecteur_Ctl->y);
    std::unique_ptr<Irregul_Gradation_Data> gradation(Nouvelle_Gradation_Irregul(nb));
    Courbe_Special_En_Cours taille(Nouvelle_Courbe_Special());
    for (short j = 0; j < nb; ++j) {
        for (int k = 0; k < kNbPointsCourbe; ++k) {
            t_Point_KIV const* const vecteur = curve->Vecteurs[k];
            t_Point2D const decalage = vecteur->Gradation_Irreguliere->Get_Gradation(t_0_Based(j));
            taille->Vecteurs[k]->x = vecteur->x + decalage.x;
            taille->Vecteurs[k]->y = vecteur->y + decalage.y;
        }
        C_Recalcule_Controle(taille.get());
        gradation->Set_Gradation(t_0_Based(j),
                                 t_Point2D(taille->Vecteur_Ctl->x - base.x, taille->Vecteur_Ctl->y - base.y));
    }
    Detruire_Gradation_Irregul(&curve->Vecteur_Ctl->Gradation_Irreguliere);
    curve->Vecteur_Ctl->Gradation_Irreguliere = gradation.release();
}

void Convert_Vieille_Piece_Mk(CDbPieceObject* piece, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (piece == nullptr) {
        *err = kErreurSansPiece;
        return;
    }
    if (Piece_Passee_Par_Decoupe(piece) || piece->A_CutDown_Piece())
        return;
    Gabarit_Objet* const gabarit = piece->Premier_Gabarit;
    KIV_ASSERT(gabarit != nullptr);
    short const n = piece->Nombre_De_Grandeurs_Authentiques_Piece();
    // Without an authentic size there is no middle size to take the points from.
    if (n < 1) {
        *err = kErreurIndexOuCourbe;
        return;
    }

    // The repair comes before any point is read, so the points below receive the repaired types.
    Valider_Courbes_Piece(piece);
    // Four sizes give 2, so the second record supplies the points. The result has to lie between 1
    // and n, which the point conversion asserts.
    short const m = static_cast<short>(LIB_Arrondir(n * 0.5));
    CDbPieceGrandeurObjectsTable& sizes = piece->Get_Liste_De_Grandeurs_Piece();
    CDbPieceGrandeurObject* const milieu = piece->Get_Piece_Grandeur(m);
    KIV_ASSERT(milieu != nullptr);
    Set_Caracs_Droit_Fil(piece, true, true, 0.5);

    for (short i = 1; i <= Nb_Points_Liste(milieu->Internes); ++i) {
        Vecteur_En_Cours point(Nouveau_Vecteur_Objet());
        Conversion_Vecteur_Mk_A_KIV(point.get(), sizes, 0, i, m, err);
        if (*err != 0)
            return;
        G_Ajouter_Un_Vecteur_Groupe(piece, point.get());
        point.release();
    }

    short const nbContour = Nb_Points_Liste(milieu->Contour);
    // The last entry closes the contour: it repeats the first.
    for (short i = 1; i < nbContour; ++i) {
        Vecteur_En_Cours point(Nouveau_Vecteur_Objet());
        Conversion_Vecteur_Mk_A_KIV(point.get(), sizes, i, 0, m, err);
        if (*err != 0)
            return;
        G_Ajouter_Un_Vecteur_Contour(gabarit, point.get(), piece);
        point.release();
    }

    // Curves stay ours until the outline takes them: a later failure frees them.
    std::vector<std::pair<short, Courbe_Special_En_Cours>> courbes;
    auto type = [&](short i) { return (*milieu->Contour)[short(i - 1)].Type_Vecteur; };
    // The types come from the middle size here, while the repair went by the first, so each run is
    // tested again: one that differs or passes the end of the list returns 2999.
    for (short l = 1; l <= nbContour;) {
        short const suivant = l < nbContour ? short(l + 1) : l;
        if (!Est_Extremite(type(l)) || type(suivant) != 3) {
            ++l;
            continue;
        }
        Courbe_Special_En_Cours courbe(Nouvelle_Courbe_Special());
        for (short k = 1; k <= kNbPointsCourbe; ++k) {
            t_Point_KIV* const point = courbe->Vecteurs[k - 1];
            Conversion_Vecteur_Mk_A_KIV(point, sizes, short(l + k - 1), 0, m, err);
            if (*err != 0)
                return;
            bool const bout = k == 1 || k == kNbPointsCourbe;
            if (bout ? !Est_Extremite(point->Type_Vecteur) : point->Type_Vecteur != 3) {
                *err = kErreurIndexOuCourbe;
                return;
            }
        }
        // Needs the gradations of all ten points, so it waits until the run is full.
        C_Recalcule_Controle_Et_Gradation(courbe.get());
        courbes.emplace_back(l, std::move(courbe));
        l = short(l + 9);
    }

    // Every run is checked on the outline before the first is handed over: a closing
    // entry that does not repeat the first would put a curve point at a curve's end.
    std::vector<std::array<t_Point_KIV*, kNbPointsCourbe>> points;
    for (auto const& [l, courbe] : courbes) {
        std::array<t_Point_KIV*, kNbPointsCourbe> contour{};
        // A run that ends on the closing entry asks for one index more than was added above: with
        // 19 entries, 18 points were added and the run from 10 asks for 19.
        for (short k = 1; k <= kNbPointsCourbe; ++k)
            contour[std::size_t(k - 1)] = G_Avoir_Vecteur_Contour_Lecture(gabarit, short(l + k - 1));
        for (t_Point_KIV const* point : contour)
            KIV_ASSERT(point != nullptr);
        if (contour.front()->Type_Vecteur == 3 || contour.back()->Type_Vecteur == 3) {
            *err = kErreurIndexOuCourbe;
            return;
        }
        points.push_back(contour);
    }
    for (std::size_t c = 0; c < courbes.size(); ++c) {
        Courbe_Objet* const courbe = courbes[c].second.release();
        for (short k = 1; k <= kNbPointsCourbe; ++k) {
            // The scratch point is destroyed before its slot receives the outline's point; curve
            // and contour then share the same point objects.
            Detruire_Vecteur_Objet(&courbe->Vecteurs[k - 1]);
            Set_Courbe_Vect_I(courbe, points[c][std::size_t(k - 1)], k);
        }
        G_Ajouter_Une_Courbe_Fin(gabarit, courbe);
    }

    Convert_Liens_Mk_En_Liens_KIV(milieu->Liens, piece, err);
    if (*err != 0)
        return;

    // Only the middle size's texts are carried over; those of the other sizes are freed below.
    if (milieu->Textes != nullptr) {
        for (t_Elem<void*>* elem = milieu->Textes->Get_Premier_Elem(); elem != nullptr;
             elem = milieu->Textes->Get_Suivant(elem)) {
            CDbTextObject const* const texte = static_cast<CDbTextObject const*>(elem->Valeur);
            if (texte == nullptr) {
                *err = kErreurPasDePoint;
                return;
            }
            std::unique_ptr<t_Texte_KIV> converti(new t_Texte_KIV());
            converti->setCenter(t_Point2D(texte->Centre.x, texte->Centre.y));
            converti->setLetterSize(texte->Taille_Lettre);
            Qt::Alignment const alignement = texte->Alignement == -2 ? Qt::AlignLeft
                : texte->Alignement == -1                            ? Qt::AlignRight
                                                                     : Qt::AlignHCenter;
            converti->setAlignment(alignement);
            converti->setContent(texte->Lignes.join(QStringLiteral("\n")));
            piece->Textes.append(converti.release());
        }
    }

    // Reached only when everything has been converted, so an error return above leaves the size
    // lists in place. The records themselves stay, with their rectangles, areas and quantities.
    for (short size = 1; size <= n; ++size) {
        CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(size);
        Detruire_Liste_De_Vecteurs(&record->Contour);
        Detruire_Liste_De_Vecteurs(&record->Internes);
        delete record->Liens;
        record->Liens = nullptr;
        CDbTextObject::Detruire_Liste_De_Textes(&record->Textes);
    }

    piece->Centrer_Droit_Fil_Et_Text_Piece_Info();
}

} // namespace KivSystem
