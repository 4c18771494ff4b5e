/*
 * Switches a seam's frontier vectors between the cut line and the sewing line, and carries the
 * remembered cut line ends over when a seam is copied into another outline. Moving to the sewing
 * line overwrites the frontier without saving it, so Vecteurs_Externes_Sur_Frontieres has to run
 * first for Vecteurs_Frontieres_Sur_Externes to have something to restore. At load time this seam
 * kind is also registered as the one to create.
 */
#include "Laybook/pattern/import/Couture_Patt.h"

#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"

namespace {

// Checked before the copy starts, so that a refused model leaves nothing behind.
t_Couture* Modele_Patt(t_Couture* modele)
{
    return t_Couture_Patt::Cast_t_Couture_Patt(modele);
}

} // namespace

t_Couture_Patt::t_Couture_Patt() = default;

t_Couture_Patt::t_Couture_Patt(t_Point_KIV* debut, t_Point_KIV* fin) : t_Couture(debut, fin) {}

t_Couture_Patt::t_Couture_Patt(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele,
                               CDbCopie mode)
    : t_Couture(gabarit_source, gabarit_cible, Modele_Patt(modele), mode)
{
    Ajuste_Membres(gabarit_source, gabarit_cible, modele);
}

t_Couture_Patt::t_Couture_Patt(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele,
                               t_Point_KIV* debut, t_Point_KIV* fin, CDbCopie mode)
    : t_Couture(gabarit_source, gabarit_cible, Modele_Patt(modele), debut, fin, mode)
{
    Ajuste_Membres(gabarit_source, gabarit_cible, modele);
}

t_Couture_Patt::~t_Couture_Patt() = default;

void t_Couture_Patt::Ajuste_Membres(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible,
                                    t_Couture* modele)
{
    t_Couture_Patt const* const source = Cast_t_Couture_Patt(modele);
    auto const equivalent = [&](t_Point_KIV const* vecteur) -> t_Point_KIV* {
        return vecteur != nullptr ? V_Equivalent_De(gabarit_source, gabarit_cible, vecteur) : nullptr;
    };
    // Both lookups finish before either member is written, so a lookup that throws leaves the pair
    // as it was. A vector that was never recorded stays null in the copy.
    t_Point_KIV* const externe_1 = equivalent(source->Vecteur_Externe_1);
    t_Point_KIV* const externe_2 = equivalent(source->Vecteur_Externe_2);
    Vecteur_Externe_1 = externe_1;
    Vecteur_Externe_2 = externe_2;
}

t_Couture_Patt* t_Couture_Patt::Cast_t_Couture_Patt(t_Couture* couture)
{
    auto* patt = dynamic_cast<t_Couture_Patt*>(couture);
    KIV_ASSERT(patt != nullptr);
    return patt;
}

void t_Couture_Patt::Vecteurs_Externes_Sur_Frontieres()
{
    Vecteur_Externe_1 = Vecteur_Frontiere_1;
    Vecteur_Externe_2 = Vecteur_Frontiere_2;
}

void t_Couture_Patt::Vecteurs_Frontieres_Sur_Externes()
{
    // Before any recording the external vectors are null, and the frontier would become null with
    // them.
    Vecteur_Frontiere_1 = Vecteur_Externe_1;
    Vecteur_Frontiere_2 = Vecteur_Externe_2;
}

void t_Couture_Patt::Vecteurs_Frontieres_Sur_Internes()
{
    Vecteur_Frontiere_1 = L_Get_V1(Segment_Interne);
    Vecteur_Frontiere_2 = L_Get_V2(Segment_Interne);
}

// Defined ahead of the registration below, because objects of one source file are initialised in
// order and the registration hands out the address of this one.
t_Createur_Couture_Specifique<t_Couture_Patt> g_Createur_Coutures_Patt;

namespace {

// The pattern model makes this kind from the moment the library is loaded; the
// marker settings put the standard kind back when they are first built.
[[maybe_unused]] bool const g_Createur_Patt_Enregistre = (t_Couture::Set_Createur(&g_Createur_Coutures_Patt), true);

} // namespace
