#pragma once

// Brings the seams of a pattern piece, and of the piece's template, into the
// external or the internal state by changing the outline's geometry. The seams are
// not rebuilt afterwards, and the state stored in each seam is read, never written:
// every seam reports the state it was made or copied with.

#include "Laybook/pattern/seams/Couture.h"

#include <QList>

#include <memory>

class Gabarit_Objet;
class Groupe_Objet;
class t_Contour_Externe;
class t_Couture_Patt;
class t_Gradation;
class t_Point_KIV;

class t_Ajusteur_Etat_Coutures
{
public:
    // AssertionError for a null group or a target other than external or internal.
    t_Ajusteur_Etat_Coutures(Groupe_Objet* groupe, t_Gradation const* gradation, e_Etat_Coutures cible);
    t_Ajusteur_Etat_Coutures(t_Ajusteur_Etat_Coutures const&) = delete;
    t_Ajusteur_Etat_Coutures& operator=(t_Ajusteur_Etat_Coutures const&) = delete;
    virtual ~t_Ajusteur_Etat_Coutures();

    virtual void Change_Etat_Interne_A_Externe(Gabarit_Objet* gabarit) = 0;
    // The same adjuster for the group's template.
    virtual std::unique_ptr<t_Ajusteur_Etat_Coutures> Duplique_Instance_Pour_Template_De_Groupe() const = 0;

    // The piece outline, unless it already reports the target or has no seams; then
    // the template's piece outline whatever it reports. Not transactional: a
    // conversion that fails leaves what it had changed.
    void Ajuste_Etat_Coutures();
    // Converts one outline, keeping it starting at the same seam corner.
    void Change_Etat_Coutures(Gabarit_Objet* gabarit);

protected:
    Groupe_Objet* Groupe;
    // Handed to duplicates; the conversions do not use it.
    t_Gradation const* Gradation;
    e_Etat_Coutures Cible;
};

class t_Ajusteur_Coutures_Sans_Reconstruction : public t_Ajusteur_Etat_Coutures
{
public:
    using t_Ajusteur_Etat_Coutures::t_Ajusteur_Etat_Coutures;
    ~t_Ajusteur_Coutures_Sans_Reconstruction() override;

    void Change_Etat_Interne_A_Externe(Gabarit_Objet* gabarit) override;
    std::unique_ptr<t_Ajusteur_Etat_Coutures> Duplique_Instance_Pour_Template_De_Groupe() const override;
};

// The conversions of one outline between the two seam states.
class t_Cont_Ext_Util
{
public:
    // Contour points take over the link ends at their positions; no cut line is
    // built back.
    static void Gabarit_Interne_A_Externe(Groupe_Objet* groupe, Gabarit_Objet* gabarit);
    // The stretches of cut line between the ends of each run of seams leave the
    // outline and the seams' internal ends become contour points. Only runs of one
    // seam whose frontier vectors are its internal ends can be converted: a stretch
    // that holds objects, a run of several seams and a closed run are
    // AssertionError, as is an outline whose seams do not chain consistently.
    static void Gabarit_Externe_A_Interne(Groupe_Objet* groupe, Gabarit_Objet* gabarit);
    // A curved sewing segment hands its curve to the contour and becomes straight.
    static void Transfere_Courbure_Segment_Interne_Au_Contour(t_Couture* couture, Gabarit_Objet* gabarit);
};

// Adjusts the group and its template to the state.
void COU_Gab_Construire_Etat_Coutures(Groupe_Objet* groupe, t_Gradation const* gradation, e_Etat_Coutures etat);

// Steps of the conversion to the internal state.
//
// The seams of the outline in runs chained through their internal ends, starting
// with the outline's first seam; only seams of the kind that keeps its external
// vectors are returned.
QList<t_Couture_Patt*> Get_Liste_Ordonnee_Coutures(Gabarit_Objet* gabarit);
// The contour strictly between the two points (around the ring when they are the
// same) must hold nothing; its points are switched on.
void Deplace_Contour_Dans_Externe(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* debut, t_Point_KIV* fin,
                                  bool sens_suivant, t_Contour_Externe* contour);
// Switches on the points from one along the next links around the ring, or up to
// the second, both included.
void Convertir_Vecteurs_A_ON(t_Point_KIV* debut);
void Convertir_Vecteurs_A_ON(t_Point_KIV* debut, t_Point_KIV* fin);
