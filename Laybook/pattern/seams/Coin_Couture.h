#pragma once

// A seam corner: where the seam that ends at it (corner side 1, incoming) meets the
// seam that starts there (corner side 2, outgoing) on an outline's contour. A corner
// with one seam only ends a run of seam allowance. Its geometry is read from its
// seams; it carries a type, a cut distance and a user flag. An outline owns its
// corners in a singly linked list through Coin_Suivant.

#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/seams/Couture.h"

#include <cstdint>

class Gabarit_Objet;
class QDataStream;
class t_Point_KIV;

enum e_Cote_Coin : std::int32_t {
    e_Cote_Coin_Entrant = 1,
    e_Cote_Coin_Sortant = 2,
    e_Cote_Coin_Fin = 3
};

// Steps 1 to 2, 2 to 3 and returns the old value; FatalError "Unexpected error." on
// 3; any other value is left and returned unchanged.
e_Cote_Coin operator++(e_Cote_Coin& cote, int);
// Corner side 1 meets its seam's side 2; any other value its side 1.
e_Cote_Couture COIN_Avoir_Cote_Couture(e_Cote_Coin cote);
// Seam side 1 is corner side 2; any other value corner side 1.
e_Cote_Coin COIN_Avoir_Cote_Coin(e_Cote_Couture cote);

class t_Coin_Couture : public t_Objet_KIV
{
public:
    t_Coin_Couture();
    // The copy of a corner of the source outline for the target outline, its seams
    // mapped by their rank in the seam lists. Not appended to any list.
    t_Coin_Couture(Gabarit_Objet* gabarit_source, Gabarit_Objet* gabarit_cible, t_Coin_Couture* source,
                   CDbCopie mode);
    t_Coin_Couture(t_Coin_Couture const&) = delete;
    t_Coin_Couture& operator=(t_Coin_Couture const&) = delete;
    // The seams are not owned.
    ~t_Coin_Couture() override = default;

    // A corner has no sub-objects.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;

    void Initialiser_Coin();
    // An end of seam becomes a user corner of type 21.
    void Initialiser_Coin(t_Couture* entrante, t_Couture* sortante);

    // Identifier (read above version 390), then 12 bytes: type, cut distance, user
    // flag and the ranks of the two seams.
    void write(QDataStream& stream, int version, Gabarit_Objet const* gabarit) const;
    void read(QDataStream& stream, int version, Gabarit_Objet* gabarit);
    static void skip(QDataStream& stream, int version);

    // Stored, copied and swapped by mirroring (2 with 3, 4 with 5); no other meaning here.
    short Type = 1;
    double Distance_De_Coupe = 0.0;
    // Only a user corner can be selected; not stored.
    bool Selectionne = false;
    bool Coin_User = false;
    // Not owning.
    t_Couture* Couture_Entrante = nullptr;
    t_Couture* Couture_Sortante = nullptr;
    t_Coin_Couture* Coin_Suivant = nullptr;
};

t_Coin_Couture* COIN_Nouveau_Coin();
// Takes the corner off the list, destroys it and clears the pointer.
void COIN_Retirer_Et_Eliminer(Gabarit_Objet* gabarit, t_Coin_Couture** coin);

// Accessors; AssertionError for a null corner.
short COIN_Get_Type(t_Coin_Couture* coin);
void COIN_Set_Type(t_Coin_Couture* coin, short type);
double COIN_Get_Distance_De_Coupe(t_Coin_Couture* coin);
void COIN_Set_Distance_De_Coupe(t_Coin_Couture* coin, double distance);
bool COIN_Get_Est_Coin_User(t_Coin_Couture* coin);
void COIN_Set_Est_Coin_User(t_Coin_Couture* coin, bool user);
// A corner that is not a user corner stays unselected.
void COIN_Set_Selection(t_Coin_Couture* coin, bool selection);
t_Couture* COIN_Get_Couture(t_Coin_Couture const* coin, e_Cote_Coin cote);
void COIN_Set_Couture(t_Coin_Couture* coin, short cote, t_Couture* couture);
// Type, cut distance, selection and user flag; not the seams.
void COIN_Copier_Caracteristiques(t_Coin_Couture* source, t_Coin_Couture* cible);

// The corner list of an outline.
t_Coin_Couture* COIN_Avoir_Premier_Coin(Gabarit_Objet const* gabarit);
t_Coin_Couture* COIN_Avoir_Coin_Suivant(t_Coin_Couture* coin);
t_Coin_Couture* COIN_Avoir_Coin_Precedent(Gabarit_Objet* gabarit, t_Coin_Couture* coin);
short COIN_Avoir_Nb_De_Coins(Gabarit_Objet const* gabarit);
short COIN_Avoir_Nb_De_Coins_User(Gabarit_Objet* gabarit);
void COIN_Ajouter_Coin_Fin(Gabarit_Objet* gabarit, t_Coin_Couture* coin);
// The removed corner keeps its own link.
void COIN_Retirer_Coin(Gabarit_Objet* gabarit, t_Coin_Couture* coin);
// The i-th user corner with an outgoing seam. FatalError "Unexpected error." for i <= 0.
t_Coin_Couture* COIN_Avoir_Coin_User_i_Non_Fin_Couture(Gabarit_Objet* gabarit, short i);

bool COIN_Est_Fin_De_Couture(t_Coin_Couture* coin);
bool COIN_Est_Fin_De_Quelle_Couture(t_Coin_Couture const& coin, t_Couture** couture);
t_Point_KIV* COIN_Avoir_Vecteur(t_Coin_Couture const* coin, e_Position_Couture position);
bool COIN_Est_Vecteur_Frontiere(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Coin_Couture** coin);
t_Coin_Couture* COIN_Avoir_Coin_Selon_Couture(Gabarit_Objet const* gabarit, t_Couture const* couture,
                                              e_Cote_Couture cote);
t_Coin_Couture* COIN_Avoir_Coin_Equivalent_Selon_ID_Coutures(Gabarit_Objet* cible, Gabarit_Objet* source,
                                                             t_Coin_Couture* coin);

void COIN_Ajuster_Vecteur_Interne(t_Coin_Couture* coin, t_Point_KIV* vecteur);
void COIN_Ajuster_Vecteur_Frontiere(t_Coin_Couture* coin, t_Point_KIV* vecteur);
void COIN_Inverser_Apres_Symetrie(t_Coin_Couture* coin);
