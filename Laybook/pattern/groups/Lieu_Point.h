#pragma once

// Where a vector of a group lives, and its stored location: records, copies and the
// conversion of marker links name vectors by location, everything in memory by
// pointer. Lookups in reading mode raise t_Exception_IO_Semantique (code 0) for a
// reference that leads nowhere, so a reader can report a damaged record; outside
// reading mode the same case raises KivSystem::FatalError.

#include "Laybook/pattern/outlines/Lieu_Point_Type.h"

#include <memory>
#include <unordered_map>
#include <vector>

class Gabarit_Objet;
class Groupe_Objet;
class t_Objet_KIV;
class t_Point_KIV;
template <class T>
class t_NIntListe;

// The location through four outputs: outline number (0 for a free point), place,
// index on the contour or among the internal points, index among the free points.
// A vector the group does not hold gives four zeros.
void Gr_Avoir_Index_Vecteur(Groupe_Objet const& groupe, t_Point_KIV const& vecteur, short* gabarit,
                            e_Lieu_Point* lieu, short* index, short* index_groupe);
// The group index wins over the outline number.
t_Point_KIV* Gr_Avoir_Vecteur_Selon_Index(bool lecture, Groupe_Objet const& groupe, short gabarit,
                                          e_Lieu_Point lieu, short index, short index_groupe);
// The locations of a group's vectors for a pass that names many of them, the reading
// and the writing of the group's links: each list (the free points, an outline's
// contour, its internal points) is walked once, on its first question, instead of
// once per end. The answers and refusals are those of the two functions above; a
// location past a list goes to Gr_Avoir_Vecteur_Selon_Index for its refusal.
// The table keeps pointers into the group's lists: it lives for the one pass, during
// which no vector or outline of the group is added, removed or freed.
class t_Lieux_Groupe
{
public:
    explicit t_Lieux_Groupe(Groupe_Objet const& groupe);
    t_Lieux_Groupe(t_Lieux_Groupe const&) = delete;
    t_Lieux_Groupe& operator=(t_Lieux_Groupe const&) = delete;
    ~t_Lieux_Groupe();

    // As Gr_Avoir_Index_Vecteur.
    void Avoir_Index(t_Point_KIV const& vecteur, short* gabarit, e_Lieu_Point* lieu, short* index,
                     short* index_groupe);
    // As Gr_Avoir_Vecteur_Selon_Index.
    t_Point_KIV* Avoir_Vecteur(bool lecture, short gabarit, e_Lieu_Point lieu, short index, short index_groupe);

private:
    struct Liste
    {
        std::vector<t_Point_KIV*> Points;
        // Each point's first 1-based place, once a place is asked for.
        std::unordered_map<t_Point_KIV const*, short> Places;
    };

    Liste& Libres();
    Gabarit_Objet* Gabarit(short numero);
    Liste& Contour(short numero);
    Liste& Internes(short numero);
    static t_Point_KIV* Au_Rang(Liste const& liste, short index);
    static short Place(Liste& liste, t_Point_KIV const& vecteur);

    Groupe_Objet const& Groupe;
    std::unique_ptr<Liste> Points_Libres;
    // The outlines in the group's order, taken on the first question about one.
    std::vector<Gabarit_Objet*> Gabarits;
    bool Gabarits_Pris = false;
    std::vector<std::unique_ptr<Liste>> Contours;
    std::vector<std::unique_ptr<Liste>> Interieurs;
};

// Extended reference of the marker links: outline, contour index, curve index,
// group index, link index. It can name the control vector of a contour curve or of
// a link's curve.
t_Point_KIV* Trouve_Vecteur_Selon_Index(Groupe_Objet const* groupe, short gabarit, short index_contour,
                                        short index_courbe, short index_groupe, short index_lien, bool lecture);
// The vector of the second group at the first one's location of v.
t_Point_KIV* V_Equivalent_De_Groupes(Groupe_Objet const* source, Groupe_Objet const* copie,
                                     t_Point_KIV const* vecteur);
// By location when par_lieu (the copy took fresh identifiers), by identifier
// otherwise; null when the copy holds no such vector.
t_Point_KIV* Vecteur_Equivalent(Groupe_Objet const* source, Groupe_Objet* copie, t_Point_KIV const* vecteur,
                                bool par_lieu);
Gabarit_Objet* G_Equivalent_De_Groupes(Groupe_Objet* source, Groupe_Objet* copie, Gabarit_Objet* gabarit);
// In every link, internal dart, curve, contour dart, pleat and shirring of the group.
void Gr_Remplacer_Vecteur_Dans_Objets(Groupe_Objet* groupe, t_Point_KIV* ancien, t_Point_KIV* nouveau);
// The snapshots of the darts and pleats of the list take their vectors' current values.
void Ajuster_Vecteurs_Copie(t_NIntListe<t_Objet_KIV*> const& objets);
bool Gr_Est_Vecteur_Interne_De_Pince_Contour(Groupe_Objet* groupe, t_Point_KIV* vecteur);
// Every free point gets vector type 1.
void Gr_Nettoyer_Type_Vecteurs_Groupe(Groupe_Objet* groupe);
// Temporary vectors on contours and at link ends become ordinary.
void Nettoye_V_Temporaires_Contour_Et_Lien(Groupe_Objet* groupe);
// The contour ends of internal-contour links (type 20) are set ON.
void Mettre_A_ON_V_Contours_Liens_Contour_Interne(Groupe_Objet* groupe);
