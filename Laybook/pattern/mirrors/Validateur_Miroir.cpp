// The checks of a mirror against its piece, after the piece mirroring has reflected
// one half and paired the objects: every object that needs a reflection has one, no
// identifier is paired twice, paired points agree in type and grading, nothing but
// the axis vectors lies on or crosses the axis, and the orientation flag matches the
// direction of the outline. None of them changes the group or the mirror.

#include "Laybook/pattern/mirrors/Validateur_Miroir.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/mirrors/Miroir.h"
#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <QCoreApplication>

#include <cmath>
#include <vector>

namespace {

// How far an on-axis point's grading may leave the axis in any size.
constexpr double k_Precision_Normale = 0.00001;

[[noreturn]] void echoue()
{
    throw t_Validateur_Miroir::Exception();
}

// The group's mirror, checked to belong to it; null for a group without one.
t_Miroir const* miroirDe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Miroir const* const miroir = groupe->Miroir;
    if (miroir != nullptr)
        KIV_ASSERT(miroir->Groupe == groupe);
    return miroir;
}

t_Miro_ID idDe(t_Objet_KIV const* objet)
{
    return t_Miro_ID(objet->Get_Num_ID());
}

// A cap vector of a contour dart or of a pleat side, other than that cap's own point.
bool Vecteur_Du_Capucin_Non_V_Capucin(Gabarit_Objet* gabarit, t_Point_KIV* vecteur)
{
    t_Pince_Contour* pince = nullptr;
    if (PIC_Gab_Est_Vecteur_Du_Capucin(gabarit, vecteur, &pince))
        return vecteur != PIC_Get_Vecteur(pince, 13);
    t_Pli* pli = nullptr;
    short cote = 0;
    if (PLI_Gab_Est_Vecteur_Du_Capucin(gabarit, vecteur, &pli, &cote))
        return vecteur != PLI_Get_Vecteur(pli, cote, 6);
    return false;
}

// The control vector of a curve that belongs to a contour dart or a pleat.
bool Vecteur_Controle_De_La_Courbe_Capucin(Gabarit_Objet* gabarit, t_Point_KIV const& vecteur)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Iter_Courbe courbes(gabarit);
    Courbe_Objet* courbe = nullptr;
    while (courbes.Suivant(courbe)) {
        if (courbe->Vecteur_Ctl == nullptr || courbe->Vecteur_Ctl->Get_Num_ID() != vecteur.Get_Num_ID())
            continue;
        t_Pince_Contour* pince = nullptr;
        short code = 0;
        t_Pli* pli = nullptr;
        if (PIC_Est_Courbe_Dans_Quelle_Pince(gabarit, courbe, &pince, &code)
            || PLI_Gab_Est_Courbe_Dans_Quel_Pli(gabarit, courbe, &pli))
            return true;
    }
    return false;
}

// A contour vector that needs no reflection of its own: built by a dart or a pleat
// from vectors that are paired.
bool estExempt(Gabarit_Objet* gabarit, t_Point_KIV* vecteur)
{
    t_Pince_Contour* pince = nullptr;
    t_Pli* pli = nullptr;
    short cote = 0;
    return Vecteur_Du_Capucin_Non_V_Capucin(gabarit, vecteur)
        || PIC_Gab_Est_Inter_Dans_Quelle_Pince(gabarit, vecteur, &pince)
        || PLI_Gab_Est_Inter_Dans_Quel_Pli(gabarit, vecteur, &pli, &cote)
        || Vecteur_Controle_De_La_Courbe_Capucin(gabarit, *vecteur);
}

t_Point_KIV* pointSelonMiroId(Groupe_Objet const* groupe, t_Miro_ID const& id)
{
    t_Point_KIV* point = nullptr;
    Gabarit_Objet* gabarit = nullptr;
    t_Cherche_Objet_KIV::Objet_Selon_ID(groupe, id.Identifiant, &point, &gabarit);
    return point;
}

// The contour from its first vector, checked to close before any rule reads it: a
// ring that never comes back, or a broken link, ends with "Unexpected error.".
std::vector<t_Point_KIV*> contourFerme(Gabarit_Objet const* gabarit)
{
    std::vector<t_Point_KIV*> anneau;
    t_Point_KIV* const premier = gabarit->Premier_Vecteur;
    if (premier == nullptr)
        return anneau;
    anneau.push_back(premier);
    Contour_Premier_Vecteur_Tel_Que(premier, true, [&](t_Point_KIV const* v) {
        if (v == premier)
            return true;
        anneau.push_back(const_cast<t_Point_KIV*>(v));
        return false;
    });
    return anneau;
}

// The grading offsets of a pair: the reflection of a's about the axis direction
// must be b's, and a point on the axis must keep to it in every size.
class RegleDecalages
{
public:
    explicit RegleDecalages(t_Miroir const& miroir) : Miroir(miroir)
    {
        t_Point_KIV* debut = nullptr;
        t_Point_KIV* fin = nullptr;
        miroir.Axe_De_Symetrie(&debut, &fin);
        if (debut == nullptr || fin == nullptr)
            echoue();
        Direction = *fin - *debut;
        double const longueur = Direction.Module();
        Normale = t_Point2D(-Direction.y / longueur, Direction.x / longueur);
    }

    void Verifier(t_Point2D const& ga, t_Point2D const& gb, t_Miro_ID const& a, t_Miro_ID const& b, bool les_deux) const
    {
        if (ga.x == 0.0 && ga.y == 0.0)
            return;
        t_Point2D image;
        Symetrie_Selon_Axe(ga, t_Point2D(0.0, 0.0), Direction, &image);
        if (!Egal_Vecteur_Delta(&image, &gb, t_Miroir::k_Precision))
            echoue();
        if (Miroir.Est_Sur_LAxe(a) && !(std::abs(t_Point2D::ProdScal(ga, Normale)) <= k_Precision_Normale))
            echoue();
        if (les_deux && Miroir.Est_Sur_LAxe(b) && !(std::abs(t_Point2D::ProdScal(gb, Normale)) <= k_Precision_Normale))
            echoue();
    }

private:
    t_Miroir const& Miroir;
    t_Point2D Direction;
    t_Point2D Normale;
};

// Every element of one of an owner's chains must be paired.
template <class Iter, class T, class Proprietaire>
void exigerPaires(Proprietaire const* proprietaire, t_Miroir const& miroir)
{
    Iter iter(proprietaire);
    T* element = nullptr;
    while (iter.Suivant(element)) {
        if (miroir.Avoir_Cote_De(*element) == e_Cote_Miroir_Aucun)
            echoue();
    }
}

// The rules of the coherence walk, in their order; each failure throws.
void verifierCoherence(Groupe_Objet* groupe, t_Miroir const& miroir)
{
    if (miroir.Groupe != groupe)
        echoue();
    Gabarit_Objet* gabarit = nullptr;
    if (!groupe->Groupe_A_Gabarit_Unique(&gabarit))
        echoue();
    t_Point_KIV* debut = nullptr;
    t_Point_KIV* fin = nullptr;
    miroir.Axe_De_Symetrie(&debut, &fin);
    if (debut == nullptr || fin == nullptr)
        echoue();
    for (t_Point_KIV const* axe : {debut, fin}) {
        t_Point_KIV* trouve = nullptr;
        if (!t_Cherche_Objet_KIV::Objet_Selon_ID(gabarit, axe->Get_Num_ID(), &trouve))
            echoue();
    }

    t_Segment const droite = t_Segment(*debut, *fin).Droite();
    std::vector<t_Point_KIV*> const anneau = contourFerme(gabarit);
    for (std::size_t k = 0; k < anneau.size(); ++k) {
        t_Point_KIV* const v = anneau[k];
        t_Point_KIV* const suivant = anneau[(k + 1) % anneau.size()];
        t_Miro_ID const id = idDe(v);
        if (!estExempt(gabarit, v) && miroir.Avoir_Cote_De(id) == e_Cote_Miroir_Aucun)
            echoue();
        if (id != idDe(debut) && id != idDe(fin) && droite.dist(*v) < t_Miroir::k_Precision_V_Contour)
            echoue();
        if (Gr_Est_Vecteur_Dans_Une_Courbe(groupe, v, false, false, false, true))
            continue;
        if (miroir.Est_Extremite_Axe(id) || miroir.Est_Extremite_Axe(idDe(suivant)))
            continue;
        if (miroir.Avoir_Cote_Geometrique_De(*v) != miroir.Avoir_Cote_Geometrique_De(*suivant)
            && !miroir.Est_Geometriquement_Sur_LAxe(*v) && !miroir.Est_Geometriquement_Sur_LAxe(*suivant))
            echoue();
    }

    t_Iter_Courbe courbes(gabarit);
    Courbe_Objet* courbe = nullptr;
    while (courbes.Suivant(courbe)) {
        if (miroir.Avoir_Cote_Geometrique_De(*courbe) == e_Cote_Miroir_Aucun)
            echoue();
    }

    for (t_Point_KIV* point = G_Premier_Vecteur_Groupe(groupe); point != nullptr;
         point = G_Suivant_Vecteur_Groupe(groupe)) {
        if (miroir.Avoir_Cote_De(*point) == e_Cote_Miroir_Aucun)
            echoue();
    }

    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        // A link may leave the axis from an axis vector without a reflection of its own.
        bool const touche_axe = (lien->V1 != nullptr && miroir.Est_Extremite_Axe(idDe(lien->V1)))
            || (lien->V2 != nullptr && miroir.Est_Extremite_Axe(idDe(lien->V2)));
        if (miroir.Avoir_Cote_De(*lien) == e_Cote_Miroir_Aucun && !touche_axe)
            echoue();
        if (miroir.Avoir_Cote_Geometrique_De(*lien) == e_Cote_Miroir_Aucun)
            echoue();
    }

    exigerPaires<t_Iter_Shirring, t_Shirring>(gabarit, miroir);
    exigerPaires<t_Iter_Pince_Interne, t_Pince_Interne>(groupe, miroir);
    exigerPaires<t_Iter_Pince_Contour, t_Pince_Contour>(gabarit, miroir);
    exigerPaires<t_Iter_Pli, t_Pli>(gabarit, miroir);

    t_Validateur_Miroir::Valider_IDs_Liason_Miroir(groupe);
    t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(groupe);

    short code = 0;
    if (!Egal_Zero_KIV(miroir.Infos().Valeur) && !G_Est_Un_Polygone(gabarit, &code))
        echoue();
    if (miroir.Infos().Debut_Fin_Inverses != Est_Sens_Horaire(gabarit))
        echoue();
}

} // namespace

bool t_Validateur_Miroir::Valider_Coherence_Du_Miroir(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Miroir const* const miroir = groupe->Miroir;
    if (miroir == nullptr)
        return true;
    try {
        verifierCoherence(groupe, *miroir);
    } catch (Exception const&) {
        return false;
    }
    return true;
}

void t_Validateur_Miroir::Valider_IDs_Liason_Miroir(Groupe_Objet* groupe)
{
    t_Miroir const* const miroir = miroirDe(groupe);
    if (miroir == nullptr)
        return;
    for (t_Elem<t_Paire_Miroir>* p = miroir->Paires.Get_Premier_Elem(); p != nullptr; p = p->Suivant) {
        t_Paire_Miroir const& P = p->Valeur;
        bool rencontree = false;
        for (t_Elem<t_Paire_Miroir>* q = miroir->Paires.Get_Premier_Elem(); q != nullptr; q = q->Suivant) {
            t_Paire_Miroir const& Q = q->Valeur;
            // With Q = P this refuses a pair whose two members are equal.
            if (Q.ID_Cote_Deux == P.ID_Cote_Un || P.ID_Cote_Deux == Q.ID_Cote_Un)
                echoue();
            if (rencontree && (Q.ID_Cote_Un == P.ID_Cote_Un || Q.ID_Cote_Deux == P.ID_Cote_Deux))
                echoue();
            if (!rencontree && Q.ID_Cote_Un == P.ID_Cote_Un && Q.ID_Cote_Deux == P.ID_Cote_Deux)
                rencontree = true;
        }
    }
}

void t_Validateur_Miroir::Valider_Type_Et_Gradation_Vecteurs_Miroir(Groupe_Objet* groupe)
{
    t_Miroir const* const miroir = miroirDe(groupe);
    if (miroir == nullptr)
        return;
    RegleDecalages const regle(*miroir);
    for (t_Elem<t_Paire_Miroir>* e = miroir->Paires.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        t_Miro_ID const a = e->Valeur.ID_Cote_Un;
        t_Miro_ID const b = e->Valeur.ID_Cote_Deux;
        // Pairs of other objects, and the reflections of points on the axis, name no point.
        t_Point_KIV const* const pa = pointSelonMiroId(groupe, a);
        t_Point_KIV const* const pb = pointSelonMiroId(groupe, b);
        if (pa == nullptr || pb == nullptr)
            continue;
        if (Get_Type_Vecteur(pa) != Get_Type_Vecteur(pb))
            echoue();
        Irregul_Gradation_Data const* const ia = pa->Gradation_Irreguliere;
        Irregul_Gradation_Data const* const ib = pb->Gradation_Irreguliere;
        if (ia != nullptr) {
            if (ib == nullptr || ib->Get_Nb_Grandeurs() != ia->Get_Nb_Grandeurs())
                echoue();
            for (short i = 0; i < ia->Get_Nb_Grandeurs(); ++i)
                regle.Verifier(ia->Get_Gradation(t_0_Based(i)), ib->Get_Gradation(t_0_Based(i)), a, b, true);
        } else {
            if (ib != nullptr)
                echoue();
            for (int j = 0; j < 5; ++j)
                regle.Verifier(pa->Gradation.Evolutions[j], pb->Gradation.Evolutions[j], a, b, false);
        }
    }
}

t_NIntListe<t_Objet_KIV*> Avoir_Enfants_Reflexibles_De(Groupe_Objet const& groupe)
{
    t_NIntListe<t_Objet_KIV*> liste;
    groupe.Ajouter_Sous_Objets_Avec_Ou_Sans_Template(&liste, e_Sans_Template);
    // The mirror's owner lists its children; the queries below take no const outline.
    Gabarit_Objet* const gabarit = const_cast<Gabarit_Objet*>(groupe.Avoir_Gabarit_Unique());
    if (groupe.Miroir != nullptr)
        liste.Retirer(groupe.Miroir);
    liste.Retirer(gabarit);
    if (groupe.Est_Piece && !groupe.Textes.isEmpty())
        liste.Retirer(const_cast<t_Point_KIV*>(groupe.Textes.first()->center()));
    t_Iter_Vecteur_Gabarit points;
    points.Debut(gabarit, t_Iter_Vecteur_G::e_Tous_Les_Vecteurs);
    t_Point_KIV* point = nullptr;
    while (points.Suivant(point)) {
        if (Vecteur_Du_Capucin_Non_V_Capucin(gabarit, point) || Vecteur_Controle_De_La_Courbe_Capucin(gabarit, *point))
            liste.Retirer(point);
    }
    return liste;
}
