#pragma once

// A seam allowance: the strip of fabric added along one stretch of an outline's
// contour, from the boundary vector of its side 1 to that of its side 2, with an
// allowance value at each side and an internal sewing segment (a link, straight or
// curved, whose ends are the seam's internal vectors). With external seams the
// contour is the cut line and the segment the sewing line; with internal seams the
// contour itself is the sewing line.
//
// An outline owns its seams in a singly linked list through Couture_Suivante. Seams
// are made through a replaceable creator so that another layer can substitute a
// seam kind of its own; the last registration wins.

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/objects/Objet_KIV.h"
#include "Laybook/pattern/points/Point_Interne_User.h"

#include <cstdint>

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class Lien_Objet;
class QDataStream;
class t_Gradation;
class t_Point2D;
class t_Point_KIV;

// A side of a seam. Loops over the two sides start at 1 and run while the side is
// at most 2.
enum e_Cote_Couture : std::int32_t {
    e_Cote_Couture_Aucun = 0,
    e_Cote_Couture_Depart = 1,
    e_Cote_Couture_Arrivee = 2,
    e_Cote_Couture_Fin = 3
};

// Steps 0 to 1, 1 to 2, 2 to 3 and returns the old value; FatalError "Unexpected
// error." on 3; any other value is left and returned unchanged.
e_Cote_Couture operator++(e_Cote_Couture& cote, int);
// 1 gives 2; every other value gives 1.
e_Cote_Couture COU_Avoir_Autre_Cote(e_Cote_Couture cote);

enum e_Position_Couture : std::int32_t {
    // An end of the sewing segment.
    e_Position_Couture_Interne = 1,
    e_Position_Couture_Frontiere = 2,
    // The control vector of the segment's curve, whatever the side.
    e_Position_Couture_Controle = 3
};

enum e_Etat_Coutures : std::int32_t {
    e_Etat_Coutures_Externe = 1,
    e_Etat_Coutures_Interne = 2,
    // Only as the state of an outline without seams.
    e_Etat_Coutures_Aucune = 3
};

// What the seam reader leaves the outline reader for the sewing segments of records
// up to version 396; entry and vectors belong to the outline reader.
struct t_Donnees_Temp_Couture
{
    t_Point_KIV* Vecteur_Interne_1 = nullptr;
    t_Point_KIV* Vecteur_Interne_2 = nullptr;
    t_Point_KIV* Vecteur_Controle = nullptr;
    // The seam's segment; not owned.
    Lien_Objet* Segment = nullptr;
    // The identifier of the segment's curve when the record carried one (versions
    // 391 to 396), given to the curve once its ends are placed; unknown otherwise.
    CDbID Id_Courbe = CDbID::ID_Inconnu;
};

// Frees an entry with the vectors it still holds: an entry not yet placed owns its
// ends and control vector; placing hands the ends to the outline and clears them.
struct t_Detruire_Donnees_Temp_Couture
{
    void operator()(t_Donnees_Temp_Couture* donnees) const;
};

class t_Createur_Couture;
template <class T>
class t_NIntListe;

class t_Couture : public t_Objet_KIV, public t_Point_Interne_User
{
public:
    t_Couture();
    // A straight segment between the two boundary vectors.
    t_Couture(t_Point_KIV* debut, t_Point_KIV* fin);
    t_Couture(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele, t_Point_KIV* debut,
              t_Point_KIV* fin, CDbCopie mode);
    // The boundary vectors are the target outline's equivalents of the model's.
    t_Couture(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele, CDbCopie mode);
    t_Couture(t_Couture const&) = delete;
    t_Couture& operator=(t_Couture const&) = delete;
    // Destroys the sewing segment with its curve; the vectors belong to the outline.
    // The seam must already be off its list.
    ~t_Couture() override = 0;

    // The sewing segment and its own sub-objects.
    void Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>* liste) const override;
    // Does not destroy a segment that was set.
    virtual void Initialiser_Couture();
    virtual void Initialise_Copie(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele,
                                  t_Point_KIV* debut, t_Point_KIV* fin, CDbCopie mode);
    // The transforms move the control vector of a curved segment only: the other
    // vectors belong to the outline and move with it.
    virtual void Translation(t_Point2D const* deplacement);
    virtual void Rotation(double sinus, double cosinus, t_Point2D const& centre);
    virtual void Symetrie_X();
    // Equal factors scale both allowance values.
    virtual void Scale(double sx, double sy);
    virtual void Inverser_Apres_Symetrie();
    virtual void Division_En_Deux(t_Couture* premiere, t_Couture* seconde);
    bool Refere_A_Pt_Interne(t_Point_KIV const* interne) const override;
    void Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const* interne, t_Point_KIV* contour) override;

    // A hook that checks nothing.
    void Teste_Invariant() const;
    // FatalError "Get vector error." for a side other than 1 or 2 with positions 1
    // and 2, or another position.
    t_Point_KIV* Get_Vecteur(e_Position_Couture position, e_Cote_Couture cote) const;
    bool Vecteur_Est_Frontiere(t_Point_KIV const* vecteur, e_Cote_Couture* cote);
    void Remplace_Vecteur(t_Point_KIV const* ancien, t_Point_KIV* nouveau);

    void write(QDataStream& stream, int version, Gabarit_Objet const* gabarit) const;
    // A record above version 270 into an empty seam already on the outline's list.
    void read(QDataStream& stream, int version, Gabarit_Objet* gabarit, t_NIntListe<t_Donnees_Temp_Couture*>& donnees);
    // A record of version 270 or less; builds the seam's corners.
    void readOldFormat(QDataStream& stream, int version, Gabarit_Objet* gabarit, bool horaire);
    static void skip(QDataStream& stream, int version);

    static void Set_Createur(t_Createur_Couture* createur);
    // AssertionError while no creator is registered.
    static t_Createur_Couture* Get_Createur();

    // The import layer's seam kind registers its creator when the library loads;
    // the marker settings register the standard one when first built.
    static t_Createur_Couture* s_createur;
    // True at load; nothing reads it.
    static bool s_correction_template;

    // Owned. V1 is the internal vector of side 1, V2 that of side 2.
    Lien_Objet* Segment_Interne = nullptr;
    // Contour vectors where the seam starts and ends; not owned.
    t_Point_KIV* Vecteur_Frontiere_1 = nullptr;
    t_Point_KIV* Vecteur_Frontiere_2 = nullptr;
    double Valeur_De_Couture_1 = 0.0;
    double Valeur_De_Couture_2 = 0.0;
    // Copied, never stored, read by nothing.
    bool Marque = false;
    bool Est_Variable = false;
    bool Est_Follow_Notch = false;
    bool Est_Notch_For_Value_1 = false;
    bool Est_Notch_For_Value_2 = false;
    // Not stored in the record.
    e_Etat_Coutures Etat = e_Etat_Coutures_Externe;
    // Set by the selection of the group; copied, never stored.
    bool Selectionne = false;
    // Next seam of the outline; not owning.
    t_Couture* Couture_Suivante = nullptr;
};

// The seam kind the standard creator makes.
class t_Couture_Std : public t_Couture
{
public:
    using t_Couture::t_Couture;
    ~t_Couture_Std() override;
};

// Makes seams on the heap; the caller owns them.
class t_Createur_Couture
{
public:
    virtual t_Couture* Creer_Couture() = 0;
    virtual t_Couture* Creer_Couture(t_Point_KIV* debut, t_Point_KIV* fin) = 0;
    virtual t_Couture* Creer_Couture(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible,
                                     t_Couture* modele, CDbCopie mode)
        = 0;
    virtual t_Couture* Creer_Couture(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible,
                                     t_Couture* modele, t_Point_KIV* debut, t_Point_KIV* fin, CDbCopie mode)
        = 0;

protected:
    // Creators are process-wide objects, never deleted through this interface.
    ~t_Createur_Couture() = default;
};

// The creator of one seam kind, each operation using the kind's matching constructor.
template <class Couture>
class t_Createur_Couture_Specifique : public t_Createur_Couture
{
public:
    t_Couture* Creer_Couture() override { return new Couture(); }
    t_Couture* Creer_Couture(t_Point_KIV* debut, t_Point_KIV* fin) override { return new Couture(debut, fin); }
    t_Couture* Creer_Couture(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele,
                             CDbCopie mode) override
    {
        return new Couture(gabarit_source, gabarit_cible, modele, mode);
    }
    t_Couture* Creer_Couture(Gabarit_Objet const* gabarit_source, Gabarit_Objet* gabarit_cible, t_Couture* modele,
                             t_Point_KIV* debut, t_Point_KIV* fin, CDbCopie mode) override
    {
        return new Couture(gabarit_source, gabarit_cible, modele, debut, fin, mode);
    }
};

// Registered by the marker-wide initialisation.
extern t_Createur_Couture_Specifique<t_Couture_Std> g_Createur_Coutures_Std;

// Accessors; AssertionError for a null seam. Side 1 means side 1, any other value side 2.
Lien_Objet* COU_Get_Segment_Interne(t_Couture const* couture);
e_Etat_Coutures COU_Get_Etat(t_Couture const* couture);
double COU_Get_Valeur_De_Couture(t_Couture* couture, e_Cote_Couture cote);
void COU_Set_Valeur_De_Couture(t_Couture* couture, e_Cote_Couture cote, double valeur);
bool COU_Get_Est_Notch_For_Value(t_Couture* couture, e_Cote_Couture cote);
void COU_Set_Est_Notch_For_Value(t_Couture* couture, e_Cote_Couture cote, bool valeur);
bool COU_Get_Est_Follow_Notch(t_Couture* couture);
void COU_Set_Est_Follow_Notch(t_Couture* couture, bool valeur);
bool COU_Get_Est_Variable(t_Couture* couture);
void COU_Set_Est_Variable(t_Couture* couture, bool valeur);
t_Point_KIV* COU_Get_Vecteur(t_Couture const* couture, e_Cote_Couture cote, e_Position_Couture position);
void COU_Set_Vecteur(t_Couture* couture, e_Cote_Couture cote, e_Position_Couture position, t_Point_KIV* vecteur);

// The seam list of an outline, in the order of appending and of the record.
t_Couture* COU_Avoir_Premiere_Couture(Gabarit_Objet const* gabarit);
t_Couture* COU_Avoir_Couture_Suivante(t_Couture* couture);
t_Couture* COU_Avoir_Derniere_Couture(Gabarit_Objet const* gabarit);
// 1-based; null out of range.
t_Couture* COU_Avoir_Couture_Selon_Index(Gabarit_Objet* gabarit, short index);
// 0 when the seam is not on the list.
short COU_Avoir_Index_Selon_Couture(Gabarit_Objet const* gabarit, t_Couture* couture);
short COU_Avoir_Nb_De_Coutures(Gabarit_Objet const* gabarit);
void COU_Ajouter_Couture_Fin(Gabarit_Objet* gabarit, t_Couture* couture);
// The removed seam keeps its own link.
void COU_Retirer_Couture(Gabarit_Objet* gabarit, t_Couture* couture);
void COU_Retirer_Et_Eliminer(Gabarit_Objet* gabarit, t_Couture** couture);
void COU_Gab_Retirer_Et_Eliminer(Gabarit_Objet* gabarit);

// Internal and contour vectors.
void Gestion_Vecteur_Interne_Couture(Gabarit_Objet* gabarit, t_Point_KIV** vecteur, bool hors_contour);
// How many seam sides have the vector as internal vector (0, 1 or 2), with their
// 1-based seam ranks and sides. FatalError "Get vector error." on a third.
short COU_Est_Vecteur_Interne(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, short* couture_1,
                              short* couture_2, e_Cote_Couture* cote_1, e_Cote_Couture* cote_2);
t_Point_KIV* COU_Avoir_Vecteur_Interne_Selon_Index(Gabarit_Objet* gabarit, short index, e_Cote_Couture cote);
void COU_Avoir_Tous_Points_Internes(t_Couture const* couture, t_NIntListe<t_Point_KIV*>* points);
void COU_Ajouter_Vecteur_Contour_Entre(Gabarit_Objet* gabarit, t_Point_KIV* nouveau, t_Point_KIV* avant,
                                       t_Point_KIV* apres, bool gradation, t_Gradation const* nid);
bool COU_Diviser_Courbe(Gabarit_Objet* gabarit, Courbe_Objet* courbe, t_Point_KIV* position, t_Gradation const* nid,
                        t_Point_KIV** resultat);
bool COU_Construire_Vecteur_Contour_Selon_Direction(Gabarit_Objet* gabarit, t_Point_KIV const* origine,
                                                    t_Point2D const* direction, t_Point_KIV* debut, t_Point_KIV* arret,
                                                    bool sens, t_Gradation const* nid, t_Point_KIV** resultat);

// Sewing line and curves.
bool COU_A_Courbe_Interne(t_Couture const* couture);
Courbe_Objet* COU_Avoir_Courbe_Interne(t_Couture const* couture);
Courbe_Objet* COU_Avoir_Courbe_Contour(t_Couture const* couture, Gabarit_Objet const* gabarit);
Courbe_Objet* COU_Avoir_Courbe_Contour_Ou_Interne(t_Couture const* couture, Gabarit_Objet const* gabarit);
bool COU_Est_Courbe(t_Couture const* couture, Gabarit_Objet const* gabarit);
void COU_Refaire_Les_Objets(Gabarit_Objet* gabarit, t_Couture* couture, bool gradation, t_Gradation const* nid);
void COU_Reparer_Segments_Internes_Inverses(Gabarit_Objet* gabarit);

// Neighbours and equivalents.
t_Couture* COU_Avoir_Couture_Selon_V_Frontiere(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur,
                                               e_Cote_Couture cote);
t_Couture* COU_Avoir_Couture_Adjacente_Selon_V_Frontiere(Gabarit_Objet const* gabarit, t_Couture const* couture,
                                                         e_Cote_Couture cote);
t_Couture* COU_Avoir_Couture_Adjacente_Selon_V_Interne(Gabarit_Objet const* gabarit, t_Couture const* couture,
                                                       e_Cote_Couture cote);
t_Couture* COU_Avoir_Couture_Adjacente_Selon_Coin_Couture(Gabarit_Objet const* gabarit, t_Couture const* couture,
                                                          e_Cote_Couture cote);
// The seam of the first outline at the rank the seam has in the second.
t_Couture* COU_Avoir_Couture_Equivalente_Selon_Index(Gabarit_Objet* cherche, Gabarit_Objet* porteur,
                                                     t_Couture* couture);
t_Point_KIV* COU_Avoir_Vecteur_Frontiere_Equivalent(t_Couture const* couture, t_Point2D const& position);
t_Point_KIV* COU_Avoir_Vecteur_Frontiere_Equivalent(Gabarit_Objet const* gabarit, t_Point2D const& position);

// State of an outline or a group.
e_Etat_Coutures COU_Gab_Avoir_Etat_Coutures(Gabarit_Objet const* gabarit);
e_Etat_Coutures COU_Gr_Avoir_Etat_Coutures(Groupe_Objet* groupe);
bool COU_Gr_Est_En_Interne(Groupe_Objet* groupe);
bool COU_Avoir_Sens_Contour(Gabarit_Objet const* gabarit, e_Cote_Couture cote);

// Lengths and points.
double COU_Avoir_Longueur_Segment_Interne(t_Couture const* couture);
double COU_Avoir_Longueur_Couture(Gabarit_Objet const* gabarit, t_Couture const* couture);
void COU_Avoir_Point_A_Une_Distance(Gabarit_Objet const& gabarit, t_Couture const& couture, double distance,
                                    t_Point2D& point, t_Point2D& normale);

// Transforms: check the seam, then call its virtual member.
void COU_Translation(t_Couture* couture, t_Point2D const* deplacement);
void COU_Rotation(t_Couture* couture, double sinus, double cosinus, t_Point2D const& centre);
void COU_Symetrie_X(t_Couture* couture);
void COU_Inverser_Apres_Symetrie(t_Couture* couture);

// The two-int16 vector reference of contour darts and pleats: seam rank and side
// for an internal vector of a seam, else contour index and 0.
void Ecrire_Vecteur_PIC_PLI(QDataStream& stream, Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur);
// The same reference for a slot that may be empty, which is written 0, 0.
void Ecrire_Vecteur_PIC_PLI_Facultatif(QDataStream& stream, Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur);
// Reads one such reference. An optional reference whose first value is 0 or less
// names no vector (nullptr); any other is resolved, its lookup failures thrown. A
// required one that resolves to no vector, or a short stream, is
// t_Exception_IO_Semantique (code 0).
t_Point_KIV* Lire_Vecteur_PIC_PLI(QDataStream& stream, Gabarit_Objet* gabarit, bool facultatif);
