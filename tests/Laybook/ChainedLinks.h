#pragma once

// A pattern group whose links are hung as the group itself hangs them (appended
// with G_Ajouter_Un_Lien_Fin, so each has its trait-tree node) and freed with their
// nodes and curves by Retirer_Et_Detruire_Lien. Links carry names for the pictures
// of the trait trees.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/links/Trait_Arbre.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace LaybookTest {

// A position as the pictures of contours and chains print it.
inline std::string at(t_Point2D const& p)
{
    return QString::asprintf("(%g, %g)", p.x, p.y).toStdString();
}

// The slot the point pool hands out next. The pool hands out first what it took
// back last, so a point an operation took and gave back is the next one out.
inline t_Point_KIV* nextFromPool()
{
    t_Point_KIV* p = Nouveau_Vecteur_Objet();
    t_Point_KIV* const adresse = p;
    Detruire_Vecteur_Objet(&p);
    return adresse;
}

// The group's links in chain order.
inline std::vector<Lien_Objet*> chainOf(Groupe_Objet const* g)
{
    std::vector<Lien_Objet*> liens;
    for (Lien_Objet* l = g->Premier_Lien; l != nullptr && liens.size() < 1000; l = l->Lien_Suivant)
        liens.push_back(l);
    return liens;
}

class ChainedLinks
{
public:
    ChainedLinks() : g(fixture.group()) {}
    ChainedLinks(ChainedLinks const&) = delete;
    ChainedLinks& operator=(ChainedLinks const&) = delete;
    ~ChainedLinks()
    {
        try {
            while (g->Premier_Lien != nullptr) {
                Lien_Objet* l = g->Premier_Lien;
                Retirer_Et_Detruire_Lien(g, &l);
            }
        } catch (...) {
            ADD_FAILURE() << "links could not be freed";
            g->Premier_Lien = nullptr;
        }
        for (t_Point_KIV* p : adopted) {
            G_Retirer_Un_Vecteur_Groupe(g, p);
            Detruire_Vecteur_Objet(&p);
        }
    }

    Lien_Objet* hang(t_Point_KIV* a, t_Point_KIV* b, std::string const& name)
    {
        Lien_Objet* l = Nouveau_Lien();
        L_Set_V1_V2(l, a, b);
        G_Ajouter_Un_Lien_Fin(g, l);
        names[l] = name;
        return l;
    }

    // A curved link owning a curve of its own, from a through the control to b.
    Lien_Objet* hangCurved(t_Point_KIV* a, t_Point2D const& controle, t_Point_KIV* b, std::string const& name)
    {
        Lien_Objet* l = Nouveau_Lien();
        L_Set_V1_V2(l, a, b);
        Courbe_Objet* courbe = new Courbe_Objet(a, controle, b);
        Calcule_Courbe(courbe);
        L_Set_Courbe_Lien(l, courbe);
        G_Ajouter_Un_Lien_Fin(g, l);
        names[l] = name;
        return l;
    }

    // A free point an operation added: destroyed with the group.
    t_Point_KIV* adopt(t_Point_KIV* p)
    {
        adopted.push_back(p);
        return p;
    }

    std::string name(Lien_Objet const* l) const
    {
        auto it = names.find(l);
        return it != names.end() ? it->second : "?";
    }

    // The whole root list: "ab[bc,bd] ef" is a root ab with branches bc and bd, then a root ef.
    std::string trees() const
    {
        std::function<std::string(t_Trait_Arbre const*)> picture = [&](t_Trait_Arbre const* n) {
            std::string s = name(n->Lien);
            if (n->Branches->Get_Nb_Elements() != 0) {
                s += "[";
                for (t_Elem<t_Trait_Arbre*>* b = n->Branches->Get_Premier_Elem(); b != nullptr; b = b->Suivant)
                    s += picture(b->Valeur) + (b->Suivant != nullptr ? "," : "");
                s += "]";
            }
            return s;
        };
        std::string s;
        for (t_Elem<t_Trait_Arbre*>* r = g->Arbres_Traits->Get_Premier_Elem(); r != nullptr; r = r->Suivant)
            s += (s.empty() ? "" : " ") + picture(r->Valeur);
        return s;
    }

    // Every listed link has one node, no node names an unlisted link, trunks agree.
    void checkTrees() const
    {
        std::vector<Lien_Objet*> const liste = chainOf(g);
        std::map<Lien_Objet const*, int> noeuds;
        std::function<void(t_Trait_Arbre const*, t_Trait_Arbre const*)> visit
            = [&](t_Trait_Arbre const* n, t_Trait_Arbre const* tronc) {
                  EXPECT_EQ(n->Tronc, tronc) << name(n->Lien);
                  ++noeuds[n->Lien];
                  for (t_Elem<t_Trait_Arbre*>* b = n->Branches->Get_Premier_Elem(); b != nullptr; b = b->Suivant)
                      visit(b->Valeur, n);
              };
        for (t_Elem<t_Trait_Arbre*>* r = g->Arbres_Traits->Get_Premier_Elem(); r != nullptr; r = r->Suivant)
            visit(r->Valeur, nullptr);
        for (Lien_Objet* l : liste) {
            EXPECT_EQ(noeuds[l], 1) << name(l);
            EXPECT_NE(l->V1, l->V2) << name(l);
        }
        for (auto const& [lien, n] : noeuds)
            EXPECT_NE(std::find(liste.begin(), liste.end(), lien), liste.end()) << name(lien);
    }

    PatternFixture fixture;
    Groupe_Objet* g;
    std::map<Lien_Objet const*, std::string> names;
    std::vector<t_Point_KIV*> adopted;
};

} // namespace LaybookTest
