#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

t_Createur_Couture* t_Couture::s_createur = nullptr;
bool t_Couture::s_correction_template = true;

// No data and an implicit constexpr constructor: ready before any static initialiser.
t_Createur_Couture_Specifique<t_Couture_Std> g_Createur_Coutures_Std;

void t_Couture::Set_Createur(t_Createur_Couture* createur)
{
    s_createur = createur;
}

t_Createur_Couture* t_Couture::Get_Createur()
{
    KIV_ASSERT(s_createur != nullptr);
    return s_createur;
}

t_Couture::t_Couture()
{
    Initialiser_Couture();
}

t_Couture::~t_Couture()
{
    if (Segment_Interne != nullptr) {
        Retire_Et_Detruit_Courbe_De_Lien(Segment_Interne);
        L_Set_V1_V2(Segment_Interne, nullptr, nullptr);
        Detruire_Lien(&Segment_Interne);
    }
}

t_Couture_Std::~t_Couture_Std() = default;

void t_Couture::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Couture::Initialiser_Couture()
{
    Valeur_De_Couture_1 = 0.0;
    Valeur_De_Couture_2 = 0.0;
    Marque = false;
    Est_Variable = false;
    Est_Follow_Notch = false;
    Est_Notch_For_Value_1 = false;
    Est_Notch_For_Value_2 = false;
    Segment_Interne = nullptr;
    Vecteur_Frontiere_1 = nullptr;
    Vecteur_Frontiere_2 = nullptr;
    Couture_Suivante = nullptr;
    Etat = e_Etat_Coutures_Externe;
}

void t_Couture::Initialise_Copie(Gabarit_Objet const*, Gabarit_Objet*, t_Couture*, t_Point_KIV*, t_Point_KIV*,
                                 CDbCopie)
{
    KIV_NOT_BUILT_YET();
}

void t_Couture::Translation(t_Point2D const*)
{
    KIV_NOT_BUILT_YET();
}

void t_Couture::Rotation(double, double, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void t_Couture::Symetrie_X()
{
    KIV_NOT_BUILT_YET();
}

void t_Couture::Scale(double, double)
{
    KIV_NOT_BUILT_YET();
}

void t_Couture::Inverser_Apres_Symetrie()
{
    KIV_NOT_BUILT_YET();
}

void t_Couture::Division_En_Deux(t_Couture*, t_Couture*)
{
    KIV_NOT_BUILT_YET();
}

bool t_Couture::Refere_A_Pt_Interne(t_Point_KIV const*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Couture::Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}

e_Etat_Coutures COU_Gab_Avoir_Etat_Coutures(Gabarit_Objet const*)
{
    KIV_NOT_BUILT_YET();
}

t_Couture* COU_Avoir_Premiere_Couture(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premiere_Couture;
}

// The inner curve of a seam is the curve of its sewing segment.
bool COU_A_Courbe_Interne(t_Couture const* couture)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Segment_Interne != nullptr && couture->Segment_Interne->Courbe != nullptr;
}

Courbe_Objet* COU_Avoir_Courbe_Interne(t_Couture const* couture)
{
    KIV_ASSERT(couture != nullptr);
    return couture->Segment_Interne != nullptr ? couture->Segment_Interne->Courbe : nullptr;
}

bool t_Couture::Vecteur_Est_Frontiere(t_Point_KIV const*, e_Cote_Couture*)
{
    KIV_NOT_BUILT_YET();
}

t_Point_KIV* COU_Get_Vecteur(t_Couture const*, e_Cote_Couture, e_Position_Couture)
{
    KIV_NOT_BUILT_YET();
}

void COU_Ajouter_Couture_Fin(Gabarit_Objet*, t_Couture*)
{
    KIV_NOT_BUILT_YET();
}

void COU_Retirer_Et_Eliminer(Gabarit_Objet*, t_Couture**)
{
    KIV_NOT_BUILT_YET();
}

// Waiting for its own Part.
e_Cote_Couture operator++(e_Cote_Couture&, int)
{
    KIV_NOT_BUILT_YET();
}

e_Cote_Couture COU_Avoir_Autre_Cote(e_Cote_Couture)
{
    KIV_NOT_BUILT_YET();
}
