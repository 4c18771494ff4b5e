#pragma once

// The pattern scissors: one piece split in two along a cut. The caller hands over two
// identical copies of the piece, each with its own cut link (a straight or curved link
// across the piece between two vectors of its outline) and with the vectors on one
// side of the cut selected. The first copy keeps its selected side, the second its
// unselected side; each is closed along its cut link, loses what lay on the other
// side and is recalculated for every size of the nest.
//
// A refusal is a false result with nothing changed; a missing pointer argument is
// AssertionError "Invalid Operation". Cut-link lists hold Lien_Objet pointers and own
// nothing; the cut links themselves belong to their groups, which lose them here.

#include "Laybook/containers/NIntListe.h"

class Gabarit_Objet;
class Groupe_Objet;
class Lien_Objet;
class t_Gradation;
class t_Point_KIV;

namespace KivSystem {

// Elements are Lien_Objet*.
using t_Liste_Liens_Coupe = t_NIntListe_Indicee<void*>;

// True with the code set to 0 when both pieces were cut; false, with the code and both
// groups untouched, when the cut is refused: a first group without exactly one outline
// or whose selected contour vectors do not form one stretch, a cut link that ends on an
// internal dart's point, on a pleat or contour-dart point other than a cut may pass, inside
// a contour dart or shirring, a first cut link of a type other than 0, a straight cut
// that crosses a dart. The first group's selected stretch must run from its cut link's
// V1 to its V2 in contour order. The nest is required: both groups are recalculated
// for it.
bool Gere_Ciseau_Mk(Groupe_Objet* premier, Groupe_Objet* second, t_Gradation const* nid, Lien_Objet* coupe_1,
                    Lien_Objet* coupe_2, short* erreur);

// True when an end of a cut link is a point of an internal dart of the group.
bool Valider_Liens_Des_Pinces_Internes(t_Liste_Liens_Coupe* coupes, Groupe_Objet* groupe);
// True when every cut link is of type 0 and both its ends may carry a cut on the
// group's first outline.
bool Valider_Vecteurs_Internes_Et_Liens_Des_Pinces(t_Liste_Liens_Coupe* coupes, Groupe_Objet* groupe);
// A cut may end on a pleat's points 1 and 2 and a contour dart's points 2 and 3, never
// inside a contour dart or a shirring.
bool Teste_Vecteur_Sur_Pince_Pli_Shirring(t_Point_KIV* vecteur, Gabarit_Objet* gabarit);
// Every internal dart whose selection equals the flag goes.
void Retirer_Pinces_Internes(Groupe_Objet* groupe, bool selection);
// Every link outside the list (which may be null) whose selection differs from the
// flag goes; an end it leaves as a free point of the group named by no link goes too.
void Retirer_Les_Liens_Selon_Groupe(Groupe_Objet* groupe, t_Liste_Liens_Coupe* coupes, bool garder_selection);
// Toggles the contour vectors other than curve points and the two given, the curves'
// control vectors, the free points and the texts; the grain line stays.
void Inverser_Selection_Vecteurs(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b);
void Retirer_Pinces_Contours(Gabarit_Objet* gabarit);
// Unselected curves, contour darts, pleats and shirrings go, then every unselected
// contour vector other than a curve point: one a link of the group names becomes a
// free point of type 1, the others are destroyed.
void Retirer_V_Contour_Non_Selec_En_Sauvant_Liens(Groupe_Objet* groupe, Gabarit_Objet* gabarit);
// Closes the trimmed contour along the cut links, inserting before the from-vector, so
// that the contour runs from the to-vector through the cut to the from-vector. The
// list is reversed when the from-vector is not an end of its first link.
void Reconstruire_Contour_Avec_Liens_De_Coupe(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* de,
                                              t_Point_KIV* vers, t_Liste_Liens_Coupe* coupes, t_Gradation const* nid);
// Destroys the listed links in list order; the list keeps its dangling values.
void Retirer_Liens_Liste_Liens(Groupe_Objet* groupe, t_Liste_Liens_Coupe* coupes);
// Unselected free points named by no link, and unselected texts other than the
// piece-information text, go.
void Retirer_V_Groupe_Isoles_Et_Textes_Non_Selectionnes(Groupe_Objet* groupe);
// Links ending at the place of a contour vector strictly between the two given end on
// that vector; the free points they ended on go.
void Ajustement_Liens_Sur_Lien_De_Coupe(Groupe_Objet* groupe, t_Point_KIV* de, t_Point_KIV* vers);
// True when an end of the link lies at the place of an end of a listed link.
bool Si_Un_Des_Vecteur_Lien_Sur_Lien_De_Coupe(Lien_Objet* lien, t_Liste_Liens_Coupe* coupes);
// Links touching the cut that end at the place of a contour vector end on that vector;
// the free points they ended on only leave the group's list, they are not destroyed.
void Retirer_Les_V_Groupes_Sur_Lien_De_Coupe_En_Sauvant_Liens(Groupe_Objet* groupe, t_Liste_Liens_Coupe* coupes);
// Every internal dart of which the vector is a point goes.
void Detruire_Pince_Interne_Utilisant(Groupe_Objet* groupe, t_Point_KIV* vecteur);

} // namespace KivSystem
