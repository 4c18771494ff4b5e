#pragma once

// An outline with seams, corners, internal points and curves hung on it field by
// field, so that the seam upkeep under test never leans on the list operations it
// sits beside. The fixture takes apart whatever the outline holds when it goes,
// including the contour vectors and curves an operation under test added, and frees
// every seam, corner, curve and vector it finds there.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SeamTest {

class SewnOutline
{
public:
    // A contour ring through new vectors at the positions given, in order.
    explicit SewnOutline(std::initializer_list<t_Point2D> contour) : gabarit(new Gabarit_Objet())
    {
        for (t_Point2D const& position : contour)
            sommets.push_back(vecteur(position));
        int const n = int(sommets.size());
        for (int i = 0; i < n; ++i) {
            sommets[i]->Vecteur_Suivant = sommets[(i + 1) % n];
            sommets[i]->Vecteur_Precedent = sommets[(i + n - 1) % n];
        }
        gabarit->Premier_Vecteur = n != 0 ? sommets.front() : nullptr;
    }
    SewnOutline(SewnOutline const&) = delete;
    SewnOutline& operator=(SewnOutline const&) = delete;

    ~SewnOutline()
    {
        for (t_Coin_Couture* coin = gabarit->Premier_Coin; coin != nullptr;) {
            t_Coin_Couture* suivant = coin->Coin_Suivant;
            delete coin;
            coin = suivant;
        }
        for (t_Couture* couture = gabarit->Premiere_Couture; couture != nullptr;) {
            t_Couture* suivante = couture->Couture_Suivante;
            couture->Couture_Suivante = nullptr;
            delete couture;
            couture = suivante;
        }
        // The ring is read before the curves go: they take their inner vectors with them.
        std::vector<t_Point_KIV*> const anneau = Vecteurs_Contour_En_Ordre(gabarit);
        std::set<t_Point_KIV*> des_courbes;
        for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
            for (int i = 1; i < 9; ++i)
                des_courbes.insert(courbe->Vecteurs[i]);
        }
        for (Courbe_Objet* courbe = gabarit->Premiere_Courbe; courbe != nullptr;) {
            Courbe_Objet* suivante = courbe->Courbe_Suivante;
            courbe->Courbe_Suivante = nullptr;
            courbe->Vecteurs[0] = nullptr;
            courbe->Vecteurs[9] = nullptr;
            delete courbe;
            courbe = suivante;
        }
        for (t_Point_KIV* v : std::set<t_Point_KIV*>(anneau.begin(), anneau.end())) {
            if (des_courbes.count(v) == 0) {
                v->Vecteur_Suivant = nullptr;
                v->Vecteur_Precedent = nullptr;
                Detruire_Vecteur_Objet(&v);
            }
        }
        for (t_Point_KIV* v : libres)
            Detruire_Vecteur_Objet(&v);
        gabarit->Premier_Coin = nullptr;
        gabarit->Premiere_Couture = nullptr;
        gabarit->Premiere_Courbe = nullptr;
        gabarit->Premier_Vecteur = nullptr;
        gabarit->Vecteur_Courant = nullptr;
        // The outline frees its internal points itself.
        delete gabarit;
    }

    // Contour vector i (0-based) as the contour was built.
    t_Point_KIV* at(int i) const { return sommets[std::size_t(i)]; }

    // A new internal point of the outline.
    t_Point_KIV* internal(double x, double y)
    {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(x, y);
        gabarit->Ajoute_Point_Interne(point);
        return point;
    }

    // A vector in no list, freed with the fixture.
    t_Point_KIV* loose(double x, double y)
    {
        t_Point_KIV* point = vecteur(t_Point2D(x, y));
        libres.push_back(point);
        return point;
    }

    // A seam appended to the outline's list, its straight segment from i1 to i2.
    t_Couture* seam(t_Point_KIV* f1, t_Point_KIV* f2, t_Point_KIV* i1, t_Point_KIV* i2,
                    e_Etat_Coutures etat = e_Etat_Coutures_Externe)
    {
        t_Couture* couture = new t_Couture_Std();
        couture->Segment_Interne = Nouveau_Lien();
        couture->Segment_Interne->V1 = i1;
        couture->Segment_Interne->V2 = i2;
        couture->Vecteur_Frontiere_1 = f1;
        couture->Vecteur_Frontiere_2 = f2;
        couture->Etat = etat;
        return appendTo(&gabarit->Premiere_Couture, couture, &t_Couture::Couture_Suivante);
    }

    // The seam's straight segment becomes a curve with the control given.
    static Courbe_Objet* curveSegment(t_Couture* couture, t_Point2D const& controle)
    {
        std::unique_ptr<t_Point_KIV> ctl(Nouveau_Vecteur_Objet());
        *ctl = controle;
        Courbe_Objet* courbe = nullptr;
        Generer_Courbe_Dans_Lien_Droit(couture->Segment_Interne, ctl.get(), &courbe);
        Calcule_Courbe(courbe);
        return courbe;
    }

    // A contour curve from one contour vector to the next, its inner vectors inserted
    // into the ring between them, on the outline's curve list.
    Courbe_Objet* contourCurve(t_Point_KIV* debut, t_Point2D const& controle, t_Point_KIV* fin)
    {
        Courbe_Objet modele(debut, controle, fin);
        Calcule_Courbe(&modele);
        return gabarit->Construis_Et_Insere_Courbe(modele, debut, fin, 0);
    }

    // A corner appended to the outline's list.
    t_Coin_Couture* corner(t_Couture* entrante, t_Couture* sortante)
    {
        t_Coin_Couture* coin = new t_Coin_Couture();
        coin->Couture_Entrante = entrante;
        coin->Couture_Sortante = sortante;
        return appendTo(&gabarit->Premier_Coin, coin, &t_Coin_Couture::Coin_Suivant);
    }

    std::vector<t_Point_KIV*> ring() const { return Vecteurs_Contour_En_Ordre(gabarit); }

    Gabarit_Objet* const gabarit;

private:
    template <class T>
    static T* appendTo(T** tete, T* element, T* T::*suivant)
    {
        while (*tete != nullptr)
            tete = &((*tete)->*suivant);
        *tete = element;
        return element;
    }

    static t_Point_KIV* vecteur(t_Point2D const& position)
    {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = position;
        point->Type_Vecteur = 1;
        return point;
    }

    std::vector<t_Point_KIV*> sommets;
    std::vector<t_Point_KIV*> libres;
};

} // namespace SeamTest
