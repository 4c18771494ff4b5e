#pragma once

// The seam kind that remembers where its frontier vectors stood while the outline
// was in the external state, so that the cut line can be found again after the
// outline has moved onto the sewing line. Loading the library makes it the kind the
// pattern model creates, until the marker settings register the standard kind.

#include "Laybook/pattern/seams/Couture.h"

class t_Couture_Patt : public t_Couture
{
public:
    t_Couture_Patt();
    t_Couture_Patt(t_Point_KIV* debut, t_Point_KIV* fin);
    // Copies of a seam of this kind only (AssertionError for another kind); the
    // external vectors become their equivalents in the target outline.
    t_Couture_Patt(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele, CDbCopie mode);
    t_Couture_Patt(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele,
                   t_Point_KIV* debut, t_Point_KIV* fin, CDbCopie mode);
    ~t_Couture_Patt() override;

    void Ajuste_Membres(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele);
    // AssertionError for a null seam or a seam of another kind.
    static t_Couture_Patt* Cast_t_Couture_Patt(t_Couture* couture);

    // Records the external state.
    void Vecteurs_Externes_Sur_Frontieres();
    void Vecteurs_Frontieres_Sur_Externes();
    // Moves the seam onto its sewing line.
    void Vecteurs_Frontieres_Sur_Internes();

    // The frontier vectors of the external state; not owned, null until recorded.
    t_Point_KIV* Vecteur_Externe_1 = nullptr;
    t_Point_KIV* Vecteur_Externe_2 = nullptr;
};

extern t_Createur_Couture_Specifique<t_Couture_Patt> g_Createur_Coutures_Patt;
