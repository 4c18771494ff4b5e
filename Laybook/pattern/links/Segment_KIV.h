#pragma once

// A view of one stretch of a group: a contour stretch of an outline (between two
// hard points, curved when curve points lie between them) or a link, with its curve
// and its two ends. It owns none of the objects it names. The SEG_ functions make
// segments on the heap; lists they fill do not own them.

class Courbe_Objet;
class Gabarit_Objet;
class Groupe_Objet;
class Lien_Objet;
class t_Point_KIV;
template <class T>
class t_Liste_Possedante;
template <class T>
class t_NIntListe;
template <class T>
class t_NIntListe_Indicee;

struct t_Segment_KIV
{
    t_Segment_KIV() = default;
    t_Segment_KIV(Groupe_Objet* groupe, Gabarit_Objet* gabarit, Lien_Objet* lien, Courbe_Objet* courbe,
                  t_Point_KIV* v1, t_Point_KIV* v2)
        : Groupe(groupe)
        , Gabarit(gabarit)
        , Lien(lien)
        , Courbe(courbe)
        , V1(v1)
        , V2(v2)
    {
    }

    Groupe_Objet* Groupe = nullptr;
    // The outline of a contour stretch; null for a link.
    Gabarit_Objet* Gabarit = nullptr;
    // The link itself; null for a contour stretch.
    Lien_Objet* Lien = nullptr;
    // Null for a straight stretch.
    Courbe_Objet* Courbe = nullptr;
    // For a contour stretch the end met first in the contour's order.
    t_Point_KIV* V1 = nullptr;
    t_Point_KIV* V2 = nullptr;
};

// Nothing for a null *p; *p is cleared.
void SEG_Detruire(t_Segment_KIV** segment);
t_Segment_KIV* SEG_Copie(t_Segment_KIV* segment);
bool SEG_Est_Courbe(t_Segment_KIV const* segment);
void SEG_Set_Segment(t_Segment_KIV* segment, Groupe_Objet* groupe, Gabarit_Objet* gabarit, Lien_Objet* lien,
                     Courbe_Objet* courbe, t_Point_KIV* v1, t_Point_KIV* v2);
void SEG_Get_Segment(t_Segment_KIV const* segment, Groupe_Objet** groupe, Gabarit_Objet** gabarit, Lien_Objet** lien,
                     Courbe_Objet** courbe, t_Point_KIV** v1, t_Point_KIV** v2);
Groupe_Objet* SEG_Get_Groupe(t_Segment_KIV const* segment);
Gabarit_Objet* SEG_Get_Gabarit(t_Segment_KIV const* segment);
Lien_Objet* SEG_Get_Lien(t_Segment_KIV const* segment);
Courbe_Objet* SEG_Get_Courbe(t_Segment_KIV const* segment);
t_Point_KIV* SEG_Get_V1(t_Segment_KIV const* segment);
t_Point_KIV* SEG_Get_V2(t_Segment_KIV const* segment);

// The stretch whose ends are p and q; false and an all-null segment when none.
bool SEG_Sont_Extremites_Dans_Quel_Segment(Groupe_Objet* groupe, t_Point_KIV* p, t_Point_KIV* q,
                                           t_Segment_KIV* sortie);
short SEG_Get_Nb_Segments_Sur_Ce_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur);
void SEG_Get_Segments_Sur_Ce_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur,
                                     t_NIntListe_Indicee<t_Segment_KIV*>* segments);
void SEG_Avoir_Segments_Groupe(Groupe_Objet* groupe, t_NIntListe_Indicee<t_Segment_KIV*>* segments);
// From one hard point to another, or once around when they are not given.
void SEG_Avoir_Segments_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit,
                                t_NIntListe_Indicee<t_Segment_KIV*>* segments, t_Point_KIV* de, t_Point_KIV* a);
void SEG_Intersection_Segments(t_Segment_KIV* a, t_Segment_KIV* b, t_Liste_Possedante<t_Point_KIV>* points);
void SEG_Intersections_Listes_Segments(t_NIntListe_Indicee<t_Segment_KIV*> const& a,
                                       t_NIntListe_Indicee<t_Segment_KIV*> const& b,
                                       t_Liste_Possedante<t_Point_KIV>* points);
void SEG_Intersections_Liste_Segments(t_NIntListe<t_Segment_KIV*> const& segments,
                                      t_Liste_Possedante<t_Point_KIV>* points);
