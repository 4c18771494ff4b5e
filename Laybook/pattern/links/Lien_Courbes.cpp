// Curves put on links: a new curved link from a control vector, a straight link
// made curved, and a run of straight links replaced by curved links that follow its
// vectors within a tolerance. Every argument is checked before anything changes; a
// run that rings or forks is refused before any link is touched.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <memory>

namespace {

constexpr short k_Iterations_Fit = 20;
// Up to this many vectors a run always becomes one curve.
constexpr int k_Max_Vecteurs_Sans_Division = 4;

// A curve being built; destroyed with its inner vectors unless it is handed on.
struct Courbe_En_Cours
{
    Courbe_En_Cours() : courbe(Nouvelle_Courbe()) {}
    Courbe_En_Cours(Courbe_En_Cours const&) = delete;
    Courbe_En_Cours& operator=(Courbe_En_Cours const&) = delete;
    ~Courbe_En_Cours()
    {
        if (courbe != nullptr)
            Vider_Et_Detruire_Courbe(courbe);
    }
    Courbe_Objet* remettre()
    {
        Courbe_Objet* c = courbe;
        courbe = nullptr;
        return c;
    }
    Courbe_Objet* courbe;
};

// A vector of the pool that is not in any list yet, returned to it on an exception.
struct Vecteur_En_Cours
{
    Vecteur_En_Cours() : vecteur(Nouveau_Vecteur_Objet()) {}
    Vecteur_En_Cours(Vecteur_En_Cours const&) = delete;
    Vecteur_En_Cours& operator=(Vecteur_En_Cours const&) = delete;
    ~Vecteur_En_Cours()
    {
        if (vecteur != nullptr)
            Detruire_Vecteur_Objet(&vecteur);
    }
    t_Point_KIV* vecteur;
};

// The control vector takes the data of the given one, never its identifier nor its
// type; the ends and eight new inner vectors fill the ten slots.
void remplirCourbe(Courbe_Objet* courbe, t_Point_KIV const* controle, t_Point_KIV* debut, t_Point_KIV* fin)
{
    Copie_Vecteur(controle, courbe->Vecteur_Ctl);
    courbe->Vecteur_Ctl->Type_Vecteur = 0;
    Set_Courbe_Vect_I(courbe, debut, 1);
    Set_Courbe_Vect_I(courbe, fin, 10);
    courbe->Allouer_Points_Internes();
}

} // namespace

void Genere_Courbe_Lien(Groupe_Objet* groupe, t_Point_KIV* va, t_Point_KIV* vb, t_Point_KIV** controle,
                        Courbe_Objet** courbe)
{
    KIV_ASSERT(va != nullptr && vb != nullptr);
    KIV_ASSERT(controle != nullptr && *controle != nullptr);
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(courbe != nullptr);
    // Refused before the control vector is consumed.
    if (va == vb || va->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe
        || vb->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe)
        KIV_FAIL("Unexpected error.");
    Courbe_En_Cours nouvelle;
    remplirCourbe(nouvelle.courbe, *controle, va, vb);
    std::unique_ptr<Lien_Objet> lien(Nouveau_Lien());
    L_Set_V1_V2(lien.get(), va, vb);
    L_Set_Courbe_Lien(lien.get(), nouvelle.courbe);
    G_Ajouter_Un_Lien_Fin(groupe, lien.get());
    lien.release();
    *courbe = nouvelle.remettre();
    G_Retirer_Un_Vecteur_Groupe(groupe, *controle);
    Detruire_Vecteur_Objet(controle);
}

void Generer_Courbe_Dans_Lien_Droit(Lien_Objet* lien, t_Point_KIV* controle, Courbe_Objet** courbe)
{
    KIV_ASSERT(lien != nullptr);
    KIV_ASSERT(controle != nullptr);
    KIV_ASSERT(courbe != nullptr);
    Courbe_En_Cours nouvelle;
    remplirCourbe(nouvelle.courbe, controle, lien->V1, lien->V2);
    L_Set_Courbe_Lien(lien, nouvelle.courbe);
    *courbe = nouvelle.remettre();
}

void Construire_Courbes_Sur_Liens(Groupe_Objet* groupe, Lien_Objet* lien, t_Point_KIV* va, t_Point_KIV* vb, short a,
                                  short b, double tolerance)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(lien != nullptr);
    KIV_ASSERT(va != nullptr);
    KIV_ASSERT(vb != nullptr);
    // The run leaves va by the link and holds at least one inner vector.
    KIV_ASSERT(va != vb && L_Est_Dans_Ce_Lien(lien, va));
    t_Point_KIV* x = L_Autre_Vecteur_Lien(lien, va);
    KIV_ASSERT(x != vb);

    // The run is gathered before anything changes: a fork, a dead end or a ring (met
    // once every link has been passed) is refused here.
    t_NIntListe_Indicee<t_Point_KIV*> vecteurs;
    vecteurs.Ajouter_Fin(va);
    double longueur = t_Point2D::Distance(*va, *x);
    int const borne = Gr_Nb_De_Liens_Du_Groupe(groupe);
    Lien_Objet* courant = lien;
    for (int pas = 1; x != vb; ++pas) {
        KIV_ASSERT(pas < borne);
        vecteurs.Ajouter_Fin(x);
        courant = G_Autre_Lien(groupe, courant, x);
        KIV_ASSERT(courant != nullptr);
        t_Point_KIV* const y = L_Autre_Vecteur_Lien(courant, x);
        longueur += t_Point2D::Distance(*x, *y);
        x = y;
    }
    vecteurs.Ajouter_Fin(vb);
    int const n = vecteurs.Get_Nb_Elements();

    Vecteur_En_Cours controle;
    t_Point_KIV* premier = nullptr;
    t_Point_KIV* dernier = nullptr;
    double ecart = 0.0;
    Fit_Courbe(vecteurs, longueur, tolerance, k_Iterations_Fit, &premier, controle.vecteur, &dernier, &ecart,
               e_Fit_Max_Deux_Sens);

    if (n <= k_Max_Vecteurs_Sans_Division || tolerance >= ecart) {
        t_NIntListe<t_Point_KIV*> internes;
        L_Tout_Retirer_Liens_Entre_2(groupe, lien, va, vb, &internes);
        for (int i = 1; i < n - 1; ++i) {
            t_Point_KIV* v = vecteurs[i];
            G_Retirer_Un_Vecteur_Groupe(groupe, v);
            Detruire_Vecteur_Objet(&v);
        }
        G_Ajouter_Un_Vecteur_Groupe(groupe, controle.vecteur);
        Courbe_Objet* courbe = nullptr;
        Genere_Courbe_Lien(groupe, va, vb, &controle.vecteur, &courbe);
        return;
    }

    // Too far from the vectors (or no measure at all): split at the middle vector,
    // which becomes the joint of two curves. Halves already built stay if a later one fails.
    Detruire_Vecteur_Objet(&controle.vecteur);
    int const m = LIB_Arrondir(n * 0.5);
    t_Point_KIV* const milieu = vecteurs[m - 1];
    t_Point_KIV* const apres = vecteurs[m];
    milieu->Type_Vecteur = 1;
    Construire_Courbes_Sur_Liens(groupe, lien, va, milieu, a, b, tolerance);
    Lien_Objet* sortant = nullptr;
    G_Est_Dans_Et_Quel_Lien(groupe, milieu, &sortant);
    KIV_ASSERT(sortant != nullptr);
    if (L_Autre_Vecteur_Lien(sortant, milieu) != apres)
        sortant = G_Autre_Lien(groupe, sortant, milieu);
    Construire_Courbes_Sur_Liens(groupe, sortant, milieu, vb, a, b, tolerance);
}
