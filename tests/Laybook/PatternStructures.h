#pragma once

// A whole pattern structure for the walks and the searches: on top of the group,
// free points, outlines and contour curves of PatternFixture, an outline's internal
// points, seams (with or without a curved sewing segment), corners, contour darts,
// pleats, shirrings, internal darts, straight and curved links, and texts. Each
// object is linked into its chain field by field, appended at the chain's end, and
// taken apart by hand when the fixture goes: the sewing segment of a seam and the
// curve of a link are released before the seam or link is deleted (a link does not
// own its curve), and every chain head is cleared before the group and outlines go.
// Internal points belong to their outline, texts to their group.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"
#include "tests/Laybook/PatternFixtures.h"

#include <vector>

namespace LaybookTest {

class StructureFixture
{
public:
    explicit StructureFixture(bool piece = false) : base(piece) {}
    StructureFixture(StructureFixture const&) = delete;
    StructureFixture& operator=(StructureFixture const&) = delete;

    ~StructureFixture()
    {
        for (t_Couture* couture : coutures) {
            if (couture->Segment_Interne != nullptr) {
                releaseCurve(couture->Segment_Interne->Courbe);
                couture->Segment_Interne->Courbe = nullptr;
                delete couture->Segment_Interne;
                couture->Segment_Interne = nullptr;
            }
            couture->Couture_Suivante = nullptr;
            delete couture;
        }
        for (Lien_Objet* lien : liens) {
            releaseCurve(lien->Courbe);
            lien->Courbe = nullptr;
            lien->Lien_Suivant = nullptr;
            delete lien;
        }
        for (t_Coin_Couture* coin : coins)
            delete coin;
        for (t_Pince_Contour* pince : pinces_contour)
            delete pince;
        for (t_Pli* pli : plis)
            delete pli;
        for (t_Shirring* shirring : shirrings)
            delete shirring;
        for (t_Pince_Interne* pince : pinces_internes)
            delete pince;
        for (Gabarit_Objet* gabarit : gabarits_vus) {
            gabarit->Premiere_Couture = nullptr;
            gabarit->Premier_Coin = nullptr;
            gabarit->Premiere_Pince = nullptr;
            gabarit->Premier_Pli = nullptr;
            gabarit->Premier_Shirring = nullptr;
        }
        group()->Premier_Lien = nullptr;
        group()->Lien_Courant = nullptr;
        group()->Premiere_Pince_Interne = nullptr;
    }

    PatternFixture& pattern() { return base; }
    Groupe_Objet* group() const { return base.group(); }

    // A point owned by the outline's internal-point holder.
    t_Point_KIV* internalPoint(Gabarit_Objet* gabarit, double x, double y)
    {
        t_Point_KIV* point = Nouveau_Vecteur_Objet();
        *point = t_Point2D(x, y);
        gabarit->Points_Internes->Ajoute_Point_Interne(point);
        return point;
    }

    // A seam at the end of the outline's list; with a curve, its sewing segment runs
    // between two new points and carries a curve whose control point is given.
    t_Couture* seam(Gabarit_Objet* gabarit, bool curved, t_Point2D const& controle = t_Point2D(0.0, 0.0))
    {
        t_Couture* couture = new t_Couture_Std();
        coutures.push_back(couture);
        if (curved) {
            couture->Segment_Interne = new Lien_Objet();
            t_Point_KIV* a = base.loosePoint(controle.x - 1.0, controle.y);
            t_Point_KIV* b = base.loosePoint(controle.x + 1.0, controle.y);
            couture->Segment_Interne->V1 = a;
            couture->Segment_Interne->V2 = b;
            couture->Segment_Interne->Courbe = newCurve(a, controle, b);
        }
        appendTo(gabarit->Premiere_Couture, couture, &t_Couture::Couture_Suivante);
        remember(gabarit);
        return couture;
    }

    t_Coin_Couture* corner(Gabarit_Objet* gabarit)
    {
        return atEndOf(gabarit, gabarit->Premier_Coin, &t_Coin_Couture::Coin_Suivant, coins);
    }

    t_Pince_Contour* contourDart(Gabarit_Objet* gabarit)
    {
        return atEndOf(gabarit, gabarit->Premiere_Pince, &t_Pince_Contour::Pince_Suivante, pinces_contour);
    }

    t_Pli* pleat(Gabarit_Objet* gabarit) { return atEndOf(gabarit, gabarit->Premier_Pli, &t_Pli::Pli_Suivant, plis); }

    t_Shirring* shirring(Gabarit_Objet* gabarit)
    {
        return atEndOf(gabarit, gabarit->Premier_Shirring, &t_Shirring::Shirring_Suivant, shirrings);
    }

    t_Pince_Interne* internalDart()
    {
        auto* pince = new t_Pince_Interne();
        pinces_internes.push_back(pince);
        appendTo(group()->Premiere_Pince_Interne, pince, &t_Pince_Interne::Pince_Suivante);
        return pince;
    }

    // A link between two points; curved when a control position is given.
    Lien_Objet* link(t_Point_KIV* a, t_Point_KIV* b, t_Point2D const* controle = nullptr)
    {
        auto* lien = new Lien_Objet();
        liens.push_back(lien);
        lien->V1 = a;
        lien->V2 = b;
        if (controle != nullptr)
            lien->Courbe = newCurve(a, *controle, b);
        appendTo(group()->Premier_Lien, lien, &Lien_Objet::Lien_Suivant);
        return lien;
    }

    // A text at the end of the group's list (the group owns it); null puts a null entry.
    t_Texte_KIV* text(bool null_entry = false)
    {
        t_Texte_KIV* texte = null_entry ? nullptr : new t_Texte_KIV();
        group()->Textes.append(texte);
        return texte;
    }

    // The inner points 2 to 9 of a curve, in order.
    static std::vector<t_Point_KIV*> innerPoints(Courbe_Objet const* courbe)
    {
        return std::vector<t_Point_KIV*>(courbe->Vecteurs + 1, courbe->Vecteurs + 9);
    }

private:
    template <class T>
    static void appendTo(T*& tete, T* element, T* T::*suivant)
    {
        T** fin = &tete;
        while (*fin != nullptr)
            fin = &((*fin)->*suivant);
        *fin = element;
    }

    // A fresh element the fixture owns, last in one of the outline's lists.
    template <class T>
    T* atEndOf(Gabarit_Objet* gabarit, T*& tete, T* T::*suivant, std::vector<T*>& owned)
    {
        auto* element = new T();
        owned.push_back(element);
        appendTo(tete, element, suivant);
        remember(gabarit);
        return element;
    }

    // A curve of its own between two ends that belong to someone else.
    static Courbe_Objet* newCurve(t_Point_KIV* a, t_Point2D const& controle, t_Point_KIV* b)
    {
        auto* courbe = new Courbe_Objet(a, controle, b);
        Calcule_Courbe(courbe);
        return courbe;
    }

    static void releaseCurve(Courbe_Objet* courbe)
    {
        if (courbe == nullptr)
            return;
        courbe->Vecteurs[0] = nullptr;
        courbe->Vecteurs[9] = nullptr;
        delete courbe;
    }

    void remember(Gabarit_Objet* gabarit)
    {
        for (Gabarit_Objet* vu : gabarits_vus) {
            if (vu == gabarit)
                return;
        }
        gabarits_vus.push_back(gabarit);
    }

    PatternFixture base;
    std::vector<Gabarit_Objet*> gabarits_vus;
    std::vector<t_Couture*> coutures;
    std::vector<Lien_Objet*> liens;
    std::vector<t_Coin_Couture*> coins;
    std::vector<t_Pince_Contour*> pinces_contour;
    std::vector<t_Pli*> plis;
    std::vector<t_Shirring*> shirrings;
    std::vector<t_Pince_Interne*> pinces_internes;
};

} // namespace LaybookTest
